#include "hostile_reference_fixtures.hpp"

#include "hostile_name_fixtures.hpp"
#include "hyperlink_fixtures.hpp"
#include "item_fixtures.hpp"
#include "media_fixtures.hpp"

namespace quib::fixture::hostile_refs {

namespace {

constexpr std::uint32_t kRectangle = 100, kPage = 12, kSpread = 2, kNotWritten = 0x7777;

items::ItemDocument page_with_a_rectangle() {
    items::ItemDocument doc(ByteOrder::Little);
    for (hostile_names::ChunkObject& object : hostile_names::document_basics()) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    for (std::uint32_t layer : {4u, 5u}) doc.object(layer, items::kLayerClass, {{0x304, zeros(18)}});
    doc.chunk(1, 0x301, counted(doc.order, {4, 5}));
    doc.page(kPage);
    doc.item(kRectangle, items::kFrameClass, {});
    doc.spread(kSpread, 3, 5, {kPage, kRectangle});
    doc.list_spreads({kSpread});
    return doc;
}

}  // namespace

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
    }
    return "?";
}

ByteVec document_naming(Dangling what) {
    items::ItemDocument doc = page_with_a_rectangle();
    const ByteOrder o = doc.order;
    switch (what) {
        case Dangling::DestinationPage:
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
            doc.chunk(kPage, 0x1404, join({u32s(o, {1}), counted(o, {0x8888, kRectangle}), counted(o, {0x9999, 0})}));
            break;
        case Dangling::AppliedMaster: doc.chunk(kPage, 0x140F, join({u32s(o, {0x40}), zeros(2)})); break;
        case Dangling::TimingTarget: {
            media::TimingGroupSpec group{{{kRectangle, 1, 2, 0}, {kNotWritten, 1, 2, 0}}, 1};
            doc.chunk(kSpread, 0x2056D, media::timing_chunk(o, {{1, {group}}}));
            break;
        }
        case Dangling::ArticleMember:
            doc.chunk(1, 0x21B03, counted(o, {0x90}));
            doc.object(0x90, 0x21B01,
                       {{0x13C, flagged(o, "Story")}, {0x21B02, counted(o, {kRectangle, kNotWritten})}});
            break;
        case Dangling::PageItemSource:
            doc.object(0x410, 0x13503,
                       {{0x13505, hyperlinks::source_header(o, "Item")}, {0x13525, u32s(o, {kNotWritten})}});
            break;
        case Dangling::HyperlinkSource:
            doc.object(0x430, 0x13506, {{0x13509, hyperlinks::destination_header(o, "Site", false, 7)}});
            doc.object(0x420, 0x13501, {{0x13502, hyperlinks::hyperlink_record(o, 16, kNotWritten, 7, 0, "Link")}});
            break;
    }
    return doc.bytes();
}

}  // namespace quib::fixture::hostile_refs
