/*
 * Decodes the anchored-object record by fixed offsets, testing the chunk's size before each load.
 * Because the tests rise with the offsets, the first one that fails returns what has been set so
 * far and leaves the later fields empty. A separate function supplies a complete record for owners
 * that have no chunk.
 */
#include "model/prefs/anchored.hpp"

#include <bit>

namespace quib {

AnchoredObjectSettings decode_anchored_object_settings(ByteOrder order, Bytes chunk) {
    AnchoredObjectSettings s;
    const std::size_t n = chunk.size();
    const auto u16 = [&](std::uint64_t at) { return load_u16(chunk, at, order); };
    const auto f64 = [&](std::uint64_t at) { return std::bit_cast<double>(load_u64(chunk, at, order)); };
    // Offsets in stored order; a chunk of 48 or 49 bytes stops before the alignment at 48.
    if (n < 8) return s;
    s.anchor_y_offset = f64(0);
    // Bytes 8 to 15 are not decoded, and neither are bytes 24 to 39 after the next field.
    if (n < 24) return s;
    s.anchor_x_offset = f64(16);
    if (n < 42) return s;
    s.anchored_position = u16(40);
    if (n < 44) return s;
    s.horizontal_reference_point = u16(42);
    if (n < 46) return s;
    s.vertical_reference_point = u16(44);
    if (n < 50) return s;
    s.horizontal_alignment = u16(48);
    if (n < 52) return s;
    // The two halves lie on either side of the horizontal alignment, so 52 bytes are needed; a
    // 50-byte chunk yields the alignment but no anchor point.
    s.anchor_point = AnchorPoint{u16(46), u16(50)};
    if (n < 54) return s;
    s.vertical_alignment = u16(52);
    if (n < 56) return s;
    s.spine_relative = u16(54);
    if (n < 58) return s;
    s.pin_position = u16(56);
    return s;
}

AnchoredObjectSettings default_anchored_object_settings() {
    AnchoredObjectSettings s;
    s.anchor_y_offset = 0.0;
    s.anchor_x_offset = 0.0;
    s.anchored_position = 0;
    s.horizontal_reference_point = 1;
    s.vertical_reference_point = 4;
    s.horizontal_alignment = 2;
    s.anchor_point = AnchorPoint{0, 2};
    s.vertical_alignment = 0;
    s.spine_relative = 0;
    s.pin_position = 1;
    return s;
}

}  // namespace quib
