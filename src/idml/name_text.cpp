/*
 * Builds the NameText of styles, TOC entries, fonts and languages from the names the model stores.
 * Languages and font styles get the built-in prefix here, while style names, TOC paths and font
 * families go through the shared qualifying code.
 */
#include "idml/name_text.hpp"

#include "idml/fonts/fonts.hpp"
#include "idml/style_refs.hpp"

namespace quib {

namespace {

constexpr std::string_view kBuiltInNamePrefix = "$ID/";

// U+E00B, which separates the names of a TOC entry's stored path.
constexpr std::string_view kTocPathSeparator = "\xEE\x80\x8B";

std::string built_in_name_prefixed(bool builtin, std::string_view text) {
    std::string prefixed(builtin ? kBuiltInNamePrefix : std::string_view());
    prefixed.append(text);
    return prefixed;
}

}  // namespace

NameText style_name_text(const WriterContext& context, std::uint32_t uid, std::string_view name,
                         bool builtin) {
    return NameText(qualify_style_name(context, uid, name, builtin));
}

NameText toc_entry_name_text(bool builtin, std::string_view path) {
    QualifiedStyleName qualified(builtin);
    // "A", separator, "B" appends A in the loop and B after it. A path without a separator is
    // appended whole, and one that ends in a separator adds an empty last name.
    for (std::size_t at = path.find(kTocPathSeparator); at != std::string_view::npos;
         at = path.find(kTocPathSeparator)) {
        qualified.append(path.substr(0, at));
        path.remove_prefix(at + kTocPathSeparator.size());
    }
    qualified.append(path);
    return NameText(std::move(qualified).take());
}

NameText font_family_name_text(const Document& document, const FontFamily& family) {
    return NameText(document_font_reference_name(document, family).reference);
}

NameText font_style_name_text(bool builtin, std::string_view style) {
    return NameText(built_in_name_prefixed(builtin, style));
}

NameText language_name_text(std::string_view language) {
    // Neutral has a name of its own; other languages are prefixed as they stand.
    if (language == "Neutral") return NameText(std::string(kBuiltInNamePrefix) + "[No Language]");
    return NameText(built_in_name_prefixed(true, language));
}

}  // namespace quib
