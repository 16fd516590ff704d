// The ObjectExportOption element of page items and object styles.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "idml/element.hpp"
#include "model/cursor.hpp"
#include "model/items/export_options.hpp"

namespace quib {

// What the element belongs to; a page item written as "Group" is a group.
enum class ExportOptionOwner : std::uint8_t { PageItem, Group, ObjectStyle };

// The element for the document's own version (the file header's major and minor, not the
// DOM text), or none below 8.0 and for object styles of major 8. Absent options take the
// default record; the custom size type is the item's, absent for object styles.
std::optional<Element> write_object_export_option(std::uint32_t version_major,
                                                  std::uint32_t version_minor,
                                                  const ObjectExportOptions* options,
                                                  std::optional<std::uint32_t> custom_size_type,
                                                  const AltTextSettings& alt_text,
                                                  ExportOptionOwner owner);

// An element with NamespacePrefix and PropertyPath ("$ID/" before built-in texts).
Element metadata_property_element(std::string_view name, const FlaggedString& namespace_prefix,
                                   const FlaggedString& property_path);

// The shortest digits that read back to the same double, in plain notation, with the
// fraction cut (not rounded) or padded to 8 digits; NaN as "NaN", the infinities as "inf" and
// "-inf", each followed by "." and eight zeros.
std::string format_crop_coordinate(double x);

// The four coordinates, in stored order.
std::array<std::string, 4> format_crop_rect(const std::array<double, 4>& rect);

}  // namespace quib
