/*
 * Checks the reader for table of contents styles, which goes through the objects of a database and
 * returns the styles it finds. Each test stores its styles in a StyleObjects and calls read_tocs
 * with a major version, which affects how many option values are read before the entry list.
 * Damage does not fail the call: a style or its entries are left out, and a warning says so.
 */
#include <gtest/gtest.h>

#include "model/reader.hpp"
#include "model/styles/style_readers.hpp"
#include "opened_indd.hpp"
#include "style_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::styles;
using fixture::ByteVec;
using fixture::kByteOrders;


// The styles come as a plain vector with no error beside it, so an empty result has to be judged
// together with the warnings.
struct Read {
    std::vector<TocStyle> styles;
    std::vector<std::string> warnings;
};

Read read_tocs(StyleObjects& objects, std::uint32_t major) {
    auto opened = fixture::open_objects(objects.order(), objects.take());
    Reader reader = opened->reader();
    auto styles = read_toc_styles(reader, major);
    return {std::move(styles), reader.warnings()};
}

TEST(TocStyleReaderTest, FieldsOptionsAndEntriesInBothByteOrders) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        StyleObjects objects(order);
        TocStyleSpec spec;
        spec.name = "DefaultTOCStyleName";
        spec.builtin = true;
        spec.include_book_documents = true;
        spec.title_style = 0x55;
        spec.options = {1, 2, 0, 1};
        // The three escaped bytes in the first name are one UTF-8 character, U+E00B, and have to
        // come back unchanged. The second entry is the built-in one, with 0 for its style UIDs and
        // an empty separator.
        spec.entries = std::vector<TocEntrySpec>{
            {"Book\xEE\x80\x8BHead", false, 0x60, 2, 1, 0x61, "\t", 0x62},
            {"[No paragraph style]", true, 0, 1, 2, 0, "", 0},
        };
        // Stored as 30, 20, 25 but expected back in ascending order of UID, so style 20 is
        // styles[0].
        objects.toc_style(30, spec);
        objects.toc_style(20, TocStyleSpec{});
        objects.object(25, 0x11605, {{0x1, ByteVec{1, 2, 3}}});  // no TOC chunk: skipped
        auto [styles, warnings] = read_tocs(objects, 13);
        EXPECT_TRUE(warnings.empty());
        ASSERT_EQ(styles.size(), 2u);
        EXPECT_EQ(styles[0].uid, 20u);
        EXPECT_EQ(styles[0].title, "Contents");
        EXPECT_TRUE(styles[0].entries.empty());
        const TocStyle& toc = styles[1];
        EXPECT_EQ(toc.name, "DefaultTOCStyleName");
        EXPECT_TRUE(toc.builtin);
        EXPECT_TRUE(toc.include_book_documents);
        EXPECT_TRUE(toc.create_bookmarks);
        EXPECT_EQ(toc.title_style, 0x55u);
        EXPECT_EQ(toc.options, (std::vector<std::uint16_t>{1, 2, 0, 1}));
        ASSERT_EQ(toc.entries.size(), 2u);
        const TocStyleEntry& first = toc.entries[0];
        EXPECT_EQ(first.name, "Book\xEE\x80\x8BHead");
        EXPECT_EQ(first.format_style, 0x60u);
        EXPECT_EQ(first.level, 2u);
        EXPECT_EQ(first.page_number_position, 1u);
        EXPECT_EQ(first.page_number_style, 0x61u);
        EXPECT_EQ(first.separator, "\t");
        EXPECT_EQ(first.separator_style, 0x62u);
        EXPECT_TRUE(toc.entries[1].builtin);
    }
}

TEST(TocStyleReaderTest, OptionCountsAndShortChunks) {
    struct Case {
        const char* name;
        std::uint32_t major;
        std::vector<std::uint16_t> stored;
        bool entries;
        ByteVec tail;
        std::vector<std::uint16_t> options;
        std::size_t entry_count;
        std::vector<std::string> warnings;
    };
    const std::vector<TocEntrySpec> one = {{"Head"}};
    // Version 8 with an entry shows why the version matters: a third option would be taken from
    // the bytes of the entry list. A chunk may also end early, so version 13 accepts one option or
    // none without a warning. A single byte too many after the entries drops the whole list, but
    // the style and its four options stay.
    const Case cases[] = {
        // Version 8 keeps two options; the next two bytes start the entry list.
        {"major 8 with an entry", 8, {0, 2}, true, {}, {0, 2}, 1, {}},
        {"major 12", 12, {1, 0, 1}, false, {}, {1, 0, 1}, 0, {}},
        {"major 13, the chunk ends after one option", 13, {1}, false, {}, {1}, 0, {}},
        {"no options at all", 13, {}, false, {}, {}, 0, {}},
        {"one byte after the entries",
         13,
         {0, 0, 0, 0},
         true,
         ByteVec{9},
         {0, 0, 0, 0},
         0,
         {"TOC style 40: entries left out"}},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(display_byte_order(order)) + ": " + c.name);
            StyleObjects objects(order);
            TocStyleSpec spec;
            spec.options = c.stored;
            // Without this the chunk ends right after the options, which the short cases need.
            if (c.entries) spec.entries = one;
            spec.tail = c.tail;
            objects.toc_style(40, spec);
            auto [styles, warnings] = read_tocs(objects, c.major);
            ASSERT_EQ(styles.size(), 1u);
            EXPECT_EQ(styles[0].options, c.options);
            EXPECT_EQ(styles[0].entries.size(), c.entry_count);
            EXPECT_EQ(warnings, c.warnings);
        }
    }
}

TEST(TocStyleReaderTest, ABrokenHeadLeavesTheStyleOut) {
    StyleObjects objects(ByteOrder::Little);
    // The chunk holds one encoded string and nothing more, so the data runs out at offset 8,
    // before the fields that a style cannot do without.
    objects.object(50, 0x11605, {{0x11605, fixture::encode_string(ByteOrder::Little, "T", false)}});
    auto [styles, warnings] = read_tocs(objects, 16);
    EXPECT_TRUE(styles.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "TOC style 50 left out: corrupt database: chunk data ends while reading bytes at 8");
}

}  // namespace
}  // namespace quib
