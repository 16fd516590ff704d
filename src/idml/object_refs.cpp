/*
 * Turns UIDs and names into reference texts marked as checked, after testing, where a target may
 * be absent from the package, that it is written. UID lookups go through written_in, which asks
 * build_written for a kind's set on first need and keeps it in the WrittenObjects hung on the
 * writer context; that state also holds the first layer, the warnings already given and the
 * claimed text variables. A miss becomes an empty optional, "n", a shorter list or a substitute,
 * mostly with a warning through warn_not_written. The sets are not refreshed, so the document has
 * to be complete before the first reference is asked for.
 */
#include "idml/object_refs.hpp"

#include <algorithm>
#include <set>
#include <vector>

#include "idml/format.hpp"
#include "idml/lookup.hpp"
#include "idml/names.hpp"
#include "idml/page_sections.hpp"
#include "idml/reference_attributes.hpp"
#include "idml/typed.hpp"
#include "keyed_hash.hpp"
#include "model/document.hpp"
#include "text.hpp"
#include "warnings.hpp"

namespace quib {

// What the package writes, per kind, and the state of the layer references.
struct WrittenObjects {
    // Indexed by the Target's numeric value. An empty optional means not built yet, while a built
    // set with no UIDs in it is a valid answer and is not built again.
    std::array<std::optional<UidSet>, kTargetKinds> sets;
    // Filled as a side effect of building the layer set, so it means nothing until written_in has
    // been called for Target::layer.
    std::optional<std::uint32_t> first_layer;  // of the layers written
    bool layer_warned = false;                  // one warning per document
    // The targets warned of by sites without an owner, once each.
    std::set<std::pair<std::string_view, std::uint32_t>> warned_targets;
    // The text variables whose Selfs are claimed, once claimed.
    std::optional<std::vector<WrittenTextVariable>> text_variables;
    // The XML tags' names, once asked.
    std::optional<HashSet<std::string_view>> xml_tags;
};

namespace {

// Used both to claim a Self and to recognise its holder later, so the two uses have to stay the
// same text.
constexpr ProgramText kTextVariableWhat = "text variable";

// The reference to an object the caller found written.
AttributeText checked(std::uint32_t uid) { return AttributeText::checked_reference(format_object_ref(uid)); }

// Creates the state on the first request, so a context needs no setup before its first reference.
// Later calls on that context get the same object, which is what makes the once-only warnings and
// the cached sets work.
WrittenObjects& state_of(const WriterContext& context) {
    if (!context.written_objects) context.written_objects = std::make_shared<WrittenObjects>();
    return *context.written_objects;
}

// The switch has no default: a Target added without a case here falls through to the empty set,
// and references to it would then be treated as not written. kTargetKinds has to grow with the
// enumeration too, since it sizes the array these results are kept in.
UidSet build_written(const WriterContext& context, Target target, WrittenObjects& state) {
    const Document& document = context.document;
    UidSet ids;
    switch (target) {
        case Target::page_item:
            // The placed graphics and media that items hold are page items of the package too.
            for_each_written_item(document, [&](const PageItem& item) {
                ids.insert(item.uid);
                for (const PlacedGraphic& graphic : item.graphics) ids.insert(graphic.uid);
                for (const MediaItem& media : item.media) ids.insert(media.uid);
            });
            break;
        case Target::story:
            for (const Story& story : document.stories) ids.insert(story.uid);
            // The XML story is held apart from document.stories, so without this line references
            // to it would be dropped.
            if (document.xml_story) ids.insert(document.xml_story->uid);
            break;
        case Target::layer:
            for (const Layer& layer : document.layers) {
                // A layer skipped here counts as not written: layer_reference sends items that
                // name it to the first written layer.
                if (layer.first_in_list) continue;
                ids.insert(layer.uid);
                // First in the document's order, not the lowest UID: layers 30 and 20 in that
                // order give 30.
                if (!state.first_layer) state.first_layer = layer.uid;
            }
            break;
        case Target::page:
            for (const Spread& spread : document.spreads) {
                for (const Page& page : spread.pages) ids.insert(page.uid);
            }
            for (const Spread& spread : document.master_spreads) {
                for (const Page& page : spread.pages) ids.insert(page.uid);
            }
            break;
        case Target::master_spread: return cached_master_spread_ids(context);
        case Target::section:
            for (const SectionPageRange& range : section_page_ranges(document)) {
                // A page range may have no section, and then adds nothing.
                if (range.section) ids.insert(range.section->uid);
            }
            break;
        case Target::motion_preset:
            for (const MotionPreset& preset : document.motion_presets) ids.insert(preset.uid);
            break;
        case Target::media_item: return cached_media_item_ids(context);
        case Target::timing_target: return collect_timing_target_ids(context);
        case Target::xml_content: return cached_xml_content_ids(context);
        case Target::cross_reference_format:
            for (const auto& [uid, format] : document.cross_reference_formats) ids.insert(uid);
            break;
        case Target::swatch: return collect_written_swatch_uids(document);
    }
    return ids;
}

// The returned reference stays good for as long as the state lives: the array does not move and a
// set is emplaced once. reference_pairs relies on this when it holds two sets at the same time.
const UidSet& written_in(const WriterContext& context, Target target, WrittenObjects& state) {
    std::optional<UidSet>& set = state.sets[static_cast<std::size_t>(target)];
    if (!set) set.emplace(build_written(context, target, state));
    return *set;
}

// The order of the tests matters: an empty kind leaves before anything is recorded, and a site
// with an owner skips the record of warned targets and so warns on each call. For sites without an
// owner the key is kind and UID, not `what`. The record keeps a view of the kind, so its
// characters must outlive the state; a literal does.
void warn_not_written(const WriterContext& context, const ReferenceSite& site, std::uint32_t uid,
                      std::string_view instead = {}) {
    if (site.kind.empty()) return;
    if (site.owner.empty() && !state_of(context).warned_targets.emplace(site.kind, uid).second) return;
    push_writer_warning(context, site.kind, [&] { return not_written_text(site, uid, instead); });
}

}  // namespace

const UidSet& written_objects(const WriterContext& context, Target target) {
    return written_in(context, target, state_of(context));
}

// With owner "item", owner UID 500, what "story" and UID 12 this gives "item 500: story 12 is not
// written; left out". With no owner and no owner UID the text is still empty after the first two
// steps, so no colon is put before "story".
WarningText not_written_text(const ReferenceSite& site, std::uint32_t uid, std::string_view instead) {
    WarningText text = shown_text(site.owner);
    if (site.owner_uid) text += " " + decimal(*site.owner_uid);
    if (!text.empty()) text += ": ";
    text += site.what + " " + decimal(uid) + " is not written; ";
    if (instead.empty()) return text + "left out";
    return text + shown_text(instead) + " named instead";
}

// Membership is tested at the moment of the call, so with a set that is still growing the same UID
// can be refused now and accepted later.
std::optional<AttributeText> reference_in(const WriterContext& context, const UidSet& written,
                                        std::uint32_t uid, const ReferenceSite& site) {
    if (written.contains(uid)) return checked(uid);
    warn_not_written(context, site, uid);
    return std::nullopt;
}

// No UID and UID 0 differ here: the first is "n" in silence, while 0 is looked up like any other
// number and draws the site's warning when it is not in the set.
AttributeText object_reference_or_none(const WriterContext& context, Target target,
                                       std::optional<std::uint32_t> uid, const ReferenceSite& site) {
    if (!uid) return "n";
    std::optional<AttributeText> reference = object_reference(context, target, *uid, site);
    return reference ? std::move(*reference) : AttributeText("n");
}

// Order and repeats are kept: with 500 written and 501 not, the list 500, 501, 500 gives two
// references to 500 and one warning call. If nothing is left the result is an empty text, still
// marked as checked.
AttributeText reference_list(const WriterContext& context, Target target,
                             std::span<const std::uint32_t> uids, const ReferenceSite& site) {
    const UidSet& written = written_objects(context, target);
    std::string text;
    for (const std::uint32_t uid : uids) {
        if (!written.contains(uid)) {
            warn_not_written(context, site, uid);
            continue;
        }
        if (!text.empty()) text += ' ';
        text += format_object_ref(uid);
    }
    return AttributeText::checked_reference(std::move(text));
}

AttributeText reference_pairs(const WriterContext& context, Target first, Target second,
                              std::span<const std::pair<std::uint32_t, std::uint32_t>> pairs,
                              const ReferenceSite& site) {
    const UidSet& first_written = written_objects(context, first);
    const UidSet& second_written = written_objects(context, second);
    std::string text;
    for (const auto& [one, other] : pairs) {
        // The output is one flat list, so a pair has to go in whole or not at all; half a pair
        // would shift the pairing of everything after it. With 5 written and 9 not, (5, 0) gives
        // the reference to 5 and "n", and (5, 9) gives nothing. A first side of 0 has no such
        // exception.
        const bool both = first_written.contains(one) && (other == 0 || second_written.contains(other));
        if (!both) {
            // One warning per dropped pair: it names the second side when the first is written,
            // else the first, even if both are missing.
            warn_not_written(context, site, first_written.contains(one) ? other : one);
            continue;
        }
        if (!text.empty()) text += ' ';
        text += format_object_ref(one);
        text += ' ';
        text += other == 0 ? "n" : format_object_ref(other);
    }
    return AttributeText::checked_reference(std::move(text));
}

// One reference that fails the test turns the whole joined text plain, whatever the others are. An
// empty span gives an empty checked text.
AttributeText join_references(std::span<const AttributeText> references) {
    std::string text;
    bool checked = true;
    for (const AttributeText& reference : references) {
        checked = checked && AttributeText::names_a_self(reference.source());
        if (!text.empty()) text += ' ';
        text += reference.str();
    }
    return checked ? AttributeText::checked_reference(std::move(text)) : AttributeText(std::move(text));
}

std::optional<AttributeText> reference_if_written(const WriterContext& context, Target target,
                                                std::uint32_t uid) {
    return reference_if_in(written_objects(context, target), uid);
}

std::optional<AttributeText> reference_if_in(const UidSet& written, std::uint32_t uid) {
    if (!written.contains(uid)) return std::nullopt;
    return checked(uid);
}

AttributeText story_reference(const WriterContext& context, std::string_view owner,
                            std::uint32_t owner_uid, std::optional<std::uint32_t> story) {
    // A story named but not written is another object, of which the reader
    // warned once for all its frames.
    return object_reference_or_none(context, Target::story, story, {"", owner, owner_uid, "story"});
}

// An absent neighbour is "n" in silence. One that is given but not written warns for each frame
// naming it, because these sites have an owner.
AttributeText frame_reference(const WriterContext& context, std::string_view owner,
                            std::uint32_t owner_uid, std::optional<std::uint32_t> frame) {
    return object_reference_or_none(context, Target::page_item, frame,
                                    {"neighbour frame not written", owner, owner_uid, "frame"});
}

std::optional<AttributeText> layer_reference(const WriterContext& context, std::uint32_t layer) {
    WrittenObjects& state = state_of(context);
    // This lookup has to come before first_layer is read, because building the set is what fills
    // it.
    if (written_in(context, Target::layer, state).contains(layer)) return checked(layer);
    // The first miss sets the wording for the whole document. With layers 20 and 30 written in
    // that order, a reference to 25 warns that layer 25 is not written and names layer 20; a later
    // one to 26 also becomes 20, without a word.
    if (!state.layer_warned) {
        state.layer_warned = true;
        // Layer 0 is no layer: the warning names the UID only of a real one.
        const WarningText moved = decimal(state.first_layer.value_or(0));
        push_writer_warning(
            context, !state.first_layer ? WarningText("no layer is written; references to layers are left out")
                     : layer == 0 ? "an item is on no layer; items on no layer or on a layer not written name layer " + moved
                                  : "layer " + decimal(layer) +
                                        " is named but not written; references to it and to any other layer "
                                        "not written name layer " + moved);
    }
    if (!state.first_layer) return std::nullopt;
    return checked(*state.first_layer);
}

// Null has two causes, told apart only by the warning: the UID has no Self id, or its swatch is
// not written. The pointer is not the caller's to free.
const SwatchSelfId* swatch_reference(const WriterContext& context, std::uint32_t uid,
                                     const ReferenceSite& site) {
    const SwatchSelfId* self = swatch_self_id_by_uid(context.document, uid);
    if (!self || written_objects(context, Target::swatch).contains(uid)) return self;
    warn_not_written(context, site, uid);
    return nullptr;
}

std::optional<AttributeText> swatch_reference_text(const WriterContext& context, std::uint32_t uid,
                                                   const ReferenceSite& site) {
    const SwatchSelfId* self = swatch_reference(context, uid, site);
    if (!self) return std::nullopt;
    return swatch_reference_text(*self);
}

AttributeText swatch_reference_text(const SwatchSelfId& self) { return AttributeText::checked_reference(self.text()); }

// Repeats the lookup instead of calling swatch_reference, because the warning here has to name the
// fallback and not say "left out". A UID without a Self id takes the fallback silently.
AttributeText swatch_reference_or(const WriterContext& context, std::uint32_t uid,
                                  const ReferenceSite& site, std::string_view fallback) {
    const SwatchSelfId* self = swatch_self_id_by_uid(context.document, uid);
    if (!self) return fixed_resource_reference(fallback);
    if (written_objects(context, Target::swatch).contains(uid)) return AttributeText::checked_reference(self->text());
    warn_not_written(context, site, uid, fallback);
    return fixed_resource_reference(fallback);
}

std::optional<AttributeText> ink_list_entry(const Ink& ink) {
    std::optional<std::string> entry = list_item(ink_self_id(ink.name, ink.builtin), ListItemOf::self);
    if (!entry) return std::nullopt;
    return AttributeText::checked_reference(std::move(*entry));
}

// The Self is made from the name, but the test is by UID. A colour not written still gives a text,
// only an unchecked one, and join_references then makes the whole list plain.
std::optional<AttributeText> spot_colour_list_entry(const WriterContext& context, const Colour& colour) {
    std::optional<std::string> entry = list_item(color_self_id(colour.name, colour.uid), ListItemOf::self);
    if (!entry) return std::nullopt;
    if (!written_objects(context, Target::swatch).contains(colour.uid)) return AttributeText(std::move(*entry));
    return AttributeText::checked_reference(std::move(*entry));
}

std::optional<AttributeText> colour_group_swatch_reference(const WriterContext& context,
                                                           const ColourGroup& group, std::size_t place) {
    // The bounds test must stay first, since it guards the indexing after it. Places count from 0:
    // in a group of three swatches, place 3 gives nothing.
    if (place >= group.swatches.size() ||
        !written_objects(context, Target::swatch).contains(group.swatches[place])) {
        return std::nullopt;
    }
    return AttributeText::checked_reference(format_object_ref(group.uid) + "ColorGroupSwatch" + hex(place));
}

// The match is exact, letter case included. The name can go in unescaped because it is by then
// known to equal one of the listed names.
std::optional<AttributeText> builtin_stroke_style_reference(std::string_view name) {
    if (std::ranges::find(kBuiltInStrokeStyles, name) == std::end(kBuiltInStrokeStyles)) return std::nullopt;
    return AttributeText::checked_reference("StrokeStyle/$ID/" + std::string(name));
}

AttributeText custom_stroke_style_reference(const StrokeStyle& style) {
    return AttributeText::checked_reference(custom_stroke_style_self_id(style.name, style.dashed));
}

// Nothing is looked up: any name comes back marked as checked, so the caller must pass the name of
// a list that is written.
AttributeText numbering_list_reference(std::string_view name) {
    return AttributeText::checked_reference("NumberingList/" + escape_name(name));
}

AttributeText composite_font_reference(const CompositeFont& font) {
    // The prefix is joined before escaping, so escape_name receives it as part of the name. The
    // result has to match the Self under which the font is written, character for character.
    const std::string name = font.builtin ? "$ID/" + font.name : font.name;
    return AttributeText::checked_reference("CompositeFont/" + escape_name(name));
}

std::optional<AttributeText> composition_table_reference(const CjkTable& table) {
    // Settings matter only for a mojikumi table; a kinsoku table without them is still named.
    if (table.builtin || (table.is_mojikumi && !table.settings)) return std::nullopt;
    const std::string_view kind = table.is_mojikumi ? "MojikumiTable/" : "KinsokuTable/";
    return AttributeText::checked_reference(std::string(kind) + escape_name(table.name));
}

// The position is an index from 0: with two users, 1 names the second and 2 gives "n", without a
// warning.
AttributeText document_user_reference(const WriterContext& context, std::size_t position) {
    if (position >= context.document.users.size()) return "n";
    return AttributeText::checked_reference(document_user_self_id(position));
}

std::optional<AttributeText> topic_reference(const WriterContext& context, std::uint32_t reference_uid) {
    // Asking is not free: pay grants one more repeat of the topic's id. Call this once for an
    // attribute about to be written, not to test whether a topic exists.
    const std::string* topic = context.topic_self_ids.pay(reference_uid);
    if (!topic) return std::nullopt;
    return AttributeText::checked_reference(*topic);
}

std::optional<AttributeText> xml_tag_reference(const WriterContext& context, std::string_view tag) {
    std::optional<HashSet<std::string_view>>& tags = state_of(context).xml_tags;
    // The set holds views of the document's own strings, so the tags must not be changed or moved
    // while the state is in use. Tags named alike fall together into one entry.
    if (!tags) {
        tags.emplace();
        for (const XmlTag& written : context.document.xml_tags) tags->insert(written.name);
    }
    if (tags->contains(tag)) return AttributeText::checked_reference("XMLTag/" + escape_name(tag));
    push_writer_warning(context, "XML tag not written", [&] {
        return "XML tag " + shown_text(tag) + " is not written; left out";
    });
    return std::nullopt;
}

// The span and the pointers in it refer to the cached vector, the document's variables and the
// registry's claims. The vector is filled in one go and not touched again, so a span handed out
// earlier stays good.
std::span<const WrittenTextVariable> written_text_variables(const WriterContext& context) {
    std::optional<std::vector<WrittenTextVariable>>& written = state_of(context).text_variables;
    if (written) return *written;
    std::vector<const TextVariable*> variables;
    variables.reserve(context.document.text_variables.size());
    for (const TextVariable& variable : context.document.text_variables) variables.push_back(&variable);
    // std::string compares bytes as unsigned char: UTF-8 byte order. Of
    // variables named alike the first in the document's order is written:
    // the one whose name an instance's lookup finds.
    std::stable_sort(variables.begin(), variables.end(),
                     [](const TextVariable* a, const TextVariable* b) { return a->name < b->name; });
    written.emplace();
    // Claims follow the sorted order, and a repeated call must not claim again or the variables
    // would collide with themselves. Variables "b", "A", "b" are claimed as "A", first "b", second
    // "b"; the last finds its Self taken, gets null and is left out.
    for (const TextVariable* variable : variables) {
        const AttributeText* self = context.selves.claim(text_variable_self_id(variable->name),
                                                         {"text variable name taken", kTextVariableWhat, variable->uid});
        if (self) written->push_back({variable, self});
    }
    return *written;
}

std::optional<AttributeText> text_variable_reference(const WriterContext& context, std::uint32_t instance_uid,
                                                     std::string_view name) {
    // Called for its claims, not its result. Without it, an instance written before anything else
    // had asked for the variables would find no holder and lose its reference.
    written_text_variables(context);
    // The search is by Self, not by record, so an instance naming a variable that shares its name
    // with another gets the Self claimed by the first of them.
    std::string self = text_variable_self_id(name);
    // Only a text variable makes a Self of this form; the kind is asked all the same.
    const SelfOwner* holder = context.selves.holder(self);
    if (holder && holder->what == kTextVariableWhat) return AttributeText::checked_reference(std::move(self));
    push_writer_warning(context, "text variable not written", [&] {
        return "text variable instance " + decimal(instance_uid) + ": text variable " + shown_text(self) +
               " is not written; left out";
    });
    return std::nullopt;
}

}  // namespace quib
