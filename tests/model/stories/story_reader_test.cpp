/*
 * Builds small documents in memory, reads one story back with read_story and compares text ranges,
 * markers, changes, warnings and errors, all tests but one in both byte orders. A StorySpec goes
 * through story_objects to a list of object records, which open_objects turns into an open
 * document; a Reader over it then feeds read_story. Tests that need odd or damaged input overwrite
 * or erase records between those two steps, so they depend on the order in which story_objects
 * lists them: story first, blocks last. Results come back as a ReadStory, which keeps document and
 * reader for later checks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "expect_error.hpp"
#include "indd_builder.hpp"
#include "model/stories/story.hpp"
#include "opened_indd.hpp"
#include "story_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::stories;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::data_ends;
using fixture::error_text;
using fixture::kByteOrders;
using fixture::ObjectSpec;
using fixture::order_name;

// Expected messages such as "object 10 has no chunk 0x223" spell this number out, so a new value
// has to be carried into them. The strands, blocks and other objects in the specs use different
// uids, from 11 up.
constexpr std::uint32_t kStory = 10;

// An attribute entry the text decoder reads as a 32-bit value.
fixture::AttributeSpec u32_attribute(ByteOrder order, std::uint32_t id, std::uint32_t value) {
    ByteWriter w(order);
    w.u32(value);
    return fixture::attribute(id, 0, w.take());
}

// Keeps the document and the reader alive next to the story, so a test can still ask for warnings
// and read counts. Members are destroyed in reverse order, so the reader made from doc goes before
// doc does.
struct ReadStory {
    std::unique_ptr<fixture::OpenedIndd> doc;
    std::unique_ptr<Reader> reader;
    Expected<Story> story;
};

// Takes the object records by value, so a caller can change its own list and read again. A test
// that wants the tracker's contents afterwards keeps its own shared pointer and passes a copy.
ReadStory read(ByteOrder order, std::vector<ObjectSpec> objects, SharedTracker tracker = nullptr) {
    // The reader can only be made once doc exists, so story starts out as an error and is
    // overwritten below. If the assignment were lost, tests would see "not read" instead of an
    // empty story.
    ReadStory r{fixture::open_objects(order, std::move(objects), std::move(tracker)), nullptr,
                std::unexpected(Error::corrupt("not read"))};
    r.reader = std::make_unique<Reader>(r.doc->reader());
    // Has to be set before read_story runs, as the story is read through this reader.
    r.reader->version_major = 16;
    r.story = read_story(*r.reader, kStory);
    return r;
}

ReadStory read(ByteOrder order, const StorySpec& spec, SharedTracker tracker = nullptr) {
    return read(order, story_objects(order, spec), std::move(tracker));
}

// A flat, comparable picture of a TextRange. Of the attribute lists it keeps just the number of
// paragraph entries, so a test that cares about the entries themselves, or about character
// attributes, has to look at the TextRange.
struct RangeView {
    std::string text;
    std::uint64_t start = 0;
    std::optional<std::uint32_t> paragraph_style;
    std::optional<std::uint32_t> character_style;
    std::uint64_t paragraph_index = 0;
    std::size_t paragraph_entries = 0;

    bool operator==(const RangeView&) const = default;
};

// Used by gtest when a comparison fails. An absent style prints as 0, so two ranges that look the
// same in the output can still differ, one having no style and the other style 0; operator== tells
// them apart.
std::ostream& operator<<(std::ostream& out, const RangeView& r) {
    out << "{\"" << r.text << "\" at " << r.start << " p" << (r.paragraph_style ? *r.paragraph_style : 0)
        << " c" << (r.character_style ? *r.character_style : 0) << " index " << r.paragraph_index
        << " entries " << r.paragraph_entries << "}";
    return out;
}

std::vector<RangeView> views(const std::vector<TextRange>& ranges) {
    std::vector<RangeView> out;
    for (const TextRange& r : ranges) {
        // Dereferences paragraph_attributes without a check: a range with no formatting is
        // expected to carry an empty list, not a null one.
        out.push_back({r.text, r.start, r.paragraph_style, r.character_style, r.paragraph_index,
                       r.paragraph_attributes->entries().size()});
    }
    return out;
}

// A strand whose block list is present. MissingStrandsAndBlockListsAddNothing builds its
// StrandSpec by hand to pass false for the last field.
StrandSpec strand(std::uint32_t uid, std::vector<BlockSpec> blocks) {
    return StrandSpec{uid, kTextStrandClass, std::move(blocks), true};
}

TEST(StoryReader, StrandLayouts) {
    struct Case {
        const char* name;
        StorySpec (*spec)(ByteOrder);
        std::vector<RangeView> expected;
    };
    // A BlockSpec gives uid, kind, runs and stored length, in that order. An expected range gives
    // text, start, paragraph style, character style, paragraph index and number of paragraph
    // entries, with {} for a style that must be absent.
    const Case cases[] = {
        {"two strands number their own positions; runs form one list",
         [](ByteOrder o) {
             // Block 13 comes after a stored length of 5, yet its run formats "abcde" from 0:
             // attribute runs are matched to the text by adding up their lengths across strands,
             // not by strand position. The second strand's run therefore carries on at 5 with
             // index 1.
             return StorySpec{kStory, kStoryClass,
                              {strand(11, {{12, 0x202, {text_run(o, "abcde")}, 5},
                                           {13, 0x204, {attribute_run(o, 5, 0x50)}, 0}}),
                               strand(14, {{15, 0x202, {text_run(o, "fghij")}, 5},
                                           {16, 0x204, {attribute_run(o, 5, 0x51)}, 0}})},
                              {}};
         },
         {{"abcde", 0, 0x50, {}, 0, 0}, {"fghij", 5, 0x51, {}, 1, 0}}},
        {"a surrogate pair is one character of a run and two units of text",
         [](ByteOrder o) {
             // The paragraph run of 3 characters takes "a", the pair and "b", which is 1 + 2 + 1 =
             // 4 units, so "c" starts at 4 and not at 3.
             return simple_story(o, kStory, "a\U0001F600bc",
                                          {attribute_run(o, 3, 0x50), attribute_run(o, 1, 0x51)});
         },
         {{"a\U0001F600b", 0, 0x50, {}, 0, 0}, {"c", 4, 0x51, {}, 1, 0}}},
        {"runs that end early leave the rest unformatted",
         [](ByteOrder o) {
             // The paragraph run ends at 2 and the character run at 1, so the text is cut at both
             // places. The tail "cdef" has no run of either kind and reports paragraph index 0,
             // the same as the text of the first run.
             return simple_story(o, kStory, "abcdef", {attribute_run(o, 2, 0x50)},
                                          {attribute_run(o, 1, 0x60)});
         },
         {{"a", 0, 0x50, 0x60, 0, 0}, {"b", 1, 0x50, {}, 0, 0}, {"cdef", 2, {}, {}, 0, 0}}},
        {"a block moves the next by its stored length, whatever its runs add up to",
         [](ByteOrder o) {
             // Owner ranges of the story itself only cut the text: at 0..2 and 5..7.
             return StorySpec{kStory, kStoryClass,
                              {strand(11, {{12, 0x2A4, {owner_run(o, 2, kStory, 0)}, 5},
                                           {13, 0x2A4, {owner_run(o, 2, kStory, 0)}, 0},
                                           {14, 0x202, {text_run(o, "abcdefghij")}, 0}})},
                              {}};
         },
         {{"ab", 0, {}, {}, 0, 0}, {"cde", 2, {}, {}, 0, 0}, {"fg", 5, {}, {}, 0, 0},
          {"hij", 7, {}, {}, 0, 0}}},
        {"text owned by an unknown owner is dropped up to the owner range's end",
         [](ByteOrder o) {
             // The empty block 12 still moves the position by its stored length of 1, so the owner
             // range covers 1..3 and "bc" goes. "def" keeps its start of 3, counted in the text
             // before the cut, and both pieces stay under the one paragraph run of 6.
             return StorySpec{kStory, kStoryClass,
                              {strand(11, {{12, 0x420D, {}, 1},
                                           {13, 0x2A4, {owner_run(o, 2, 99, 0)}, 0},
                                           {14, 0x202, {text_run(o, "abcdef")}, 0},
                                           {15, 0x204, {attribute_run(o, 6, 0x50)}, 0}})},
                              {}};
         },
         {{"a", 0, 0x50, {}, 0, 0}, {"def", 3, 0x50, {}, 0, 0}}},
        {"unread kinds add nothing",
         [](ByteOrder o) {
             // Neither block has a kind the reader turns into text, formatting or markers. They
             // must not cause a warning either, which the loop below checks for every case.
             return StorySpec{kStory, kStoryClass,
                              {strand(11, {{12, 0x1234, {plain_run(1), plain_run(2)}, 0},
                                           {13, 0x420D, {plain_run(3)}, 0},
                                           {14, 0x202, {text_run(o, "xy")}, 0}})},
                              {}};
         },
         {{"xy", 0, {}, {}, 0, 0}}},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + order_name(order));
            auto r = read(order, c.spec(order));
            // An assertion and not an expectation, because the next line reaches into the story
            // and that needs a successful read.
            ASSERT_TRUE(r.story) << error_text(r.story);
            EXPECT_EQ(views(r.story->text_ranges), c.expected);
            EXPECT_TRUE(r.reader->warnings().empty());
        }
    }
}

TEST(StoryReader, AttributeListsAndTracking) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // The second paragraph run claims two entries but holds one.
        StorySpec spec = simple_story(
            order, kStory, "abcd",
            {attribute_run(order, 2, 0, {u32_attribute(order, 0x1234, 7)}),
             attribute_run(order, 2, 0, {u32_attribute(order, 0x1234, 7)}, 2)});
        // These two blocks are there for the tracker: two runs of kind 0x1234, which it must
        // count, and one of kind 0x420D, which it must not report.
        spec.strands[0].blocks.push_back({20, 0x1234, {plain_run(0), plain_run(0)}, 0});
        spec.strands[0].blocks.push_back({21, 0x420D, {plain_run(0)}, 0});
        auto tracker = std::make_shared<Tracker>();
        auto r = read(order, spec, tracker);
        ASSERT_TRUE(r.story) << error_text(r.story);
        ASSERT_EQ(r.story->text_ranges.size(), 2u);
        const TextRange& first = r.story->text_ranges[0];
        ASSERT_EQ(first.paragraph_attributes->entries().size(), 1u);
        EXPECT_EQ(first.paragraph_attributes->kind(), AttributeListKind::Text);
        EXPECT_EQ(first.paragraph_attributes->entries()[0].id, 0x1234u);
        // A list that fails to decode is replaced by an empty one. The range itself survives with
        // its own paragraph index, and the failure shows up as a single warning.
        EXPECT_TRUE(r.story->text_ranges[1].paragraph_attributes->entries().empty());
        EXPECT_EQ(r.story->text_ranges[1].paragraph_index, 1u);
        ASSERT_EQ(r.reader->warnings().size(), 1u);
        // Only the start of the message is compared; what follows the prefix is the detail of the
        // decoding error.
        EXPECT_TRUE(r.reader->warnings()[0].starts_with(
            "story 10, text formatting: attribute list left out: corrupt database: "))
            << r.reader->warnings()[0];
        const TrackerContents contents = tracker->take_contents();
        // The whole map is compared, so the text and attribute kinds, which are read, and 0x420D
        // must all be missing from it. The value 2 is the number of runs, not of blocks.
        EXPECT_EQ(contents.strand_run_kinds, (std::map<std::uint32_t, std::uint64_t>{{0x1234, 2}}));
    }
}

// The ranges of one run hold its one list, tab list included: a long list
// under many ranges is read once, not copied per range.
TEST(StoryReader, RangesShareTheirRunsList) {
    const ByteOrder order = ByteOrder::Little;
    constexpr std::uint32_t kRanges = 20;
    std::vector<fixture::AttributeSpec> long_list;
    // The ids differ from one another, so the list has 50 separate entries; with the tab list
    // added below it has 51.
    for (std::uint32_t i = 0; i < 50; ++i) long_list.push_back(u32_attribute(order, 0x70000 + i, 1));
    ByteWriter tabs(order);
    tabs.u16(1).f64(36).u16(0).u16(0);
    long_list.push_back(fixture::attribute(0x1B29, 0x10, tabs.take()));
    const std::string text(2 * kRanges, 'a');
    for (const bool paragraph : {true, false}) {
        SCOPED_TRACE(paragraph ? "paragraph" : "character");
        // One run with the long list spans all 40 characters while 20 runs of 2 characters with
        // empty lists cut the text, which yields kRanges ranges that all lie under the one run.
        // The roles of paragraph and character swap on the second pass.
        const std::vector<RunSpec> whole{attribute_run(order, 2 * kRanges, 0, long_list)};
        const std::vector<RunSpec> cuts(kRanges, attribute_run(order, 2, 0));
        auto r = read(order, paragraph ? simple_story(order, kStory, text, whole, cuts)
                                       : simple_story(order, kStory, text, cuts, whole));
        ASSERT_TRUE(r.story) << error_text(r.story);
        const std::vector<TextRange>& ranges = r.story->text_ranges;
        ASSERT_EQ(ranges.size(), kRanges);
        // Returns the shared handle, so taking a list through this lambda does not itself copy the
        // entries and cannot disturb the check below.
        const auto list_of = [&](const TextRange& range) {
            return paragraph ? range.paragraph_attributes : range.character_attributes;
        };
        const SharedAttributeList first = list_of(ranges[0]);
        ASSERT_EQ(first->entries().size(), 51u);
        EXPECT_TRUE(first->entries().back().value.is<AttributeValue::TabList>());
        // A copy per range would have equal entries as well, so comparing entries would prove
        // nothing here; shares asks whether it is the same list.
        for (const TextRange& range : ranges) EXPECT_TRUE(list_of(range).shares(first));
    }
}

TEST(StoryReader, MarkersOwnersAndChangesKeepTheirStrandPositions) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // The change covers characters 1 and 2: the pair and "b". A change
        // run without entries only moves the position.
        StorySpec spec{
            kStory, kStoryClass,
            {strand(11, {{12, 0x202, {text_run(order, "a\U0001F600bcd")}, 0},
                         {13, 0x209, {marker_run(order, 1, {{0x24F, 30}, {0xB651, 31}})}, 0},
                         {14, 0xA466,
                          {change_run(order, 1, {}),
                           change_run(order, 2, {{"Ann", 2, 0x0001000200030004}})},
                          0}})},
            {}};
        // In characters the text is "a", the pair, "b", "c", "d", and the change runs count the
        // same way: 1 skipped, then 2 changed. The reader has to turn these into UTF-16 units,
        // where the change lies at 1 with a length of 2 + 1 = 3.
        auto r = read(order, spec);
        ASSERT_TRUE(r.story) << error_text(r.story);
        ASSERT_EQ(r.story->tracked_changes.size(), 1u);
        const TrackedChangeRange& change = r.story->tracked_changes[0];
        EXPECT_EQ(change.position, 1u);
        EXPECT_EQ(change.length, 3u);  // the pair and "b"
        ASSERT_EQ(change.changes.size(), 1u);
        EXPECT_EQ(change.changes[0].user_name, "Ann");
        EXPECT_EQ(change.changes[0].change_type, 2u);
        EXPECT_EQ(change.changes[0].date, 0x0001000200030004u);
        // The marker run starts at 0 in its strand.
        ASSERT_EQ(r.story->footnotes.size(), 1u);
        EXPECT_EQ(r.story->footnotes.begin()->first, 0u);
        // The spec lists no object 30, so the uid is taken from the 0x24F entry. The run's other
        // entry, 0xB651 with uid 31, must show up neither as a second footnote nor as a table.
        EXPECT_EQ(r.story->footnotes.begin()->second.uid, 30u);
        EXPECT_TRUE(r.story->tables.empty());
    }
}

// Damage in these places fails the whole story, unlike a bad attribute list or TOC style, which
// costs only itself and a warning. The full error text is compared, including the offset at which
// the data ran out.
TEST(StoryReader, Failures) {
    struct Case {
        const char* name;
        std::vector<ObjectSpec> (*objects)(ByteOrder);
        std::string error;
    };
    const Case cases[] = {
        {"no strand list",
         [](ByteOrder o) {
             // The record does hold a chunk, just not 0x223, so the error is about the missing
             // chunk and not about an object without data.
             return std::vector<ObjectSpec>{
                 {kStory, kStoryClass, fixture::chunk_run(o, {{0x2EE, ByteVec(4)}}), {}}};
         },
         "corrupt database: object 10 has no chunk 0x223"},
        {"a strand list under 6 bytes",
         [](ByteOrder o) {
             return std::vector<ObjectSpec>{
                 {kStory, kStoryClass, fixture::chunk_run(o, {{0x223, ByteVec(5)}}), {}}};
         },
         data_ends(0)},
        {"a block without chunk 0x262",
         [](ByteOrder o) {
             auto objects = story_objects(o, simple_story(o, kStory, "ab"));
             // story_objects puts the block last, so back() is block 12, the object named in the
             // expected error.
             objects.back().data = fixture::chunk_run(o, {{0x100, ByteVec(2)}});
             return objects;
         },
         "corrupt database: object 12 has no chunk 0x262"},
        {"a run record longer than its block",
         [](ByteOrder o) {
             auto objects = story_objects(o, simple_story(o, kStory, "ab"));
             ByteWriter w(o);
             // The fields before the record take 4 + 4 + 2 + 4 = 14 bytes. The record claims 40
             // bytes from there, but only 4 follow, so the read fails at offset 14.
             w.u32(0x202).zeros(4).u16(1).u32(40).u32(2);
             objects.back().data = fixture::chunk_run(o, {{0x262, w.take()}});
             return objects;
         },
         data_ends(14)},
        {"text segments that hold fewer units than the run",
         [](ByteOrder o) {
             auto objects = story_objects(o, simple_story(o, kStory, "ab"));
             BlockSpec block{12, 0x202, {text_run(o, "ab")}, 2};
             // The segments were made for the two units of "ab"; raising the length afterwards
             // leaves them as they are, so the run asks for one unit more than it holds.
             block.runs[0].length = 3;
             objects.back().data = fixture::chunk_run(o, {{0x262, block_chunk(o, block)}});
             return objects;
         },
         data_ends(8)},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + order_name(order));
            auto r = read(order, c.objects(order));
            EXPECT_EQ(error_text(r.story), c.error);
        }
    }
}

TEST(StoryReader, MissingStrandsAndBlockListsAddNothing) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // The false leaves strand 11 with a record but no block list, which must count as a strand
        // without blocks and not as damage.
        StorySpec spec{kStory, kStoryClass,
                       {StrandSpec{11, kTextStrandClass, {}, false}}, {}};
        auto objects = story_objects(order, spec);
        // Strand 12 is listed but has no record.
        objects[0].data = fixture::chunk_run(
            order, {{0x223, strand_list_chunk(order, {12, 11})},
                    {0xA44C, fixture::encode_string(order, "Title", true)}});
        auto r = read(order, objects);
        ASSERT_TRUE(r.story) << error_text(r.story);
        EXPECT_TRUE(r.story->text_ranges.empty());
        // The "$ID/" prefix is not in the stored text: it comes from the flag passed as true to
        // encode_string.
        EXPECT_EQ(r.story->title, "$ID/Title");
        // The story's record was replaced above by one with two chunks, so nothing in it gives an
        // orientation and the field has to say so.
        EXPECT_EQ(r.story->frame_orientation, kOrientationUnknown);
    }
}

// Guards against a list that names the same record many times making the reader do the work again
// each time.
TEST(StoryReader, RepeatedStrandsAndBlocksAreReadOnce) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        StorySpec spec{kStory, kStoryClass,
                       {strand(11, {{12, 0x202, {text_run(order, "ab")}, 2},
                                    {12, 0x202, {text_run(order, "ab")}, 2},
                                    {13, 0x2A4, {owner_run(order, 1, kStory, 0)}, 0}})},
                       {}};
        auto objects = story_objects(order, spec);
        // The records are story, strand 11, block 12, block 12, block 13, so index 3 is the copy.
        // The strand's own list was encoded earlier and still names block 12 twice.
        objects.erase(objects.begin() + 3);  // the second copy of block 12
        objects[0].data = fixture::chunk_run(order, {{0x223, strand_list_chunk(order, {11, 11})}});
        auto r = read(order, objects);
        ASSERT_TRUE(r.story) << error_text(r.story);
        // The repeated block still moves the owner range to 4, past the text.
        EXPECT_EQ(views(r.story->text_ranges), (std::vector<RangeView>{{"ab", 0, {}, {}, 0, 0}}));
        // The order is compared too: the repeated block is reported before the repeated strand.
        EXPECT_EQ(r.reader->warnings(),
                  (std::vector<std::string>{"block 12 is listed more than once; left out",
                                            "strand 11 is listed more than once; left out"}));

        // Listed fifty times, the strand's record is still read once: only
        // the story's own record grows, by the 48 further entries.
        objects[0].data = fixture::chunk_run(
            order, {{0x223, fixture::stories::strand_list_chunk(order, std::vector<std::uint32_t>(50, 11))}});
        // Opens a document of its own, so its read counts start afresh and can be set against
        // those of r, which listed the strand twice.
        auto often = read(order, objects);
        ASSERT_TRUE(often.story) << error_text(often.story);
        EXPECT_EQ(often.doc->db().read_counts.records, r.doc->db().read_counts.records);
        // Fifty entries instead of two are 48 more uids of 4 bytes, 192 bytes in all. Any more
        // would mean that a strand or block was fetched again.
        EXPECT_EQ(often.doc->db().read_counts.bytes - r.doc->db().read_counts.bytes, 4u * 48);
    }
}

// The story-level chunks, each at lengths around its limits.
TEST(StoryReader, StoryLevelChunks) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // Starts from a story with the single character "x" and adds the chunks under test.
        // Objects in more go after the story's own, for chunks that refer to another object.
        const auto story_with = [&](std::vector<fixture::Chunk> chunks,
                                    std::vector<ObjectSpec> more = {}, std::uint32_t class_id = 0x201) {
            StorySpec spec = simple_story(order, kStory, "x");
            spec.class_id = class_id;
            spec.extra_chunks = std::move(chunks);
            auto objects = story_objects(order, spec);
            objects.insert(objects.end(), more.begin(), more.end());
            return read(order, objects);
        };
        // The full chunk is 2 + 8 + 2 + 2 + 2 = 16 bytes, and resize then cuts it from the end.
        // Under 14 bytes there is no preference at all, 14 and 15 give the optical margin fields,
        // and only 16 adds the orientation and frame type pair.
        const auto preference = [&](std::size_t size) {
            ByteWriter w(order);
            w.u16(1).f64(4.5).u16(0).u16(1).u16(1);
            ByteVec bytes = w.take();
            bytes.resize(size);
            return story_with({{0x2EE, bytes}});
        };
        {
            auto r = preference(13);
            // A chunk that is too short leaves its own field empty; the story must still be read.
            ASSERT_TRUE(r.story);
            EXPECT_FALSE(r.story->story_preference);
        }
        for (std::size_t size : {14u, 15u}) {
            auto r = preference(size);
            ASSERT_TRUE(r.story && r.story->story_preference);
            EXPECT_EQ(r.story->story_preference->optical_margin_size, 4.5);
            EXPECT_EQ(r.story->story_preference->optical_margin_alignment, 1u);
            EXPECT_FALSE(r.story->story_preference->orientation_and_frame_type);
        }
        {
            auto r = preference(16);
            ASSERT_TRUE(r.story && r.story->story_preference);
            EXPECT_EQ(r.story->story_preference->orientation_and_frame_type,
                      (std::pair<std::uint16_t, std::uint16_t>{1, 1}));
        }
        const auto key = [&](std::size_t size) {
            ByteWriter w(order);
            w.u32(3).u32(4).zeros(4);
            ByteVec bytes = w.take();
            bytes.resize(size);
            return story_with({{0xBF14, bytes}});
        };
        // Eight bytes hold the two numbers of the key: 7 are too few, 8 are enough, and the 4
        // bytes beyond them are ignored. The temporary ReadStory lives until the end of the
        // statement, so the comparison is made while its story still exists.
        EXPECT_FALSE(key(7).story->xml_element_key);
        EXPECT_EQ(key(8).story->xml_element_key, (XmlElementKey{3, 4}));
        EXPECT_EQ(key(12).story->xml_element_key, (XmlElementKey{3, 4}));

        // TOC style: story chunk 0x8C40 names an object whose chunk 0x11613 names the style.
        const auto u32 = [&](std::uint32_t v) {
            ByteWriter w(order);
            w.u32(v);
            return w.take();
        };
        const auto holder = [&](ByteVec chunk) {
            return std::vector<ObjectSpec>{{40, 0x1234, fixture::chunk_run(order, {{0x11613, chunk}}), {}}};
        };
        EXPECT_EQ(story_with({{0x8C40, u32(40)}}, holder(u32(0x77))).story->toc_style, 0x77u);
        // A stored style of 0 means no style, so the field stays empty and does not become 0.
        EXPECT_FALSE(story_with({{0x8C40, u32(40)}}, holder(u32(0))).story->toc_style);
        EXPECT_FALSE(story_with({{0x8C40, u32(40)}}, holder(ByteVec(3))).story->toc_style);
        EXPECT_FALSE(story_with({{0x8C40, ByteVec(3)}}, holder(u32(0x77))).story->toc_style);
        // A reference of 0 names no object, so the holder, present as object 40, is not consulted.
        EXPECT_FALSE(story_with({{0x8C40, u32(0)}}, holder(u32(0x77))).story->toc_style);
        {
            // A TOC style holder without a record costs the TOC style only.
            auto r = story_with({{0x8C40, u32(41)}});
            ASSERT_TRUE(r.story) << error_text(r.story);
            EXPECT_FALSE(r.story->toc_style);
            EXPECT_EQ(r.story->text_ranges.size(), 1u);
            ASSERT_EQ(r.reader->warnings().size(), 1u);
            EXPECT_EQ(r.reader->warnings()[0],
                      "story 10: TOC style left out: corrupt database: object 41 has no data");
        }

        {
            // The direction is read from the front of the chunk, not as the 32-bit value written
            // here. Little-endian 1 begins 01 00 and gives 1, while big-endian 1 begins 00 00 and
            // gives 0. The endnote flag is expected for class 0x2801 together with an empty 0xCD32
            // chunk.
            auto r = story_with({{0x50F96, u32(1)}, {0xCD32, ByteVec{}}}, {}, 0x2801);
            ASSERT_TRUE(r.story);
            EXPECT_EQ(r.story->direction, order == ByteOrder::Little ? 1u : 0u);
            EXPECT_TRUE(r.story->is_endnote_story);
        }
        EXPECT_FALSE(story_with({{0x50F96, ByteVec(1)}}).story->direction);
        // Unlike the short chunks above, a damaged title chunk fails the whole story.
        EXPECT_FALSE(story_with({{0xA44C, ByteVec(1)}}).story);
    }
}

}  // namespace
}  // namespace quib
