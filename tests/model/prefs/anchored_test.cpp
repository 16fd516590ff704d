/*
 * Checks how the anchored-object decoder treats chunks of different lengths, and what the default
 * settings hold. A helper builds a chunk of a given size with a known value at each field's
 * offset; the first test decodes it in both byte orders and compares the result with a full record
 * from which the unreachable fields have been reset. The decoder thus reports a short chunk
 * through unset fields, not through an error.
 */
#include "model/prefs/anchored.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace quib {
namespace {

// A chunk of `size` bytes with recognisable values at every field's offset.
std::vector<std::uint8_t> chunk(std::size_t size, ByteOrder order) {
    std::vector<std::uint8_t> bytes(size, 0);
    // A value that would cross the end is not written at all, so a cut field leaves zeros behind,
    // not half a number.
    const auto put16 = [&](std::size_t at, std::uint16_t v) {
        if (at + 2 > size) return;
        bytes[at + (order == ByteOrder::Little ? 0 : 1)] = static_cast<std::uint8_t>(v);
        bytes[at + (order == ByteOrder::Little ? 1 : 0)] = static_cast<std::uint8_t>(v >> 8);
    };
    const auto put_double = [&](std::size_t at, double d) {
        if (at + 8 > size) return;
        const auto bits = std::bit_cast<std::uint64_t>(d);
        for (int i = 0; i < 8; ++i) {
            bytes[at + (order == ByteOrder::Little ? i : 7 - i)] = static_cast<std::uint8_t>(bits >> (8 * i));
        }
    };
    put_double(0, 1.5);
    put_double(16, -2.0);
    put16(40, 1);
    put16(42, 3);
    put16(44, 6);
    put16(46, 2);
    // The two bytes differ, so a read in the wrong byte order would give 0x0201 and be noticed.
    put16(48, 0x0102);
    put16(50, 1);
    put16(52, 2);
    put16(54, 1);
    put16(56, 0);
    return bytes;
}

TEST(DecodeAnchoredObjectSettings, FieldsStopAtTheFirstOneTheChunkDoesNotReach) {
    AnchoredObjectSettings all;
    all.anchor_y_offset = 1.5;
    all.anchor_x_offset = -2.0;
    all.anchored_position = 1;
    all.horizontal_reference_point = 3;
    all.vertical_reference_point = 6;
    all.horizontal_alignment = 0x0102;
    all.anchor_point = AnchorPoint{2, 1};
    all.vertical_alignment = 2;
    all.spine_relative = 1;
    all.pin_position = 0;
    // The argument is how many fields fit, counted in the order in which the chunk completes them,
    // so each lower number resets one field more.
    const auto cut = [&](std::size_t fields) {
        AnchoredObjectSettings s = all;
        if (fields < 10) s.pin_position.reset();
        if (fields < 9) s.spine_relative.reset();
        if (fields < 8) s.vertical_alignment.reset();
        if (fields < 7) s.anchor_point.reset();
        if (fields < 6) s.horizontal_alignment.reset();
        if (fields < 5) s.vertical_reference_point.reset();
        if (fields < 4) s.horizontal_reference_point.reset();
        if (fields < 3) s.anchored_position.reset();
        if (fields < 2) s.anchor_x_offset.reset();
        if (fields < 1) s.anchor_y_offset.reset();
        return s;
    };
    struct Case {
        std::size_t size;
        std::size_t fields;
    };
    // The anchor point is made of the values at 46 and 50, so it is complete only at 52 bytes,
    // after the horizontal alignment at 48. That is why 49 bytes still give 5 fields, 50 give 6
    // and 52 give 7.
    const std::vector<Case> cases = {{0, 0},  {7, 0},  {8, 1},  {24, 2}, {41, 2}, {42, 3},
                                     {46, 5}, {49, 5}, {50, 6}, {51, 6}, {52, 7}, {54, 8},
                                     {56, 9}, {58, 10}, {80, 10}};
    for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        for (const Case& c : cases) {
            const auto bytes = chunk(c.size, order);
            EXPECT_EQ(decode_anchored_object_settings(order, bytes), cut(c.fields)) << c.size;
        }
    }
}

TEST(DecodeAnchoredObjectSettings, DefaultRecordHasEveryField) {
    const AnchoredObjectSettings d = default_anchored_object_settings();
    EXPECT_EQ(d.anchor_point, (AnchorPoint{0, 2}));
    EXPECT_EQ(d.vertical_reference_point, 4);
    EXPECT_EQ(d.horizontal_alignment, 2);
    EXPECT_EQ(d.pin_position, 1);
    // Decoding an empty chunk leaves every field unset; it does not fall back on the defaults.
    EXPECT_NE(d, decode_anchored_object_settings(ByteOrder::Little, {}));
}

}  // namespace
}  // namespace quib
