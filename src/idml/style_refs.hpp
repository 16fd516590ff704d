// The Self ids of styles and the references to them. Every part writer that
// names a style goes through these, so that each reference matches a Self of
// Resources/Styles.xml. Two escapings, in order: a ":" inside a group or
// style name becomes "\:" and the names are joined with ":" (the qualified
// name); then escape_name of the whole for Self ids and references.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "idml/attribute_text.hpp"
#include "idml/typed.hpp"

namespace quib {

struct WriterContext;
struct NamedStyle;
struct ObjectStyle;
struct StyleGroup;
struct TextStyle;
struct TocStyle;

// A style's qualified name made part by part, its groups from the outermost
// down, then its own name: each part with its colons escaped, joined with
// ":"; "$ID/" in front when the style is built in. A style's Name and a TOC
// entry's, made from the path the entry stores, both come from here.
class QualifiedStyleName {
public:
    explicit QualifiedStyleName(bool builtin);
    void append(std::string_view part);
    std::string take() && { return std::move(text_); }

private:
    std::string text_;
    bool first_ = true;
};

// The group path of the UID and the name, as QualifiedStyleName makes them.
std::string qualify_style_name(const WriterContext& context, std::uint32_t uid,
                               std::string_view name, bool builtin);

// The document's text style with the UID when it is of the kind asked
// (`paragraph`) and the package holds it; none for UID 0, a UID no style
// has, a style of the other kind or one left out for its name.
const TextStyle* find_written_text_style(const WriterContext& context, std::uint32_t uid,
                                         bool paragraph);

// "ParagraphStyle/" (`paragraph`) or "CharacterStyle/" and the escaped
// qualified name of the written text style with the UID (see
// find_written_text_style). The kind's default, default_style_reference,
// when `lookup` is false or the UID names no such style: a UID of the other
// kind too, whose name behind this kind's word would name nothing. Also the
// default when the context's budget of repeated names cannot pay for it.
AttributeText format_style_reference(const WriterContext& context, bool lookup, std::uint32_t uid,
                                     bool paragraph);

// The reference of a text style, its Self: it pays nothing from the budget
// of repeated names, which only references to the style do.
std::string own_text_style_reference(const WriterContext& context, const TextStyle& style);

// "ObjectStyle/" and the escaped qualified name: an object style's Self,
// which pays nothing, as above.
std::string own_object_style_reference(const WriterContext& context, const ObjectStyle& style);

// "ParagraphStyle/$ID/NormalParagraphStyle" or "CharacterStyle/$ID/[No
// character style]": what a reference to no style names. The package always
// holds both.
AttributeText default_style_reference(bool paragraph);

// "ParagraphStyle/" or "CharacterStyle/" and the escaped qualified name: the
// reference of a text style whose qualified name is already at hand.
std::string text_style_reference(bool paragraph, std::string_view qualified);

// "ObjectStyle/" and the escaped qualified name; none when the document has
// no object style with the UID, it is left out for its long name, or the
// budget of repeated names cannot pay for the reference.
std::optional<AttributeText> format_object_style_reference(const WriterContext& context,
                                                           std::uint32_t uid);

// The kind ("CellStyle", "TableStyle"), "/" and the escaped qualified name;
// the kind's default style ("CellStyle/$ID/[None]", "TableStyle/$ID/[No
// table style]"), which the package always holds, for a style left out for
// its long name. Said as a reference to the style: past the budget of
// repeated names, the default.
AttributeText format_style_self_id(const WriterContext& context, std::string_view kind,
                                   const NamedStyle& style);

// The same as the style's own Self, which the budget does not pay for.
std::string style_self_id(const WriterContext& context, std::string_view kind,
                          const NamedStyle& style);

// "TOCStyle/" and the escaped name ("$ID/" before a built-in one); TOC
// styles sit in no group.
std::string toc_style_self_id(const TocStyle& style);

// The group's path from below its family root down to itself, colons
// escaped and joined with ":"; its own name alone when no root reaches it.
std::string format_style_group_path(const WriterContext& context, const StyleGroup& group);

// Whether a style is the root style of its family: built in, with a name
// that begins "[No " ("[No paragraph style]", "[No character style]").
bool is_root_style_name(bool builtin, std::string_view name);

// The typed value of a style-valued property: ("string", the default) for
// UID 0; none for a UID the document does not hold or a style left out for
// its name; else format_style_reference, as ("string", "$ID/[No paragraph
// style]" or "$ID/[No character style]") for a root style and ("object",
// the reference) for any other.
std::optional<TypedValue> make_based_on_value(const WriterContext& context, std::uint32_t uid,
                                              bool paragraph, std::string_view default_text);

}  // namespace quib
