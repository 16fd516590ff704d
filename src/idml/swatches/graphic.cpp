// Resources/Graphic.xml: assembly, the colour-group swatch map, the
// referenced swatch UIDs and the None swatch.
#include "idml/swatches/graphic_writer.hpp"

#include "idml/format.hpp"
#include "idml/object_refs.hpp"
#include "idml/values/values.hpp"
#include "model/document.hpp"
#include "model/seen_uids.hpp"
#include "text.hpp"

namespace quib {

namespace {

// Assembles the graphic part into one string. write_graphic_part builds a GraphicScope, which
// gathers once the lookups the element writers share: group entries by swatch Self, uids counted
// as referenced, and records by uid. It then runs the writers in a fixed order over a single
// XmlWriter. The attribute helpers act on the element currently open, so they must be called
// before its first child or its end.
constexpr std::uint32_t kGroupReferencesFrom = 12;
constexpr std::uint32_t kColourClass = 0x1F05;
constexpr std::uint32_t kGradientClass = 0x5503;
constexpr std::uint32_t kShadeClass = 0x5533;

// Positions count every member, those without a Self id too; a swatch in two
// groups keeps the first. The position is hexadecimal, as the designmap's
// ColorGroupSwatch Self ids are. A swatch listed again is passed over before
// its Self, which may be long, is looked up.
GroupSwatches build_group_swatches(const WriterContext& context) {
    GroupSwatches map;
    SeenUids placed;
    for (const ColourGroup& group : context.document.colour_groups) {
        for (std::size_t i = 0; i < group.swatches.size(); ++i) {
            if (!placed.first_time(group.swatches[i])) continue;
            // The designmap writes a group's entry for a swatch written, and warns of the others.
            if (const SwatchSelfId* self =
                    swatch_reference(context, group.swatches[i], {"", "colour group", group.uid, "swatch"})) {
                // Without an entry the swatch stays out of the map, and set_group_reference later
                // treats it as ungrouped.
                if (auto entry = colour_group_swatch_reference(context, group, i)) {
                    // try_emplace keeps the earlier entry if two uids lead to the same Self key.
                    map.try_emplace(self->key(), std::move(*entry));
                }
            }
        }
    }
    return map;
}

// Collects the uids that the page item defaults hold for one class. A triple adds both of its
// uids, and repeated ones collapse in the set.
UidSet referenced_uids(const Preferences& preferences, std::uint32_t class_id) {
    UidSet uids;
    for (const PageItemDefaultTriple& triple : preferences.page_item_default_triples) {
        if (triple.class_id != class_id) continue;
        uids.insert(triple.first_uid);
        uids.insert(triple.second_uid);
    }
    for (const PageItemDefaultReference& reference : preferences.page_item_default_references) {
        if (reference.class_id == class_id) uids.insert(reference.uid);
    }
    return uids;
}

// The map points into the given vector, so that vector must outlive it and must not grow or be
// reordered meanwhile. With duplicate uids the first record wins.
template <class Record>
HashMap<std::uint32_t, const Record*> first_by_uid(const std::vector<Record>& records) {
    HashMap<std::uint32_t, const Record*> map;
    for (const Record& record : records) map.try_emplace(record.uid, &record);
    return map;
}

void write_none_swatch(XmlWriter& writer, const GraphicScope& scope) {
    constexpr std::string_view kSelf = "Swatch/None";
    const AttributeText* self = scope.context.selves.claim(std::string(kSelf), {kSwatchNameTaken, "swatch", std::nullopt});
    if (!self) return;
    writer.start_element("Swatch");
    writer.set_attribute("Self", *self);
    writer.set_attribute("Name", "None");
    writer.set_attribute("ColorEditable", "false");
    writer.set_attribute("ColorRemovable", "false");
    writer.set_attribute("Visible", "true");
    // Set before the defaults, which would otherwise be free to supply the attribute themselves.
    set_group_reference(writer, scope, kSelf);
    set_element_defaults(writer, scope, "Swatch");
    writer.end_element();
}

}  // namespace

// The initialisers read the parameter context_ and not other members, so they do not depend on the
// order in which the members are declared. The body then widens the three referenced sets, which
// should_write_color and should_write_gradient consult later.
GraphicScope::GraphicScope(const WriterContext& context_, const HashSet<std::string>& used)
    : context(context_),
      document(context_.document),
      used_swatches(used),
      group_swatches(build_group_swatches(context_)),
      referenced_gradients(referenced_uids(context_.document.preferences, kGradientClass)),
      referenced_colours(referenced_uids(context_.document.preferences, kColourClass)),
      referenced_shades(referenced_uids(context_.document.preferences, kShadeClass)),
      colours_by_uid(first_by_uid(context_.document.colours)),
      inks_by_uid(first_by_uid(context_.document.inks)),
      mixed_inks_by_uid(first_by_uid(context_.document.mixed_inks)),
      group_references(context_.document.version_major >= kGroupReferencesFrom) {
    // What this part names itself counts as used, whatever kind it names:
    // every gradient's stops, written or not, every tint's base and a mixed
    // ink's group and spot colours.
    const auto refer = [this](std::uint32_t uid) {
        // The uid alone does not say which kind it names, so it goes into all three sets; a set of
        // the wrong kind simply holds one uid more.
        referenced_colours.insert(uid);
        referenced_gradients.insert(uid);
        referenced_shades.insert(uid);
    };
    for (const Gradient& gradient : document.gradients) {
        for (const GradientStop& stop : gradient.stops) refer(stop.colour_uid);
    }
    for (const Tint& tint : document.tints) refer(tint.base_uid);
    // Members share their lists: each list is walked once.
    HashSet<const MixedInkLists*> lists;
    for (const MixedInk& mixed : document.mixed_inks) {
        // Must stay ahead of the shared-list check: the parent belongs to each ink, and skipping a
        // list already seen would otherwise lose it.
        if (mixed.parent_uid) refer(*mixed.parent_uid);
        // Compares the address of the lists, not their contents. insert reports false for one
        // already walked.
        if (!lists.insert(mixed.lists.get()).second) continue;
        for (const std::uint32_t colour : mixed.colour_uids()) refer(colour);
    }
}

std::string_view bool_text(bool value) { return value ? "true" : "false"; }

// Below major version 12 nothing is written. From there on a swatch outside every group gets "n"
// and a grouped one its entry. self_id has to be the same key build_group_swatches stored, or the
// swatch looks ungrouped.
void set_group_reference(XmlWriter& writer, const GraphicScope& scope, SwatchSelfKey self_id) {
    if (!scope.group_references) return;
    const auto it = scope.group_swatches.find(self_id);
    if (it == scope.group_swatches.end()) {
        writer.set_attribute("SwatchColorGroupReference", "n");
    } else {
        writer.set_attribute("SwatchColorGroupReference", it->second);
    }
}

// Fills gaps only: an attribute already pending on the open element keeps its value, so call this
// after the explicit ones. A tag without cached defaults is left as it is.
void set_element_defaults(XmlWriter& writer, const GraphicScope& scope, std::string_view tag) {
    const auto defaults = cached_element_defaults(scope.context.element_defaults, tag);
    if (!defaults) return;
    for (const auto& [name, value] : *defaults) {
        if (!writer.has_pending_attribute(name)) writer.set_attribute(name, value);
    }
}

// As set_element_defaults, but the values depend on one attribute's value, such as the "Process"
// model of a Color. False means no entry for that key; true does not mean anything was added,
// since all of them may have been pending.
bool set_keyed_defaults(XmlWriter& writer, std::string_view tag, std::string_view key_value) {
    const auto keyed = lookup_keyed_values(tag, key_value);
    if (!keyed) return false;
    for (const auto& [name, value] : keyed->attributes) {
        if (!writer.has_pending_attribute(name)) writer.set_attribute(name, value);
    }
    return true;
}

std::string write_graphic_part(const WriterContext& context,
                               const HashSet<std::string>& used_swatches) {
    // Built before any element is written, because the writers need the complete reference sets to
    // decide on nameless swatches.
    const GraphicScope scope(context, used_swatches);
    XmlWriter writer(context.meter, context.warnings, context.selves);
    start_package_root(writer, "Graphic", context.dom_version);
    // The order of these calls is both the order of elements in the part and the order in which
    // Self ids are claimed, so moving one can change which swatch gets a contested id.
    write_colours(writer, scope);
    write_inks(writer, scope);
    write_mixed_inks(writer, scope);
    write_pasted_smooth_shades(writer, scope);
    write_tints(writer, scope);
    write_none_swatch(writer, scope);
    write_gradients(writer, scope);
    write_stroke_styles(writer, scope);
    // The root opened by start_package_root has no end_element here; finish_xml yields the final
    // text and so has to come last.
    return writer.finish_xml();
}

}  // namespace quib
