// Resources/Styles.xml: paragraph, character, object, table, cell and TOC styles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quib {

struct WriterContext;
struct NamedStyle;

// Never fails.
std::string write_styles_xml(const WriterContext& context);

// "ObjectStyle/" and the escaped name of the document's object style with that
// UID; nothing for a UID that names none. Until style groups are written the
// name is the style's own, without a group path.
std::optional<std::string> format_object_style_reference(const WriterContext& context,
                                                         std::uint32_t uid);

// The reference of a paragraph (`paragraph`) or character style: the kind, "/" and the
// escaped name of the document's text style with the UID; the kind's default reference
// ("ParagraphStyle/$ID/NormalParagraphStyle", "CharacterStyle/$ID/[No character style]")
// when `present` is false or the UID names no text style.
std::string format_style_reference(const WriterContext& context, bool present, std::uint32_t uid,
                                   bool paragraph);

// The kind ("CellStyle", "TableStyle"), "/" and the escaped name of the style.
std::string format_style_self_id(const WriterContext& context, std::string_view kind,
                                 const NamedStyle& style);

}  // namespace quib
