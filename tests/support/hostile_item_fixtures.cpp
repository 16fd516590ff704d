/*
 * Builds page-item documents that hold the same minimal frames under a chosen number of nested
 * groups, or under none. Each shape first adds its frames to an ItemDocument, then wraps their
 * UIDs in groups if it has any, and passes the outermost UIDs to document_of_items. That last step
 * adds the basics, the layer list and the one spread, and returns the bytes.
 */
#include "hostile_item_fixtures.hpp"

#include <vector>

#include "hostile_name_fixtures.hpp"
#include "item_fixtures.hpp"

namespace quib::fixture::hostile_items {

namespace {

constexpr std::uint32_t kItemSpread = 3;
constexpr std::uint32_t kItemSpreadLayer = 4;

// The document basics and one spread on the written layer holding `items`.
ByteVec document_of_items(items::ItemDocument& doc, const std::vector<std::uint32_t>& items) {
    for (hostile_names::ChunkObject& object : hostile_names::document_basics()) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    doc.chunk(1, 0x301, counted(doc.order, hostile_names::basic_layer_list()));
    doc.spread(kItemSpread, kItemSpreadLayer, hostile_names::kBasicLayer, items);
    doc.list_spreads({kItemSpread});
    return doc.bytes();
}

// Frames of an empty content list and nothing else: empty polygons.
std::vector<std::uint32_t> add_minimal_frames(items::ItemDocument& doc, std::size_t frames) {
    std::vector<std::uint32_t> uids(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        uids[i] = kFirstFrame + static_cast<std::uint32_t>(i);
        doc.item(uids[i], items::kFrameClass, {});
    }
    return uids;
}

}  // namespace

ByteVec deep_groups(std::size_t frames, std::size_t depth) {
    items::ItemDocument doc(ByteOrder::Little);
    std::vector<std::uint32_t> contents = add_minimal_frames(doc, frames);
    // Innermost first: each group lists the one below it.
    for (std::size_t level = depth; level-- > 0;) {
        // Levels count down, so the outermost group gets the lowest UID: with a depth of 99 the
        // innermost is 0x162 and the outermost 0x100.
        const std::uint32_t group = kFirstGroup + static_cast<std::uint32_t>(level);
        doc.item(group, items::kGroupClass, contents);
        // The next group out, or the spread after the last turn, lists just this group. At depth 0
        // the loop never runs and the frames lie straight on the spread.
        contents = {group};
    }
    return document_of_items(doc, contents);
}

ByteVec flat_group(std::size_t frames) { return deep_groups(frames, 1); }

ByteVec minimal_frames(std::size_t frames) {
    items::ItemDocument doc(ByteOrder::Little);
    const std::vector<std::uint32_t> uids = add_minimal_frames(doc, frames);
    return document_of_items(doc, uids);
}

}  // namespace quib::fixture::hostile_items
