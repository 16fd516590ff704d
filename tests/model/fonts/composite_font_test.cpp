/*
 * Checks how composite fonts are read, in both byte orders. The first two tests hand a single
 * built object to read_composite_font or read_composite_font_entry; each returns a result that can
 * fail and, inside it, a value that can be absent. The last test opens a small document and runs
 * read_document, which joins the two kinds of record: a font lists the UIDs of its entries, and
 * the entry objects supply the contents. The record bytes come from the fixture builders, so a
 * change of layout has to be made there as well as in the reader.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "expect_error.hpp"
#include "font_fixtures.hpp"
#include "model/document.hpp"
#include "model/fonts/fonts.hpp"
#include "model/reader.hpp"
#include "opened_indd.hpp"

namespace quib {
namespace {

using namespace fixture::fonts;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::kByteOrders;


// The chunk sits alone in its run, so the tag decides whether a reader finds its record: 0xCB02
// holds a composite font, 0xCB03 an entry.
Object object_of(ByteOrder order, std::uint32_t tag, ByteVec chunk) {
    return Object(order, fixture::chunk_run(order, {{tag, std::move(chunk)}}));
}

// Keeps stored order and duplicates, so a comparison also catches a reordered list.
std::vector<std::uint32_t> entry_uids(const CompositeFont& font) {
    std::vector<std::uint32_t> uids;
    for (const CompositeFontEntry& entry : font.entries) uids.push_back(entry.uid);
    return uids;
}

TEST(CompositeFontReader, NamesAndEntryLists) {
    struct Case {
        const char* name;
        // A function rather than bytes, since the record has to be encoded anew for each byte
        // order.
        std::function<ByteVec(ByteOrder)> chunk;
        std::string font_name;
        std::vector<std::uint32_t> uids;
    };
    // In the braces, the UID list is followed by two switches: the first goes with the zero bytes
    // ahead of the name, the second with the list that has to be searched for. The last case has
    // just three bytes after its name, and that gives an empty list, not an error.
    const Case cases[] = {
        {"stored list",
         [](ByteOrder o) {
             return composite_font_record(o, {"Kozuka", true, {0xA9, 0xAB}, false, false});
         },
         "Kozuka", {0xA9, 0xAB}},
        {"name after four zero bytes",
         [](ByteOrder o) {
             return composite_font_record(o, {"Zeroed", false, {7}, true, false});
         },
         "Zeroed", {7}},
        {"list found by the search",
         [](ByteOrder o) {
             return composite_font_record(o, {"Odd", false, {5, 6, 7}, false, true});
         },
         "Odd", {5, 6, 7}},
        {"no list anywhere",
         [](ByteOrder o) {
             ByteWriter w(o);
             w.bytes(fixture::encode_string(o, "Bare", false)).u16(0).u8(1);
             return w.take();
         },
         "Bare", {}},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::string(display_byte_order(order)));
            auto font = read_composite_font(object_of(order, 0xCB02, c.chunk(order)));
            ASSERT_TRUE(font) << fixture::error_text(font);
            // The outer check is for a read without error, the inner one for a record that was
            // there.
            ASSERT_TRUE(*font);
            EXPECT_EQ((*font)->name, c.font_name);
            EXPECT_EQ(entry_uids(**font), c.uids);
        }
        // Both name reads fail: the first read's error is told (at 1, not at 5).
        const std::string error =
            fixture::error_text(read_composite_font(object_of(order, 0xCB02, {0, 0, 0, 0, 9, 9})));
        EXPECT_TRUE(error.starts_with("corrupt database: ")) << error;
        EXPECT_NE(error.find(" at 1"), std::string::npos) << error;
        // Without a 0xCB02 chunk the read succeeds and yields no font, which a caller can tell
        // from a broken record.
        auto absent = read_composite_font(object_of(order, 0x100, {1}));
        ASSERT_TRUE(absent);
        EXPECT_FALSE(*absent);
    }
}

TEST(CompositeFontReader, EntriesWithTheirCharacterRanges) {
    CompositeEntrySpec spec;
    spec.font_family = 0x1d39d;
    spec.baseline_shift = -1.5;
    spec.horizontal_scale = 90;
    spec.locked = 2;
    spec.scale_option = {1, 1, 0, 1};
    // The middle range lies above 0xFFFF, the last holds one character, and the list is not
    // sorted; the ranges have to come back in this order.
    spec.ranges = {{0x41, 0x43}, {0x1F600, 0x1F601}, {0x61, 0x61}};
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        auto entry = read_composite_font_entry(0xAB, object_of(order, 0xCB03,
                                                               composite_font_entry_record(order, spec)));
        ASSERT_TRUE(entry) << fixture::error_text(entry);
        ASSERT_TRUE(*entry);
        // The name, the font style and the sizes of 100 are not set above: they come from the
        // defaults of CompositeEntrySpec, so a change there has to be repeated here.
        CompositeFontEntry expected;
        expected.uid = 0xAB;
        expected.name = "Kanji";
        expected.builtin = true;
        expected.font_family = 0x1d39d;
        expected.font_style = "R";
        expected.font_style_builtin = true;
        expected.relative_size = 100;
        expected.baseline_shift = -1.5;
        expected.horizontal_scale = 90;
        expected.vertical_scale = 100;
        expected.locked = 2;
        expected.custom_characters = {{0x41, 0x43}, {0x1F600, 0x1F601}, {0x61, 0x61}};
        expected.scale_option = {1, 1, 0, 1};
        EXPECT_EQ(**entry, expected);

        // A lone low surrogate is kept as read.
        CompositeEntrySpec lone;
        lone.ranges = {{0xDC00, 0xDC01}};
        auto kept = read_composite_font_entry(1, object_of(order, 0xCB03,
                                                           composite_font_entry_record(order, lone)));
        ASSERT_TRUE(kept && *kept);
        EXPECT_EQ((*kept)->custom_characters, (std::vector<CharacterRange>{{0xDC00, 0xDC01}}));

        // A count the data cannot hold fails at the first short read.
        CompositeEntrySpec short_spec;
        short_spec.range_count = 0xFFFF;
        const ByteVec chunk = composite_font_entry_record(order, short_spec);
        auto failed = read_composite_font_entry(1, object_of(order, 0xCB03, chunk));
        EXPECT_FALSE(failed);
    }
}

TEST(CompositeFontReader, DocumentJoinsEntriesInListOrder) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        const auto entry = [&](std::uint32_t uid, std::string name) {
            CompositeEntrySpec spec;
            spec.name = std::move(name);
            return fixture::ObjectSpec{
                uid, 0xCB03,
                fixture::chunk_run(order, {{0xCB03, composite_font_entry_record(order, spec)}}),
                {}};
        };
        // The font lists 0x31 before 0x30, repeats 0x31 and names 0x99, which no object has. Entry
        // 0x32 is in no list, and 0x33 is a font record of two bytes that cannot be read. What
        // remains is one font with the entries 0x31 and 0x30.
        auto doc = fixture::open_objects(
            order,
            {{1, 0xE01, fixture::chunk_run(order, {}), {}},
             {0x20, 0xCB02,
              fixture::chunk_run(order, {{0xCB02, composite_font_record(
                                                      order, {"Comp", false, {0x31, 0x30, 0x31, 0x99},
                                                              false, false})}}),
              {}},
             entry(0x30, "Kanji"),
             entry(0x31, "Kana"),
             entry(0x32, "Unlisted"),
             {0x33, 0xCB02, fixture::chunk_run(order, {{0xCB02, ByteVec{0, 2}}}), {}}});
        Reader reader = doc->reader();
        auto document = read_document(reader, 16, 0);
        ASSERT_TRUE(document) << fixture::error_text(document);
        ASSERT_EQ(document->composite_fonts.size(), 1u);
        const CompositeFont& font = document->composite_fonts[0];
        EXPECT_EQ(font.uid, 0x20u);
        std::vector<std::string> names;
        for (const CompositeFontEntry& e : font.entries) names.push_back(e.name);
        // An entry is written under its own UID: listed again, it is left out.
        EXPECT_EQ(names, (std::vector<std::string>{"Kana", "Kanji"}));
        const auto& warnings = document->warnings;
        // Messages give UIDs in decimal: 0x31 is 49, and 0x33 below is 51.
        EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                            "composite font entry 49 is listed more than once; left out"),
                  warnings.end());
        // The broken record is left out with the walk's warning.
        EXPECT_NE(std::find_if(warnings.begin(), warnings.end(),
                               [](const std::string& w) {
                                   return w.starts_with("object 51 (class 0xcb02) left out: ");
                               }),
                  warnings.end());
    }
}

}  // namespace
}  // namespace quib
