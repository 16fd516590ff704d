#include "idml/name_text.hpp"

#include "idml/fonts/fonts.hpp"
#include "idml/style_refs.hpp"

namespace quib {

namespace {

constexpr std::string_view kBuiltInPrefix = "$ID/";

std::string with_built_in_prefix(bool builtin, std::string_view text) {
    std::string prefixed(builtin ? kBuiltInPrefix : std::string_view());
    prefixed.append(text);
    return prefixed;
}

}  // namespace

NameText style_name_text(const WriterContext& context, std::uint32_t uid, std::string_view name,
                         bool builtin) {
    return NameText(qualify_style_name(context, uid, name, builtin));
}

NameText font_family_name_text(const Document& document, const FontFamily& family) {
    return NameText(document_font_reference_name(document, family).reference);
}

NameText font_style_name_text(bool builtin, std::string_view style) {
    return NameText(with_built_in_prefix(builtin, style));
}

NameText language_name_text(std::string_view language) {
    if (language == "Neutral") return NameText(std::string(kBuiltInPrefix) + "[No Language]");
    return NameText(with_built_in_prefix(true, language));
}

}  // namespace quib
