/*
 * Builds small documents in which a record names an object that is not there or will not be
 * written, often beside a sound reference of the same kind to compare with. document_naming picks
 * the ground by case: swatch cases go to swatch_document, where most references hit a mixed ink
 * that lacks one of its inks, and the rest add chunks or objects to the page, spread and rectangle
 * of page_with_a_rectangle. swatches_named_alike covers another trouble, references that resolve
 * by UID to one of two swatches with the same name.
 */
#include "hostile_reference_fixtures.hpp"

#include "colour_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "hyperlink_fixtures.hpp"
#include "item_fixtures.hpp"
#include "media_fixtures.hpp"
#include "style_fixtures.hpp"
#include "table_fixtures.hpp"

namespace quib::fixture::hostile_refs {

namespace {

// kNotWritten is a UID that no object built here is given, so a list of kRectangle and kNotWritten
// has one member that resolves and one that does not.
constexpr std::uint32_t kRectangle = 100, kPage = 12, kSpread = 2, kNotWritten = 0x7777;

items::ItemDocument page_with_a_rectangle() {
    items::ItemDocument doc(ByteOrder::Little);
    for (hostile_names::ChunkObject& object : hostile_names::document_basics()) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    for (std::uint32_t layer : {4u, 5u}) doc.object(layer, items::kLayerClass, {{0x304, zeros(18)}});
    // Object 1 lists the two layers made above, so the UIDs here and in the loop have to match.
    doc.chunk(1, 0x301, counted(doc.order, {4, 5}));
    doc.page(kPage);
    doc.item(kRectangle, items::kFrameClass, {});
    doc.spread(kSpread, 3, 5, {kPage, kRectangle});
    doc.list_spreads({kSpread});
    return doc;
}

// The swatch documents: a story whose run applies a character style, beside
// an ink and two mixed inks, one of which names an ink the document lacks.
constexpr std::uint32_t kSwatchInk = 0x500, kLostInk = 0x510, kKeptInk = 0x511, kMarked = 0x520;
constexpr std::uint32_t kFillColourAttribute = 0x1B01, kStrokeColourAttribute = 0x1B12;

// Each swatch document gets the same ink, mixed inks and applied style, so the cases differ only
// in what the switch adds.
ByteVec swatch_document(Dangling what) {
    using namespace colour;
    constexpr ByteOrder o = ByteOrder::Little;
    // The model is left unset because the extra chunk supplies it along with the inks; a spot list
    // is added only when one is given.
    const auto mixed = [&](std::uint32_t uid, std::string name, std::vector<std::uint32_t> inks,
                           std::vector<std::uint32_t> spots = {}) {
        ColourSpec spec{.name = std::move(name), .model = std::nullopt,
                        .extra = {{kModelTag, mixed_model_chunk(o, inks)}}};
        if (!spots.empty()) spec.extra.push_back({kSpotColoursTag, counted(o, spots)});
        return colour_object(o, uid, spec);
    };
    // "Lost" names 0x9999, which no object here has, next to a real ink, while "Kept" names the
    // real ink alone.
    std::vector<ObjectSpec> more{ink_object(o, kSwatchInk, {.name = "Process Cyan"}),
                                 mixed(kLostInk, "Lost", {kSwatchInk, 0x9999}), mixed(kKeptInk, "Kept", {kSwatchInk})};
    // This stays empty outside SwatchValue: the style is still built and applied, but holds no
    // attribute naming a swatch.
    std::vector<AttributeSpec> marked;
    switch (what) {
        case Dangling::SwatchValue:
            marked = {tables::u32_entry(o, kFillColourAttribute, kLostInk),
                      tables::u32_entry(o, kStrokeColourAttribute, kLostInk)};
            break;
        case Dangling::ColourGroupSwatch:
            // The group names one kept and one lost swatch, and object 0x800 in turn lists the
            // group.
            more.push_back(colour_group_object(o, 0x530, "Brand", {kKeptInk, kLostInk}));
            more.push_back({0x800, 0x2202, chunk_run(o, {{0x1F61, counted(o, {0x530})}}), {}});
            break;
        case Dangling::GradientStop:
            more.push_back(gradient_object(o, 0x550, "Ramp", {{kLostInk, 0, 0.5}, {kKeptInk, 1, 0.5}}));
            break;
        case Dangling::SpotColour:
            // Colour 0x561 is named only in the spot list of mixed ink 0x560; no value, group or
            // gradient refers to it.
            more.push_back(mixed(0x560, "Spot", {kSwatchInk}, {0x561}));
            more.push_back(colour_object(o, 0x561, {.values = {0, 1, 1, 0}, .model = 1}));
            break;
        default: break;
    }
    styles::StyleObjects style(o);
    style.text_style(kMarked, {.based_on = hostile_names::kBasicCharacterRoot, .paragraph = false, .name = "Marked"},
                     marked);
    for (ObjectSpec& object : style.take()) more.push_back(std::move(object));
    return styles::document_applying_styles({}, std::move(more), {{hostile_names::kBasicParagraphStyle, kMarked}});
}

}  // namespace

// Makes pairs of swatches that share a name but not a UID, and has the style, the second gradient
// and the second group name the later ones. A lookup by name that stopped at the first match would
// show: the style's fill would turn from the values 1, 0, 0, 0 to 0, 1, 0, 0.
ByteVec swatches_named_alike() {
    using namespace colour;
    constexpr ByteOrder o = ByteOrder::Little;
    const auto mixed = [&](std::uint32_t uid, std::string name) {
        return colour_object(o, uid, {.name = std::move(name), .model = std::nullopt,
                                      .extra = {{kModelTag, mixed_model_chunk(o, {kSwatchInk})}}});
    };
    // The tints are given no name: 0x572 and 0x573 are both 50 of a colour named "Twin", but of
    // different ones, while 0x574 differs from 0x573 in amount alone. The two "Kept" inks have
    // equal content, so only the UID tells them apart.
    std::vector<ObjectSpec> more{
        ink_object(o, kSwatchInk, {.name = "Process Cyan"}),
        ink_object(o, 0x501, {.name = "Process Cyan", .angle = 15}),
        colour_object(o, 0x570, {.name = "Twin", .values = {0, 1, 0, 0}}),
        colour_object(o, 0x571, {.name = "Twin", .values = {1, 0, 0, 0}}),
        tint_object(o, 0x572, 0x570, 50),
        tint_object(o, 0x573, 0x571, 50),
        tint_object(o, 0x574, 0x571, 30),
        mixed(0x511, "Kept"),
        mixed(0x512, "Kept"),
        gradient_object(o, 0x580, "Ramp", {{0x570, 0, 0.5}, {0x511, 1, 0.5}}),
        gradient_object(o, 0x581, "Ramp", {{0x571, 0, 0.5}, {0x512, 1, 0.5}}),
        colour_group_object(o, 0x530, "Brand", {0x570, 0x572}),
        colour_group_object(o, 0x531, "Brand", {0x571, 0x573, 0x581}),
        {0x800, 0x2202, chunk_run(o, {{0x1F61, counted(o, {0x530, 0x531})}}), {}},
    };
    const std::vector<AttributeSpec> marked = {tables::u32_entry(o, kFillColourAttribute, 0x571),
                                               tables::u32_entry(o, kStrokeColourAttribute, 0x573)};
    styles::StyleObjects style(o);
    style.text_style(kMarked, {.based_on = hostile_names::kBasicCharacterRoot, .paragraph = false, .name = "Marked"},
                     marked);
    for (ObjectSpec& object : style.take()) more.push_back(std::move(object));
    return styles::document_applying_styles({}, std::move(more), {{hostile_names::kBasicParagraphStyle, kMarked}});
}

std::string_view dangling_name(Dangling what) {
    switch (what) {
        case Dangling::DestinationPage: return "page destination naming no page";
        case Dangling::AnimationPreset: return "animation naming no motion preset";
        case Dangling::TabOrder: return "tab order naming no item";
        case Dangling::OverrideList: return "override list naming no item";
        case Dangling::AppliedMaster: return "page applying no master spread";
        case Dangling::TimingTarget: return "timing group naming no item";
        case Dangling::ArticleMember: return "article naming no item";
        case Dangling::PageItemSource: return "page-item source naming no item";
        case Dangling::HyperlinkSource: return "hyperlink naming no source";
        case Dangling::SwatchValue: return "a value naming a swatch not written";
        case Dangling::ColourGroupSwatch: return "colour group naming a swatch not written";
        case Dangling::GradientStop: return "gradient stop naming a swatch not written";
        case Dangling::SpotColour: return "mixed ink naming a colour nothing else names";
    }
    return "?";
}

ByteVec document_naming(Dangling what) {
    // The swatch cases return here, before the page document is built, so the second switch never
    // meets them.
    switch (what) {
        case Dangling::SwatchValue:
        case Dangling::ColourGroupSwatch:
        case Dangling::GradientStop:
        case Dangling::SpotColour: return swatch_document(what);
        default: break;
    }
    items::ItemDocument doc = page_with_a_rectangle();
    const ByteOrder o = doc.order;
    switch (what) {
        case Dangling::DestinationPage:
            // 0x9999 is no page here, while destination 0x401 has the same form with a real page
            // and serves as the control.
            doc.object(0x400, 0x13505,
                       {{0x13507, hyperlinks::destination_header(o, "Lost")},
                        {0x13527, hyperlinks::page_view(o, 0x9999, 1, 0)}});
            doc.object(0x401, 0x13505,
                       {{0x13507, hyperlinks::destination_header(o, "Kept")},
                        {0x13527, hyperlinks::page_view(o, kPage, 1, 0)}});
            break;
        case Dangling::AnimationPreset: {
            media::AnimationSpec animation;
            animation.preset = kNotWritten;
            doc.chunk(kRectangle, 0x2055F, media::animation_chunk(o, animation));
            break;
        }
        case Dangling::TabOrder:
            doc.chunk(kSpread, 0x14580, join({u32s(o, {1, kPage}), counted(o, {kRectangle, kNotWritten})}));
            break;
        case Dangling::OverrideList:
            // 0x8888 and 0x9999 belong to no object here; the rectangle is the one real item among
            // the lists.
            doc.chunk(kPage, 0x1404, join({u32s(o, {1}), counted(o, {0x8888, kRectangle}), counted(o, {0x9999, 0})}));
            break;
        case Dangling::AppliedMaster: doc.chunk(kPage, 0x140F, join({u32s(o, {0x40}), zeros(2)})); break;
        case Dangling::TimingTarget: {
            media::TimingGroupSpec group{{{kRectangle, 1, 2, 0}, {kNotWritten, 1, 2, 0}}, 1};
            doc.chunk(kSpread, 0x2056D, media::timing_chunk(o, {{1, {group}}}));
            break;
        }
        case Dangling::ArticleMember:
            // Object 1 lists the article, and the article lists one item that exists and one that
            // does not.
            doc.chunk(1, 0x21B03, counted(o, {0x90}));
            doc.object(0x90, 0x21B01,
                       {{0x13C, flagged(o, "Story")}, {0x21B02, counted(o, {kRectangle, kNotWritten})}});
            break;
        case Dangling::PageItemSource:
            doc.object(0x410, 0x13503,
                       {{0x13505, hyperlinks::source_header(o, "Item")}, {0x13525, u32s(o, {kNotWritten})}});
            break;
        case Dangling::HyperlinkSource:
            // The destination is real and shares key 7 with the link, which leaves the source as
            // the only thing that dangles.
            doc.object(0x430, 0x13506, {{0x13509, hyperlinks::destination_header(o, "Site", false, 7)}});
            doc.object(0x420, 0x13501, {{0x13502, hyperlinks::hyperlink_record(o, 16, kNotWritten, 7, 0, "Link")}});
            break;
        default: break;
    }
    return doc.bytes();
}

}  // namespace quib::fixture::hostile_refs
