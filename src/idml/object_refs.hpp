// References from one object of the package to another, by UID or by
// name. Every writer makes them here, as values the XML writer takes in a
// reference attribute (AttributeText::checked_reference): a reference names its target only
// when the package writes that target, and what is not written is left out
// with a counted warning. The sets of what is written are built once per
// package, on first use, one per kind of target. A target named by its
// Self id ("Color/Blue") is checked by its UID all the same: a name tells
// nothing of whether its record is written.
//
// A Self, and a Self built from it for an element's own children
// ("u1f4TimingSetting1"), names the element itself and is no reference:
// those are formatted in place with format_object_ref.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "idml/context.hpp"

namespace quib {

class SwatchSelfId;
struct CjkTable;
struct Colour;
struct ColourGroup;
struct Ink;
struct CompositeFont;
struct NumberingList;
struct StrokeStyle;
struct TextVariable;

// The kinds of object a reference names, each with what the package writes of it.
enum class Target : std::uint8_t {
    page_item,      // every page item with its graphics and media, in written form states too
    story,          // the story parts and the XML story
    layer,          // the Layer elements of designmap.xml
    page,           // the pages of the spreads and master spreads
    master_spread,  // the master spreads
    section,        // the Section elements of designmap.xml
    motion_preset,  // the MotionPreset elements of designmap.xml
    media_item,     // the movies and sounds of the written page items
    timing_target,  // page items, media items and buttons' behaviours
    xml_content,    // what an XML element may hold: stories, page items, graphics, media
    cross_reference_format,  // the CrossReferenceFormat elements of designmap.xml
    swatch,         // the swatches of Resources/Graphic.xml (collect_written_swatch_uids)
};
inline constexpr std::size_t kTargetKinds = 12;

// The UIDs of the kind that the package writes.
const UidSet& written_objects(const WriterContext& context, Target target);

// Where a reference is written, for the warning when its target is not:
// "{owner} {owner_uid}: {what} {uid} is not written; left out", or
// "{owner}: ..." without an owner UID. `kind` is the warning's kind, one
// per site or family of sites; an empty kind warns nothing, for a site whose
// targets not written were warned of once elsewhere. A site without an
// owner (a value converted without knowing whose it is) warns once per
// target: "{what} {uid} is not written; left out".
struct ReferenceSite {
    std::string_view kind;
    std::string_view owner;  // a word, or an owner's Self (shown as any text is)
    std::optional<std::uint32_t> owner_uid;
    ProgramText what;
};

// The warning's text; with `instead`, the default named in the target's
// place: "...; {instead} named instead".
WarningText not_written_text(const ReferenceSite& site, std::uint32_t uid,
                             std::string_view instead = {});

// The reference to `uid` when it is in `written`; else nothing, with the
// site's warning. `written` is a set the writer holds of its own (what a
// part has written so far); the Target forms take the package's.
std::optional<AttributeText> reference_in(const WriterContext& context, const UidSet& written,
                                        std::uint32_t uid, const ReferenceSite& site);

// One reference: its text when the package writes the target.
inline std::optional<AttributeText> object_reference(const WriterContext& context, Target target,
                                                   std::uint32_t uid, const ReferenceSite& site) {
    return reference_in(context, written_objects(context, target), uid, site);
}

// One reference of an attribute that names nothing as "n": the target's
// reference when it is written, else "n" (with the warning for a target
// given but not written).
AttributeText object_reference_or_none(const WriterContext& context, Target target,
                                     std::optional<std::uint32_t> uid, const ReferenceSite& site);

// A list of references joined by single spaces, of the targets written.
AttributeText reference_list(const WriterContext& context, Target target,
                             std::span<const std::uint32_t> uids, const ReferenceSite& site);

// A list of pairs of references, "first second ...", of the pairs whose two
// sides are written; a second side of 0 names nothing and is written "n".
AttributeText reference_pairs(const WriterContext& context, Target first, Target second,
                              std::span<const std::pair<std::uint32_t, std::uint32_t>> pairs,
                              const ReferenceSite& site);

// References a helper made, joined by single spaces: a list of references.
// Plain text among them makes the list plain, which the writer refuses.
AttributeText join_references(std::span<const AttributeText> references);

// A reference whose target not written the site writes some other way and
// warns of itself: the text when written, else nothing and no warning.
std::optional<AttributeText> reference_if_written(const WriterContext& context, Target target,
                                                std::uint32_t uid);
// The same against a set the writer was handed (written_objects of a Target).
std::optional<AttributeText> reference_if_in(const UidSet& written, std::uint32_t uid);

// ParentStory of a frame or text path ("item", "text path"): the story
// when the package writes it, else "n".
AttributeText story_reference(const WriterContext& context, std::string_view owner,
                            std::uint32_t owner_uid, std::optional<std::uint32_t> story);

// PreviousTextFrame and NextTextFrame of a frame or text path: the frame
// when the package writes it, else "n".
AttributeText frame_reference(const WriterContext& context, std::string_view owner,
                            std::uint32_t owner_uid, std::optional<std::uint32_t> frame);

// A reference to a layer (ItemLayer, ActiveLayer): the layer when it is
// written, else the first written layer; nothing when no layer is written.
// The first reference that is moved or left out pushes the document's one
// warning.
std::optional<AttributeText> layer_reference(const WriterContext& context, std::uint32_t layer);

// References by name: the Self id that the reader gave the swatch with the
// UID (the document's own, not copied: a tint's text is built only where it
// is written), when the package writes that swatch. A UID that has no Self
// id names nothing and is none without a warning, as a value naming no
// swatch always was; one whose swatch is not written is none with the
// site's warning.
const SwatchSelfId* swatch_reference(const WriterContext& context, std::uint32_t uid,
                                     const ReferenceSite& site);

// The Self id of the swatch swatch_reference finds, as the reference to write.
std::optional<AttributeText> swatch_reference_text(const WriterContext& context, std::uint32_t uid,
                                                   const ReferenceSite& site);
// The same of a Self id swatch_reference gave, copied only now.
AttributeText swatch_reference_text(const SwatchSelfId& self);

// The same where the attribute must name a swatch, as the text to write:
// `fallback`, a swatch the package writes whenever named
// (fixed_resource_reference), in place of a UID without a Self id, and of a
// swatch not written with the site's warning.
AttributeText swatch_reference_or(const WriterContext& context, std::uint32_t uid,
                                  const ReferenceSite& site, std::string_view fallback);

// SwatchColorGroupReference of a swatch: the Self of its entry in the
// colour group, "u{group}ColorGroupSwatch{place}" with the place in hex,
// when the member at that place is a swatch the package writes, whose
// entry designmap.xml writes; else none, without a warning (the group's
// writer warns).
std::optional<AttributeText> colour_group_swatch_reference(const WriterContext& context,
                                                           const ColourGroup& group, std::size_t place);

// The entries of a mixed ink's lists, each the Self as one list item
// (list_item): the Self of an ink, every one of which Resources/Graphic.xml
// writes (InkList), and of a colour when the package writes it
// (MixedInkSpotColorList; plain otherwise, which the writer refuses). None
// where the Self makes no item.
std::optional<AttributeText> ink_list_entry(const Ink& ink);
std::optional<AttributeText> spot_colour_list_entry(const WriterContext& context, const Colour& colour);

// References to resources by name: the name makes the Self the writer of
// the resource claims, and a resource named like an earlier one is named by
// the earlier one's Self, which is written.

// "StrokeStyle/$ID/" and a built-in stroke style's name (kBuiltInStrokeStyles,
// each of which Resources/Graphic.xml writes); none for another name.
std::optional<AttributeText> builtin_stroke_style_reference(std::string_view name);

// A stroke style of the document ("DashedStrokeStyle/" or
// "StripedStrokeStyle/" and the escaped name): Resources/Graphic.xml writes
// every one.
AttributeText custom_stroke_style_reference(const StrokeStyle& style);

// "NumberingList/" and the escaped name: designmap.xml writes every
// numbering list of the document, and "$ID/[Default]" besides.
AttributeText numbering_list_reference(std::string_view name);

// "CompositeFont/" and the escaped name ("$ID/" before a built-in one):
// Resources/Fonts.xml writes every composite font.
AttributeText composite_font_reference(const CompositeFont& font);

// "KinsokuTable/" or "MojikumiTable/" and the escaped name of a table that
// is not built in: designmap.xml writes every one; none for a built-in
// table, or a mojikumi table without its settings, which IDML names only
// by its enumeration.
std::optional<AttributeText> composition_table_reference(const CjkTable& table);

// AppliedDocumentUser of a change or note: the Self of the document user at
// that position of the document's list, each of which designmap.xml
// writes; "n" past the list.
AttributeText document_user_reference(const WriterContext& context, std::size_t position);

// ReferencedTopic of the page reference `reference_uid`: its topic's Self
// when the topic is written and its id may be repeated once more
// (TopicSelfIds::pay); else nothing.
std::optional<AttributeText> topic_reference(const WriterContext& context, std::uint32_t reference_uid);

// MarkupTag of an XML element: "XMLTag/" and the escaped name, when the
// document has a tag of the name (XML/Tags.xml writes every name once);
// else nothing, with a counted warning.
std::optional<AttributeText> xml_tag_reference(const WriterContext& context, std::string_view tag);

// The text variables designmap.xml writes, in its order (by name): each
// claims its Self when first asked, by whichever writer asks first, and one
// named like an earlier one is left out with the registry's warning. So an
// instance asks the same claims whether or not designmap.xml is written.
struct WrittenTextVariable {
    const TextVariable* variable;
    const AttributeText* self;  // its claim
};
std::span<const WrittenTextVariable> written_text_variables(const WriterContext& context);

// AssociatedTextVariable of the instance `instance_uid` naming the variable
// `name`: the variable's Self when the package writes a variable of it; else
// nothing, with a counted warning.
std::optional<AttributeText> text_variable_reference(const WriterContext& context, std::uint32_t instance_uid,
                                                     std::string_view name);

}  // namespace quib
