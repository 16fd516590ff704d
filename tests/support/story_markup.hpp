// Written story markup read back by tests: the markup without the line
// breaks and indentation between elements, and text with its entities
// decoded.
#pragma once

#include <string>
#include <string_view>

namespace quib::fixture::stories {

// The five entities the XML writer produces; "?" for any other.
inline std::string unescape_xml_text(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out.push_back(text[i]);
            continue;
        }
        const std::size_t end = text.find(';', i);
        const std::string_view entity = text.substr(i, end - i + 1);
        out += entity == "&lt;"     ? "<"
               : entity == "&gt;"   ? ">"
               : entity == "&amp;"  ? "&"
               : entity == "&quot;" ? "\""
                                    : "?";
        i = end;
    }
    return out;
}

// The markup without each line break and the tabs after it.
inline std::string without_indentation(std::string_view xml) {
    std::string flat;
    for (std::size_t i = 0; i < xml.size(); ++i) {
        if (xml[i] == '\n') {
            while (i + 1 < xml.size() && xml[i + 1] == '\t') ++i;
            continue;
        }
        flat.push_back(xml[i]);
    }
    return flat;
}

// The ranges of text without styles or overrides.
inline constexpr std::string_view kParagraph =
    "<ParagraphStyleRange AppliedParagraphStyle=\"ParagraphStyle/$ID/NormalParagraphStyle\">";
inline constexpr std::string_view kCharacter =
    "<CharacterStyleRange AppliedCharacterStyle=\"CharacterStyle/$ID/[No character style]\">";
inline constexpr std::string_view kEndParagraph = "</ParagraphStyleRange>";
inline constexpr std::string_view kEndCharacter = "</CharacterStyleRange>";

inline std::string content(std::string_view text) {
    return "<Content>" + std::string(text) + "</Content>";
}
inline std::string paragraph(const std::string& inside) {
    return std::string(kParagraph) + inside + std::string(kEndParagraph);
}
inline std::string character(const std::string& inside) {
    return std::string(kCharacter) + inside + std::string(kEndCharacter);
}

}  // namespace quib::fixture::stories
