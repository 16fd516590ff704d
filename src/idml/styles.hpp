// Resources/Styles.xml: paragraph, character, object, table, cell and TOC styles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quib {

struct WriterContext;

// Never fails.
std::string write_styles_xml(const WriterContext& context);

// "ObjectStyle/" and the escaped name of the document's object style with that
// UID; nothing for a UID that names none. Until style groups are written the
// name is the style's own, without a group path.
std::optional<std::string> format_object_style_reference(const WriterContext& context,
                                                         std::uint32_t uid);

}  // namespace quib
