/*
 * Makes the strings that name a style in the package, a kind word, a slash and the escaped style
 * name, and a Styles part holding just its root. The two lookups by UID differ on a miss: an
 * object style gives nothing, a text style gives its kind's default reference, so callers of the
 * latter need no check.
 */
#include "idml/styles.hpp"

#include "idml/context.hpp"
#include "idml/names.hpp"
#include "idml/xml.hpp"
#include "model/document.hpp"

namespace quib {

// Writes the root only until the style records are complete.
std::string write_styles_xml(const WriterContext& context) {
    return write_empty_package_part("Styles", context.dom_version);
}

std::optional<std::string> format_object_style_reference(const WriterContext& context,
                                                         std::uint32_t uid) {
    const auto found = context.document.object_styles.find(uid);
    if (found == context.document.object_styles.end()) return std::nullopt;
    return "ObjectStyle/" + escape_name(found->second.name);
}

// Plain names until the style records carry their groups and built-in flags.
std::string format_style_reference(const WriterContext& context, bool present, std::uint32_t uid,
                                   bool paragraph) {
    const std::string_view kind = paragraph ? "ParagraphStyle" : "CharacterStyle";
    if (present) {
        const auto found = context.document.text_styles.find(uid);
        if (found != context.document.text_styles.end()) {
            return std::string(kind) + "/" + escape_name(found->second.name);
        }
    }
    // Reached both when `present` is false and when text_styles lacks the UID. These literals are
    // returned as they stand, without escape_name.
    return paragraph ? "ParagraphStyle/$ID/NormalParagraphStyle"
                     : "CharacterStyle/$ID/[No character style]";
}

std::string format_style_self_id(const WriterContext&, std::string_view kind,
                                 const NamedStyle& style) {
    return std::string(kind) + "/" + escape_name(style.name);
}

}  // namespace quib
