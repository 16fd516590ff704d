// The import preferences of a placed story as IDML list properties.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "idml/element.hpp"
#include "idml/typed.hpp"
#include "model/stories/settings.hpp"

namespace quib {

// The WordRTFImportPreferences items (19, or 20 after major version 13);
// none when the page-break or a style-clash code is unknown.
std::optional<TypedList> word_import_option_items(const WordImportOptions& options,
                                                  std::uint32_t version_major);

// The ExcelImportPreferences items; none for an unknown table formatting.
std::optional<TypedList> excel_import_option_items(const ExcelImportOptions& options);

// <name type="list"> with one <ListItem type="..."> child per item.
Element list_property_node(std::string_view name, const TypedList& items);

}  // namespace quib
