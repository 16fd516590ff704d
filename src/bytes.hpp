// Fixed-width loads from a byte view at an offset the caller has checked.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "error.hpp"

namespace quib {

using Bytes = std::span<const std::uint8_t>;

// True when `n` bytes starting at `offset` lie inside a view of `size` bytes.
inline bool fits(std::uint64_t size, std::uint64_t offset, std::uint64_t n) {
    // Comparing n with the space left after offset avoids forming offset + n, which could wrap for
    // huge values. With size 10 and offset 8, n = 2 fits and n = 3 does not; zero bytes at offset
    // == size fit.
    return offset <= size && n <= size - offset;
}

inline std::uint16_t load_u16(Bytes data, std::uint64_t offset, ByteOrder order) {
    const std::uint8_t* p = data.data() + offset;
    return order == ByteOrder::Little ? static_cast<std::uint16_t>(p[0] | (p[1] << 8))
                                      : static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

inline std::uint32_t load_u32(Bytes data, std::uint64_t offset, ByteOrder order) {
    const std::uint8_t* p = data.data() + offset;
    if (order == ByteOrder::Little) {
        // Each byte is widened before its shift, since a byte of 0x80 or more promoted to int
        // would reach the sign bit when shifted by 24.
        return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
               (std::uint32_t{p[3]} << 24);
    }
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
           (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

inline std::uint64_t load_u64(Bytes data, std::uint64_t offset, ByteOrder order) {
    // lo holds the four bytes that come first in the data, which are the upper half of a
    // big-endian value; hence the swapped roles below.
    std::uint64_t lo = load_u32(data, offset, order);
    std::uint64_t hi = load_u32(data, offset + 4, order);
    return order == ByteOrder::Little ? (hi << 32) | lo : (lo << 32) | hi;
}

inline std::uint16_t load_le16(Bytes data, std::uint64_t offset) {
    return load_u16(data, offset, ByteOrder::Little);
}
inline std::uint32_t load_le32(Bytes data, std::uint64_t offset) {
    return load_u32(data, offset, ByteOrder::Little);
}
inline std::uint64_t load_le64(Bytes data, std::uint64_t offset) {
    return load_u64(data, offset, ByteOrder::Little);
}

inline bool bytes_equal(Bytes data, std::uint64_t offset, Bytes expected) {
    // The range check must come first, as it keeps memcmp inside the view. A range that does not
    // fit is a plain mismatch.
    return fits(data.size(), offset, expected.size()) &&
           std::memcmp(data.data() + offset, expected.data(), expected.size()) == 0;
}

}  // namespace quib
