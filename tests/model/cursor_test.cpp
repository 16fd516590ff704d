/*
 * Pins down how Cursor turns bytes into numbers, lists, matrices and text in both byte orders, and
 * how it reports data that is cut short or malformed. A cursor is built from bytes, a byte order
 * and the tag value its strings must carry, and a successful read moves its position on. Results
 * carry either a value or an error, so the tests compare the value and the position after it, or
 * the exact error text with its offset. The string tests go from whole flagged strings down to the
 * text segments and UTF-16 units inside them. The last test covers the free functions that pick
 * doubles out of a block by index, without a cursor.
 */
#include "model/cursor.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "expect_error.hpp"
#include "indd_builder.hpp"

namespace quib {
namespace {

using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::data_ends;
using fixture::error_text;
using fixture::kByteOrders;
using fixture::order_name;


TEST(Cursor, FixedWidthReadsFollowTheByteOrder) {
    // Fifteen distinct bytes, exactly 1 + 2 + 4 + 8, so a wrong width or a swapped order shows in
    // the value. The u16 covers bytes 1 and 2 (0x02, 0x03), which gives 0x0302 in little-endian
    // and 0x0203 in big-endian order. No read is aligned to its own width: the u32 starts at 3 and
    // the u64 at 7.
    const ByteVec data = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
                          0x0C, 0x0D, 0x0E, 0x0F};
    struct Case {
        ByteOrder order;
        std::uint16_t u16;
        std::uint32_t u32;
        std::uint64_t u64;
    };
    const Case cases[] = {
        {ByteOrder::Little, 0x0302, 0x07060504, 0x0F0E0D0C0B0A0908},
        {ByteOrder::Big, 0x0203, 0x04050607, 0x08090A0B0C0D0E0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(order_name(c.order));
        Cursor cursor(data, c.order, 2);
        EXPECT_EQ(*cursor.read_u8(), 0x01);
        EXPECT_EQ(*cursor.read_u16(), c.u16);
        EXPECT_EQ(*cursor.read_u32(), c.u32);
        EXPECT_EQ(*cursor.read_u64(), c.u64);
        EXPECT_EQ(cursor.position(), 15u);
        EXPECT_EQ(error_text(cursor.read_u8()), data_ends(15));
    }
}

TEST(Cursor, ShortReadFailsAtItsStartAndKeepsThePosition) {
    // Eleven bytes less the 8 skipped leave 3, one too few for a u32. The error offset is where
    // the failed read began, 8, and not the end of the data at 11.
    const ByteVec data(11, 0);
    for (ByteOrder order : kByteOrders) {
        Cursor cursor(data, order, 2);
        ASSERT_TRUE(cursor.skip_bytes(8));
        EXPECT_EQ(error_text(cursor.read_u32()), data_ends(8));
        EXPECT_EQ(cursor.position(), 8u);
        EXPECT_EQ(error_text(cursor.read_u64()), data_ends(8));
        EXPECT_EQ(error_text(cursor.read_bytes(4)), data_ends(8));
        // Added to position 8, this count would wrap round 64 bits to 7 and seem to lie inside the
        // data. The bounds check therefore has to compare the count with what remains and not with
        // a sum.
        EXPECT_EQ(error_text(cursor.skip_bytes(std::numeric_limits<std::uint64_t>::max())),
                  data_ends(8));
        EXPECT_EQ(cursor.position(), 8u);
        // What fits is still read after a failure.
        EXPECT_TRUE(cursor.read_u16());
        EXPECT_EQ(cursor.remaining(), 1u);
    }
}

TEST(Cursor, ReadBytesBorrowsWithoutSwapping) {
    const ByteVec data = {1, 2, 3, 4, 5};
    Cursor cursor(data, ByteOrder::Big, 2);
    ASSERT_TRUE(cursor.skip_bytes(1));
    auto bytes = cursor.read_bytes(3);
    ASSERT_TRUE(bytes);
    // The result points into the source buffer, so the buffer must outlive it. The big-endian
    // cursor leaves the bytes in stored order, since swapping applies to numbers and not to raw
    // runs.
    EXPECT_EQ(bytes->data(), data.data() + 1);
    EXPECT_EQ(ByteVec(bytes->begin(), bytes->end()), (ByteVec{2, 3, 4}));
    EXPECT_EQ(cursor.position(), 4u);
}

TEST(Cursor, U32ListChecksItsCountBeforeReading) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // The count is weighed against the bytes left after it before an element is read. A count
        // of 3 needs 12 bytes, and with 8 present it fails at 4, where the elements would start. A
        // count of 2 needs exactly 8 and passes.
        struct Case {
            std::uint32_t count;
            std::size_t extra_bytes;  // after the count
            std::string error;       // empty: success
        };
        const Case cases[] = {
            {3, 8, "corrupt database: list of 3 at 4 is too long"},
            {2, 8, ""},
            {5, 8, "corrupt database: list of 5 at 4 is too long"},
            {0xFFFFFFFF, 8, "corrupt database: list of 4294967295 at 4 is too long"},
            {0, 0, ""},
            {1, 7, ""},  // bytes after the list are left
        };
        for (const Case& c : cases) {
            ByteWriter w(order);
            w.u32(c.count);
            // Whole words carry 0x100, 0x101 and so on, and the remainder is zero padding. For 7
            // extra bytes that is one word and 3 zeros, which the cursor must leave unread at
            // position 8.
            for (std::size_t i = 0; i < c.extra_bytes / 4; ++i) w.u32(0x100 + i);
            w.zeros(c.extra_bytes % 4);
            Cursor cursor(w.data(), order, 2);
            auto list = cursor.read_u32_list();
            if (!c.error.empty()) {
                EXPECT_EQ(error_text(list), c.error);
                continue;
            }
            ASSERT_TRUE(list) << error_text(list);
            ASSERT_EQ(list->size(), c.count);
            for (std::uint32_t i = 0; i < c.count; ++i) EXPECT_EQ((*list)[i], 0x100 + i);
            EXPECT_EQ(cursor.position(), 4 + 4u * c.count);
        }
        // With no room for the count itself the error is the plain end of data at 0, not the
        // message about a list that is too long.
        Cursor empty(Bytes{}, order, 2);
        EXPECT_EQ(error_text(empty.read_u32_list()), data_ends(0));
    }
}

TEST(Cursor, MatrixAndDoubles) {
    for (ByteOrder order : kByteOrders) {
        ByteWriter w(order);
        for (double v : {1.5, -0.25, 0.0, 2.0, 100.0, -7.125}) w.f64(v);
        // Seven bytes after the 48 of the matrix are one short of a double, so the next read fails
        // at 48 although data remains.
        w.zeros(7);
        Cursor cursor(w.data(), order, 2);
        EXPECT_EQ(*cursor.read_matrix(), (Matrix{1.5, -0.25, 0.0, 2.0, 100.0, -7.125}));
        EXPECT_EQ(error_text(cursor.read_f64()), data_ends(48));

        // A matrix cut in its fifth word fails there.
        Cursor short_cursor(Bytes(w.data()).first(38), order, 2);
        EXPECT_EQ(error_text(short_cursor.read_matrix()), data_ends(32));
    }
}

// Strings and their text segments.

TEST(Cursor, FlaggedStringInBothByteOrders) {
    // Little-endian data has the flag at 0 and the tag at 1, while big-endian data has the tag
    // first. In both, the character count 2 stands at 3 and the segment header 0x4002 at 5, each
    // in the file's byte order, followed by the two Latin-1 bytes. A flag of 1 sets builtin, which
    // format_flagged_string shows as the $ID/ prefix.
    const ByteVec little = {0x01, 0x02, 0x00, 0x02, 0x00, 0x02, 0x40, 0x48, 0x69};
    const ByteVec big = {0x02, 0x01, 0x00, 0x00, 0x02, 0x40, 0x02, 0x48, 0x69};
    for (const auto& [order, data] : {std::pair{ByteOrder::Little, little}, std::pair{ByteOrder::Big, big}}) {
        SCOPED_TRACE(order_name(order));
        Cursor cursor(data, order, 2);
        auto string = cursor.read_flag_and_string();
        ASSERT_TRUE(string) << error_text(string);
        EXPECT_EQ(*string, (FlaggedString{"Hi", true}));
        EXPECT_EQ(format_flagged_string(*string), "$ID/Hi");
        EXPECT_EQ(cursor.position(), data.size());
    }
    EXPECT_EQ(format_flagged_string(FlaggedString{"Hi", false}), "Hi");
}

TEST(Cursor, BigEndianTagAcceptance) {
    // A big-endian string opens with its tag, so callers may arrive with the tag already consumed,
    // still to come, or preceded by a separate flag. The blocks below fix which of these arrivals
    // are accepted.
    const ByteVec string = {0x02, 0x00, 0x00, 0x00, 0x02, 0x40, 0x02, 0x48, 0x69};
    {
        // The tag consumed by a single-byte skip: the flag is skipped after it.
        Cursor cursor(string, ByteOrder::Big, 2);
        ASSERT_TRUE(cursor.skip_bytes(1));
        EXPECT_EQ(*cursor.read_tagged_string(), "Hi");
    }
    {
        // No flag read at all: the tag and flag are taken together.
        Cursor cursor(string, ByteOrder::Big, 2);
        EXPECT_EQ(*cursor.read_tagged_string(), "Hi");
    }
    {
        // A flag byte standing before the whole string.
        ByteVec data = {0x01};
        data.insert(data.end(), string.begin(), string.end());
        Cursor cursor(data, ByteOrder::Big, 2);
        auto flagged = cursor.read_flag_and_string();
        ASSERT_TRUE(flagged) << error_text(flagged);
        // The builtin flag comes from the outer byte at 0, which is 1. The string's own flag at 2
        // is 0 and does not override it.
        EXPECT_EQ(*flagged, (FlaggedString{"Hi", true}));
    }
    {
        // The tag-read mark holds for one string only.
        ByteVec data = string;
        data.insert(data.end(), {0x05, 0x00, 0x00, 0x00, 0x00});
        Cursor cursor(data, ByteOrder::Big, 2);
        ASSERT_TRUE(cursor.read_flag_and_string());
        // The skipped 0x05 is not the tag, so a tag is still due at 10, where a zero stands. Were
        // the mark left over from the first string, the four zero bytes would pass as the flag and
        // header of an empty string.
        ASSERT_TRUE(cursor.skip_bytes(1));
        EXPECT_EQ(error_text(cursor.read_tagged_string()), "corrupt database: no string tag at 10");
    }
    {
        const ByteVec data = {0x03, 0x00, 0x00, 0x00, 0x00};
        Cursor cursor(data, ByteOrder::Big, 2);
        EXPECT_EQ(error_text(cursor.read_tagged_string()), "corrupt database: no string tag at 0");
    }
}

TEST(Cursor, LittleEndianTagMustMatch) {
    const ByteVec wrong = {0x00, 0x03, 0x00, 0x00, 0x00};
    Cursor cursor(wrong, ByteOrder::Little, 2);
    EXPECT_EQ(error_text(cursor.read_flag_and_string()),
              "corrupt database: string tag 3 at 1, expected 2");
    const ByteVec tag_two = {0x00, 0x02, 0x00, 0x00, 0x00};
    // The expected tag is the constructor's last argument, so the same byte 2 that passes
    // elsewhere is refused by a cursor built for tag 1. The error names the tag's own offset, 1,
    // and not the flag before it.
    Cursor tag_one(tag_two, ByteOrder::Little, 1);
    EXPECT_EQ(error_text(tag_one.read_flag_and_string()),
              "corrupt database: string tag 2 at 1, expected 1");
    const ByteVec flag_only = {0x00};
    Cursor at_end(flag_only, ByteOrder::Little, 2);
    EXPECT_EQ(error_text(at_end.read_flag_and_string()), data_ends(1));
}

TEST(Cursor, EmptyStringEndsAfterItsHeader) {
    for (ByteOrder order : kByteOrders) {
        ByteVec data = fixture::encode_string(order, "", false);
        data.insert(data.end(), {0x00, 0x00});  // would be a broken segment header
        Cursor cursor(data, order, 2);
        EXPECT_EQ(*cursor.read_flag_and_string(), (FlaggedString{"", false}));
        // A count of 0 means that no segment header follows, so reading stops after flag, tag, a
        // zero byte and the two-byte count. Going on would take the next two zeros for a header of
        // unknown kind.
        EXPECT_EQ(cursor.position(), 5u);
    }
}

TEST(Cursor, EncodedStringsRoundTrip) {
    // A segment header keeps its length in the 14 bits below the kind, so one segment holds at
    // most 0x3FFF units. The 0x4005 characters exceed that by 6 and must be joined from two
    // segments.
    const std::string long_text(0x4005, 'x');  // needs two Latin-1 segments
    const std::string texts[] = {"Hi", "caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "a\xF0\x9F\x98\x80z",
                                 long_text};
    for (ByteOrder order : kByteOrders) {
        for (std::uint8_t tag : {std::uint8_t{1}, std::uint8_t{2}}) {
            for (const std::string& text : texts) {
                const ByteVec data = fixture::encode_string(order, text, false, tag);
                Cursor cursor(data, order, tag);
                auto string = cursor.read_flag_and_string();
                ASSERT_TRUE(string) << error_text(string);
                EXPECT_EQ(string->text, text);
                EXPECT_FALSE(string->builtin);
                EXPECT_EQ(cursor.position(), data.size());
            }
        }
    }
}

TEST(Cursor, TextSegmentFaults) {
    // The top two bits of a header give the kind, 0x4000 for Latin-1 bytes and 0x8000 for 16-bit
    // units, and the rest is the length. The expected total comes from the caller as count. The
    // overshoot cases supply all their bytes, so it is the running total that fails: 1 unit and
    // then 3 make 4 against an expected 3.
    struct Case {
        const char* name;
        std::uint16_t count;
        std::vector<std::uint16_t> words;  // header and units, as 16-bit words
        ByteVec tail;                      // raw bytes after the words
        std::string error;
    };
    const Case cases[] = {
        {"empty Latin-1 segment", 1, {0x4000}, {}, "corrupt database: empty text segment at 0"},
        {"empty 16-bit segment", 1, {0x8000}, {}, "corrupt database: empty text segment at 0"},
        {"kind 0", 1, {0x0003}, {}, "corrupt database: unknown text segment header 0x0003 at 0"},
        {"kind 0xC000", 1, {0xC001}, {}, "corrupt database: unknown text segment header 0xc001 at 0"},
        {"overshoot", 2, {0x4003}, {'a', 'b', 'c'},
         "corrupt database: text segments hold 3 units, expected 2"},
        {"overshoot after a second segment", 3, {0x8001, 0x41, 0x4003}, {'a', 'b', 'c'},
         "corrupt database: text segments hold 4 units, expected 3"},
        {"Latin-1 bytes missing", 3, {0x4003}, {'a', 'b'}, data_ends(2)},
        {"16-bit unit missing", 3, {0x8003, 0x41, 0x42}, {}, data_ends(6)},
        {"second header missing", 3, {0x4001}, {'a'}, data_ends(3)},
        {"fault in the second segment", 3, {0x4001}, {'a', 0x00, 0x00},
         "corrupt database: unknown text segment header 0x0000 at 3"},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + order_name(order));
            ByteWriter w(order);
            for (std::uint16_t word : c.words) w.u16(word);
            w.bytes(c.tail);
            Cursor cursor(w.data(), order, 2);
            EXPECT_EQ(error_text(cursor.read_text_segments(c.count)), c.error);
        }
    }
}

TEST(Cursor, TextSegmentsMixKindsAndNeverOverAllocate) {
    for (ByteOrder order : kByteOrders) {
        ByteWriter w(order);
        // The units come to 4 while the bytes come to 10: two headers, two Latin-1 bytes and two
        // 16-bit words. Latin-1 bytes are widened, so 0xE9 becomes the unit 0x00E9 beside 0x65E5.
        w.u16(0x4002).u8('A').u8(0xE9).u16(0x8002).u16(0x65E5).u16(0x672C);
        Cursor cursor(w.data(), order, 2);
        auto units = cursor.read_text_segments(4);
        ASSERT_TRUE(units);
        EXPECT_EQ(*units, (std::vector<std::uint16_t>{0x41, 0xE9, 0x65E5, 0x672C}));

        // A count that the data cannot hold fails at the end of the data.
        Cursor huge(w.data(), order, 2);
        EXPECT_EQ(error_text(huge.read_text_segments(std::numeric_limits<std::uint64_t>::max())),
                  data_ends(10));
        Cursor none(w.data(), order, 2);
        EXPECT_TRUE(none.read_text_segments(0)->empty());
        EXPECT_EQ(none.position(), 0u);
    }
}

TEST(Cursor, Utf16DecodingReplacesUnpairedSurrogates) {
    struct Case {
        std::vector<std::uint16_t> units;
        std::string text;
    };
    // An unpaired surrogate becomes U+FFFD, and the unit after it is decoded on its own, so 0xD83D
    // followed by 0x0041 still yields the A. The literal for that case is split in two because A
    // is a hex digit and would otherwise extend the \xBD escape.
    const Case cases[] = {
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {{0xD83D, 0x0041}, "\xEF\xBF\xBD" "A"},
        {{0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {{0x0041, 0xD83D}, "A\xEF\xBF\xBD"},
        {{0x00E9, 0x20AC}, "\xC3\xA9\xE2\x82\xAC"},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            ByteWriter w(order);
            w.u16(static_cast<std::uint16_t>(0x8000 | c.units.size()));
            for (std::uint16_t u : c.units) w.u16(u);
            Cursor cursor(w.data(), order, 2);
            EXPECT_EQ(*cursor.read_utf16_string(c.units.size()), c.text);
        }
    }
}

TEST(Cursor, Utf16CharTakesTheSecondWordUnchecked) {
    struct Case {
        std::vector<std::uint16_t> words;
        std::uint32_t code_point;
        std::uint64_t end;
    };
    // A high surrogate joins the low ten bits of whatever word comes next: 0x10000 + (0x3D << 10)
    // + 0x41 = 0x1F441. This differs from read_utf16_string, which gives a replacement character
    // for the same two words. Any other first word is returned alone, so the position ends at 2.
    const Case cases[] = {
        {{0xD83D, 0xDE00}, 0x1F600, 4},
        {{0xD83D, 0x0041}, 0x1F441, 4},
        {{0xDC00, 0x0041}, 0xDC00, 2},  // a lone low surrogate as it is
        {{0x0041, 0x0042}, 0x41, 2},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            ByteWriter w(order);
            for (std::uint16_t word : c.words) w.u16(word);
            Cursor cursor(w.data(), order, 2);
            EXPECT_EQ(*cursor.read_utf16_char(), c.code_point);
            EXPECT_EQ(cursor.position(), c.end);
        }
        ByteWriter cut(order);
        // The first word is a whole high surrogate, and its partner has one byte of two. The error
        // is placed at the second word, 2, not at the start of the character.
        cut.u16(0xD83D).u8(0);
        Cursor cursor(cut.data(), order, 2);
        EXPECT_EQ(error_text(cursor.read_utf16_char()), data_ends(2));
    }
}

TEST(Cursor, FixedOffsetDoubleArrays) {
    for (ByteOrder order : kByteOrders) {
        // 4 bytes, then doubles 1..6 at 4, 12, ..., 44.
        ByteWriter w(order);
        w.u32(0);
        for (int i = 1; i <= 6; ++i) w.f64(i);
        const Bytes data = w.data();

        // Triple i starts at 4 + 24i and the second index is exclusive, so 0 to 2 covers bytes 4
        // to 51, the whole block. One byte less, or a third triple, makes the whole call fail
        // rather than return a shorter list.
        auto triples = read_f64_triples(data, order, 0, 2);
        ASSERT_TRUE(triples);
        EXPECT_EQ(*triples, (std::vector<std::array<double, 3>>{{1, 2, 3}, {4, 5, 6}}));
        EXPECT_EQ(*read_f64_triples(data, order, 1, 2),
                  (std::vector<std::array<double, 3>>{{4, 5, 6}}));
        EXPECT_FALSE(read_f64_triples(data, order, 0, 3));
        EXPECT_FALSE(read_f64_triples(data.first(51), order, 0, 2));
        // An empty range succeeds even though index 5 lies beyond the data, because no element has
        // to be present.
        EXPECT_TRUE(read_f64_triples(data, order, 5, 5)->empty());
        EXPECT_FALSE(read_f64_triples(data, order, 0, std::numeric_limits<std::uint64_t>::max()));

        // Element i at 12 + 8i: the doubles 2..6.
        auto values = read_f64_values(data, order, 0, 5);
        ASSERT_TRUE(values);
        EXPECT_EQ(*values, (std::vector<double>{2, 3, 4, 5, 6}));
        EXPECT_FALSE(read_f64_values(data, order, 0, 6));
        // Element 0 covers bytes 12 to 19 and so needs 20 bytes, one more than given.
        EXPECT_FALSE(read_f64_values(data.first(19), order, 0, 1));
        EXPECT_TRUE(read_f64_values(Bytes{}, order, 0, 0)->empty());
        // In 64 bits 12 + 8 * (2^64 - 1) wraps to 4, which would look like an end inside the 52
        // bytes. The range check must hold without relying on that product.
        EXPECT_FALSE(read_f64_values(data, order, 0, std::numeric_limits<std::uint64_t>::max()));
    }
}

}  // namespace
}  // namespace quib
