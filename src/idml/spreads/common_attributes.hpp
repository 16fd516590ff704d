// The attributes every page item, placed graphic and media item takes from
// its common settings.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace quib {

struct WriterContext;
struct ItemCommon;
class XmlWriter;

// Name, Visible, Locked (when a lock state is given), AllowOverrides, and
// from major version 8 the change counts, OverriddenPageItemProps and the
// layout constraints, on the open start tag.
void write_item_common_attributes(const WriterContext& context, XmlWriter& writer,
                                  const ItemCommon& common, std::optional<bool> locked);

// The decimal numbers joined by single spaces.
std::string format_u32_list(std::span<const std::uint32_t> values);

// The horizontal and vertical texts of a layout-constraint bit set; none
// when 0x08 or 0x80 is set.
std::optional<std::pair<std::string, std::string>> layout_constraint_values(std::uint8_t bits);

}  // namespace quib
