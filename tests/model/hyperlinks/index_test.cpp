// The index with its topic levels and the index sort options.
#include <gtest/gtest.h>

#include "expect_error.hpp"
#include "hyperlink_fixtures.hpp"
#include "model/hyperlinks/hyperlinks.hpp"
#include "model/reader.hpp"
#include "model/resources.hpp"
#include "record_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::hyperlinks;
using fixture::ByteVec;
using fixture::Chunk;
using fixture::data_ends;
using fixture::error_text;

// Checks the decoding of index topics from a single chunk, of a whole document's index with its
// sections, and of the index sort options. Fixture writers build the bytes, the readers decode
// them, and the topic tree is flattened to a short text that a table row can state. A broken topic
// chunk is an error when decoded alone but a warning on the Reader when the whole index is read,
// so the document cases compare warnings as well as results.
constexpr ByteOrder kLittle = ByteOrder::Little;

// Serialises the chunks in the given byte order, so an object for a big-endian document needs the
// order here as well as in open_objects.
fixture::ObjectSpec object(std::uint32_t uid, std::uint32_t class_id, std::vector<Chunk> chunks,
                           ByteOrder order = kLittle) {
    return {uid, class_id, fixture::chunk_run(order, chunks), {}};
}

Expected<IndexSectionTopics> decode(const ByteVec& chunk) {
    Cursor c(chunk, kLittle, 2);
    return read_index_topics(c);
}

// The tree as text: each topic's name, its subtopics in brackets.
std::string shape(const std::vector<IndexTopic>& topics) {
    // Each recursion starts with its own empty string, so the first topic of a level gets no
    // leading space: levels 1, 2, 2, 1, 2 give t0[t1 t2] t3[t4].
    std::string out;
    for (const IndexTopic& topic : topics) {
        if (!out.empty()) out += ' ';
        out += topic.name;
        if (!topic.topics.empty()) out.append("[").append(shape(topic.topics)).append("]");
    }
    return out;
}

TEST(IndexTopicsTest, LevelsCountsAndEnd) {
    // Names each topic after its place in the list, so the flattened tree shows which record ended
    // up under which parent.
    const auto levels = [](std::vector<std::uint16_t> list) {
        std::vector<TopicSpec> topics;
        for (std::size_t i = 0; i < list.size(); ++i) {
            topics.push_back({list[i], std::string("t").append(std::to_string(i)), "", {}});
        }
        return topics;
    };
    TopicSpec many{1, "m", "", {1, 2}};
    many.reference_count = 1000;
    TopicSpec crossed{1, "c", "", {}};
    crossed.cross_references = 1000;
    const ByteVec crossed_chunk = index_topics(kLittle, 1, {crossed});
    // Cutting 4004 bytes removes all that the count of 1000 announces, so the count itself is
    // refused. The later row cuts a single byte: 4003 bytes remain, the count passes, and the
    // error names the offset where the failing read starts.
    ByteVec short_cross = crossed_chunk;
    short_cross.resize(short_cross.size() - 4000 - 4);
    struct Case {
        const char* name;
        ByteVec chunk;
        std::string error;  // empty: read
        std::string shape{};
    };
    // The second argument of index_topics is the expected number of top topics and the last one
    // adds trailing bytes; a different count or a spare byte fails. A level may rise by at most
    // one from record to record but may fall several at once, as in 1, 2, 3, 3, 1. In the last row
    // nine bytes run out in the read that starts at offset 6.
    const Case cases[] = {
        {"1,2,2,1,2", index_topics(kLittle, 2, levels({1, 2, 2, 1, 2})), "",
         "t0[t1 t2] t3[t4]"},
        {"deeper then back to 1", index_topics(kLittle, 2, levels({1, 2, 3, 3, 1})), "",
         "t0[t1[t2 t3]] t4"},
        {"level 3 after 1", index_topics(kLittle, 1, levels({1, 3})), "corrupt database: index topic of level 3"},
        {"level 0", index_topics(kLittle, 1, levels({0})), "corrupt database: index topic of level 0"},
        {"one byte left", index_topics(kLittle, 1, levels({1}), 1),
         "corrupt database: 1 top topics, 1 expected, 1 bytes left"},
        {"expected count differs", index_topics(kLittle, 3, levels({1, 1})),
         "corrupt database: 2 top topics, 3 expected, 0 bytes left"},
        {"1000 page references", index_topics(kLittle, 1, {many}, 100),
         "corrupt database: 1000 page references"},
        {"1000 cross references", short_cross, "corrupt database: 1000 cross references"},
        {"cross references then too few bytes", ByteVec(crossed_chunk.begin(), crossed_chunk.end() - 1),
         data_ends(crossed_chunk.size() - 4000 - 4)},
        {"header cut", ByteVec(9, 0), data_ends(6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto topics = decode(c.chunk);
        if (!c.error.empty()) {
            EXPECT_EQ(error_text(topics), c.error);
            continue;
        }
        ASSERT_TRUE(topics) << error_text(topics);
        EXPECT_EQ(shape(topics->topics), c.shape);
        EXPECT_FALSE(topics->nested_too_deep);
    }
}

TEST(IndexTopicsTest, TopicFieldsAndDepthLimit) {
    auto read = decode(index_topics(kLittle, 1, {{1, "Äpfel", "apfel", {7, 8}}}));
    ASSERT_TRUE(read) << error_text(read);
    ASSERT_EQ(read->topics.size(), 1u);
    EXPECT_EQ(read->topics[0].name, "Äpfel");
    EXPECT_EQ(read->topics[0].sort_order, "apfel");
    EXPECT_EQ(read->topics[0].page_references, (std::vector<std::uint32_t>{7, 8}));

    // 102 levels, then back to level 2: the records past 100 are read and dropped.
    std::vector<TopicSpec> deep;
    // Each record's page reference equals its level, so the reference identifies the deepest topic
    // kept.
    for (std::uint16_t level = 1; level <= 102; ++level) {
        deep.push_back({level, std::string("L").append(std::to_string(level)), "", {level}});
    }
    // Level 2 has to find its parent L1 again although the two records just before it were
    // dropped.
    deep.push_back({2, "after", "", {500}});
    auto topics = decode(index_topics(kLittle, 1, deep));
    ASSERT_TRUE(topics) << error_text(topics);
    EXPECT_TRUE(topics->nested_too_deep);
    std::size_t depth = 0;
    const IndexTopic* topic = &topics->topics.at(0);
    // Follows the first child down from L1. The loop counts the topics that have children, L1 to
    // L99, and stops on the childless L100, so depth ends at 99 and depth + 1 is the limit.
    while (!topic->topics.empty()) {
        ++depth;
        EXPECT_EQ(topic->name, std::string("L").append(std::to_string(depth)));
        topic = &topic->topics.front();
    }
    EXPECT_EQ(depth + 1, kMaxIndexTopicLevel);
    EXPECT_EQ(topic->page_references, (std::vector<std::uint32_t>{100}));
    ASSERT_EQ(topics->topics[0].topics.size(), 2u);
    EXPECT_EQ(topics->topics[0].topics[1].name, "after");

    // The true depth still rules the level check.
    deep.back() = {104, "jump", "", {}};
    // The record before is level 102, so 103 would be allowed and 104 skips a level. Comparing
    // with the kept depth of 100 would wrongly refuse 103 too.
    EXPECT_EQ(error_text(decode(index_topics(kLittle, 1, deep))),
              "corrupt database: index topic of level 104");
}

TEST(IndexTest, SectionsAndWarnings) {
    const auto section = [](std::uint32_t uid, std::string_view name) {
        return object(uid, 0x13005, {{0x13007, index_topics(kLittle, 1, {{1, std::string(name), "", {uid}}})}});
    };
    struct Case {
        const char* name;
        ByteOrder order = kLittle;
        std::vector<fixture::ObjectSpec> objects;
        std::string shape;
        std::vector<std::string> warnings{};
        bool present = true;
    };
    // Of these five, 0x22 has another class, 0x23 has no topic chunk and 0x99 has no object; the
    // first row expects them to be passed over without a warning. A section whose chunk cannot be
    // decoded is reported, with its uid in decimal: 0x24 is 36.
    const ByteVec list = index_sections(kLittle, {0x21, 0x22, 0x23, 0x24, 0x99});
    // Three index objects still give one warning. An index object without a section list counts as
    // an index with no topics, while a big-endian document reports no index and no warning.
    const Case cases[] = {
        {"sections in list order, others skipped", kLittle,
         {object(0x20, 0x13004, {{0x13005, list}}), section(0x21, "a"),
          object(0x22, 0x13006, {{0x13007, index_topics(kLittle, 1, {{1, "x", "", {}}})}}),
          object(0x23, 0x13005, {}), section(0x24, "b")},
         "a b"},
        {"a bad section is left out", kLittle,
         {object(0x20, 0x13004, {{0x13005, list}}), section(0x21, "a"),
          object(0x24, 0x13005, {{0x13007, index_topics(kLittle, 2, {{1, "b", "", {}}})}})},
         "a",
         {"index section 36 left out: corrupt database: 1 top topics, 2 expected, 0 bytes left"}},
        {"two indexes", kLittle,
         {object(0x20, 0x13004, {{0x13005, index_sections(kLittle, {0x21})}}), section(0x21, "a"),
          object(0x30, 0x13004, {{0x13005, index_sections(kLittle, {0x24})}}),
          object(0x31, 0x13004, {}), section(0x24, "b")},
         "a",
         {"more than one index; only the first is written"}},
        {"no section list", kLittle, {object(0x20, 0x13004, {})}, ""},
        {"big-endian documents have none", ByteOrder::Big,
         {object(0x20, 0x13004, {{0x13005, index_sections(ByteOrder::Big, {0x21})}}, ByteOrder::Big),
          object(0x21, 0x13005, {{0x13007, index_topics(ByteOrder::Big, 1, {{1, "a", "", {}}})}},
                 ByteOrder::Big)},
         "", {}, false},
        {"no index object", kLittle, {section(0x21, "a")}, "", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto indd = fixture::open_objects(c.order, c.objects);
        Reader reader = indd->reader();
        auto index = read_index(reader);
        ASSERT_TRUE(index) << error_text(index);
        ASSERT_EQ(index->has_value(), c.present);
        EXPECT_EQ(reader.warnings(), c.warnings);
        if (!c.present) continue;
        EXPECT_EQ((*index)->uid, 0x20u);
        EXPECT_EQ(shape((*index)->topics), c.shape);
    }

    // Damage to the section list fails the whole read, unlike damage inside one section. The five
    // bytes run out in the read that starts at offset 4.
    auto cut = fixture::open_objects(kLittle, {object(0x20, 0x13004, {{0x13005, ByteVec{0, 0, 2, 0, 1}}})});
    Reader reader = cut->reader();
    EXPECT_EQ(error_text(read_index(reader)), data_ends(4));
}

TEST(IndexTest, TooDeepSectionWarnsOnce) {
    std::vector<TopicSpec> deep;
    // Levels 101 to 103 and the later return to 102 are four records past the limit, yet the
    // section gives a single warning, naming 0x21 as 33.
    for (std::uint16_t level = 1; level <= 103; ++level) deep.push_back({level, "d", "", {}});
    deep.push_back({102, "again", "", {}});
    auto indd = fixture::open_objects(
        kLittle, {object(0x20, 0x13004, {{0x13005, index_sections(kLittle, {0x21})}}),
                  object(0x21, 0x13005, {{0x13007, index_topics(kLittle, 1, deep)}})});
    Reader reader = indd->reader();
    auto index = read_index(reader);
    ASSERT_TRUE(index) << error_text(index);
    ASSERT_TRUE(index->has_value());
    EXPECT_EQ(reader.warnings(),
              (std::vector<std::string>{"index section 33: topics nested more than 100 deep left out"}));
}

TEST(IndexSortOptionsTest, GroupsHeadersAndFailures) {
    // A group gives its name, whether it is included, the zero-based index of the selected header
    // type, and the header types. IDX_Basic selects 1 and gets BasicLatin; IDX_Czech selects 2,
    // one past its last entry, and Empty has nothing to select, so neither has a header type.
    const std::vector<SortGroupSpec> groups = {
        {"IDX_Basic", true, 1, {{"A", 0}, {"BasicLatin", 2}}},
        {"IDX_Czech", false, 2, {{"X", 0}, {"Y", 1}}},
        {"Empty", true, 0, {}},
    };
    struct Case {
        const char* name;
        ByteOrder order = kLittle;
        std::vector<fixture::ObjectSpec> objects;
        std::size_t groups = 0;
        std::vector<std::string> warnings{};
    };
    const auto prefs = [](ByteVec chunk) { return object(0x30, 0x2202, {{0x1307E, std::move(chunk)}}); };
    const ByteVec good = index_sort_record(kLittle, groups);
    // The options are kept or dropped as a whole: a cut in the last group also loses the two
    // before it. The right chunk in an object of class 0x2203 is ignored, and a document without
    // usable preferences gives an empty list with no warning.
    const Case cases[] = {
        {"three groups", kLittle, {prefs(good)}, 3},
        {"one byte left", kLittle, {prefs(index_sort_record(kLittle, groups, 1))}, 0,
         {"index sort options left out: corrupt database: 1 bytes left"}},
        {"cut in the last group", kLittle, {prefs(ByteVec(good.begin(), good.end() - 1))}, 0,
         {"index sort options left out: " + data_ends(good.size() - 4)}},
        {"no preference object", kLittle, {object(0x30, 0x2203, {{0x1307E, good}})}, 0},
        {"no chunk", kLittle, {object(0x30, 0x2202, {})}, 0},
        {"big-endian", ByteOrder::Big,
         {object(0x30, 0x2202, {{0x1307E, index_sort_record(ByteOrder::Big, groups)}}, ByteOrder::Big)},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto indd = fixture::open_objects(c.order, c.objects);
        Reader reader = indd->reader();
        const std::vector<IndexSortOption> options = read_index_sort_options(reader);
        EXPECT_EQ(reader.warnings(), c.warnings);
        ASSERT_EQ(options.size(), c.groups);
        if (c.groups == 0) continue;
        EXPECT_EQ(options[0].name, "IDX_Basic");
        EXPECT_TRUE(options[0].include);
        EXPECT_EQ(options[0].header_type, "BasicLatin");
        EXPECT_EQ(options[1].name, "IDX_Czech");
        EXPECT_FALSE(options[1].include);
        EXPECT_EQ(options[1].header_type, std::nullopt);  // selected 2 of two entries
        EXPECT_EQ(options[2].name, "Empty");
        EXPECT_EQ(options[2].header_type, std::nullopt);
    }
}

}  // namespace
}  // namespace quib
