// Ink, MixedInkGroup and MixedInk swatches.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "idml/format.hpp"
#include "idml/swatches/graphic_writer.hpp"
#include "idml/names.hpp"
#include "idml/object_refs.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

std::string display_name(const std::string& name, bool builtin) {
    return builtin ? "$ID/" + name : name;
}

// Spaces as "%20", for the space-separated lists; nothing else changes.
std::string spaces_escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ') {
            out += "%20";
        } else {
            out += c;
        }
    }
    return out;
}

std::string join(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) {
        if (!out.empty()) out += ' ';
        out += text;
    }
    return out;
}

template <class Record, class Index>
std::optional<std::vector<const Record*>> resolve(const std::vector<std::uint32_t>& uids,
                                                  const Index& index) {
    std::vector<const Record*> found;
    for (std::uint32_t uid : uids) {
        const auto it = index.find(uid);
        if (it == index.end()) return std::nullopt;
        found.push_back(it->second);
    }
    return found;
}

void write_ink(XmlWriter& writer, const GraphicScope& scope, const Ink& ink) {
    const std::string name = display_name(ink.name, ink.builtin);
    writer.start_element("Ink");
    writer.set_attribute("Self", "Ink/" + escape_name(name));
    writer.set_attribute("Name", name);
    writer.set_attribute("Angle", format_number(ink.angle));
    if (ink.convert_to_process <= 1) {
        writer.set_attribute("ConvertToProcess", bool_text(ink.convert_to_process == 1));
    }
    writer.set_attribute("Frequency", format_number(ink.frequency));
    if (ink.neutral_density) writer.set_attribute("NeutralDensity", format_number(*ink.neutral_density));
    writer.set_attribute("TrapOrder", std::to_string(ink.trap_order));
    set_element_defaults(writer, scope, "Ink");
    writer.end_element();
}

// The four list attributes of a source's lists, joined.
struct ResolvedInkLists {
    std::string ink_list;
    std::string ink_name_list;
    std::string spot_colour_name_list;
    std::string spot_colour_list;
};

// None when a UID of either list names no ink or colour of the document.
using ResolvedInkCache =
    std::unordered_map<const MixedInkLists*, std::optional<ResolvedInkLists>>;

// The lists a mixed ink writes: its group's for a member of a group.
const MixedInk& list_source(const MixedInk& mixed,
                            const std::unordered_map<std::uint32_t, const MixedInk*>& mixed_inks_by_uid) {
    if (mixed.parent_uid) {
        if (const auto group = mixed_inks_by_uid.find(*mixed.parent_uid); group != mixed_inks_by_uid.end()) {
            return *group->second;
        }
    }
    return mixed;
}

// What decides whether a mixed ink is written: every UID of its source's
// lists names an ink or a colour of the document.
template <class InkIndex, class ColourIndex>
bool lists_resolve(const MixedInk& source, const InkIndex& inks, const ColourIndex& colours) {
    return std::ranges::all_of(source.ink_uids(), [&](std::uint32_t uid) { return inks.contains(uid); }) &&
           std::ranges::all_of(source.colour_uids(), [&](std::uint32_t uid) { return colours.contains(uid); });
}

std::optional<ResolvedInkLists> resolve_lists(const GraphicScope& scope, const MixedInk& source) {
    if (!lists_resolve(source, scope.inks_by_uid, scope.colours_by_uid)) return std::nullopt;
    const auto inks = resolve<Ink>(source.ink_uids(), scope.inks_by_uid);
    const auto colours = resolve<Colour>(source.colour_uids(), scope.colours_by_uid);
    if (!inks || !colours) return std::nullopt;
    return ResolvedInkLists{join(collect_ink_self_ids(*inks)), join(collect_ink_names_escaped(*inks)),
                            join(collect_names_escaped(*colours)),
                            join(collect_color_self_ids_escaped(*colours))};
}

void write_mixed_ink(XmlWriter& writer, const GraphicScope& scope, const MixedInk& mixed,
                     ResolvedInkCache& resolved) {
    // A member lists its group's inks and spot colours, resolved once for the group.
    const MixedInk* source = &list_source(mixed, scope.mixed_inks_by_uid);
    auto found = resolved.find(source->lists.get());
    if (found == resolved.end()) {
        found = resolved.emplace(source->lists.get(), resolve_lists(scope, *source)).first;
    }
    if (!found->second) return;
    const ResolvedInkLists& lists = *found->second;

    const std::string self = mixed_ink_self_id(mixed.name, mixed.group);
    writer.start_element(mixed.group ? "MixedInkGroup" : "MixedInk");
    writer.set_attribute("Self", self);
    writer.set_attribute("Model", "Mixedinkmodel");
    if (!mixed.group) writer.set_attribute("Space", "MixedInk");
    writer.set_attribute("InkList", lists.ink_list);
    if (!mixed.group) {
        std::string percentages;
        for (double value : mixed.values) {
            if (!percentages.empty()) percentages += ' ';
            percentages += format_plain_decimal(value * 100);
        }
        writer.set_attribute("InkPercentages", percentages);
        const std::optional<std::string_view> base =
            mixed.parent_uid ? swatch_reference(scope.context, *mixed.parent_uid,
                                                {"mixed ink group not written", "mixed ink", mixed.uid, "group"})
                             : std::nullopt;
        writer.set_attribute("BaseColor", base.value_or("n"));
    }
    writer.set_attribute("InkNameList", lists.ink_name_list);
    writer.set_attribute("MixedInkSpotColorNameList", lists.spot_colour_name_list);
    writer.set_attribute("MixedInkSpotColorList", lists.spot_colour_list);
    writer.set_attribute("Name", mixed.name);
    writer.set_attribute("ColorEditable", bool_text(mixed.editable));
    writer.set_attribute("ColorRemovable", bool_text(mixed.removable));
    writer.set_attribute("Visible", bool_text(mixed.visible));
    if (mixed.swatch_creator_id) {
        writer.set_attribute("SwatchCreatorID", std::to_string(*mixed.swatch_creator_id));
    }
    set_group_reference(writer, scope, self);
    writer.end_element();
}

}  // namespace

std::string format_plain_decimal(double value) {
    if (!std::isfinite(value)) return format_number(value);
    // The longest fixed form of a double has 309 integer digits.
    std::array<char, 400> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

std::vector<std::string> collect_ink_self_ids(const std::vector<const Ink*>& inks) {
    std::vector<std::string> out;
    for (const Ink* ink : inks) {
        out.push_back(spaces_escaped("Ink/" + escape_name(display_name(ink->name, ink->builtin))));
    }
    return out;
}

std::vector<std::string> collect_ink_names_escaped(const std::vector<const Ink*>& inks) {
    std::vector<std::string> out;
    for (const Ink* ink : inks) out.push_back(spaces_escaped(display_name(ink->name, ink->builtin)));
    return out;
}

std::vector<std::string> collect_names_escaped(const std::vector<const Colour*>& colours) {
    std::vector<std::string> out;
    for (const Colour* colour : colours) {
        out.push_back(spaces_escaped(display_name(colour->name, colour->builtin)));
    }
    return out;
}

std::vector<std::string> collect_color_self_ids_escaped(const std::vector<const Colour*>& colours) {
    std::vector<std::string> out;
    for (const Colour* colour : colours) {
        out.push_back(spaces_escaped(color_self_id(colour->name, colour->uid)));
    }
    return out;
}

UidSet collect_written_swatch_uids(const Document& document) {
    UidSet written;
    written.reserve(document.self_ids.size());
    for (const auto& [uid, self] : document.self_ids) written.insert(uid);
    if (document.mixed_inks.empty()) return written;
    UidSet inks;
    UidSet colours;
    std::unordered_map<std::uint32_t, const MixedInk*> mixed_inks_by_uid;
    for (const Ink& ink : document.inks) inks.insert(ink.uid);
    for (const Colour& colour : document.colours) colours.insert(colour.uid);
    for (const MixedInk& mixed : document.mixed_inks) mixed_inks_by_uid.try_emplace(mixed.uid, &mixed);
    // Members share their lists: each is tried once.
    std::unordered_map<const MixedInkLists*, bool> resolves;
    for (const MixedInk& mixed : document.mixed_inks) {
        const MixedInk& source = list_source(mixed, mixed_inks_by_uid);
        auto found = resolves.find(source.lists.get());
        if (found == resolves.end()) {
            found = resolves.emplace(source.lists.get(), lists_resolve(source, inks, colours)).first;
        }
        if (!found->second) written.erase(mixed.uid);
    }
    return written;
}

void write_inks(XmlWriter& writer, const GraphicScope& scope) {
    for (const Ink& ink : scope.document.inks) write_ink(writer, scope, ink);
}

void write_mixed_inks(XmlWriter& writer, const GraphicScope& scope) {
    std::vector<const MixedInk*> order;
    for (const MixedInk& mixed : scope.document.mixed_inks) order.push_back(&mixed);
    std::stable_sort(order.begin(), order.end(), [](const MixedInk* a, const MixedInk* b) {
        if (a->group != b->group) return a->group;
        return a->name < b->name;
    });
    ResolvedInkCache resolved;
    for (const MixedInk* mixed : order) write_mixed_ink(writer, scope, *mixed, resolved);
}

}  // namespace quib
