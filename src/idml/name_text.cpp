#include "idml/name_text.hpp"

#include "idml/fonts/fonts.hpp"
#include "idml/style_refs.hpp"

namespace quib {

namespace {

constexpr std::string_view kBuiltInNamePrefix = "$ID/";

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

NameText font_family_name_text(const Document& document, const FontFamily& family) {
    return NameText(document_font_reference_name(document, family).reference);
}

NameText font_style_name_text(bool builtin, std::string_view style) {
    return NameText(built_in_name_prefixed(builtin, style));
}

NameText language_name_text(std::string_view language) {
    if (language == "Neutral") return NameText(std::string(kBuiltInNamePrefix) + "[No Language]");
    return NameText(built_in_name_prefixed(true, language));
}

}  // namespace quib
