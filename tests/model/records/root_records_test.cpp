// The readers of the root object's small records, the users and the style
// mappings, in both byte orders.
#include <gtest/gtest.h>

#include "expect_error.hpp"
#include "model/document.hpp"
#include "model/styles/style.hpp"
#include "record_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::records;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::data_ends;
using fixture::error_text;
using fixture::kByteOrders;

using fixture::order_name;

// Five counted groups make up a block: the first fills paragraph, the second character, and the
// mappings of the last three are only counted in left_out_count. Each case is read through a bare
// Cursor, without a document, so that the error text and the place where the reader stops can both
// be checked.
TEST(StyleMappingsTest, BlocksAndTheirFaults) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        const MappingSpec body{"Body", "Text", 0};
        const MappingSpec odd{"A", "B", 7};
        struct Case {
            const char* name;
            ByteVec block;
            std::string error;  // empty: the block reads
            std::size_t paragraph = 0;
            std::size_t character = 0;
            std::uint64_t left_out = 0;
        };
        // The count of 2 has 27 bytes behind it, 26 zeros and the 0xEE added in the loop. It is
        // refused as a count, so the message names the count and not a byte position.
        ByteVec too_many = ByteWriter(order).u32(2).zeros(26).take();  // 27 with the byte below
        // Sixteen bytes hold four empty groups. The single 0xEE added later is too short for the
        // fifth count, so the read fails at byte 16.
        ByteVec four_groups = ByteWriter(order).u32(0).u32(0).u32(0).u32(0).take();
        // In the third case the one body gives a paragraph count of 1, and two odd mappings in
        // each of the last three groups give 2 + 2 + 2 = 6 left out.
        const Case cases[] = {
            {"five empty groups", style_mapping_block(order, {}), "", 0, 0, 0},
            {"count beyond the bytes", too_many, "corrupt database: 2 style mappings"},
            {"table and cell groups counted",
             style_mapping_block(order, {{{body}, {}, {odd, odd}, {odd, odd}, {odd, odd}}}),
             "", 1, 0, 6},
            {"character group", style_mapping_block(order, {{{}, {body, odd}, {}, {}, {}}}),
             "", 0, 2, 0},
            {"fifth count missing", four_groups, data_ends(16)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ByteVec data = c.block;
            data.push_back(0xEE);  // a byte after the block stays unread
            Cursor cursor(data, order, 2);
            auto mappings = read_style_mappings(cursor);
            if (!c.error.empty()) {
                EXPECT_EQ(error_text(mappings), c.error);
                continue;
            }
            ASSERT_TRUE(mappings) << error_text(mappings);
            EXPECT_EQ(mappings->paragraph.size(), c.paragraph);
            EXPECT_EQ(mappings->character.size(), c.character);
            EXPECT_EQ(mappings->left_out_count, c.left_out);
            // Exactly the 0xEE is left, so the reader took the whole block and nothing after it.
            EXPECT_EQ(cursor.remaining(), 1u);
        }
        // The sizes above cannot show which name went where, so this block checks the fields
        // themselves.
        ByteVec data = style_mapping_block(order, {{{body}, {odd}, {}, {}, {}}});
        Cursor cursor(data, order, 2);
        auto mappings = read_style_mappings(cursor);
        ASSERT_TRUE(mappings) << error_text(mappings);
        EXPECT_EQ(mappings->paragraph[0], (StyleMapping{"Body", "Text", 0}));
        EXPECT_EQ(mappings->character[0], (StyleMapping{"A", "B", 7}));  // rule kept as read
    }
}

// Unlike in the bare block, a fault here does not fail the call: the mappings come back empty and
// a warning says why. A missing chunk gives the same empty mappings without a warning.
TEST(StyleMappingsTest, DocumentBlockOfThePreferenceObject) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // Each call overwrites warnings with those of its own fresh document, so a check of
        // warnings must come after the read it belongs to and before the next one. Chunk 0x100 is
        // there in every case, so leaving out 0x21D30 tests an object without that chunk, not a
        // missing object.
        const auto read = [&](std::optional<ByteVec> chunk, std::vector<std::string>& warnings) {
            std::vector<fixture::Chunk> chunks = {{0x100, ByteVec{0}}};
            if (chunk) chunks.push_back({0x21D30, *chunk});
            auto doc = fixture::open_root(order, {}, {fixture::object_of(order, 20, 0x2202, chunks)});
            Reader reader = doc->reader();
            StyleMappings mappings = read_document_style_mappings(reader);
            warnings = reader.warnings();
            return mappings;
        };
        std::vector<std::string> warnings;
        StyleMappings good =
            read(style_mapping_block(order, {{{{"P", "Q", 1}}, {}, {}, {}, {}}}), warnings);
        EXPECT_EQ(good.paragraph, (std::vector<StyleMapping>{{"P", "Q", 1}}));
        EXPECT_TRUE(warnings.empty());
        EXPECT_EQ(read(std::nullopt, warnings), StyleMappings{});
        EXPECT_TRUE(warnings.empty());
        // The last four bytes are the count of the empty fifth group. Without them the read fails
        // at the cut end, and the P to Q mapping that stands whole before it is dropped too: no
        // half-read block is kept.
        ByteVec cut = style_mapping_block(order, {{{{"P", "Q", 1}}, {}, {}, {}, {}}});
        cut.resize(cut.size() - 4);
        EXPECT_EQ(read(cut, warnings), StyleMappings{});
        EXPECT_EQ(warnings, std::vector<std::string>{"document style mappings left out: " +
                                                     data_ends(cut.size())});
    }
}

// A record yields its second number as first_code and its fifth as second_code: {9, 0x20, 3, 4,
// 0x102} gives 0x20 and 0x102. A list that cannot be read to its full count gives none, not the
// last whole record.
TEST(VersionRecordTest, LastRecordWinsAndEveryFaultGivesNone) {
    const VersionRecordSpec first{{1, 0x10, 3, 4, 0x101}, ""};
    const VersionRecordSpec second{{9, 0x20, 3, 4, 0x102}, ""};
    const VersionRecordSpec v16{{0, 1, 0, 0, 2}, "16.0"};
    const VersionRecordSpec v17{{0, 3, 0, 0, 4}, "17.0.1"};
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        struct Case {
            const char* name;
            ByteVec chunk;
            std::optional<VersionRecord> expected;
        };
        // A record with an empty text takes 25 bytes, so a count of 2 needs 4 + 2 * 25 = 54. The
        // zeros bring 29 bytes to 49, five short, and the result is none although the first record
        // is whole.
        ByteVec count_beyond = version_records(order, 2, {first});  // 29 bytes
        count_beyond.resize(49, 0);
        ByteVec cut = version_records(order, 1, {first});
        cut.pop_back();
        // The texts case has records of unequal length, so the second is found only by stepping
        // over the first one's text.
        const Case cases[] = {
            {"two in 54 bytes", version_records(order, 2, {first, second}),
             VersionRecord{0x20, 0x102, ""}},
            {"count 2 in 49 bytes", count_beyond, std::nullopt},
            {"count 0", version_records(order, 0, {}), std::nullopt},
            {"record cut short", cut, std::nullopt},
            {"short count", ByteVec{1, 0}, std::nullopt},
            {"texts", version_records(order, 2, {v16, v17}), VersionRecord{3, 4, "17.0.1"}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto doc = fixture::open_root(order, {{0x1D8, c.chunk}});
            Reader reader = doc->reader();
            const std::optional<VersionRecord> record = read_last_version_record(reader);
            ASSERT_EQ(record.has_value(), c.expected.has_value());
            if (record) {
                EXPECT_EQ(record->first_code, c.expected->first_code);
                EXPECT_EQ(record->second_code, c.expected->second_code);
                EXPECT_EQ(record->text, c.expected->text);
            }
            // Faults in this chunk are silent: an empty result is the whole report.
            EXPECT_TRUE(reader.warnings().empty());
        }
        auto none = fixture::open_root(order, {});
        Reader reader = none->reader();
        EXPECT_FALSE(read_last_version_record(reader));
    }
}

// The second number of a pair becomes the key and the first its value, so {7, 100} is found under
// 100. When {9, 100} follows, it replaces the earlier value and leaves 100 mapped to 9.
TEST(LinkSourceIdsTest, PairsCountsAndShortChunks) {
    using Map = std::map<std::uint32_t, std::uint32_t>;
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        struct Case {
            const char* name;
            ByteVec chunk;
            std::optional<Map> expected;  // none: the error below
            std::string error;
        };
        ByteVec count_5_no_pair = link_source_pairs(order, 5, {});
        // A count larger than the data is no error here: 9 with two whole pairs reads two, and 5
        // with none gives an empty map. Only a chunk too short for what stands before the pairs
        // fails: of 6 bytes, two are left for the read at byte 4.
        const Case cases[] = {
            {"count beyond the pairs", count_5_no_pair, Map{}, ""},
            {"one pair", link_source_pairs(order, 1, {{7, 100}}), Map{{100, 7}}, ""},
            {"later key wins", link_source_pairs(order, 2, {{7, 100}, {9, 100}}),
             Map{{100, 9}}, ""},
            {"count cut to whole pairs", link_source_pairs(order, 9, {{1, 2}, {3, 4}}),
             Map{{2, 1}, {4, 3}}, ""},
            {"6 bytes", ByteVec(6, 0), std::nullopt, data_ends(4)},
            {"3 bytes", ByteVec(3, 0), std::nullopt, data_ends(0)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto doc = fixture::open_root(order, {{0x21D06, c.chunk}});
            Reader reader = doc->reader();
            auto ids = read_link_source_ids(reader);
            if (!c.expected) {
                EXPECT_EQ(error_text(ids), c.error);
                continue;
            }
            ASSERT_TRUE(ids) << error_text(ids);
            EXPECT_EQ(*ids, *c.expected);
        }
    }
}

// Two readers go over the same chunk. read_document_users fails as a whole on a fault, while
// scan_document_user_records returns a plain result and can still yield a script number from a
// damaged list.
TEST(DocumentUsersTest, UsersAndTheScriptByte) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        const bool little = order == ByteOrder::Little;
        struct Case {
            const char* name;
            ByteVec chunk;
            std::optional<std::vector<DocumentUser>> users;  // none: the list fails
            std::string error;                               // checked when not empty
            UserScript script;                               // little-endian documents only
        };
        // Both chunks have 16 bytes after the count. That is too little for 3 users, and the error
        // names the count, but 2 users pass that check and fail only when the records are read.
        ByteVec three_in_20 = ByteWriter(order).u32(3).zeros(16).take();
        ByteVec two_in_20 = ByteWriter(order).u32(2).zeros(16).take();
        // The 9 of the second record stands before the bytes cut off, so the scan still returns
        // it, with flag false.
        ByteVec name_cut = user_records(order, 2, {{0, "Ann", 4}, {0, "Bo", 9}});
        name_cut.resize(name_cut.size() - 6);  // the second name's text and tail
        const Case cases[] = {
            {"two users", user_records(order, 2, {{0, "Ann", 4}, {2, "", 7}}),
             std::vector<DocumentUser>{{0, "Ann"}, {2, ""}}, "", {true, 7}},
            {"count beyond the chunk", three_in_20, std::nullopt,
             "corrupt database: 3 document users", {false, 0}},
            {"count accepted, records short", two_in_20, std::nullopt, "", {false, 0}},
            {"last name cut", name_cut, std::nullopt, "", {false, 9}},
            {"no users", user_records(order, 0, {}), std::vector<DocumentUser>{}, "",
             {false, 0}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto doc = fixture::open_root(order, {{0xA443, c.chunk}});
            Reader reader = doc->reader();
            auto users = read_document_users(reader);
            // An empty list is a success and takes this branch; only nullopt expects a failure.
            if (c.users) {
                ASSERT_TRUE(users) << error_text(users);
                EXPECT_EQ(*users, *c.users);
            } else {
                EXPECT_FALSE(users);
                if (!c.error.empty()) {
                    EXPECT_EQ(error_text(users), c.error);
                }
            }
            const UserScript script = scan_document_user_records(reader);
            // A big-endian document must give a default UserScript whatever its records hold.
            const UserScript expected = little ? c.script : UserScript{};
            EXPECT_EQ(script.flag, expected.flag);
            EXPECT_EQ(script.script, expected.script);
        }
    }
}

}  // namespace
}  // namespace quib
