// Style group elements: the groups below a family's root group, depth first,
// each holding the styles it lists.
#include <string_view>

#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/names.hpp"
#include "idml/style_refs.hpp"
#include "idml/styles/style_writers.hpp"
#include "idml/xml_writer.hpp"
#include "keyed_hash.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// The document model holds group trees within this depth; the guard keeps a
// hand-built document from recursing without end.
bool too_deep(const XmlWriter& writer, std::size_t base_depth) {
    return writer.depth() > base_depth + kMaxStyleGroupDepth;
}

// False when another group holds its Self: the group is left out, and its
// styles are written with the family's ungrouped ones.
bool start_group_element(const WriterContext& context, XmlWriter& writer, std::string_view element,
                         const StyleGroup& group) {
    const std::string path = format_style_group_path(context, group);
    const AttributeText* self = context.selves.claim(std::string(element) + "/$ID/" + escape_name(path),
                                                     {"style name taken", "style group", group.uid});
    if (!self) return false;
    writer.start_element(element);
    writer.set_attribute("Self", *self);
    writer.set_attribute("Name", "$ID/" + path);
    return true;
}

// The group walk of one text family. The family's sets start empty, so each
// reference in them was written by this walk, and `owners` names its style.
struct TextMembersWalk {
    TextFamilySets& written;
    std::size_t base_depth;
    HashMap<std::string_view, std::uint32_t> owners;  // views into written.references
};

void write_text_members(const WriterContext& context, XmlWriter& writer, const StyleGroup& group,
                        const StyleFamily& family, TextMembersWalk& walk) {
    const Document& document = context.document;
    for (const std::uint32_t member : group.members) {
        // A group or style left out for its long name is written nowhere.
        if (context.long_named_styles.contains(member)) continue;
        if (const auto nested = document.style_groups.find(member);
            nested != document.style_groups.end()) {
            if (too_deep(writer, walk.base_depth)) continue;
            if (!start_group_element(context, writer, family.group_element, nested->second)) continue;
            write_text_members(context, writer, nested->second, family, walk);
            writer.end_element();
            continue;
        }
        const auto found = document.text_styles.find(member);
        if (found == document.text_styles.end()) continue;
        const TextStyle& style = found->second;
        if (style.is_paragraph != family.paragraph) {
            push_writer_warning(context, "style not of its group's family", [&] {
                return "style " + decimal(member) +
                       " is not of its group's family; left out of group " +
                       decimal(group.uid);
            });
            continue;
        }
        if (walk.written.uids.contains(member)) {
            push_writer_warning(context, "style listed twice", [&] {
                return "style " + decimal(member) + " is listed twice; left out of group " +
                       decimal(group.uid);
            });
            continue;
        }
        // A second style whose name gives the same Self is left out. The key
        // is the style's own Self, which pays nothing: the style's element
        // pays for what it writes.
        std::string reference = own_text_style_reference(context, style);
        if (const auto owner = walk.owners.find(reference); owner != walk.owners.end()) {
            push_writer_warning(context, "style name taken", [&] {
                return "style " + decimal(member) + " has the same name as style " +
                       decimal(owner->second) + "; left out of group " +
                       decimal(group.uid);
            });
            continue;
        }
        const auto [at, inserted] = walk.written.references.insert(std::move(reference));
        // Written before the groups: the first stays, as for ungrouped styles.
        if (!inserted) continue;
        walk.written.uids.insert(member);
        walk.owners.emplace(*at, member);
        write_text_style(context, writer, style, family.style_element);
    }
}

void write_table_members(const WriterContext& context, XmlWriter& writer, const StyleGroup& group,
                         std::string_view style_element,
                         const std::map<std::uint32_t, NamedStyle>& styles,
                         std::set<std::string>& written, std::size_t base_depth) {
    const Document& document = context.document;
    const std::string group_element = std::string(style_element) + "Group";
    for (const std::uint32_t member : group.members) {
        if (context.long_named_styles.contains(member)) continue;
        if (const auto nested = document.style_groups.find(member);
            nested != document.style_groups.end()) {
            if (too_deep(writer, base_depth)) continue;
            if (!start_group_element(context, writer, group_element, nested->second)) continue;
            write_table_members(context, writer, nested->second, style_element, styles, written,
                                base_depth);
            writer.end_element();
            continue;
        }
        const auto found = styles.find(member);
        if (found == styles.end()) continue;
        if (!written.insert(style_self_id(context, style_element, found->second)).second) {
            continue;
        }
        write_table_style(context, writer, style_element, found->second, styles);
    }
}

}  // namespace

void write_text_style_group(const WriterContext& context, XmlWriter& writer,
                            const StyleGroup& group, const StyleFamily& family,
                            TextFamilySets& written) {
    TextMembersWalk walk{written, writer.depth(), {}};
    write_text_members(context, writer, group, family, walk);
}

void write_table_style_group(const WriterContext& context, XmlWriter& writer,
                             const StyleGroup& group, std::string_view style_element,
                             const std::map<std::uint32_t, NamedStyle>& styles,
                             std::set<std::string>& written) {
    write_table_members(context, writer, group, style_element, styles, written, writer.depth());
}

const StyleGroup* find_root_group(const Document& document, std::uint32_t root_kind) {
    for (const auto& [uid, group] : document.style_groups) {
        if (group.root_family == root_kind) return &group;
    }
    return nullptr;
}

const AttributeText* claim_root_group_self(const WriterContext& context, std::uint32_t root_kind,
                                           std::string_view root_element) {
    if (const StyleGroup* root = find_root_group(context.document, root_kind)) {
        return context.selves.claim(format_object_ref(root->uid), {kSelfTaken, "style group", root->uid});
    }
    return context.selves.claim(std::string(root_element), {kSelfTaken, "style group", std::nullopt});
}

}  // namespace quib
