/*
 * Tests Reader on small INDD databases built in memory, and on a folder of files when QUIB_CORPUS
 * names one. An ask for an object goes through the reader's own store of loaded objects and
 * failures before it reaches the database, so the tests use the tracker, objects_looked_up() and
 * record_steps to show where a repeated ask stops. sample_objects supplies the objects, and
 * failing_records breaks some of them by patching the built bytes, which has to happen before the
 * file is opened. Chunks come back as views into the loaded object, and copied turns them into
 * vectors for comparison.
 */
#include "model/reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "expect_error.hpp"
#include "fileio.hpp"
#include "heap_held.hpp"
#include "indd_builder.hpp"
#include "opened_indd.hpp"

namespace quib {
namespace {

using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::chunk_run;
using fixture::data_ends;
using fixture::error_text;
using fixture::kByteOrders;
using fixture::ObjectSpec;
using fixture::open_objects;


// UID 5 holds a chunk run, UID 6 bytes that are not one.
std::vector<ObjectSpec> sample_objects(ByteOrder order) {
    // Chunk 0x15B stands twice in UID 5, as 1 2 3 and then as 9. The tests expect 1 2 3, so a
    // lookup by id must take the first. Chunk 0x200 is present without bytes, which keeps an empty
    // chunk apart from an absent one.
    return {
        ObjectSpec{5, 0x201,
                   chunk_run(order, {{0x15B, ByteVec{1, 2, 3}}, {0x200, ByteVec{}}, {0x15B, ByteVec{9}}}),
                   {}},
        ObjectSpec{6, 0x129, ByteVec{1, 2, 3, 4, 5, 6, 7}, {}},
    };
}

// Makes a vector that compares by content. An absent chunk stays nullopt instead of becoming an
// empty vector, so the two cases cannot be mixed up in an EXPECT_EQ.
std::optional<std::vector<std::uint8_t>> copied(std::optional<Bytes> chunk) {
    if (!chunk) return std::nullopt;
    return std::vector<std::uint8_t>(chunk->begin(), chunk->end());
}

TEST(Reader, ObjectsAreLoadedOnceAndShared) {
    for (ByteOrder order : kByteOrders) {
        // A tracker of its own for each byte order, so that the notes of the first round do not
        // show up in the second.
        auto tracker = new_tracker();
        auto doc = open_objects(order, sample_objects(order), tracker);
        Reader reader = doc->reader();
        auto first = reader.get_object(5);
        ASSERT_TRUE(first) << error_text(first);
        EXPECT_EQ((*first)->uid, 5u);
        EXPECT_EQ((*first)->class_id, 0x201u);
        EXPECT_EQ((*first)->byte_order, order);
        auto second = reader.get_object(5);
        ASSERT_TRUE(second);
        // Compares addresses, not contents: an equal object read a second time would fail here.
        EXPECT_EQ(first->get(), second->get());

        // The chunk requests each reach the tracker; the object counts once.
        // A chunk is a view into the cached object, still valid once others are loaded.
        const auto chunk = *reader.get_chunk(5, 0x15B);
        // The result has two layers: the outer one says whether the object could be read, the
        // optional inside whether it has the chunk. The star opens the outer layer, so an empty
        // vector and nullopt remain different answers.
        EXPECT_EQ(copied(*reader.get_chunk(5, 0x200)), std::optional(std::vector<std::uint8_t>{}));
        EXPECT_EQ(*reader.get_chunk(5, 0x300), std::nullopt);
        EXPECT_EQ(*reader.get_chunk(6, 0x15B), std::nullopt);  // not a chunk run
        EXPECT_EQ(copied(chunk), (std::optional<std::vector<std::uint8_t>>{{1, 2, 3}}));
        TrackerContents contents = tracker->take_contents();
        EXPECT_EQ(contents.objects_read, (std::vector<std::uint32_t>{5, 6}));
        // Asks that found nothing, 0x300 in UID 5 and 0x15B in UID 6, are noted like the others:
        // the tracker records what was asked for, not what was there.
        EXPECT_EQ(contents.chunks_read,
                  (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                      {5, 0x15B}, {5, 0x200}, {5, 0x300}, {6, 0x15B}}));

        // A cached object is not noted again.
        ASSERT_TRUE(reader.get_object(5));
        // Taking the contents above emptied the tracker, so a UID noted here could come only from
        // the repeated ask.
        EXPECT_TRUE(tracker->take_contents().objects_read.empty());
    }
}

TEST(Reader, MissingObjectsAndChunksAreErrors) {
    auto doc = open_objects(ByteOrder::Little, sample_objects(ByteOrder::Little));
    Reader reader = doc->reader();
    EXPECT_EQ(error_text(reader.get_object(99)), "corrupt database: object 99 has no data");
    EXPECT_EQ(error_text(reader.get_object(99)), "corrupt database: object 99 has no data");
    EXPECT_EQ(error_text(reader.get_chunk(99, 0x15B)), "corrupt database: object 99 has no data");
    // get_chunk answers nullopt for a chunk that is not there, while require_chunk makes it an
    // error. UID 6, which is no chunk run, gets the same message as a run that lacks the id.
    EXPECT_EQ(error_text(reader.require_chunk(5, 0x300)), "corrupt database: object 5 has no chunk 0x300");
    EXPECT_EQ(error_text(reader.require_chunk(6, 0x15B)), "corrupt database: object 6 has no chunk 0x15b");
    EXPECT_EQ(copied(*reader.require_chunk(5, 0x15B)), (std::vector<std::uint8_t>{1, 2, 3}));
}

// A record that fails answers its error at every ask, without a walk.
TEST(Reader, DatabaseErrorsPassUnchangedAndAreKept) {
    fixture::InddSpec spec;
    spec.objects = sample_objects(ByteOrder::Little);
    fixture::BuiltIndd built = fixture::build_indd(spec);
    // Point UID 5's record at the wrong slot.
    const auto& placement = built.layout.segments.front();
    // The patch goes into the first segment. If the builder placed another object there, the test
    // would break the wrong record.
    ASSERT_EQ(placement.uid, 5u);
    built.put_u16_le(placement.records.front().offset + 2, 0x7F);
    fixture::OpenedIndd doc(built.bytes);
    Reader reader = doc.reader();
    // Taken once the document is open. The direct read and the three asks of the reader below must
    // leave the count as it is.
    const std::uint64_t opened = doc.db().record_steps;
    auto direct = read_record(doc.db(), 5);
    ASSERT_FALSE(direct);
    EXPECT_EQ(error_text(reader.get_object(5)), display_error(direct.error()));
    EXPECT_EQ(error_text(reader.get_object(5)), display_error(direct.error()));
    EXPECT_EQ(error_text(reader.get_chunk(5, 0x15B)), display_error(direct.error()));
    EXPECT_EQ(doc.db().record_steps, opened);
    EXPECT_TRUE(reader.get_object(6));
}

// UID 5 does not read (its record points at the wrong slot), UID 7 names
// the bytes of UID 6, which reads; UID 99 has no record.
fixture::BuiltIndd failing_records() {
    fixture::InddSpec spec;
    spec.objects = sample_objects(ByteOrder::Little);
    spec.objects.push_back({7, 0x201, chunk_run(ByteOrder::Little, {{0x15B, ByteVec{4}}}), {}});
    fixture::BuiltIndd built = fixture::build_indd(spec);
    const auto& segments = built.layout.segments;
    built.put_u16_le(segments[0].records.front().offset + 2, 0x7F);
    // Copies two fields of UID 6's entry over those of UID 7. Segments follow the order of
    // spec.objects, so index 1 is UID 6 and index 2 is UID 7.
    for (const std::uint64_t field : {8, 12}) {
        built.put_u32_le(segments[2].entry_offset + field,
                         load_le32(built.bytes, segments[1].entry_offset + field));
    }
    return built;
}

// Each way a read fails, asked again and again between asks of another
// object: the database is asked once, and every answer is its first.
TEST(Reader, AFailedReadIsAskedOfTheDatabaseOnce) {
    const fixture::BuiltIndd built = failing_records();
    fixture::OpenedIndd doc(built.bytes);
    const struct {
        const char* failure;
        std::uint32_t uid;
    } cases[] = {{"no record", 99}, {"a record that does not read", 5}, {"a record naming another's bytes", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        auto direct = lookup_object(doc.db(), c.uid);
        // A failure comes in two shapes: an error from the database, or a successful lookup that
        // holds no object, as for UID 99. The expected text for the second is put together here,
        // since there is no error to display.
        ASSERT_TRUE(!direct || !*direct);
        const std::string text = direct ? "corrupt database: object " + std::to_string(c.uid) + " has no data"
                                        : display_error(direct.error());
        // A new reader for each case starts with nothing stored, so the count of lookups checked
        // below belongs to this case alone.
        Reader reader = doc.reader();
        const std::uint64_t steps = doc.db().record_steps;
        for (int ask = 0; ask < 100; ++ask) {
            EXPECT_EQ(error_text(reader.get_object(c.uid)), text);
            EXPECT_EQ(error_text(reader.get_chunk(c.uid, 0x15B)), text);
            // An ask of another object in between: a reader that remembered just its latest answer
            // would have to go back to the database for c.uid in the next round.
            ASSERT_TRUE(reader.get_object(6));
        }
        // The loop makes 300 asks, three in each of 100 rounds, yet two lookups are counted: one
        // for c.uid and one for UID 6.
        EXPECT_EQ(reader.objects_looked_up(), 2u);
        EXPECT_EQ(doc.db().record_steps, steps);
    }
}

// UIDs without a record, each named once, as a list of absent spreads
// names them: the reader keeps 32 bytes of each at most (a kept message
// alone took as much, and its node of a hash table 80 more), and answers
// them again without asking the database.
TEST(Reader, AFailureNamedOnceKeepsAFewBytes) {
    auto doc = open_objects(ByteOrder::Little, sample_objects(ByteOrder::Little));
    Reader reader = doc->reader();
    // The range starts well above UIDs 5 and 6, the sample objects, so that no UID in it has a
    // record.
    constexpr std::uint32_t kFirst = 0x1000;
    constexpr std::uint32_t kNamed = 100000;
    // Measured after the document and the reader exist, so the difference covers what the failed
    // asks leave behind. The results themselves are gone after each pass of the loop.
    const std::int64_t before = fixture::heap_held();
    for (std::uint32_t uid = kFirst; uid < kFirst + kNamed; ++uid) ASSERT_FALSE(reader.get_object(uid));
    // UID 0 has to be kept and counted like the rest, even if a store of numbers would use 0 to
    // mark a free place. It makes the count 100001.
    ASSERT_FALSE(reader.get_object(0));
    const std::int64_t held = fixture::heap_held() - before;
    ::testing::Test::RecordProperty("bytes_per_failure", std::to_string(static_cast<double>(held) / kNamed));
    EXPECT_LE(held, std::int64_t{32} * kNamed) << "bytes kept for " << kNamed << " failures";
    EXPECT_EQ(reader.objects_looked_up(), kNamed + 1);
    // Steps of 997 sample 101 of the 100000 UIDs. The count of lookups must not move after them,
    // which shows that the messages come from what the reader kept.
    for (std::uint32_t uid = kFirst; uid < kFirst + kNamed; uid += 997) {
        EXPECT_EQ(error_text(reader.get_object(uid)),
                  "corrupt database: object " + std::to_string(uid) + " has no data");
    }
    EXPECT_EQ(error_text(reader.get_object(0)), "corrupt database: object 0 has no data");
    EXPECT_EQ(reader.objects_looked_up(), kNamed + 1);
    EXPECT_TRUE(reader.get_object(5));
}

TEST(Reader, UidLists) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        ByteWriter list(order);
        list.u32(2).u32(0x10).u32(0x11).u32(0xFFFF);  // a value after the list
        ByteWriter header(order);
        header.u32(0xAAAA).u32(0xBBBB).bytes(list.data());
        ByteWriter too_long(order);
        // Claims five UIDs but holds two. The error names the claimed count and offset 4, where
        // the values start after the count.
        too_long.u32(5).u32(1).u32(2);
        auto doc = open_objects(order, {ObjectSpec{7, std::nullopt,
                                                   chunk_run(order, {{1, list.data()},
                                                                     {2, header.data()},
                                                                     {3, ByteVec{0, 0, 0}},
                                                                     {4, too_long.data()},
                                                                     {5, ByteVec(7, 0)},
                                                                     {6, ByteVec(8, 0)}}),
                                                   {}}});
        Reader reader = doc->reader();
        const std::vector<std::uint32_t> expected = {0x10, 0x11};
        EXPECT_EQ(*reader.get_uid_list(7, 1), expected);
        EXPECT_EQ(*reader.get_uid_list_after_header(7, 2), expected);
        // A chunk that is not there reads as an empty list, whereas an object that is not there,
        // UID 8 below, is an error.
        EXPECT_TRUE(reader.get_uid_list(7, 99)->empty());
        EXPECT_TRUE(reader.get_uid_list_after_header(7, 99)->empty());
        EXPECT_EQ(error_text(reader.get_uid_list(7, 3)), data_ends(0));
        EXPECT_EQ(error_text(reader.get_uid_list(7, 4)), "corrupt database: list of 5 at 4 is too long");
        // The header takes 8 bytes, skipped as one piece: with 7 bytes the read fails at 0, not at
        // 4. With exactly 8 the header passes and the count is missing at 8.
        EXPECT_EQ(error_text(reader.get_uid_list_after_header(7, 5)), data_ends(0));
        EXPECT_EQ(error_text(reader.get_uid_list_after_header(7, 6)), data_ends(8));
        EXPECT_EQ(error_text(reader.get_uid_list(8, 1)), "corrupt database: object 8 has no data");
    }
}

TEST(Reader, WarningsKeepTheirOrder) {
    auto doc = open_objects(ByteOrder::Little, {});
    Reader reader = doc->reader();
    const Error overrun = chunk_data_ends(12).error();
    using Warn = std::optional<AttributeList> (*)(Reader&, std::uint32_t, Expected<AttributeList>);
    const std::pair<Warn, std::string> cases[] = {
        {warn_attribute_list_object_style, "object style 812"},
        {warn_attribute_list_object_style_transparency, "object style 812, transparency"},
        {warn_attribute_list_object_style_fitting, "object style 812, frame fitting"},
        {warn_attribute_list_item, "item 812"},
        {warn_attribute_list_page_item_defaults, "page item defaults 812"},
        {warn_attribute_list_page_item_base, "page item attribute base 812"},
        {warn_attribute_list_story_text, "story 812, text formatting"},
        {warn_attribute_list_style, "style 812"},
    };
    std::vector<std::string> expected;
    reader.push_warning("first");
    expected.push_back("first");
    for (const auto& [warn, owner] : cases) {
        // Given an error, the function adds a warning and returns nothing, so the caller can go on
        // without the list.
        EXPECT_FALSE(warn(reader, 812, std::unexpected(overrun)));
        expected.push_back(owner +
                           ": attribute list left out: corrupt database: chunk data ends while "
                           "reading bytes at 12");
    }
    EXPECT_FALSE(warn_attribute_list_text_defaults(reader, std::unexpected(overrun)));
    expected.push_back("text defaults: attribute list left out: " + display_error(overrun));

    // A list that did read is handed back unchanged and adds no warning, which is why expected
    // gets no entry for it.
    const AttributeList list({{0x1B07, AttributeValue{AttributeValue::Unsigned{3}}}});
    auto kept = warn_attribute_list_item(reader, 1, list);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->entries(), list.entries());
    EXPECT_EQ(reader.warnings(), expected);
    // warnings() leaves the list in place and take_warnings() empties it, so the two comparisons
    // work only in this order.
    EXPECT_EQ(reader.take_warnings(), expected);
    EXPECT_TRUE(reader.warnings().empty());
}

// Every object of every document of the corpus loads through the reader and
// its bytes are a chunk run, or a byte stream counted as such.
TEST(ReaderCorpus, EveryObjectLoads) {
    const char* corpus = std::getenv("QUIB_CORPUS");
    if (corpus == nullptr || !std::filesystem::is_directory(corpus)) {
        GTEST_SKIP() << "QUIB_CORPUS does not name a folder";
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        std::string ext = entry.path().extension().string();
        // tolower is undefined for negative values, which a plain char can hold, hence the cast to
        // unsigned char first.
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (entry.is_regular_file() && ext == ".indd") files.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting makes a run stop at the same file each time.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());

    std::uint64_t objects = 0;
    std::uint64_t byte_streams = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.string());
        // The bytes, header and database stay in locals until the end of the loop body, so they
        // outlive the reader built on top of them.
        auto bytes = read_file(path.string());
        ASSERT_TRUE(bytes);
        auto header = parse_container_header(bytes->bytes());
        ASSERT_TRUE(header) << error_text(header);
        auto db = open_database(*header);
        ASSERT_TRUE(db) << error_text(db);
        Reader reader(*db);
        for (std::uint32_t uid : distinct_uids(*db)) {
            auto object = reader.get_object(uid);
            ASSERT_TRUE(object) << "object " << uid << ": " << error_text(object);
            ++objects;
            if (!object_chunks(**object)) ++byte_streams;
        }
    }
    std::cout << "corpus: " << files.size() << " INDD files, " << objects << " objects loaded, "
              << byte_streams << " byte streams\n";
    // Fails if no object was loaded, and also if none of them was a chunk run.
    EXPECT_GT(objects, byte_streams);
}

}  // namespace
}  // namespace quib
