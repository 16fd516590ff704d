/*
 * Many small referrers are set against one large block of data: rows under one row record,
 * character runs under one paragraph run, and stroke-style segments that point at one stored
 * record. The first two come straight from ordinary specs, padded by long_entries. The third has
 * to build the file first and then overwrite location bytes in it. The last builder is separate
 * and follows a chain of UIDs from a frame to a link resource with a malformed URI.
 */
#include "hostile_share_fixtures.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "colour_fixtures.hpp"
#include "hostile_lookup_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "media_fixtures.hpp"
#include "story_fixtures.hpp"
#include "table_fixtures.hpp"

namespace quib::fixture::hostile_shares {

namespace {

constexpr ByteOrder kShareOrder = ByteOrder::Little;
// This comes to 0x50. The shared block's constant holds only while the story helper gives the
// paragraph runs' block the third UID after the story.
constexpr std::uint32_t kShareStory = kSharedParagraphBlock - 3;  // and its strand and blocks up to 0x54
constexpr std::uint32_t kUnreadShareTag = 0x7FFF0;
constexpr std::uint32_t kUnaskedShareId = 0x7000000;
// An entry's id, length, item count, sub-id and item length.
constexpr std::size_t kEntryHead = 14;
constexpr std::size_t kLongestEntry = 60000;

// Entries of ids the writers never ask for, `bytes` long in all (at least one entry).
std::vector<AttributeSpec> long_entries(std::size_t bytes) {
    std::vector<AttributeSpec> entries;
    // The first pass runs even for 0 bytes, giving one bare entry. Later a remainder of 14 bytes
    // or fewer is dropped, since it has no room for an item: 120,010 bytes give two entries of
    // 60,000 and leave 10 unused.
    for (std::size_t left = bytes; entries.empty() || left > kEntryHead;) {
        const std::size_t size = std::min(left, kLongestEntry);
        // The test keeps the unsigned subtraction from wrapping when fewer bytes are asked for
        // than a head takes.
        const std::size_t item = size > kEntryHead ? size - kEntryHead : 0;
        entries.push_back(attribute(kUnaskedShareId + static_cast<std::uint32_t>(entries.size()), 0,
                                    ByteVec(item, 0x5A)));
        left -= std::min(left, size);
    }
    return entries;
}

}  // namespace

ByteVec rows_sharing_a_long_list(std::size_t rows, std::size_t list_bytes) {
    tables::TableSpec table;
    table.rows = static_cast<std::uint32_t>(rows);
    table.columns = 1;
    // The record's count equals the number of rows, so this one list applies to each of them.
    table.row_records = std::vector<tables::RunRecordSpec>{{table.rows, long_entries(list_bytes)}};
    table.blocks = {tables::full_grid(table.rows, table.columns)};
    return hostile_names::lone_table_document(std::move(table), hostile_names::kBasicParagraphStyle, {});
}

ByteVec ranges_sharing_a_long_paragraph_list(std::size_t ranges, std::size_t list_bytes) {
    const ByteOrder o = kShareOrder;
    items::ItemDocument doc = hostile_lookups::document_with_lookup_basics();
    // One run more than ranges covers the closing return. For 3 ranges the text is three letters
    // and the return, with four character runs of length 1 under one paragraph run of length 4.
    std::vector<stories::RunSpec> character_runs(
        ranges + 1, stories::attribute_run(o, 1, hostile_names::kBasicCharacterRoot));
    const auto length = static_cast<std::uint32_t>(ranges + 1);
    const stories::StorySpec story = stories::simple_story(
        o, kShareStory, std::string(ranges, 'x') + "\r",
        {stories::attribute_run(o, length, hostile_names::kBasicParagraphStyle, long_entries(list_bytes))},
        std::move(character_runs));
    for (ObjectSpec& object : stories::story_objects(o, story)) doc.add(std::move(object));
    doc.list_stories({kShareStory});
    return doc.bytes();
}

// The record's place is known only once the file is laid out, so the styles are built with empty
// segments and pointed at the record afterwards. There must be at least one segment, as the first
// one holds the data.
ByteVec stroke_styles_sharing_one_record(std::size_t styles, std::size_t segments,
                                         std::size_t record_bytes) {
    const ByteOrder o = kShareOrder;
    InddSpec spec = hostile_lookups::document_with_lookup_basics().indd_spec();
    ObjectSpec shared = colour::stroke_style_object(o, kSharedData, true, "Shared",
                                                    colour::dashed_data(o, {4, 2}, 0, 0));
    // An empty chunk takes 8 bytes, and the division rounds down, so the record may end up to 7
    // bytes short of the size asked for. A record already long enough gets no filler.
    const std::size_t fill = shared.data.size() < record_bytes ? (record_bytes - shared.data.size()) / 8 : 0;
    const ByteVec filler = chunk_run(o, std::vector<Chunk>(fill, Chunk{kUnreadShareTag, {}}));
    shared.data.insert(shared.data.end(), filler.begin(), filler.end());
    // The first segment holds the record; the others, empty, are pointed at it below.
    const SegmentSpec empty{SegmentKind::Slotted, 0, {}, 0};
    SegmentSpec whole{SegmentKind::Slotted, shared.data.size(), {}, 0};
    // Only the full pieces before the end are listed: 10,000 bytes give two of 4000, and the last
    // 2000 are left as the remainder.
    for (std::size_t at = 4000; at < shared.data.size(); at += 4000) whole.pieces.push_back(4000);
    shared.segments.assign(segments, empty);
    shared.segments.front() = whole;
    for (std::size_t i = 1; i < styles; ++i) {
        spec.objects.push_back({kSharedData + static_cast<std::uint32_t>(i), colour::kDashedStyleClassId, {},
                                std::vector<SegmentSpec>(segments, empty)});
    }
    spec.objects.push_back(std::move(shared));
    // The shared style was added last although its UID is the lowest of the styles; sorting hands
    // build_indd the objects in rising UID order.
    std::sort(spec.objects.begin(), spec.objects.end(),
              [](const ObjectSpec& a, const ObjectSpec& b) { return a.uid < b.uid; });
    BuiltIndd built = build_indd(spec);
    std::uint64_t record_entry = 0;
    for (const SegmentPlacement& segment : built.layout.segments) {
        if (segment.uid == kSharedData && segment.segment == 1) record_entry = segment.entry_offset;
    }
    // Bytes 8 to 15 of a segment's entry say where its record lies, so copying them is enough to
    // share the record.
    const ByteVec location(built.bytes.begin() + static_cast<std::ptrdiff_t>(record_entry + 8),
                           built.bytes.begin() + static_cast<std::ptrdiff_t>(record_entry + 16));
    for (const SegmentPlacement& segment : built.layout.segments) {
        // Selection is by UID alone, so no other object may have a UID within this range, or its
        // segments would be redirected too.
        const bool style = segment.uid >= kSharedData && segment.uid < kSharedData + styles;
        if (style && segment.entry_offset != record_entry) built.put_bytes(segment.entry_offset + 8, location);
    }
    return built.bytes;
}

ByteVec link_named_by_a_stray_byte() {
    constexpr std::uint32_t kFrame = 0x100, kImage = 0x101, kLink = 0x102, kResource = 0x103;
    constexpr std::uint32_t kImageClass = 0x1702, kLinkClass = 0x8C44, kResourceClass = 0x8C46;
    const ByteOrder o = kShareOrder;
    items::ItemDocument doc = hostile_lookups::document_with_lookup_basics();
    doc.item(kFrame, items::kFrameClass, {kImage});
    doc.object(kImage, kImageClass, {{0x8CBC, u32s(o, {0, 1, kLink})}});
    doc.object(kLink, kLinkClass, {{0x8C9B, media::link_object_chunk(o, kResource)}});
    // The literal is split because a hexadecimal escape takes in all hex digits that follow, and
    // the letter c would be read as part of it.
    doc.object(kResource, kResourceClass, {{0x8C92, media::link_resource_chunk(o, "a\xFF" "c")}});
    doc.spread(3, 4, hostile_names::kBasicLayer, {kFrame});
    doc.list_spreads({3});
    return doc.bytes();
}

}  // namespace quib::fixture::hostile_shares
