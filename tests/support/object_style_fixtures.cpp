/*
 * Encodes object style chunks in either byte order. The name record is written front to back, so
 * its length follows from its contents. The other chunks start as a zeroed buffer of the requested
 * size, and each value is encoded separately and laid over it at a fixed offset, which lets a test
 * ask for a chunk cut short at any length.
 */
#include "object_style_fixtures.hpp"

#include <vector>

namespace quib::fixture::styles {

namespace {

// Writes the bytes at the offset when they fit in `out`.
void place(ByteVec& out, std::size_t offset, const ByteVec& bytes) {
    // A value is written whole or not at all: the 4 bytes at 66 fit a 70-byte chunk, but in a
    // 69-byte one they are dropped and 66 to 68 stay zero.
    if (offset + bytes.size() > out.size()) return;
    std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace

ByteVec object_style_name_record(ByteOrder order, std::uint32_t based_on, std::string_view name,
                                 bool builtin, std::optional<std::uint32_t> shortcut) {
    ByteWriter w(order);
    w.u32(based_on).bytes(encode_string(order, name, builtin));
    if (shortcut) w.u32(*shortcut);
    return w.take();
}

ByteVec text_frame_settings_chunk(ByteOrder order, std::size_t size) {
    ByteVec out(size, 0);
    const auto f64 = [&](std::size_t at, double v) { place(out, at, ByteWriter(order).f64(v).take()); };
    const auto u16 = [&](std::size_t at, std::uint16_t v) {
        place(out, at, ByteWriter(order).u16(v).take());
    };
    const auto u32 = [&](std::size_t at, std::uint32_t v) {
        place(out, at, ByteWriter(order).u32(v).take());
    };
    f64(0, 12);
    f64(8, 6);
    u16(32, 1);
    f64(34, 1);
    f64(42, 2);
    f64(50, 3);
    f64(58, 4);
    u32(66, 3);
    u16(70, 1);
    u16(74, 2);
    u16(76, 1);
    u16(82, 1);
    f64(84, 5);
    u16(92, 1);
    f64(94, 14);
    u32(102, 0x77);
    u16(116, 3);
    u16(118, 4);
    u16(120, 1);
    f64(122, 20);
    // Holds 2 so that a reader testing for 1 differs from one accepting any nonzero value.
    u16(130, 2);
    f64(132, 30);
    u16(140, 1);
    u16(144, 1);
    f64(146, 7);
    f64(154, 8);
    f64(190, 0.5);
    u32(198, 0x99);
    f64(210, 50);
    return out;
}

ByteVec four_values_chunk(ByteOrder order, std::size_t size, std::array<std::uint16_t, 4> flags,
                          std::array<double, 4> values) {
    // Flags fill bytes 8 to 15 and values 16 to 47, so 48 bytes hold everything.
    ByteVec out(size, 0);
    for (std::size_t i = 0; i < 4; ++i) {
        place(out, 8 + 2 * i, ByteWriter(order).u16(flags[i]).take());
        place(out, 16 + 8 * i, ByteWriter(order).f64(values[i]).take());
    }
    return out;
}

}  // namespace quib::fixture::styles
