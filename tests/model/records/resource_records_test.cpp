// Composition tables, text variables, numbering lists, articles and named
// grids, in both byte orders.
#include <gtest/gtest.h>

#include "expect_error.hpp"
#include "model/records/cjk.hpp"
#include "model/resources.hpp"
#include "record_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::records;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::Chunk;
using fixture::data_ends;
using fixture::error_text;
using fixture::kByteOrders;

using fixture::order_name;

// Builds an Object directly from chunk bytes, without a database or Reader, for the functions that
// take a loaded object. The constructor gets just the order and the bytes, so class and UID are
// filled in afterwards.
Object loaded(ByteOrder order, std::uint32_t uid, std::uint32_t class_id,
              const std::vector<Chunk>& chunks) {
    Object object(order, fixture::chunk_run(order, chunks));
    object.class_id = class_id;
    object.uid = uid;
    return object;
}

TEST(CjkTableTest, MojikumiSettingsLengthAndFlags) {
    const AkiSpec aki{1, 2, 0.5, 0.25, 1, 3, 1, 0};
    // Differs from aki in one flag, so the case that uses it can fail for no other reason.
    AkiSpec bad_flag = aki;
    bad_flag.side_after = 2;
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        struct Case {
            const char* name;
            ByteVec chunk;
            std::string error;  // empty: read
            std::size_t entries = 0;
        };
        // Claims 4294967295 entries and holds none. The length has to be compared with the count
        // before room is made for entries, or this input would ask for well over 100 GB.
        ByteVec huge = mojikumi_settings(order, 0xFFFFFFFFu, {}, 0);
        // The settings take 22 bytes plus 34 for each entry, so one entry makes 56 and two would
        // need 90. The 10-byte case ends inside the count, which starts at 8. The flag case has
        // the right length for two entries and gets past the length check, so it fails on the flag
        // itself.
        const Case cases[] = {
            {"22 bytes", mojikumi_settings(order, 0, {}, 5), "", 0},
            {"one entry in 56 bytes", mojikumi_settings(order, 1, {aki}, 5), "", 1},
            {"two entries claimed in 56 bytes", mojikumi_settings(order, 2, {aki}, 5),
             "corrupt database: mojikumi settings of 56 bytes for 2 entries"},
            {"count near 2^32", huge,
             "corrupt database: mojikumi settings of 22 bytes for 4294967295 entries"},
            {"shorter than the count", ByteVec(10, 0), data_ends(8)},
            {"flag 2 in the second entry", mojikumi_settings(order, 2, {aki, bad_flag}, 5),
             "corrupt database: mojikumi flag 2 is not 0 or 1"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto settings = read_mojikumi_settings(order, 2, c.chunk);
            if (!c.error.empty()) {
                EXPECT_EQ(error_text(settings), c.error);
                continue;
            }
            ASSERT_TRUE(settings) << error_text(settings);
            EXPECT_EQ(settings->based_on_set, 5);
            ASSERT_EQ(settings->entries.size(), c.entries);
            if (c.entries == 1) {
                // The last two numbers of aki, 1 and 0, come back as true and false; any other
                // number is the flag error above.
                EXPECT_EQ(settings->entries[0], (MojikumiAkiEntry{1, 2, 0.5, 0.25, 1, 3, true, false}));
            }
        }
    }
}

TEST(CjkTableTest, TablesByClass) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        const Chunk name{0x100B, fixture::flagged(order, "Hard", true)};
        const Chunk settings{0x420A, mojikumi_settings(order, 0, {}, 2)};
        // Five sets, with an empty one in the middle that must keep its place, and a character of
        // more than one byte in UTF-8.
        const Chunk chars{0x4214, kinsoku_characters(order, {"a", "bc", "", "d", "\u3001"})};
        struct Case {
            const char* name;
            std::uint32_t class_id;
            std::vector<Chunk> chunks;
            std::string error;  // empty: read
            // These defaults describe a named table with nothing else in it. Error cases leave
            // them as they are, since the loop moves on before it looks at them.
            bool present = true;
            bool mojikumi = false;
            bool has_settings = false;
            bool has_kinsoku = false;
        };
        // The class decides which chunks count, not their presence. 0x4203 needs its settings,
        // while 0x4206 is a mojikumi table too but ignores them. 0x4204 may lack its character
        // sets, but sets that are cut short are an error. 0x42B5 takes the name alone, even with
        // both other chunks there. Without a name there is no table, and that is not an error.
        const Case cases[] = {
            {"mojikumi", 0x4203, {name, settings}, "", true, true, true, false},
            {"mojikumi without settings", 0x4203, {name}, "corrupt database: mojikumi table without settings"},
            {"mojikumi by class alone", 0x4206, {name, settings}, "", true, true, false, false},
            {"kinsoku", 0x4204, {name, chars}, "", true, false, false, true},
            {"kinsoku without sets", 0x4204, {name}, "", true, false, false, false},
            {"kinsoku sets cut", 0x4204, {name, {0x4214, ByteWriter(order).u16(4).take()}},
             data_ends(2)},
            {"name only", 0x42B5, {name, settings, chars}, "", true, false, false, false},
            {"no name", 0x4203, {settings}, "", false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const Object object = loaded(order, 0x50, c.class_id, c.chunks);
            auto table = read_mojikumi_table(0x50, c.class_id, object);
            if (!c.error.empty()) {
                EXPECT_EQ(error_text(table), c.error);
                continue;
            }
            ASSERT_TRUE(table) << error_text(table);
            // Reading has three outcomes: an error, no table, or a table. The outer layer was
            // checked above; this is the inner one.
            ASSERT_EQ(table->has_value(), c.present);
            if (!c.present) continue;
            const CjkTable& t = **table;
            EXPECT_EQ(t.uid, 0x50u);
            EXPECT_EQ(t.name, "Hard");
            EXPECT_TRUE(t.builtin);
            EXPECT_EQ(t.is_mojikumi, c.mojikumi);
            EXPECT_EQ(t.settings.has_value(), c.has_settings);
            EXPECT_EQ(t.kinsoku.has_value(), c.has_kinsoku);
            if (t.kinsoku) {
                EXPECT_EQ(*t.kinsoku, (KinsokuCharacters{"a", "bc", "", "d", "\u3001"}));
            }
        }
    }
}

TEST(TextVariableTest, SettingsAndTheTailByKind) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // Writes the 20-byte tail of five 32-bit words. The first three parameters are named after
        // the byte offsets of their words; the last two words stay 0.
        const auto tail = [&](std::uint32_t word0, std::uint32_t word4, std::uint32_t word8 = 0) {
            return ByteWriter(order).u32(word0).u32(word4).u32(word8).u32(0).u32(0).take();
        };
        ByteVec settings = text_variable_settings(order, 0x4C15, 0, 1, "Chapter ", "");
        // One byte too many after otherwise good settings. They must use up the rest of the chunk
        // exactly, so this reads as a variable without settings, not as an error.
        ByteVec settings_and_more = settings;
        settings_and_more.push_back(0);
        // Every 20-byte tail also reads as settings with two empty texts.
        struct Case {
            const char* name;
            std::uint32_t kind;
            std::string format;
            ByteVec rest;
            bool has_settings;
            bool defaults;
            std::optional<std::uint32_t> style;
        };
        // What counts as default settings depends on the kind. For dates the first word is 0 or,
        // for 0xCAAC, 0xCAB3; a 5 is not a default. For 0xCAA3 a zero tail is the default just
        // when the format is empty. For 0xCAAA the word at 4 is the applied style, with 0 meaning
        // none: style 0x77 keeps the default, but a 1 in the word at 8 ends it, while the style is
        // still read. For 0xCAC0 the default has 0x8C64 in its first word.
        const Case cases[] = {
            {"nothing after the kind", 0xCAA1, "", {}, false, false, std::nullopt},
            {"date, zero tail", 0xCAA1, "MM/dd/yy", tail(0, 0), true, true, std::nullopt},
            {"date, default format code", 0xCAAC, "x", tail(0xCAB3, 0), true, true, std::nullopt},
            {"date, other code", 0xCAAB, "x", tail(5, 0), true, false, std::nullopt},
            {"custom, zero tail, format", 0xCAA3, "text", tail(0, 0), true, false, std::nullopt},
            {"custom, zero tail, no format", 0xCAA3, "", tail(0, 0), true, true, std::nullopt},
            {"match style without a style", 0xCAAA, "", tail(0, 0), true, true, std::nullopt},
            {"match style with a style", 0xCAAA, "", tail(0, 0x77), true, true, 0x77u},
            {"match style, other bytes", 0xCAAA, "", tail(0, 0x77, 1), true, false, 0x77u},
            {"caption", 0xCAC0, "", tail(0x8C64, 0), true, true, std::nullopt},
            {"chapter settings", 0xCAA9, "", settings, true, false, std::nullopt},
            {"settings and one more byte", 0xCAA9, "", settings_and_more, false, false,
             std::nullopt},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const Object object = loaded(
                order, 9, 0xCAB4, {{0x28BD, text_variable(order, "Var", c.format, c.kind, c.rest)}});
            auto variable = read_text_variable_settings(9, object);
            ASSERT_TRUE(variable) << error_text(variable);
            ASSERT_TRUE(*variable);
            const TextVariable& v = **variable;
            EXPECT_EQ(v.uid, 9u);
            EXPECT_EQ(v.name, "Var");
            EXPECT_EQ(v.format, c.format);
            EXPECT_EQ(v.variable_type, c.kind);
            EXPECT_EQ(v.settings.has_value(), c.has_settings);
            EXPECT_EQ(v.default_settings, c.defaults);
            EXPECT_EQ(v.applied_style, c.style);
        }
        // The loop checks only that settings are there; this compares their contents. The result
        // lists the two texts first, while the builder takes the numbers first.
        const Object chapter = loaded(order, 9, 0xCAB4, {{0x28BD, text_variable(order, "C", "", 0xCAA9, settings)}});
        auto read = read_text_variable_settings(9, chapter);
        ASSERT_TRUE(read && *read && (*read)->settings);
        EXPECT_EQ(*(*read)->settings, (TextVariableSettings{"Chapter ", "", 0x4C15, 0, 1}));

        // Holds one 32-bit number and nothing after it, so the next field fails at 4.
        const Object short_name = loaded(order, 9, 0xCAB4, {{0x28BD, ByteWriter(order).u32(3).take()}});
        EXPECT_EQ(error_text(read_text_variable_settings(9, short_name)), data_ends(4));
        // Without chunk 0x28BD the read succeeds and holds no variable.
        const Object none = loaded(order, 9, 0xCAB4, {{0x100, ByteVec{0}}});
        auto absent = read_text_variable_settings(9, none);
        ASSERT_TRUE(absent);
        EXPECT_FALSE(*absent);
    }
}

TEST(NumberingListTest, ListsOfThePreferenceObject) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        const auto list_chunk = [&](std::string_view name, bool builtin, ByteVec flags) {
            return fixture::join({fixture::flagged(order, name, builtin), flags});
        };
        // The first UID stands before the count, and the count covers just those after it: 31 with
        // five more is written as 31, 5 and the five UIDs.
        const auto uids = [&](std::uint32_t first, std::vector<std::uint32_t> more) {
            ByteWriter w(order);
            w.u32(first).u16(static_cast<std::uint16_t>(more.size()));
            for (std::uint32_t uid : more) w.u32(uid);
            return w.take();
        };
        // Opens the same objects each time and changes only the list of UIDs in object 20. The
        // warnings are copied out because the reader ends with this call, and they replace those
        // of the call before.
        const auto read = [&](ByteVec list_uids, std::vector<std::string>& warnings) {
            auto doc = fixture::open_root(
                order, {},
                {fixture::object_of(order, 20, 0x2202, {{0x1A49B, list_uids}}),
                 fixture::object_of(order, 30, 0x1A483, {{0x1A49A, list_chunk("[Default]", true, {1, 0, 2})}}),
                 fixture::object_of(order, 31, 0x1A483, {{0x1A49A, list_chunk("Steps", false, {2, 1, 1})}}),
                 fixture::object_of(order, 32, 0x1A483, {{0x1A49A, list_chunk("Cut", false, {1, 1})}}),
                 fixture::object_of(order, 33, 0x1A483, {}),
                 fixture::object_of(order, 34, 0x1F05, {{0x1A49A, list_chunk("Colour", false, {1, 1, 1})}})});
            Reader reader = doc->reader();
            auto lists = read_numbering_lists(reader);
            warnings = reader.warnings();
            return lists;
        };
        std::vector<std::string> warnings;
        auto one = read(uids(30, {}), warnings);
        ASSERT_TRUE(one) << error_text(one);
        ASSERT_EQ(one->size(), 1u);
        // The builtin flag puts $ID/ before the name. The tables and articles in this document
        // keep a flagged name as it is.
        EXPECT_EQ((*one)[0].name, "$ID/[Default]");
        EXPECT_TRUE((*one)[0].continue_across_stories);
        EXPECT_FALSE((*one)[0].continue_across_documents);  // 2 is not 1

        auto many = read(uids(31, {32, 33, 34, 99, 30}), warnings);
        ASSERT_TRUE(many) << error_text(many);
        // Of six UIDs two remain, in the order of the list and not of their numbers. 32 has one
        // flag byte too few and leaves a warning. 33 has no chunk, 34 is of another class and 99
        // has no record; these three are passed over without a warning.
        ASSERT_EQ(many->size(), 2u);
        EXPECT_EQ((*many)[0].name, "Steps");
        EXPECT_EQ((*many)[0].uid, 31u);
        EXPECT_FALSE((*many)[0].continue_across_stories);
        EXPECT_TRUE((*many)[0].continue_across_documents);
        EXPECT_EQ((*many)[1].uid, 30u);
        // The flags are read as one block, so the error is at the end of the name, where they
        // start, and not after the two bytes that are there.
        const std::size_t cut_at = fixture::flagged(order, "Cut").size() + 2;
        EXPECT_EQ(warnings, std::vector<std::string>{"numbering list 32 left out: " + data_ends(cut_at - 2)});

        // The count says two more but one follows, so the second is missing at 4 + 2 + 4 = 10.
        // Damage in the UID list fails the whole read, unlike damage in a single numbering list.
        EXPECT_EQ(error_text(read(ByteWriter(order).u32(30).u16(2).u32(31).take(), warnings)),
                  data_ends(10));
    }
}

TEST(ArticleTest, ArticlesOfTheRootList) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // A 32-bit count and then the UIDs. The root's list of articles and an article's list of
        // members share this layout.
        const auto list = [&](std::vector<std::uint32_t> uids) {
            ByteWriter w(order);
            w.u32(static_cast<std::uint32_t>(uids.size()));
            for (std::uint32_t uid : uids) w.u32(uid);
            return w.take();
        };
        auto doc = fixture::open_root(
            order, {{0x21B03, list({40, 41, 40, 42, 43, 44})}},
            {fixture::object_of(order, 40, 0x21B01, {{0x13C, fixture::flagged(order, "Story A", true)},
                                                     {0x21B02, list({7, 5})}}),
             fixture::object_of(order, 41, 0x21B01, {{0x21B02, list({7})}}),
             fixture::object_of(order, 42, 0x21B01, {{0x13C, fixture::flagged(order, "B")}}),
             fixture::object_of(order, 43, 0x1F05, {{0x13C, fixture::flagged(order, "C")}}),
             fixture::object_of(order, 44, 0x21B01, {{0x13C, fixture::flagged(order, "D")},
                                                     {0x21B02, ByteWriter(order).u32(9).take()}})});
        Reader reader = doc->reader();
        const std::vector<Article> articles = read_articles(reader);
        // UID 40 is listed twice but read once, and 42 stays although it has no member list. 41
        // lacks a name and 44 claims nine members without holding any; both are left out with a
        // warning. 43 is of another class and is skipped silently.
        ASSERT_EQ(articles.size(), 2u);
        EXPECT_EQ(articles[0].name, "Story A");
        // Members keep the order of their list; sorting them would give 5, 7.
        EXPECT_EQ(articles[0].members, (std::vector<std::uint32_t>{7, 5}));
        EXPECT_EQ(articles[1].uid, 42u);
        EXPECT_TRUE(articles[1].members.empty());
        EXPECT_EQ(reader.warnings(), (std::vector<std::string>{
                                         "article 41 left out: no name",
                                         "article 44 left out: corrupt database: list of 9 at 4 is too long"}));
    }
}

TEST(NamedGridTest, GridsInUidOrder) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // Four bytes stand before the flagged name, so a chunk of three bytes, as in UID 52, fails
        // at 0.
        const auto name = [&](std::string_view text, bool builtin) {
            return fixture::join({ByteVec(4, 0), fixture::flagged(order, text, builtin)});
        };
        auto doc = fixture::open_root(
            order, {},
            {fixture::object_of(order, 50, 0xCD12, {{0xCD28, name("Grid", true)},
                                                    {0xCD02, grid_data(order, 7, "W3", 12)}}),
             fixture::object_of(order, 51, 0xCD12, {{0xCD28, name("Plain", false)}}),
             fixture::object_of(order, 52, 0xCD12, {{0xCD28, ByteVec(3, 0)}}),
             fixture::object_of(order, 53, 0xCD12, {{0x100, ByteVec{0}}}),
             fixture::object_of(order, 54, 0xCD12, {{0xCD28, name("Bad data", false)},
                                                    {0xCD02, ByteVec(6, 0)}})});
        Reader reader = doc->reader();
        const std::vector<NamedGrid> grids = read_named_grids(reader);
        // A grid without data, UID 51, is kept. One whose data is cut, UID 54, is left out
        // although its name reads. UID 53 has no name chunk and is skipped without a warning.
        ASSERT_EQ(grids.size(), 2u);
        EXPECT_EQ(grids[0].uid, 50u);
        EXPECT_EQ(grids[0].name, "Grid");
        EXPECT_TRUE(grids[0].name_builtin);
        ASSERT_TRUE(grids[0].grid_data);
        EXPECT_EQ(grids[0].grid_data->font_uid, 7u);
        EXPECT_EQ(grids[0].grid_data->point_size, 12);
        EXPECT_EQ(grids[1].name, "Plain");
        EXPECT_FALSE(grids[1].grid_data);
        ASSERT_EQ(reader.warnings().size(), 2u);
        EXPECT_EQ(reader.warnings()[0], "named grid 52 left out: " + data_ends(0));
        // rfind with position 0 tests whether the text starts with this prefix, so the rest of the
        // message is left open.
        EXPECT_EQ(reader.warnings()[1].rfind("named grid 54 left out: ", 0), 0u);
    }
}

}  // namespace
}  // namespace quib
