// The names of resources as the package writes them: a style, a font family,
// a font's style or a language is named by a text in the form its Name has
// where it is defined. A NameText is made only here, and both the Name and
// every text that names the resource by it (a BasedOn string, a TOC entry's
// Name, AppliedFont, BulletsFont, BulletsFontStyle, AppliedLanguage) take it
// from here, so the two cannot differ. The XML writer writes it as an
// attribute value, or as character data that carries what an attribute value
// carries (controls dropped, CARRIAGE RETURN as a character reference), never
// with an instruction: the text reads back as the Name it repeats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "idml/attribute_text.hpp"

namespace quib {

struct Document;
struct FontFamily;
struct WriterContext;

class NameText {
public:
    const std::string& str() const { return text_.str(); }
    // As the XML writer takes it, an attribute's value or a typed value's text.
    operator const AttributeText&() const& { return text_; }
    operator AttributeText() && { return std::move(text_); }

    friend NameText style_name_text(const WriterContext& context, std::uint32_t uid,
                                    std::string_view name, bool builtin);
    friend NameText toc_entry_name_text(bool builtin, std::string_view path);
    friend NameText font_family_name_text(const Document& document, const FontFamily& family);
    friend NameText font_style_name_text(bool builtin, std::string_view style);
    friend NameText language_name_text(std::string_view language);

private:
    explicit NameText(std::string text) : text_(std::move(text), AttributeText::Source::name) {}

    AttributeText text_;
};

// A style's Name: its group path and name, each with its colons escaped,
// joined with ":"; "$ID/" in front when the style is built in.
NameText style_name_text(const WriterContext& context, std::uint32_t uid, std::string_view name,
                         bool builtin);

// A TOC entry's Name, from the path it stores (group names, then the style's,
// separated by U+E00B): the Name of the paragraph style at that path.
NameText toc_entry_name_text(bool builtin, std::string_view path);

// A font family's Name: its reference name under the document's user script,
// "$ID/" in front of a built-in one.
NameText font_family_name_text(const Document& document, const FontFamily& family);

// A font's style (its FontStyleName): "$ID/" in front of a built-in one.
NameText font_style_name_text(bool builtin, std::string_view style);

// A language's Name: "$ID/" and its name, "$ID/[No Language]" for "Neutral".
NameText language_name_text(std::string_view language);

}  // namespace quib
