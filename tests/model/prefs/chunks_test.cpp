// The shared readers of preference chunks and preference attribute lists,
// in both byte orders.
#include "model/prefs/chunks.hpp"

#include <gtest/gtest.h>

#include "expect_error.hpp"
#include "indd_builder.hpp"
#include "model/prefs/attribute_lists.hpp"

namespace quib {
namespace {

using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::data_ends;
using fixture::error_text;
using fixture::kByteOrders;


// `n` bytes: zeros, with the writer's bytes from offset `at`.
ByteVec placed(ByteOrder order, std::size_t n, std::size_t at, std::function<void(ByteWriter&)> write) {
    ByteWriter w(order);
    w.zeros(at);
    write(w);
    ByteVec bytes = w.take();
    // The resize also cuts: when the writer runs past n, the surplus is dropped. at(11, 8, 7)
    // writes 12 bytes and keeps 11, which is how the chunks one byte too short are made.
    bytes.resize(n, 0);
    return bytes;
}

TEST(PreferenceChunkReaders, FixedOffsetsByLength) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        const auto at = [&](std::size_t n, std::size_t offset, std::uint32_t v) {
            return placed(order, n, offset, [&](ByteWriter& w) { w.u32(v); });
        };
        // Each pair tests the exact limit. A u32 at 8 needs 12 bytes, so 11 give no value and 12
        // do; at 12 the limit is 16, and at 20 it is 24.
        EXPECT_EQ(read_chunk_u32_at_8(order, at(11, 8, 7)), std::nullopt);
        EXPECT_EQ(read_chunk_u32_at_8(order, at(12, 8, 0x01020304)), 0x01020304u);
        EXPECT_EQ(read_chunk_u32_at_12(order, at(15, 12, 7)), std::nullopt);
        EXPECT_EQ(read_chunk_u32_at_12(order, at(16, 12, 7)), 7u);
        EXPECT_EQ(read_chunk_u32_at_20(order, at(23, 20, 7)), std::nullopt);
        EXPECT_EQ(read_chunk_u32_at_20(order, at(24, 20, 7)), 7u);
        // Offset 116 is the last byte of 117, so removing one byte takes away just the byte that
        // is asked for.
        ByteVec bytes(117, 0);
        bytes[116] = 9;
        EXPECT_EQ(read_chunk_byte_at_116(bytes), 9);
        bytes.pop_back();
        EXPECT_EQ(read_chunk_byte_at_116(bytes), std::nullopt);

        const ByteVec one = placed(order, 2, 0, [](ByteWriter& w) { w.u16(1); });
        const ByteVec two = placed(order, 2, 0, [](ByteWriter& w) { w.u16(2); });
        EXPECT_TRUE(read_chunk_u16_is_one(order, one));
        EXPECT_FALSE(read_chunk_u16_is_one(order, two));
        // A chunk too short for the u16 counts as false, the same as a value other than 1; this
        // reader has no separate answer for it.
        EXPECT_FALSE(read_chunk_u16_is_one(order, ByteVec{1}));

        // Three u32 from offset 8 end at 20. With 19 bytes the first two are whole, yet the result
        // as a whole is marked not present.
        const auto styles = [&](std::size_t n) {
            return placed(order, n, 8, [](ByteWriter& w) { w.u32(1).u32(2).u32(3); });
        };
        EXPECT_FALSE(read_default_object_styles(order, styles(19)).present);
        const DefaultObjectStyles found = read_default_object_styles(order, styles(20));
        EXPECT_TRUE(found.present);
        EXPECT_EQ(found.graphic, 1u);
        EXPECT_EQ(found.text, 2u);
        EXPECT_EQ(found.grid, 3u);

        // The double fills 28 to 35 and the colour 36 to 39, so 40 bytes is the least that yields
        // a rule.
        const auto rule = [&](std::size_t n) {
            return placed(order, n, 28, [](ByteWriter& w) { w.f64(0.5).u32(0x66); });
        };
        EXPECT_FALSE(read_chunk_u64_u32_at_28(order, rule(39)));
        const auto column_rule = read_chunk_u64_u32_at_28(order, rule(40));
        ASSERT_TRUE(column_rule);
        EXPECT_EQ(column_rule->stroke_width, 0.5);
        EXPECT_EQ(column_rule->stroke_colour, 0x66u);

        // The flag sits at 2 and the doubles at 4 and 12, which makes 20 bytes the least length.
        const auto footnotes = [&](std::size_t n, std::uint16_t flag) {
            return placed(order, n, 2, [&](ByteWriter& w) { w.u16(flag).f64(12).f64(6); });
        };
        EXPECT_FALSE(read_chunk_flag_and_two_f64(order, footnotes(19, 1)));
        const auto spanning = read_chunk_flag_and_two_f64(order, footnotes(20, 1));
        ASSERT_TRUE(spanning);
        EXPECT_TRUE(spanning->span_across_columns);
        EXPECT_EQ(spanning->minimum_spacing, 12);
        EXPECT_EQ(spanning->space_between, 6);
        // A flag of 2 is not true, but the record is still returned, so a caller must not take a
        // false flag for a missing record.
        EXPECT_FALSE(read_chunk_flag_and_two_f64(order, footnotes(20, 2))->span_across_columns);

        const ByteVec doubles = placed(order, 12, 4, [](ByteWriter& w) { w.f64(-2.25); });
        EXPECT_EQ(read_f64_at(order, doubles, 4).value(), -2.25);
        // From position 5 only 7 of the 8 bytes are left. The error names offset 0 and not 5, so
        // the position passed in does not show up in the message; the u32 read at 6 behaves the
        // same.
        EXPECT_EQ(error_text(read_f64_at(order, doubles, 5)), data_ends(0));
        EXPECT_EQ(read_u32_at(order, at(8, 4, 5), 4).value(), 5u);
        EXPECT_EQ(error_text(read_u32_at(order, at(8, 4, 5), 6)), data_ends(0));
    }
}

TEST(PreferenceChunkReaders, BooleanTexts) {
    const ByteVec bytes = {0, 1, 2};
    struct Case {
        std::uint64_t position;
        const char* any_non_zero;
        const char* zero_or_one;
    };
    // The two readers differ at two places. A byte of 2 is "true" for the lenient one and null for
    // the strict one; a position past the end is "false" for the lenient one and null again for
    // the strict one.
    const Case cases[] = {{0, "false", "false"}, {1, "true", "true"}, {2, "true", nullptr},
                          {3, "false", nullptr}};
    for (const Case& c : cases) {
        EXPECT_STREQ(bool_text_at(bytes, c.position), c.any_non_zero) << c.position;
        const char* strict = bool_byte_text_at(bytes, c.position);
        // A null result is turned into "none" first, because a std::string must not be built from
        // a null pointer.
        EXPECT_EQ(strict ? std::string(strict) : "none", c.zero_or_one ? c.zero_or_one : "none");
    }
    // The first byte alone decides; the 0 behind it changes nothing.
    EXPECT_STREQ(read_bool_byte_chunk(ByteVec{1, 0}), "true");
    EXPECT_EQ(read_bool_byte_chunk(ByteVec{}), nullptr);
}

TEST(PreferenceChunkReaders, CursorRecords) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        // Two triples announced, one and a half present.
        ByteWriter table(order);
        // The count is at 8 and the triples start at 12. The first ends at 24, the second has only
        // two of its three values, and the data stops at 32, the offset in the expected error.
        table.zeros(8).u32(2).u32(0x1F05).u32(10).u32(11).u32(0x5503).u32(12);
        Cursor cursor(table.data(), order, 2);
        std::vector<PageItemDefaultTriple> triples;
        EXPECT_EQ(error_text(read_u32_triple_table(triples, cursor)), data_ends(32));
        // The triples go into the caller's vector as they are read, so the whole first one is
        // still there after the failure. A caller that wants all or nothing has to clear the
        // vector itself.
        EXPECT_EQ(triples, (std::vector<PageItemDefaultTriple>{{0x1F05, 10, 11}}));

        ByteWriter margins(order);
        // The string has a variable length, so the doubles have no fixed offset; the reader gets
        // to them by passing four bytes, the string and four more. The first double is the top
        // margin and the last the right one.
        margins.zeros(4).bytes(fixture::encode_string(order, "Booklet", true)).zeros(4);
        margins.f64(1).f64(2).f64(3).f64(4);
        Cursor m(margins.data(), order, 2);
        const auto booklet = read_booklet_margins(m);
        ASSERT_TRUE(booklet) << error_text(booklet);
        EXPECT_EQ(booklet->top, 1);
        EXPECT_EQ(booklet->right, 4);

        ByteWriter flagged(order);
        flagged.bytes(fixture::encode_string(order, "Name", true));
        Cursor f(flagged.data(), order, 2);
        const auto name = read_flagged_string(f);
        ASSERT_TRUE(name) << error_text(name);
        EXPECT_EQ(format_builtin_name(name->first, name->second), "$ID/Name");
        // Being non-zero is not enough for the built-in prefix: a flag of 2 returns the name
        // unchanged.
        EXPECT_EQ(format_builtin_name(2, "Name"), "Name");
        const ByteVec nothing;
        Cursor empty(nothing, order, 2);
        EXPECT_EQ(error_text(read_flagged_string(empty)), data_ends(0));

        ByteWriter counted(order);
        counted.u32(0).bytes(fixture::encode_counted_text(order, "Grid"));
        Cursor c(counted.data(), order, 2);
        // A count of 0 gives an empty text and uses up just its own four bytes; otherwise the next
        // read would not find "Grid".
        EXPECT_EQ(c.read_counted_utf16_string().value(), "");
        EXPECT_EQ(c.read_counted_utf16_string().value(), "Grid");
    }
}

TEST(PreferenceChunkReaders, GridDataReadsTheCharacterCountOfStoryGridsOnly) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        ByteWriter w(order);
        // The record is a u32, a string, five doubles, five u32 and a last double. The same bytes
        // are read under two element names to show that the name passed in decides how far the
        // reader goes.
        w.u32(0x44).bytes(fixture::encode_string(order, "W3", false));
        for (double v : {12.0, 1.5, 2.5, 1.0, 0.75}) w.f64(v);
        w.u32(1).u32(2).u32(3).u32(4).u32(0).f64(9.25);
        const ByteVec bytes = w.take();

        Cursor layout(bytes, order, 2);
        const auto layout_grid = read_grid_data_preference(layout, "LayoutGridDataInformation");
        ASSERT_TRUE(layout_grid) << error_text(layout_grid);
        EXPECT_EQ(layout_grid->element, "LayoutGridDataInformation");
        EXPECT_FALSE(layout_grid->character_count_size);
        // The 12 bytes left are the fifth u32 and the final double: the layout form stops after
        // the fourth u32 and leaves the rest to the caller.
        EXPECT_EQ(layout.remaining(), 12u);

        Cursor story(bytes, order, 2);
        const auto story_grid = read_grid_data_preference(story, "StoryGridDataInformation");
        ASSERT_TRUE(story_grid) << error_text(story_grid);
        EXPECT_EQ(story_grid->character_count_size, 9.25);
        EXPECT_EQ(story_grid->grid.font_style, "W3");

        // One byte less leaves 7 of the 8 bytes of the final double, so the read fails where that
        // double starts, 8 before the full size.
        const ByteVec short_bytes(bytes.begin(), bytes.end() - 1);
        Cursor cut(short_bytes, order, 2);
        EXPECT_EQ(error_text(read_grid_data_preference(cut, "StoryGridDataInformation")),
                  data_ends(bytes.size() - 8));
    }
}

TEST(PreferenceAttributeLists, CountWidthsAndShortChunks) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        const ByteVec entries = fixture::encode_attribute_list(
            order, {fixture::attribute(0x6E6A, 0x11, {0, 0, 0, 0}), fixture::attribute(0x6E67, 0x11, {0, 0, 0, 1})});
        // The count is passed apart from the entries, so a list can announce zero with nothing
        // behind it.
        const auto list16 = [&](std::uint16_t count, const ByteVec& tail) {
            ByteWriter w(order);
            w.u16(count).bytes(tail);
            return w.take();
        };
        const auto list = read_prefs_attribute_list_u16(order, 2, list16(2, entries),
                                                        AttributeListKind::PageItem, nullptr);
        ASSERT_TRUE(list) << error_text(list);
        ASSERT_EQ(list->entries().size(), 2u);
        EXPECT_EQ(list->entries()[1].id, 0x6E67u);
        EXPECT_EQ(list->kind(), AttributeListKind::PageItem);

        // A count of 0 is a valid empty list, whereas a chunk too short for its count, one byte
        // for the u16 or three for the u32, is an error at offset 0. The kind is taken from the
        // call and kept even without entries.
        const auto none = read_prefs_attribute_list_u16(order, 2, list16(0, {}),
                                                        AttributeListKind::ObjectStyle, nullptr);
        ASSERT_TRUE(none);
        EXPECT_TRUE(none->entries().empty());
        EXPECT_EQ(none->kind(), AttributeListKind::ObjectStyle);

        EXPECT_EQ(error_text(read_prefs_attribute_list_u16(order, 2, ByteVec{0}, AttributeListKind::PageItem,
                                                           nullptr)),
                  data_ends(0));
        EXPECT_EQ(error_text(read_prefs_attribute_list_u32(order, 2, ByteVec{0, 0, 0},
                                                           AttributeListKind::PageItem, nullptr)),
                  data_ends(0));

        // The cursor form leaves the cursor behind the last entry.
        ByteWriter w(order);
        // Three bytes in front put the count away from the start of the data, so the reader has to
        // work from the cursor's place. The u32 at the end comes out as 0xABCD only if exactly the
        // count and both entries were consumed.
        w.zeros(3).u32(2).bytes(entries).u32(0xABCD);
        Cursor cursor(w.data(), order, 2);
        ASSERT_TRUE(cursor.skip_bytes(3));
        const auto at_cursor = read_prefs_attribute_list_at_cursor(cursor, AttributeListKind::PageItem, nullptr);
        ASSERT_TRUE(at_cursor) << error_text(at_cursor);
        EXPECT_EQ(at_cursor->entries().size(), 2u);
        EXPECT_EQ(cursor.read_u32().value(), 0xABCDu);
    }
}

}  // namespace
}  // namespace quib
