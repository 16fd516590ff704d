/*
 * Builds two little-endian documents whose references lead to UIDs without a record. Both start
 * from the shared basics and number their UIDs from 0x10000 on. The first merely lists the absent
 * ones; the second writes every object and then patches the finished bytes, so that its two
 * variants differ in one field.
 */
#include "hostile_missing_fixtures.hpp"

#include <vector>

#include "hostile_lookup_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "item_fixtures.hpp"

namespace quib::fixture::hostile_missing {

namespace {

constexpr ByteOrder kMissingOrder = ByteOrder::Little;
constexpr std::uint32_t kFramesSpread = 3;
constexpr std::uint32_t kFramesSpreadLayer = 4;
constexpr std::uint32_t kFirstNamed = 0x10000;
// The chunk of an item naming the layer it had before grouping.
constexpr std::uint32_t kBeforeGroupingChunk = 0x324;

// Consecutive UIDs: from 0x10000, a count of 3 gives 0x10000, 0x10001 and 0x10002. A count above
// 0xEF0000 would run into the basics at 0xF00000.
std::vector<std::uint32_t> uids_from(std::uint32_t first, std::size_t count) {
    std::vector<std::uint32_t> uids(count);
    for (std::size_t i = 0; i < count; ++i) uids[i] = first + static_cast<std::uint32_t>(i);
    return uids;
}

}  // namespace

ByteVec spreads_without_data(std::size_t count) {
    items::ItemDocument doc = hostile_lookups::document_with_lookup_basics();
    doc.list_spreads(uids_from(kFirstNamed, count));
    return doc.bytes();
}

ByteVec frames_naming_a_missing_layer(std::size_t frames, bool layer_has_data) {
    const ByteOrder o = kMissingOrder;
    items::ItemDocument doc = hostile_lookups::document_with_lookup_basics();
    const std::vector<std::uint32_t> uids = uids_from(kFirstNamed, frames);
    for (const std::uint32_t uid : uids) {
        doc.item(uid, items::kFrameClass, {});
        doc.chunk(uid, kBeforeGroupingChunk, u32s(o, {kMissingLayer, 0}));
    }
    doc.spread(kFramesSpread, kFramesSpreadLayer, hostile_names::kBasicLayer, uids);
    doc.list_spreads({kFramesSpread});
    doc.object(kMissingLayer, items::kSpreadLayerClass, {{0x302, u32s(o, {hostile_names::kBasicLayer})}});
    BuiltIndd built = build_indd(doc.indd_spec());
    if (!layer_has_data) {
        // Its record goes to a UID nothing names; its class entry stays.
        for (const SegmentPlacement& segment : built.layout.segments) {
            // Four bytes replace four, so the offsets in the layout still hold; put_u32_le fits
            // because the document is little-endian.
            if (segment.uid == kMissingLayer) built.put_u32_le(segment.entry_offset + 4, 0xFFFFFF00);
        }
    }
    return built.bytes;
}

}  // namespace quib::fixture::hostile_missing
