/*
 * Checks how a text style is read from its name record, attribute list and preview colour, and how
 * the export tag chunk is decoded. The style tests put objects into a StyleObjects, with the style
 * at UID kTextStyle, and pass it to read_style, which opens it and returns the style together with
 * the warnings. The expected results keep three outcomes apart: a failed read, a read that finds
 * no style, and a style that may have lost a part. The export tag tests skip the objects and call
 * read_export_tags on raw bytes.
 */
#include <gtest/gtest.h>

#include "model/reader.hpp"
#include "model/styles/style_readers.hpp"
#include "opened_indd.hpp"
#include "style_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::styles;
using fixture::AttributeSpec;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::kByteOrders;
using fixture::order_name;
using fixture::u32s;

constexpr std::uint32_t kTextStyle = 10;
constexpr std::uint32_t kUiColour = 20;

// The style has two levels. The Expected tells whether the read failed, and the optional inside it
// is empty when the read went well but the object gave no style. Check them in that order before
// using the style.
struct ReadResult {
    Expected<std::optional<TextStyle>> style;
    std::vector<std::string> warnings;
};

// Reads UID kTextStyle and no other, so a test has to store its style there. The warnings are
// collected after the read and held by value, because the reader is gone once the function
// returns.
ReadResult read_style(StyleObjects& objects) {
    auto opened = fixture::open_objects(objects.order(), objects.take());
    Reader reader = opened->reader();
    auto style = read_text_style(reader, kTextStyle);
    return {std::move(style), reader.warnings()};
}

TEST(TextStyleReaderTest, NameRecordFieldsInBothByteOrders) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        StyleObjects objects(order);
        TextStyleRecordSpec spec;
        spec.next_style = 0x30;
        spec.based_on = 0x31;
        spec.padding = 5;
        spec.preview_colour = kUiColour;
        spec.key = 0x8000004B;
        spec.modifiers = 0x0102;
        spec.imported = true;
        spec.name = "Body:Text";
        spec.builtin = true;
        objects.text_style(kTextStyle, spec, {fixture::attribute(0x1B07, 0x10, u32s(order, {7}))});
        // The style record holds just the UID of its colour, so the read has to follow it to this
        // second object. Green is 0.5 between 1 and 0, so a component taken from the wrong place
        // would show.
        objects.object(kUiColour, 0x1F11,
                       {{0x1F01, rgb_ui_colour_chunk(order, 1, 0.5, 0)}});
        auto [read, warnings] = read_style(objects);
        ASSERT_TRUE(read) << display_error(read.error());
        ASSERT_TRUE(*read);
        const TextStyle& style = **read;
        EXPECT_EQ(style.uid, kTextStyle);
        EXPECT_EQ(style.name, "Body:Text");
        EXPECT_TRUE(style.builtin);
        EXPECT_TRUE(style.is_paragraph);
        EXPECT_TRUE(style.imported);
        EXPECT_EQ(style.next_style, 0x30u);
        EXPECT_EQ(style.based_on, 0x31u);
        ASSERT_TRUE(style.keyboard_shortcut);
        EXPECT_EQ(style.keyboard_shortcut->key, 0x8000004Bu);
        EXPECT_EQ(style.keyboard_shortcut->modifiers, 0x0102u);
        ASSERT_TRUE(style.preview_colour && style.preview_colour->rgb);
        EXPECT_EQ(style.preview_colour->rgb->green, 0.5);
        ASSERT_EQ(style.attributes.entries().size(), 1u);
        // The kind tells that a list was read; a style whose list is missing or left out has the
        // kind None in the failure test below.
        EXPECT_EQ(style.attributes.kind(), AttributeListKind::Style);
        EXPECT_FALSE(style.unique_id);
        EXPECT_FALSE(style.export_settings);
        EXPECT_TRUE(warnings.empty());
    }
}

// The preview colour has three states: not stated, none, and a colour.
TEST(TextStyleReaderTest, PreviewColourStates) {
    struct Case {
        const char* name;
        std::uint32_t colour_uid;
        bool stated;
    };
    // UID 21 does exist, since the loop stores an object for it in both cases. Its class 0x1F05
    // differs from the 0x1F11 of the colour object above, so the second case is about the class
    // and not about a missing object.
    const Case cases[] = {
        {"UID 0 states none", 0, true},
        {"a UID of another class states nothing", 21, false},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(order_name(order) + ": " + c.name);
            StyleObjects objects(order);
            TextStyleRecordSpec spec;
            spec.preview_colour = c.colour_uid;
            spec.paragraph = false;
            objects.text_style(kTextStyle, spec);
            objects.object(21, 0x1F05, {});
            auto [read, warnings] = read_style(objects);
            ASSERT_TRUE(read && *read);
            EXPECT_FALSE((*read)->is_paragraph);
            EXPECT_EQ((*read)->preview_colour.has_value(), c.stated);
            // "None" is a colour that is present with no rgb inside, so code that wants the colour
            // has to test both levels.
            if (c.stated) {
                EXPECT_FALSE((*read)->preview_colour->rgb);
            }
            EXPECT_FALSE((*read)->next_style);
            EXPECT_FALSE((*read)->based_on);
        }
    }
}

// The name at 12: no room for the preview colour, the shortcut at 2 to 7.
TEST(TextStyleReaderTest, NameAtTwelveReadsTheShortcutFromTheUids) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        ByteWriter w(order);
        // The fields fill 2 + 4 + 1 + 1 + 2 + 2 = 12 bytes, which puts the name at 12. The key
        // 0x41 is at 2 and the modifiers at 6 and 7. Those two are written as single bytes, 3 and
        // 0, and give 3 in both byte orders; read as a big-endian u16 they would give 0x300.
        w.u16(0).u32(0x41).u8(0x03).u8(0x00).u16(1).u16(0);
        w.bytes(fixture::encode_string(order, "Short", false));
        StyleObjects objects(order);
        objects.object(kTextStyle, 0x205, {{0x230, w.take()}});
        auto [read, warnings] = read_style(objects);
        ASSERT_TRUE(read && *read) << (read ? "" : display_error(read.error()));
        const TextStyle& style = **read;
        EXPECT_EQ(style.name, "Short");
        EXPECT_FALSE(style.preview_colour);
        ASSERT_TRUE(style.keyboard_shortcut);
        EXPECT_EQ(style.keyboard_shortcut->key, 0x41u);
        EXPECT_EQ(style.keyboard_shortcut->modifiers, 3u);
        EXPECT_TRUE(style.is_paragraph);
    }
}

TEST(TextStyleReaderTest, UniqueIdOnlyInLittleEndianAndLowerCase) {
    struct Case {
        const char* name;
        ByteOrder order;
        std::string id;
        std::optional<std::string> expected;
    };
    const std::string guid = "0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d";
    const Case cases[] = {
        {"little-endian", ByteOrder::Little, guid, guid},
        {"upper case", ByteOrder::Little, "0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D", std::nullopt},
        {"big-endian", ByteOrder::Big, guid, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StyleObjects objects(c.order);
        TextStyleRecordSpec spec;
        // Three other bytes stand before the id, so it has to be found behind them and not just at
        // the start of the tail.
        spec.tail = ByteVec{7, 7, 7};
        const ByteVec id = unique_id_string(c.id);
        spec.tail.insert(spec.tail.end(), id.begin(), id.end());
        objects.text_style(kTextStyle, spec);
        auto [read, warnings] = read_style(objects);
        ASSERT_TRUE(read && *read);
        EXPECT_EQ((*read)->unique_id, c.expected);
    }
}

TEST(TextStyleReaderTest, FailuresAndWarnings) {
    struct Case {
        const char* name;
        std::vector<fixture::Chunk> chunks;
        std::string error;  // empty: a style is read
        std::vector<std::string> warnings;
    };
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        TextStyleRecordSpec plain;
        const ByteVec record = text_style_record(order, plain);
        // A count of 2 in front of one encoded attribute: the first can be read, and the data runs
        // out at offset 20.
        ByteVec overrun = ByteWriter(order).u16(2).take();
        const ByteVec one = fixture::encode_attribute_list(
            order, {fixture::attribute(0x1B07, 0x10, u32s(order, {1}))});
        overrun.insert(overrun.end(), one.begin(), one.end());
        // Chunk 0x230 is the name record, and a fault there fails the read: 18 bytes hold no name,
        // and 7 end within the read that starts at 4. Faults in 0x23F and 0x28F0 leave the style
        // in place. A single byte of attributes passes without a word, while a list that runs out
        // gets a warning.
        const Case cases[] = {
            {"18 bytes hold no name",
             {{0x230, ByteVec(18, 0)}},
             "corrupt database: style 10: no name",
             {}},
            {"7 bytes",
             {{0x230, ByteVec(7, 0)}},
             "corrupt database: chunk data ends while reading bytes at 4",
             {}},
            {"a one-byte attribute chunk", {{0x230, record}, {0x23F, ByteVec{1}}}, "", {}},
            {"an attribute list past its chunk",
             {{0x230, record}, {0x23F, overrun}},
             "",
             {"style 10: attribute list left out: corrupt database: chunk data ends while reading "
              "bytes at 20"}},
            {"export settings that do not fit",
             {{0x230, record}, {0x28F0, ByteWriter(order).u32(9).take()}},
             "",
             {"style 10: export settings: corrupt database: 9 export tag maps; left out"}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            StyleObjects objects(order);
            objects.object(kTextStyle, 0x205, c.chunks);
            auto [read, warnings] = read_style(objects);
            if (!c.error.empty()) {
                ASSERT_FALSE(read);
                EXPECT_EQ(display_error(read.error()), c.error);
                continue;
            }
            ASSERT_TRUE(read && *read) << (read ? "" : display_error(read.error()));
            EXPECT_TRUE((*read)->attributes.entries().empty());
            // Holds for the export settings case too, which has no attribute chunk at all.
            EXPECT_EQ((*read)->attributes.kind(), AttributeListKind::None);
            EXPECT_EQ(warnings, c.warnings);
        }
    }
}

// A missing name record is not an error: the read succeeds with an empty optional and a warning,
// even though the object has an attribute chunk.
TEST(TextStyleReaderTest, NoNameRecordNoStyle) {
    StyleObjects objects(ByteOrder::Little);
    objects.object(kTextStyle, 0x205, {{0x23F, ByteVec{0, 0}}});
    auto [read, warnings] = read_style(objects);
    ASSERT_TRUE(read);
    EXPECT_FALSE(*read);
    EXPECT_EQ(warnings, std::vector<std::string>{"style " + std::to_string(kStyle) +
                                                 " has no name record; left out"});
}

TEST(ExportTagsTest, MapsAndTrailingValuesInBothByteOrders) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        const ByteVec chunk = export_tags_chunk(
            order, {{"EPUB", "h1", "title", {{"id", "x"}}}, {"PDF", "", "", {}}}, {0, 1, 1});
        auto read = read_export_tags(order, 2, chunk);
        ASSERT_TRUE(read) << display_error(read.error());
        ASSERT_EQ(read->maps.size(), 2u);
        EXPECT_EQ(read->maps[0].export_type, "EPUB");
        EXPECT_EQ(read->maps[0].export_tag, "h1");
        EXPECT_EQ(read->maps[0].export_class, "title");
        ASSERT_EQ(read->maps[0].attributes.size(), 1u);
        EXPECT_EQ(read->maps[0].attributes[0].second, "x");
        EXPECT_EQ(read->maps[1].export_type, "PDF");
        EXPECT_EQ(read->trailing_values, (std::vector<std::uint16_t>{0, 1, 1}));
    }
}

TEST(ExportTagsTest, CountsThatCannotFit) {
    const ByteOrder order = ByteOrder::Little;
    struct Case {
        const char* name;
        ByteVec chunk;
        std::string result;  // error text, or the trailing values
    };
    // A map takes at least 16 bytes, three string lengths and an attribute count of four bytes
    // each, so two cannot fit in 16. An attribute takes at least two string lengths, so three need
    // 24 bytes where 16 remain. The string of 40 has 12 bytes left. In the first case the map
    // count is 0, the u16 5 is a trailing value and the lone 9 is dropped.
    const Case cases[] = {
        {"no maps and three bytes", ByteVec{0, 0, 0, 0, 5, 0, 9}, "5"},
        {"two bytes", ByteVec{0, 0}, "corrupt database: chunk data ends while reading bytes at 0"},
        {"a map count past the bytes", ByteWriter(order).u32(2).zeros(16).take(),
         "corrupt database: 2 export tag maps"},
        {"an attribute count past the bytes",
         ByteWriter(order).u32(1).u32(0).u32(0).u32(0).u32(3).zeros(16).take(),
         "corrupt database: 3 export tag attributes"},
        {"a string longer than the bytes", ByteWriter(order).u32(1).u32(40).zeros(12).take(),
         "corrupt database: export tag map string of 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = read_export_tags(order, 2, c.chunk);
        // Both branches compare with the same text, so a read that succeeds where an error is
        // expected fails the test as well.
        if (read) {
            std::string values;
            for (std::uint16_t v : read->trailing_values) values += std::to_string(v);
            EXPECT_TRUE(read->maps.empty());
            EXPECT_EQ(values, c.result);
        } else {
            EXPECT_EQ(display_error(read.error()), c.result);
        }
    }
}

}  // namespace
}  // namespace quib
