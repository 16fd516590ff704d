// Entry points of the page-item writers: fill, stroke, corners, overprint,
// gradients, transparency and object-style references.
// Media items, behaviours, timing and animation are written by idml/media/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "idml/element.hpp"
#include "idml/styles/transparency.hpp"
#include "model/items/page_item.hpp"

namespace quib {

struct WriterContext;
class XmlWriter;

// The applied object style's reference; none without one or for a UID the
// document has no style for.
std::optional<AttributeText> format_object_style_reference(const WriterContext& context,
                                                           std::optional<std::uint32_t> style);

// Fill, stroke, corner and overprint attributes against the item's applied
// object style.
void write_graphic_and_overprint_attributes(const WriterContext& context, XmlWriter& writer,
                                            const PageItem& item, std::string_view element);
// Writes the item's transparency elements; the notes are values out of range.
std::vector<RangeNote> write_transparency_elements(const WriterContext& context,
                                                   XmlWriter& writer, const PageItem& item,
                                                   std::string_view self);

}  // namespace quib
