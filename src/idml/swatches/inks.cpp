// Ink, MixedInkGroup and MixedInk swatches.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "idml/format.hpp"
#include "idml/lookup.hpp"
#include "idml/swatches/graphic_writer.hpp"
#include "idml/names.hpp"
#include "idml/object_refs.hpp"
#include "keyed_hash.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

std::string display_name(const std::string& name, bool builtin) {
    return builtin ? "$ID/" + name : name;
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
    const AttributeText* self =
        scope.context.selves.claim(ink_self_id(ink.name, ink.builtin), {kSwatchNameTaken, "ink", ink.uid});
    if (!self) return;
    writer.start_element("Ink");
    writer.set_attribute("Self", *self);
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

// What an ink or a colour gives the lists: its Self and its name, each as
// one list item; made once per ink or colour, however many lists name it.
// The lists themselves are written item by item, so that a long list of
// long names meets the package's ceiling as it grows, never as a whole value.
struct ListEntry {
    AttributeText self;
    std::string name;
};

// None where the Self or the name makes no item: the ink or colour is left
// out of every list, with one warning, so that no list loses a place only.
class ListEntries {
public:
    explicit ListEntries(const WriterContext& context) : context_(context) {}

    const ListEntry* of(const Ink& ink) {
        const auto [it, added] = inks_.try_emplace(&ink);
        if (added) {
            it->second = entry(ink_list_entry(ink), display_name(ink.name, ink.builtin));
            if (!it->second) warn("ink", ink.uid, " with its amounts");
        }
        return it->second ? &*it->second : nullptr;
    }
    const ListEntry* of(const Colour& colour) {
        const auto [it, added] = colours_.try_emplace(&colour);
        if (added) {
            it->second =
                entry(spot_colour_list_entry(context_, colour), display_name(colour.name, colour.builtin));
            if (!it->second) warn("spot colour", colour.uid, "");
        }
        return it->second ? &*it->second : nullptr;
    }

private:
    static std::optional<ListEntry> entry(std::optional<AttributeText> self, const std::string& name) {
        std::optional<std::string> item = list_item(name, ListItemOf::name);
        if (!self || !item) return std::nullopt;
        return ListEntry{std::move(*self), std::move(*item)};
    }
    void warn(ProgramText what, std::uint32_t uid, ProgramText with) const {
        push_writer_warning(context_, "list entry without a name", [&] {
            return what + " " + decimal(uid) + " has no name a list can hold; left out of the mixed inks' lists" +
                   with;
        });
    }

    const WriterContext& context_;
    HashMap<const Ink*, std::optional<ListEntry>> inks_;
    HashMap<const Colour*, std::optional<ListEntry>> colours_;
};

// A source's inks and spot colours, resolved once for its lists, without
// those that make no list item.
struct ResolvedInkLists {
    std::vector<const Ink*> inks;
    std::vector<const Colour*> colours;
    // The places in the source's ink list of the inks left out, in order:
    // a member's amounts at those places go with them.
    std::vector<std::size_t> inks_left_out;
};

// None when a UID of either list names no ink or colour of the document.
using ResolvedInkCache =
    HashMap<const MixedInkLists*, std::optional<ResolvedInkLists>>;

std::optional<ResolvedInkLists> resolve_lists(const GraphicScope& scope, const MixedInk& source,
                                              ListEntries& entries) {
    if (!mixed_ink_lists_resolve(source, scope.inks_by_uid, scope.colours_by_uid)) return std::nullopt;
    auto inks = resolve<Ink>(source.ink_uids(), scope.inks_by_uid);
    auto colours = resolve<Colour>(source.colour_uids(), scope.colours_by_uid);
    if (!inks || !colours) return std::nullopt;
    ResolvedInkLists lists;
    for (std::size_t place = 0; place < inks->size(); ++place) {
        const Ink* ink = (*inks)[place];
        if (entries.of(*ink)) {
            lists.inks.push_back(ink);
        } else {
            lists.inks_left_out.push_back(place);
        }
    }
    for (const Colour* colour : *colours) {
        if (entries.of(*colour)) lists.colours.push_back(colour);
    }
    return lists;
}

// A mixed ink's amounts, one per ink its lists keep, so that InkPercentages
// keeps step with InkList: those at the places of inks left out go with
// them, one past the inks names none, and an ink without one is written at
// 0. Nothing when the stored amounts are those already.
std::optional<std::vector<double>> amounts_of_kept_inks(const WriterContext& context, const MixedInk& mixed,
                                                        const ResolvedInkLists& lists) {
    if (lists.inks_left_out.empty() && mixed.values.size() == lists.inks.size()) return std::nullopt;
    std::vector<double> kept;
    auto next = lists.inks_left_out.begin();
    for (std::size_t place = 0; place < mixed.values.size(); ++place) {
        if (next != lists.inks_left_out.end() && *next == place) {
            ++next;
        } else {
            kept.push_back(mixed.values[place]);
        }
    }
    if (kept.size() != lists.inks.size()) {
        push_writer_warning(context, "mixed ink amounts", [&] {
            const WarningText uid = decimal(mixed.uid);
            const WarningText amounts = decimal(kept.size());
            const WarningText inks = decimal(lists.inks.size());
            return kept.size() > lists.inks.size()
                       ? "mixed ink " + uid + " has " + amounts + " amounts for its " + inks +
                             " inks; those past its inks are left out"
                       : "mixed ink " + uid + " has amounts for " + amounts + " of its " + inks +
                             " inks; those without one are written at 0";
        });
        kept.resize(lists.inks.size(), 0.0);
    }
    return kept;
}

// The names of the list's records.
template <class Record>
void set_name_list(XmlWriter& writer, std::string_view attribute, const std::vector<const Record*>& records,
                   ListEntries& entries) {
    writer.set_list_attribute(attribute, records.size(), [&](std::size_t i, std::string& text) {
        text = entries.of(*records[i])->name;
    });
}

// The Selfs of the list's records, as references.
template <class Record>
void set_self_list(XmlWriter& writer, std::string_view attribute, const std::vector<const Record*>& records,
                   ListEntries& entries) {
    writer.set_reference_list_attribute(
        attribute, records.size(), [&](std::size_t i) -> const AttributeText& { return entries.of(*records[i])->self; });
}

void write_mixed_ink(XmlWriter& writer, const GraphicScope& scope, const MixedInk& mixed,
                     ResolvedInkCache& resolved, ListEntries& entries) {
    // A member lists its group's inks and spot colours, resolved once for the group.
    const MixedInk* source = &mixed_ink_list_source(mixed, scope.mixed_inks_by_uid);
    auto found = resolved.find(source->lists.get());
    if (found == resolved.end()) {
        found = resolved.emplace(source->lists.get(), resolve_lists(scope, *source, entries)).first;
    }
    if (!found->second) return;
    const ResolvedInkLists& lists = *found->second;

    const AttributeText* claimed = scope.context.selves.claim(mixed_ink_self_id(mixed.name, mixed.group),
                                                              {kSwatchNameTaken, "mixed ink", mixed.uid});
    if (!claimed) return;
    const std::string& self = claimed->str();
    writer.start_element(mixed.group ? "MixedInkGroup" : "MixedInk");
    writer.set_attribute("Self", *claimed);
    writer.set_attribute("Model", "Mixedinkmodel");
    if (!mixed.group) writer.set_attribute("Space", "MixedInk");
    set_self_list(writer, "InkList", lists.inks, entries);
    if (!mixed.group) {
        const std::optional<std::vector<double>> kept = amounts_of_kept_inks(scope.context, mixed, lists);
        const std::vector<double>& amounts = kept ? *kept : mixed.values;
        writer.set_list_attribute("InkPercentages", amounts.size(), [&](std::size_t i, std::string& text) {
            text = format_plain_decimal(amounts[i] * 100);
        });
        const std::optional<AttributeText> base =
            mixed.parent_uid ? swatch_reference_text(scope.context, *mixed.parent_uid,
                                                     {"mixed ink group not written", "mixed ink", mixed.uid, "group"})
                             : std::nullopt;
        writer.set_attribute("BaseColor", base ? *base : AttributeText("n"));
    }
    set_name_list(writer, "InkNameList", lists.inks, entries);
    set_name_list(writer, "MixedInkSpotColorNameList", lists.colours, entries);
    set_self_list(writer, "MixedInkSpotColorList", lists.colours, entries);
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
    ListEntries entries(scope.context);
    for (const MixedInk* mixed : order) write_mixed_ink(writer, scope, *mixed, resolved, entries);
}

}  // namespace quib
