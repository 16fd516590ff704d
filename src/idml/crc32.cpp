/*
 * Computes the CRC-32 used by ZIP and zlib over a span of bytes. The tables are built at compile
 * time; on little-endian machines they let the loop take eight bytes a step, and a bytewise loop
 * does the remainder, or everything on other machines. Passing an earlier result as `crc`
 * continues that checksum, so data can come in pieces.
 */
#include "idml/crc32.hpp"

#include <array>
#include <bit>
#include <cstring>

namespace quib {
namespace {

// Eight tables for slicing-by-8: tables[k][b] is the checksum of byte b
// followed by k zero bytes. Every byte of a package passes through here.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CrcTables make_tables() {
    CrcTables tables{};
    for (std::uint32_t b = 0; b < 256; ++b) {
        std::uint32_t c = b;
        // For b = 128, seven shifts bring the set bit down to 1 and the eighth applies the
        // polynomial, so tables[0][128] is 0xEDB88320.
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        tables[0][b] = c;
    }
    for (std::size_t k = 1; k < 8; ++k) {
        for (std::size_t b = 0; b < 256; ++b) {
            std::uint32_t prev = tables[k - 1][b];
            // The bytewise step of crc32 with a zero input byte, which adds one more trailing
            // zero.
            tables[k][b] = (prev >> 8) ^ tables[0][prev & 0xFF];
        }
    }
    return tables;
}

constexpr CrcTables kTables = make_tables();

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> data, std::uint32_t crc) {
    // Undoes the inversion of the return, which is what makes chaining work; empty data gives
    // `crc` back unchanged.
    std::uint32_t c = ~crc;
    const std::uint8_t* p = data.data();
    std::size_t n = data.size();
    if constexpr (std::endian::native == std::endian::little) {
        while (n >= 8) {
            std::uint32_t lo;
            std::uint32_t hi;
            std::memcpy(&lo, p, 4);
            std::memcpy(&hi, p + 4, 4);
            lo ^= c;
            // The first byte in memory has seven more after it in the block, so it uses table 7,
            // and the last uses table 0. This relies on the first byte being the lowest of `lo`.
            c = kTables[7][lo & 0xFF] ^ kTables[6][(lo >> 8) & 0xFF] ^
                kTables[5][(lo >> 16) & 0xFF] ^ kTables[4][lo >> 24] ^
                kTables[3][hi & 0xFF] ^ kTables[2][(hi >> 8) & 0xFF] ^
                kTables[1][(hi >> 16) & 0xFF] ^ kTables[0][hi >> 24];
            p += 8;
            n -= 8;
        }
    }
    while (n > 0) {
        c = (c >> 8) ^ kTables[0][(c ^ *p) & 0xFF];
        ++p;
        --n;
    }
    return ~c;
}

}  // namespace quib
