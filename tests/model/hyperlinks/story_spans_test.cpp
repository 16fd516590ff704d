// The story reader's hyperlink steps: spans from the range trees of its
// strands and from marker pairs, endnote ranges split off, sources tested.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "expect_error.hpp"
#include "hyperlink_fixtures.hpp"
#include "model/reader.hpp"
#include "model/stories/story.hpp"
#include "opened_indd.hpp"
#include "record_fixtures.hpp"
#include "story_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::hyperlinks;
using namespace fixture::stories;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::Chunk;
using fixture::error_text;
using fixture::kByteOrders;
using fixture::ObjectSpec;
using fixture::order_name;

// Class of the strand whose 0x16126 chunk names the first object of a range tree chain;
// story_with_tree puts it on the story's strand.
constexpr std::uint32_t kHyperlinkStrand = 0xCA1C;
// The class of the object a span names decides where the span ends up: this one goes to
// hyperlink_sources, kEndnoteRange to endnote_ranges, though one tree can hold both.
constexpr std::uint32_t kTextSource = 0x13502;
constexpr std::uint32_t kEndnoteRange = 0x2804;

// Packs the values back to back in the given byte order, four bytes each, so {40, 41} makes an
// 8-byte chunk body.
ByteVec u32s(ByteOrder order, std::vector<std::uint32_t> values) {
    ByteWriter w(order);
    for (std::uint32_t value : values) w.u32(value);
    return w.take();
}

// With no chunks the object still exists and has its class, which is all a text source needs when
// its span comes from a range tree.
ObjectSpec object(ByteOrder order, std::uint32_t uid, std::uint32_t class_id,
                  const std::vector<Chunk>& chunks = {}) {
    return {uid, class_id, fixture::chunk_run(order, chunks), {}};
}

// A story of one strand of class 0xCA1C whose range tree starts at `root`.
std::vector<ObjectSpec> story_with_tree(ByteOrder order, std::uint32_t uid, std::string_view text,
                                        std::uint32_t root) {
    StorySpec spec = simple_story(order, uid, text);
    auto objects = story_objects(order, spec);
    // Relies on story_objects placing the strand second, at index 1.
    objects[1].class_id = kHyperlinkStrand;
    // This replaces the strand's data as a whole, so the block list has to be written again beside
    // the tree root; without it the strand would no longer lead to its text.
    objects[1].data = fixture::chunk_run(
        order, {{0x261, block_list_chunk(order, spec.strands[0].blocks)},
                {0x16126, u32s(order, {root})}});
    return objects;
}

// Writes each span as position+length:uid/kind in the order given, parted by spaces. The UID comes
// out in decimal, so a source built as 0x80 reads as 128 in the expected strings.
std::string spans_with_kinds(const std::vector<TextSpan>& spans) {
    std::string out;
    for (const TextSpan& span : spans) {
        if (!out.empty()) out += ' ';
        out += std::to_string(span.position) + "+" + std::to_string(span.length) + ":" +
               std::to_string(span.uid) + "/" + std::to_string(span.kind);
    }
    return out;
}

// Members are destroyed in reverse order, so the reader goes before the opened file it was made
// from.
struct Opened {
    std::unique_ptr<fixture::OpenedIndd> indd;
    std::unique_ptr<Reader> reader;
};

// The version is set by hand before any story is read, because it decides whether marker pairs are
// used. Each call opens the objects anew, so neither warnings nor the marker index carry over from
// one call to the next.
Opened open(ByteOrder order, std::vector<ObjectSpec> objects, std::uint32_t version) {
    Opened opened{fixture::open_objects(order, std::move(objects)), nullptr};
    opened.reader = std::make_unique<Reader>(opened.indd->reader());
    opened.reader->version_major = version;
    return opened;
}

TEST(StoryHyperlinkSpans, TreeSpansSplitIntoSourcesAndEndnoteRanges) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // Character positions; the pair at 1 takes two UTF-16 units.
        auto objects = story_with_tree(order, 10, "a\U0001F600bcdef\r", 0x30);
        // In each node the last three values are offset, length and object. Nodes 2 and 3 hang
        // under node 1 and count from its position 2: the left one subtracts its offset (2 - 2 =
        // 0), the right one adds it (2 + 3 = 5). Nodes 4 to 7 stand under no other node, so their
        // offsets are positions as they are.
        objects.push_back(object(order, 0x30, 0xCA1D,
                                 {{0x16127, range_tree_chunk(order, 0,
                                                                      {{1, 0, 2, 3, 2, 2, 0x80},
                                                                       {2, 1, 0, 0, 2, 1, 0x81},
                                                                       {3, 1, 0, 0, 3, 1, 0x60},
                                                                       {4, 0, 0, 0, 6, 0, 0x61},
                                                                       {5, 0, 0, 0, 3, 1, 0x62},
                                                                       {6, 0, 0, 0, 1, 0, 0x82},
                                                                       {7, 0, 0, 0, 4, 1, 0x63}})}}));
        // 0x82 is a proper source, but its node has length 0. It is dropped without a warning,
        // unlike endnote range 0x61, whose length is also 0.
        for (std::uint32_t uid : {0x80, 0x81, 0x82}) objects.push_back(object(order, uid, kTextSource));
        objects.push_back(object(order, 0x60, kEndnoteRange, {{0x2261A, u32s(order, {77})}}));
        objects.push_back(object(order, 0x61, kEndnoteRange, {{0x2261A, u32s(order, {78})}}));
        objects.push_back(object(order, 0x62, kEndnoteRange, {{0x2261A, u32s(order, {0})}}));
        // Three bytes, one short of the UID this chunk should hold.
        objects.push_back(object(order, 0x63, kEndnoteRange, {{0x2261A, ByteVec(3)}}));
        auto opened = open(order, std::move(objects), 16);
        auto story = read_story(*opened.reader, 10);
        ASSERT_TRUE(story) << error_text(story);
        // Spans are given in UTF-16 units. Source 0x80 covers characters 2 and 3, "bc"; the pair
        // before them takes one unit more, so it starts at 3. The spans come in order of position,
        // not of node.
        EXPECT_EQ(spans_with_kinds(story->hyperlink_sources), "0+1:129/0 3+2:128/0");
        ASSERT_EQ(story->endnote_ranges.size(), 1u);
        // Character 5, the "e", moved on by one for the pair.
        EXPECT_EQ(story->endnote_ranges[0].position, 6u);
        EXPECT_EQ(story->endnote_ranges[0].length, 1u);
        EXPECT_EQ(story->endnote_ranges[0].uid, 0x60u);
        // The warnings follow position as well: 98 at character 3, 99 at 4, 97 at 6.
        EXPECT_EQ(story->endnote_ranges[0].endnote_uid, 77u);
        // Length 0, endnote 0 and a short chunk all take the same warning.
        EXPECT_EQ(opened.reader->warnings(),
                  (std::vector<std::string>{
                      "story 10: endnote range 98 spans several text ranges; left out",
                      "story 10: endnote range 99 spans several text ranges; left out",
                      "story 10: endnote range 97 spans several text ranges; left out"}));
    }
}

TEST(StoryHyperlinkSpans, BrokenTreesAndSourcesWarnAndKeepTheText) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        auto objects = story_with_tree(order, 10, "abc\r", 0x30);
        // The node names node 9 as a child, and the tree has no such node.
        objects.push_back(object(order, 0x30, 0xCA1D,
                                 {{0x16127, range_tree_chunk(order, 0, {{1, 0, 9, 0, 1, 1, 0x80}})}}));
        auto second = story_with_tree(order, 20, "xyz\r", 0x31);
        objects.insert(objects.end(), second.begin(), second.end());
        // Starts at 2 with length 5, so it would end at 7 in a text of four characters.
        objects.push_back(object(order, 0x31, 0xCA1D,
                                 {{0x16127, range_tree_chunk(order, 0, {{1, 0, 0, 0, 2, 5, 0x80}})}}));
        // No object 0x99 (153) is made, so the strand's root leads nowhere.
        auto third = story_with_tree(order, 40, "uvw\r", 0x99);
        objects.insert(objects.end(), third.begin(), third.end());
        auto opened = open(order, std::move(objects), 16);
        // One reader takes all three stories, so the warnings pile up in reading order and a bad
        // tree in one story must not stop the next.
        for (std::uint32_t uid : {10u, 20u, 40u}) {
            auto story = read_story(*opened.reader, uid);
            ASSERT_TRUE(story) << error_text(story);
            EXPECT_TRUE(story->hyperlink_sources.empty());
            // A failed tree costs the story its sources only; the text range is still there.
            EXPECT_EQ(story->text_ranges.size(), 1u);
        }
        EXPECT_EQ(opened.reader->warnings(),
                  (std::vector<std::string>{
                      "story 10: hyperlink sources left out: corrupt database: range tree is inconsistent",
                      "story 20: hyperlink source 128 spans several text ranges; left out",
                      "story 40: hyperlink sources left out: corrupt database: object 153 has no data"}));
    }
}

// Two stories whose range trees run into one chain: the chain's objects are
// read by the first story alone, so the second cannot copy its sources (two
// sources with one Self) nor walk the chain again.
TEST(StoryHyperlinkSpans, ChainSharedByTwoStoriesIsReadOnce) {
    for (ByteOrder order : fixture::kByteOrders) {
        SCOPED_TRACE(order_name(order));
        auto objects = story_with_tree(order, 10, "abc\r", 0x30);
        auto second = story_with_tree(order, 20, "xyz\r", 0x31);
        objects.insert(objects.end(), second.begin(), second.end());
        // The second argument names the next object of the chain, here the very one story 20
        // starts from; 0 ends the chain.
        objects.push_back(object(order, 0x30, 0xCA1D,
                                 {{0x16127, fixture::hyperlinks::range_tree_chunk(order, 0x31, {{1, 0, 0, 0, 0, 1, 0x80}})}}));
        objects.push_back(object(order, 0x31, 0xCA1D,
                                 {{0x16127, fixture::hyperlinks::range_tree_chunk(order, 0, {{2, 0, 0, 0, 2, 1, 0x81}})}}));
        for (std::uint32_t uid : {0x80, 0x81}) objects.push_back(object(order, uid, kTextSource));
        auto opened = open(order, std::move(objects), 16);
        auto first = read_story(*opened.reader, 10);
        ASSERT_TRUE(first) << error_text(first);
        // The span from the second object is placed in story 10 too, as the chain was entered from
        // there.
        EXPECT_EQ(spans_with_kinds(first->hyperlink_sources), "0+1:128/0 2+1:129/0");
        auto later = read_story(*opened.reader, 20);
        ASSERT_TRUE(later) << error_text(later);
        EXPECT_TRUE(later->hyperlink_sources.empty());
        // The warning names the tree object, 0x31, and not the story that came to it second.
        EXPECT_EQ(opened.reader->warnings(),
                  std::vector<std::string>{"hyperlink range tree 49 is listed more than once; left out"});
    }
}

// A hostile tree can name one source on every node: the first span that
// places it is kept (a span of length 0 places nothing), and past the
// first hundred the repeats are only counted.
TEST(StoryHyperlinkSpans, SourceNamedOnEveryNodeIsKeptOnce) {
    constexpr std::uint32_t kRepeats = 150;
    const ByteOrder order = ByteOrder::Little;
    // The first node has length 0, so it must not use up the one place source 0x80 may take.
    std::vector<RangeNodeSpec> nodes{{1, 0, 0, 0, 0, 0, 0x80}};
    // Positions run from 0 to 149, all inside the text, so repetition is the sole ground for
    // leaving a span out.
    for (std::uint32_t i = 0; i < kRepeats; ++i) nodes.push_back({i + 2, 0, 0, 0, i, 1, 0x80});
    auto objects = story_with_tree(order, 10, std::string(kRepeats, 'a') + "\r", 0x30);
    objects.push_back(object(order, 0x30, 0xCA1D, {{0x16127, range_tree_chunk(order, 0, nodes)}}));
    objects.push_back(object(order, 0x80, kTextSource));
    auto opened = open(order, std::move(objects), 16);
    auto story = read_story(*opened.reader, 10);
    ASSERT_TRUE(story) << error_text(story);
    EXPECT_EQ(spans_with_kinds(story->hyperlink_sources), "0+1:128/0");
    std::vector<std::string> expected(100, "story 10: text source 128 is named again; left out");
    // Of the 150 nodes with a length one is kept, which leaves 149 repeats: 100 are spelled out
    // and 49 counted.
    expected.push_back("49 more like the last left out");
    EXPECT_EQ(opened.reader->warnings(), expected);
}

// Start and end markers: (class, UID) at a character position.
std::vector<ObjectSpec> story_with_markers(ByteOrder order, std::uint32_t uid,
                                           std::vector<RunSpec> marker_runs) {
    // The markers in a strand of their own, whose positions start at 0.
    StorySpec spec{
        uid,
        kStoryClass,
        {{uid + 1, kTextStrandClass, {{uid + 2, 0x202, {text_run(order, "abcdef\r")}, 7}}, true},
         {uid + 3, kTextStrandClass, {{uid + 4, 0x209, std::move(marker_runs), 7}}, true}},
        {}};
    // Both blocks are given length 7, that of the text, so the caller's marker runs need to add up
    // to 7. A story takes the UIDs from uid to uid + 4, which keeps stories 10 and 20 apart.
    return story_objects(order, spec);
}

// A source here holds the UIDs of its start and end markers, and its span is found by looking up
// where the story has them. This applies to version 5 but no longer to version 6.
TEST(StoryHyperlinkSpans, MarkerPairsInOldDocuments) {
    constexpr std::uint32_t kStart = 0x13508;
    constexpr std::uint32_t kEnd = 0x1353B;
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // The run lengths 1, 2, 1, 1, 1, 1 put the runs at positions 0, 1, 3, 4, 5 and 6. A
        // marker's position is that of its run, so start 40 is at 1 and end 41 at 3.
        auto objects = story_with_markers(
            order, 10,
            {marker_run(order, 1, {}), marker_run(order, 2, {{kStart, 40}, {kEnd, 46}}),
             marker_run(order, 1, {{kEnd, 41}, {kStart, 42}}),
             marker_run(order, 1, {{kStart, 43}, {kEnd, 44}}), marker_run(order, 1, {{kStart, 45}}),
             marker_run(order, 1, {{kStart, 47}})});
        const auto source = [&](std::uint32_t uid, ByteVec markers) {
            return object(order, uid, kTextSource, {{0x13524, std::move(markers)}});
        };
        objects.push_back(source(0x80, u32s(order, {40, 41})));
        objects.push_back(source(0x83, u32s(order, {43, 44})));
        objects.push_back(source(0x85, u32s(order, {45, 46})));  // ends before it starts
        // One byte short of two UIDs, so this source gets no entry in the index.
        objects.push_back(source(0x86, ByteVec(7, 0)));
        objects.push_back(source(0x87, u32s(order, {47, 48})));  // no end marker
        // Start 42 is at position 0 and end 41 at 2. No source names 42, so this story gets a span
        // only through the entry the test adds below.
        auto second = story_with_markers(order, 20, {marker_run(order, 2, {{kStart, 42}}), marker_run(order, 1, {{kEnd, 41}}),
                                                    marker_run(order, 4, {})});
        objects.insert(objects.end(), second.begin(), second.end());

        // The objects are copied into each open, as both versions need them.
        for (std::uint32_t version : {5u, 6u}) {
            SCOPED_TRACE(version);
            auto opened = open(order, objects, version);
            auto story = read_story(*opened.reader, 10);
            ASSERT_TRUE(story) << error_text(story);
            if (version == 6) {
                EXPECT_TRUE(story->hyperlink_sources.empty());
                // From version 6 on the index is not even built.
                EXPECT_FALSE(opened.reader->marker_object_index);
                continue;
            }
            // A start and an end at one position give a span of length 1.
            EXPECT_EQ(spans_with_kinds(story->hyperlink_sources), "1+3:128/0 4+1:131/0");
            ASSERT_TRUE(opened.reader->marker_object_index);
            // One entry per start marker: 40, 43, 45 and 47. Sources are indexed before it is
            // known whether their markers make a span, so 0x85 and 0x87 count.
            EXPECT_EQ(opened.reader->marker_object_index->size(), 4u);
            // The next story of the document uses the index as it stands
            // (naming a source the first story did not place).
            (*opened.reader->marker_object_index)[42] = {0x85, 41};
            auto next = read_story(*opened.reader, 20);
            ASSERT_TRUE(next) << error_text(next);
            EXPECT_EQ(spans_with_kinds(next->hyperlink_sources), "0+3:133/0");
            EXPECT_EQ(opened.reader->warnings(), std::vector<std::string>{});
        }
    }
}

}  // namespace
}  // namespace quib
