#include "idml/style_refs.hpp"

#include <algorithm>

#include "idml/context.hpp"
#include "idml/names.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

constexpr std::string_view kBuiltInPrefix = "$ID/";

constexpr std::string_view kParagraphKind = "ParagraphStyle/";
constexpr std::string_view kCharacterKind = "CharacterStyle/";

// Whether the budget pays for one more reference: the escaped name after
// the kind's prefix, as written, is what it repeats.
bool paid(const WriterContext& context, std::uint32_t uid, std::string_view reference,
          std::string_view prefix) {
    // A style refused once is refused without a look at its name.
    const UidSet& over = context.reference_budget.over_budget();
    if (!over.empty() && over.contains(uid)) return false;
    reference.remove_prefix(std::min(prefix.size(), reference.size()));
    return context.reference_budget.pay(uid, weighed_name_bytes(reference));
}

// The kind's default style ("TableStyle/$ID/[No table style]",
// "CellStyle/$ID/[None]"), which the package always holds.
std::string default_table_style_self_id(std::string_view kind) {
    return std::string(kind) + (kind == "TableStyle" ? "/$ID/[No table style]" : "/$ID/[None]");
}

const std::vector<std::string>* group_path(const WriterContext& context, std::uint32_t uid) {
    const auto found = context.style_group_paths.find(uid);
    return found == context.style_group_paths.end() ? nullptr : &found->second;
}

}  // namespace

std::string qualify_style_name(const WriterContext& context, std::uint32_t uid,
                               std::string_view name, bool builtin) {
    std::string qualified = builtin ? std::string(kBuiltInPrefix) : std::string();
    if (const auto* path = group_path(context, uid)) {
        for (const std::string& group : *path) {
            append_escaped_colons(qualified, group);
            qualified += ':';
        }
    }
    append_escaped_colons(qualified, name);
    return qualified;
}

const TextStyle* find_written_text_style(const WriterContext& context, std::uint32_t uid,
                                         bool paragraph) {
    const auto found = context.document.text_styles.find(uid);
    if (uid == 0 || found == context.document.text_styles.end() ||
        found->second.is_paragraph != paragraph || context.long_named_styles.contains(uid)) {
        return nullptr;
    }
    return &found->second;
}

AttributeText format_style_reference(const WriterContext& context, bool lookup, std::uint32_t uid,
                                     bool paragraph) {
    const TextStyle* style = lookup ? find_written_text_style(context, uid, paragraph) : nullptr;
    if (!style) return default_style_reference(paragraph);
    std::string reference = own_text_style_reference(context, *style);
    if (!paid(context, uid, reference, paragraph ? kParagraphKind : kCharacterKind)) {
        return default_style_reference(paragraph);
    }
    return AttributeText::checked_reference(std::move(reference));
}

std::string own_text_style_reference(const WriterContext& context, const TextStyle& style) {
    return text_style_reference(style.is_paragraph,
                                qualify_style_name(context, style.uid, style.name, style.builtin));
}

AttributeText default_style_reference(bool paragraph) {
    return AttributeText::checked_reference(paragraph ? "ParagraphStyle/$ID/NormalParagraphStyle"
                                                      : "CharacterStyle/$ID/[No character style]");
}

std::string text_style_reference(bool paragraph, std::string_view qualified) {
    std::string reference(paragraph ? kParagraphKind : kCharacterKind);
    append_escaped_name(reference, qualified);
    return reference;
}

std::optional<AttributeText> format_object_style_reference(const WriterContext& context,
                                                           std::uint32_t uid) {
    const auto found = context.document.object_styles.find(uid);
    if (found == context.document.object_styles.end() || context.long_named_styles.contains(uid) ||
        context.styles_named_alike.contains(uid)) {
        return std::nullopt;
    }
    const ObjectStyle& style = found->second;
    constexpr std::string_view kObjectKind = "ObjectStyle/";
    std::string reference(kObjectKind);
    append_escaped_name(reference, qualify_style_name(context, style.uid, style.name, style.builtin));
    if (!paid(context, uid, reference, kObjectKind)) return std::nullopt;
    return AttributeText::checked_reference(std::move(reference));
}

AttributeText format_style_self_id(const WriterContext& context, std::string_view kind,
                                   const NamedStyle& style) {
    std::string id = style_self_id(context, kind, style);
    // The escaped name follows the kind and its "/".
    if (!paid(context, style.uid, id, std::string_view(id).substr(0, kind.size() + 1))) {
        return AttributeText::checked_reference(default_table_style_self_id(kind));
    }
    return AttributeText::checked_reference(std::move(id));
}

std::string style_self_id(const WriterContext& context, std::string_view kind,
                          const NamedStyle& style) {
    if (context.long_named_styles.contains(style.uid)) return default_table_style_self_id(kind);
    return std::string(kind) + "/" +
           escape_name(qualify_style_name(context, style.uid, style.name, style.builtin));
}

std::string toc_style_self_id(const TocStyle& style) {
    const std::string name = style.builtin ? std::string(kBuiltInPrefix) + style.name : style.name;
    return "TOCStyle/" + escape_name(name);
}

std::string format_style_group_path(const WriterContext& context, const StyleGroup& group) {
    if (const auto* path = group_path(context, group.uid)) return join_colon_path(*path);
    return escape_colons(group.name);
}

bool is_root_style_name(bool builtin, std::string_view name) {
    return builtin && name.starts_with("[No ");
}

std::optional<TypedValue> make_based_on_value(const WriterContext& context, std::uint32_t uid,
                                              bool paragraph, std::string_view default_text) {
    if (uid == 0) return TypedValue{"string", std::string(default_text)};
    // A style left out for its name counts as one the document does not hold.
    if (!context.document.text_styles.contains(uid) || context.long_named_styles.contains(uid)) {
        return std::nullopt;
    }
    AttributeText reference = format_style_reference(context, true, uid, paragraph);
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
