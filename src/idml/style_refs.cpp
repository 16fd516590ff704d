/*
 * Builds the names by which the package refers to text, object, table, cell and TOC styles. A name
 * is first qualified with its group path, its parts joined by colons, then escaped as a whole
 * behind the kind. The functions that format a reference look the style up or test its name, then
 * charge the reference budget, and fall back to a default or to nothing; the own_ functions and
 * the self id functions only build the string and charge nothing.
 */
#include "idml/style_refs.hpp"

#include "idml/context.hpp"
#include "idml/names.hpp"
#include "idml/styles/reference_budget.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

constexpr std::string_view kBuiltInPrefix = "$ID/";

constexpr std::string_view kParagraphKind = "ParagraphStyle/";
constexpr std::string_view kCharacterKind = "CharacterStyle/";

// Whether the budget pays for one more reference to the style, asked
// before the reference is made: its escaped name, as written, is what it
// repeats, weighed once for the style. A reference refused is never made.
bool paid(const WriterContext& context, StyleKind kind, std::uint32_t uid) {
    // The weights are dereferenced here, so the context must hold them before a reference to a
    // usable style is formatted.
    return context.reference_budget.pay(uid, context.style_reference_weights->name_bytes(kind, uid));
}

// The kind's default style ("TableStyle/$ID/[No table style]",
// "CellStyle/$ID/[None]"), which the package always holds.
std::string default_table_style_self_id(std::string_view kind) {
    // Any kind other than "TableStyle" gets the cell style's ending.
    return std::string(kind) + (kind == "TableStyle" ? "/$ID/[No table style]" : "/$ID/[None]");
}

// Null means that no path is recorded for the UID, and the style's name then stands alone.
const std::vector<std::string>* group_path(const WriterContext& context, std::uint32_t uid) {
    const auto found = context.style_group_paths.find(uid);
    return found == context.style_group_paths.end() ? nullptr : &found->second;
}

}  // namespace

QualifiedStyleName::QualifiedStyleName(bool builtin)
    : text_(builtin ? kBuiltInPrefix : std::string_view()) {}

// Colons inside a part are escaped, so a bare colon marks only a group boundary. Groups "Head" and
// "Sub" with the name "Big" give "Head:Sub:Big", or "$ID/Head:Sub:Big" for a built-in style: the
// prefix takes no colon after it.
void QualifiedStyleName::append(std::string_view part) {
    if (!first_) text_ += ':';
    first_ = false;
    append_escaped_colons(text_, part);
}

std::string qualify_style_name(const WriterContext& context, std::uint32_t uid,
                               std::string_view name, bool builtin) {
    QualifiedStyleName qualified(builtin);
    if (const auto* path = group_path(context, uid)) {
        for (const std::string& group : *path) qualified.append(group);
    }
    qualified.append(name);
    return std::move(qualified).take();
}

const TextStyle* find_written_text_style(const WriterContext& context, std::uint32_t uid,
                                         bool paragraph) {
    const auto found = context.document.text_styles.find(uid);
    // The test against end() must come before found->second is read. UID 0, a style of the other
    // type and one left out for its long name all count as not found.
    if (uid == 0 || found == context.document.text_styles.end() ||
        found->second.is_paragraph != paragraph || context.long_named_styles.contains(uid)) {
        return nullptr;
    }
    return &found->second;
}

AttributeText format_style_reference(const WriterContext& context, bool lookup, std::uint32_t uid,
                                     bool paragraph) {
    const TextStyle* style = lookup ? find_written_text_style(context, uid, paragraph) : nullptr;
    // Payment is tested last, so only a style that was found is charged; the default reference
    // costs nothing.
    if (!style || !paid(context, StyleKind::text, uid)) return default_style_reference(paragraph);
    return AttributeText::checked_reference(own_text_style_reference(context, *style));
}

std::string own_text_style_reference(const WriterContext& context, const TextStyle& style) {
    return text_style_reference(style.is_paragraph,
                                qualify_style_name(context, style.uid, style.name, style.builtin));
}

AttributeText default_style_reference(bool paragraph) {
    return AttributeText::checked_reference(paragraph ? "ParagraphStyle/$ID/NormalParagraphStyle"
                                                      : "CharacterStyle/$ID/[No character style]");
}

// Expects a name whose colons are already escaped within its parts, as qualify_style_name returns
// it. The name escape is applied here, so passing an escaped name would escape it twice.
std::string text_style_reference(bool paragraph, std::string_view qualified) {
    std::string reference(paragraph ? kParagraphKind : kCharacterKind);
    append_escaped_name(reference, qualified);
    return reference;
}

std::optional<AttributeText> format_object_style_reference(const WriterContext& context,
                                                           std::uint32_t uid) {
    const auto found = context.document.object_styles.find(uid);
    // The budget again comes last, so a style ruled out by the earlier tests is not charged.
    // Unlike text styles, an object style has no default here and the caller gets nothing.
    if (found == context.document.object_styles.end() || context.long_named_styles.contains(uid) ||
        context.styles_named_alike.contains(uid) || !paid(context, StyleKind::object, uid)) {
        return std::nullopt;
    }
    return AttributeText::checked_reference(own_object_style_reference(context, found->second));
}

std::string own_object_style_reference(const WriterContext& context, const ObjectStyle& style) {
    std::string reference("ObjectStyle/");
    append_escaped_name(reference, qualify_style_name(context, style.uid, style.name, style.builtin));
    return reference;
}

AttributeText format_style_self_id(const WriterContext& context, std::string_view kind,
                                   const NamedStyle& style) {
    // Picks the budget's kind, so that table and cell styles are weighed separately; anything but
    // "TableStyle" is taken as a cell style.
    const StyleKind style_kind = kind == "TableStyle" ? StyleKind::table : StyleKind::cell;
    // A style left out is named by the default, which the budget does not pay for.
    if (context.long_named_styles.contains(style.uid) || !paid(context, style_kind, style.uid)) {
        return AttributeText::checked_reference(default_table_style_self_id(kind));
    }
    return AttributeText::checked_reference(style_self_id(context, kind, style));
}

std::string style_self_id(const WriterContext& context, std::string_view kind,
                          const NamedStyle& style) {
    // Repeated here because this function is also reached without format_style_self_id. It has to
    // give the same default, or an id and the references to it would differ.
    if (context.long_named_styles.contains(style.uid)) return default_table_style_self_id(kind);
    return std::string(kind) + "/" +
           escape_name(qualify_style_name(context, style.uid, style.name, style.builtin));
}

std::string toc_style_self_id(const TocStyle& style) {
    // TOC styles take no group path, so the name skips the colon handling and gets the name escape
    // only, prefix included.
    const std::string name = style.builtin ? std::string(kBuiltInPrefix) + style.name : style.name;
    return "TOCStyle/" + escape_name(name);
}

std::string format_style_group_path(const WriterContext& context, const StyleGroup& group) {
    // Without a recorded path, the group's own name is used, with its colons escaped in the same
    // way as a path's parts.
    if (const auto* path = group_path(context, group.uid)) return join_colon_path(*path);
    return escape_colons(group.name);
}

// Both conditions count: a user's style named "[No paragraph style]" is not a root style.
bool is_root_style_name(bool builtin, std::string_view name) {
    return builtin && name.starts_with("[No ");
}

std::optional<TypedValue> make_based_on_value(const WriterContext& context, std::uint32_t uid,
                                              bool paragraph, std::string_view default_text) {
    // UID 0 stands for no parent and yields the caller's default text as a string, not as an
    // object reference.
    if (uid == 0) return TypedValue{"string", std::string(default_text)};
    // A style left out for its name counts as one the document does not hold.
    if (!context.document.text_styles.contains(uid) || context.long_named_styles.contains(uid)) {
        return std::nullopt;
    }
    // The style exists, but the reference can still be the default, when the style is of the other
    // type or the budget refuses it.
    AttributeText reference = format_style_reference(context, true, uid, paragraph);
    // The first slash ends the kind, and the name may hold more. In "CharacterStyle/$ID/[No
    // character style]" it is at 14, so the name starts at 15 and matches below, giving a string
    // value. "ParagraphStyle/$ID/NormalParagraphStyle" matches neither name and stays an object.
    const std::size_t slash = reference.find('/');
    if (slash != std::string::npos) {
        const std::string_view name = std::string_view(reference.str()).substr(slash + 1);
        if (name == "$ID/[No paragraph style]" || name == "$ID/[No character style]") {
            return TypedValue{"string", std::string(name)};
        }
    }
    return TypedValue{"object", std::move(reference)};
}

}  // namespace quib
