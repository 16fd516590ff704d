// The page-item writer: one element per item, with its attributes and
// children in a fixed order, members and form states written inside it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/items/page_item.hpp"

namespace quib {

struct WriterContext;
class XmlWriter;

// The spread writer passes `group_member` false and the spread's transform;
// members and state items are written with true and the composed transform.
void write_page_item(const WriterContext& context, XmlWriter& writer, const PageItem& item,
                     bool group_member, const Transform& parent);

// The element name of an item ("TextFrame", "EndnoteTextFrame", "Rectangle", ...).
std::string page_item_element_name(const WriterContext& context, const PageItem& item);

// The item's transform applied first, then the parent's.
Transform compose_transform(const Transform& item, const Transform& parent);

// The article children that are direct members of the item, and the rest.
std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>> split_article_children(
    const std::vector<std::uint32_t>& article_children, const PageItem& item);

}  // namespace quib
