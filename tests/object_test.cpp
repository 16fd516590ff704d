/*
 * Checks how an object's bytes are split into tagged chunks, how a chunk is found by its tag, and
 * what a tracker records on the way. Runs are built in both byte orders, parsed whole or searched
 * through an Object, and compared with hand-written results or a plain scan. A tracker is shared
 * by pointer between the database and its objects; find_chunk writes to it, lookup_object does
 * not, and take_contents hands over the records and empties it. One test measures processor time,
 * to show that repeated searches of a long run do not walk it again.
 */
#include "object.hpp"

#include <gtest/gtest.h>

#include "cost_growth.hpp"
#include "indd_builder.hpp"

namespace quib {
namespace {

using fixture::ByteVec;

TEST(ChunkTest, RunsAndNonRuns) {
    struct Case {
        const char* name;
        ByteOrder order;
        ByteVec bytes;
        int chunks;  // -1: not a run
    };
    // A chunk is a four-byte tag, a four-byte length and that many bytes of data, and a run must
    // end exactly at the end of a chunk. Read little-endian, the big-endian header's length 4
    // becomes 0x04000000, far past the four bytes left. In the case one byte past the end, the
    // second chunk claims two bytes and has one.
    const Case cases[] = {
        {"empty", ByteOrder::Little, {}, 0},
        {"7 bytes", ByteOrder::Little, {1, 0, 0, 0, 0, 0, 0}, -1},
        {"empty chunk", ByteOrder::Little, {1, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"big-endian header", ByteOrder::Big, {0, 0, 3, 1, 0, 0, 0, 4, 9, 9, 9, 9}, 1},
        {"same header little-endian", ByteOrder::Little, {0, 0, 3, 1, 0, 0, 0, 4, 9, 9, 9, 9}, -1},
        {"one byte past the end", ByteOrder::Little, {1, 0, 0, 0, 1, 0, 0, 0, 5, 2, 0, 0, 0, 2, 0, 0, 0, 7}, -1},
        {"two chunks", ByteOrder::Little, {1, 0, 0, 0, 1, 0, 0, 0, 5, 2, 0, 0, 0, 1, 0, 0, 0, 7}, 2},
        {"trailing bytes", ByteOrder::Little, {1, 0, 0, 0, 0, 0, 0, 0, 5}, -1},
    };
    for (const Case& c : cases) {
        auto chunks = parse_chunks(c.order, c.bytes);
        EXPECT_EQ(chunks ? static_cast<int>(chunks->size()) : -1, c.chunks) << c.name;
    }
    // Index 3 is the big-endian case above, so the order of the table matters here.
    auto big = parse_chunks(ByteOrder::Big, cases[3].bytes);
    EXPECT_EQ((*big)[0].tag, 0x301u);
    EXPECT_EQ((*big)[0].data.size(), 4u);
}

TEST(ChunkTest, FindChunkTakesTheFirstAndNotesEveryRequest) {
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        const ByteVec run = fixture::chunk_run(order, {{0x301, {1}}, {0x302, {2, 2}}, {0x301, {3}}});
        Object object(order, run);
        object.uid = 42;
        auto found = find_chunk(object, 0x301);
        ASSERT_TRUE(found);
        EXPECT_EQ(ByteVec(found->begin(), found->end()), ByteVec{1});
        EXPECT_FALSE(find_chunk(object, 0x999));

        // The tracker is attached only now, so the searches above leave no record; the 0x301
        // expected below comes from the broken object.
        object.tracker = new_tracker();
        find_chunk(object, 0x302);
        find_chunk(object, 0x999);
        Object empty(order, ByteVec{});
        empty.uid = 7;
        empty.tracker = object.tracker;
        EXPECT_FALSE(find_chunk(empty, 0x101));
        // A broken run hides even the chunks before the break.
        ByteVec broken_run = run;
        // One stray byte after the last chunk makes the whole run invalid.
        broken_run.push_back(0);
        Object broken(order, broken_run);
        broken.uid = object.uid;
        broken.tracker = object.tracker;
        EXPECT_FALSE(find_chunk(broken, 0x301));
        EXPECT_FALSE(object_chunks(broken));

        TrackerContents contents = object.tracker->take_contents();
        // The records come out sorted and without repeats: the broken object shares uid 42 and
        // adds no second entry. Searches that found nothing are recorded too, even in an empty
        // object.
        EXPECT_EQ(contents.objects_read, (std::vector<std::uint32_t>{7, 42}));
        EXPECT_EQ(contents.chunks_read,
                  (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                      {7, 0x101}, {42, 0x301}, {42, 0x302}, {42, 0x999}}));
    }
}

// Runs past the length that is scanned are searched through their index:
// the first chunk of a tag wins wherever it lies, in owned and borrowed bytes.
TEST(ChunkTest, LongRunsFindTheFirstOfEachTag) {
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        for (const std::uint32_t count : {3u, 8u, 9u, 200u}) {
            SCOPED_TRACE(count);
            std::vector<fixture::Chunk> chunks;
            // Tags descend, and every third repeats the tag before it.
            for (std::uint32_t i = 0; i < count; ++i) {
                // With nine chunks the tags run 0x1009, 0x1008, 0x1008, 0x1006, 0x1005, 0x1005 and
                // so on. The gaps, such as 0x1007, are tags that must not be found.
                const std::uint32_t tag = 0x1000 + count - i + (i % 3 == 2 ? 1 : 0);
                chunks.push_back({tag, {static_cast<std::uint8_t>(i)}});
            }
            const ByteVec run = fixture::chunk_run(order, chunks);
            const Object owned(order, run);
            const Object borrowed(order, Bytes(run));
            // The range starts below the lowest tag and ends two above the highest, so misses at
            // both ends are tried as well as those in the gaps.
            for (std::uint32_t tag = 0xFFF; tag <= 0x1000 + count + 2; ++tag) {
                // A plain scan of the list gives the expected answer; each chunk's data is its own
                // position, which tells the first of a repeated tag from the second.
                std::optional<std::uint8_t> first;
                for (std::size_t i = 0; i < chunks.size() && !first; ++i) {
                    if (chunks[i].tag == tag) first = static_cast<std::uint8_t>(i);
                }
                for (const Object* object : {&owned, &borrowed}) {
                    auto found = find_chunk(*object, tag);
                    ASSERT_EQ(found.has_value(), first.has_value()) << tag;
                    if (found) {
                        EXPECT_EQ(ByteVec(found->begin(), found->end()), ByteVec{*first}) << tag;
                    }
                }
            }
            ASSERT_TRUE(object_chunks(owned));
            // Repeated tags stay in the full list, though a search reaches only the first of them.
            EXPECT_EQ(object_chunks(owned)->size(), count);
        }
    }
}

// An object of 200,000 chunks that 20,000 items share answers each ask
// without walking its run: it costs about twice an object of half as many
// chunks, asked half as often. One walk per ask takes seconds, four times
// the half.
TEST(ChunkTest, ALongRunIsAskedPerUseWithoutAWalk) {
    // An object of `chunks` chunks and the one asked for after them, asked
    // a tenth as many times; timed from its making.
    const auto asked = [](std::uint32_t chunks) {
        std::vector<fixture::Chunk> listed;
        for (std::uint32_t i = 0; i < chunks; ++i) listed.push_back({0x1000, {}});
        // The wanted chunk comes last, so a search from the front would pass every other chunk, as
        // would one for the absent 0x3000.
        listed.push_back({0x2000, {7}});
        const ByteVec run = fixture::chunk_run(ByteOrder::Little, listed);
        std::uint32_t answered = 0;
        const double seconds = fixture::cpu_seconds_of([&] {
            // Built inside the timed part, so that work done once per object is counted along with
            // the searches.
            const Object object(ByteOrder::Little, Bytes(run));
            for (std::uint32_t use = 0; use < chunks / 10; ++use) {
                // Adds one only when the hit and the miss are both answered rightly, so the total
                // must equal the number of uses.
                answered += find_chunk(object, 0x2000) && !find_chunk(object, 0x3000);
            }
        });
        EXPECT_EQ(answered, chunks / 10);
        return seconds;
    };
    EXPECT_TRUE(fixture::grows_within([&] { return asked(200000); }, [&] { return asked(100000); }));
}

TEST(TrackerTest, CountsOccurrencesAndSetsLookups) {
    Tracker tracker;
    const std::uint32_t ids[] = {0x1B07, 0x200, 0x1B07};
    tracker.note_attribute_list(ids, AttributeListKind::Text);
    // Lookups are kept as a set: ten of the same code leave one entry, whereas occurrences and
    // unknown codes are counted.
    for (int i = 0; i < 10; ++i) tracker.note_attribute_lookup(AttributeListKind::Style, 0x300);
    tracker.note_unknown_code(AttributeListKind::Cell, 5, 9);
    tracker.note_unknown_code(AttributeListKind::Cell, 5, 9);
    tracker.note_strand_run_kind(3);
    tracker.note_object_read(11);
    TrackerContents c = tracker.take_contents();
    // The outer parentheses keep the macro from splitting the braced key at its comma.
    EXPECT_EQ((c.attributes_present[{AttributeListKind::Text, 0x1B07}]), 2u);
    EXPECT_EQ((c.attributes_present[{AttributeListKind::Text, 0x200}]), 1u);
    EXPECT_EQ(c.attributes_looked_up.size(), 1u);
    EXPECT_EQ((c.unknown_codes[{AttributeListKind::Cell, 5, 9}]), 2u);
    EXPECT_EQ(c.strand_run_kinds[3], 1u);
    EXPECT_EQ(c.objects_read, std::vector<std::uint32_t>{11});
    // Taking the contents empties the tracker.
    EXPECT_TRUE(tracker.take_contents().objects_read.empty());
    EXPECT_STREQ(attribute_list_kind_name(AttributeListKind::ObjectStyleTransparency),
                 "object style transparency");
}

TEST(LookupObjectTest, CarriesClassOrderTagAndTracker) {
    fixture::InddSpec spec;
    spec.set_document(ByteOrder::Big, 16, 4);
    spec.objects.push_back({1, 0xe01, fixture::chunk_run(ByteOrder::Big, {{0x101, {1, 2}}}), {}});
    spec.objects.push_back({2, std::nullopt, {}, {}});
    fixture::BuiltIndd built = fixture::build_indd(spec);
    auto header = parse_container_header(built.bytes);
    ASSERT_TRUE(header);
    auto db = open_database(*header);
    ASSERT_TRUE(db);
    db->tracker = new_tracker();
    auto object = lookup_object(*db, 1);
    // The outer test is for a lookup without error, the inner one for an object being there.
    ASSERT_TRUE(object && *object);
    EXPECT_EQ((*object)->class_id, 0xe01u);
    EXPECT_EQ((*object)->byte_order, ByteOrder::Big);
    EXPECT_EQ((*object)->string_tag, 2);
    EXPECT_EQ((*object)->tracker, db->tracker);
    auto unclassed = lookup_object(*db, 2);
    ASSERT_TRUE(unclassed && *unclassed);
    EXPECT_FALSE((*unclassed)->class_id);
    // A uid the database does not hold is no error: the lookup succeeds and the object is absent.
    EXPECT_FALSE(*lookup_object(*db, 3));
    // lookup_object itself records nothing.
    EXPECT_TRUE(db->tracker->take_contents().objects_read.empty());
}

}  // namespace
}  // namespace quib
