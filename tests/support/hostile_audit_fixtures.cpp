/*
 * Builds a little-endian document in which many frames sit under one document-wide page-item base
 * list, optionally inside nested groups and with short lists of their own. The basics and the base
 * list object go in first, then the frames, whose UIDs are sorted into one list per nesting level.
 * Groups are made from the innermost outward, each handing its UID to the level above, and the
 * spread finally takes whatever level 0 has gathered.
 */
#include "hostile_audit_fixtures.hpp"

#include <vector>

#include "hostile_name_fixtures.hpp"
#include "item_fixtures.hpp"

namespace quib::fixture::hostile_audit {

namespace {

constexpr ByteOrder kAuditOrder = ByteOrder::Little;
constexpr std::uint32_t kAuditSpread = 3;
constexpr std::uint32_t kAuditSpreadLayer = 4;
constexpr std::uint32_t kBaseListObject = 0x80;
constexpr std::uint32_t kBaseListClass = 0x6E02;
constexpr std::uint32_t kItemListChunk = 0x6E03;
// Ids of no page-item row, for the base list's filler.
constexpr std::uint32_t kFillerIds = 0x7000;
constexpr std::uint32_t kFillerIdCount = 0x800;
// The sub-id of a 64-bit real.
constexpr std::uint32_t kRealSubId = 0x6E68;

AttributeSpec code_entry(std::uint32_t id, std::uint32_t code) {
    return attribute(id, 0x11, u32s(kAuditOrder, {code}));
}

// A 32-bit count, then the entries: the page-item list chunk's form.
ByteVec counted_list(const std::vector<AttributeSpec>& entries) {
    return join({u32s(kAuditOrder, {static_cast<std::uint32_t>(entries.size())}),
                 encode_attribute_list(kAuditOrder, entries)});
}

ByteVec base_list(std::size_t entries) {
    std::vector<AttributeSpec> list{code_entry(kBaseEndCap, kBaseEndCapCode),
                                    code_entry(kBaseLeftLineEnd, kBaseLeftLineEndCode),
                                    attribute(kBaseStrokeWeight, kRealSubId, f64s(kAuditOrder, {2.5}))};
    // Filler starts after the graphic entries: entry 3 has id 0x7003 and code 3. Ids wrap after
    // 0x800 entries, so entry 2,051 has id 0x7003 again, but code 2,051.
    for (std::size_t i = list.size(); i < entries; ++i) {
        list.push_back(code_entry(kFillerIds + static_cast<std::uint32_t>(i % kFillerIdCount),
                                  static_cast<std::uint32_t>(i)));
    }
    // Cuts the list when fewer than three entries are asked for; the loop above adds nothing then.
    // Otherwise the size already matches.
    list.resize(entries);
    return counted_list(list);
}

}  // namespace

ByteVec frames_under_a_base_list(const BaseListShape& shape) {
    items::ItemDocument doc(kAuditOrder);
    for (hostile_names::ChunkObject& object : hostile_names::document_basics()) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    doc.chunk(1, 0x301, counted(kAuditOrder, hostile_names::basic_layer_list()));
    doc.object(kBaseListObject, kBaseListClass, {{kItemListChunk, base_list(shape.entries)}});

    // Level 0 is the spread, level k the k-th group from the outside.
    std::vector<std::vector<std::uint32_t>> levels(shape.depth + 1);
    for (std::size_t i = 0; i < shape.frames; ++i) {
        const auto uid = static_cast<std::uint32_t>(kFirstBaseFrame + i);
        doc.item(uid, items::kFrameClass, {});
        if (shape.own_lists && i % 3 == 0) {
            doc.chunk(uid, kItemListChunk, counted_list({code_entry(kBaseEndCap, kOwnEndCapCode)}));
        } else if (shape.own_lists && i % 3 == 1) {
            doc.chunk(uid, kItemListChunk, counted_list({code_entry(kBaseLeftLineEnd, kOwnLeftLineEndCode)}));
        }
        // With depth 2 and frames at every level, frames 0, 1 and 2 go to levels 0, 1 and 2, and
        // frame 3 to level 0 again.
        levels[shape.frames_at_every_level ? i % levels.size() : shape.depth].push_back(uid);
    }
    // Innermost first: each group lists its frames, then the group below it.
    for (std::size_t level = shape.depth; level > 0; --level) {
        const auto group = static_cast<std::uint32_t>(kFirstBaseGroup + level - 1);
        doc.item(group, items::kGroupClass, levels[level]);
        // With depth 3, group 0x102 is listed in 0x101, that in 0x100, and 0x100 on the spread, so
        // the spread must be written after this loop. At depth 0 the frames stay directly on the
        // spread.
        levels[level - 1].push_back(group);
    }
    doc.spread(kAuditSpread, kAuditSpreadLayer, hostile_names::kBasicLayer, levels[0]);
    doc.list_spreads({kAuditSpread});
    return doc.bytes();
}

}  // namespace quib::fixture::hostile_audit
