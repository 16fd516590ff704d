/*
 * Computes the ZIP checksum from tables built at compile time. On little-endian machines the input
 * is folded sixteen bytes at a time; the remainder, or the whole input elsewhere, goes byte by
 * byte through the first table. Both routes give the same result.
 */
#include "idml/archive/crc32.hpp"

#include <array>
#include <bit>
#include <cstring>

namespace quib {
namespace {

// Sixteen tables for slicing-by-16: tables[k][b] is the checksum of byte b
// followed by k zero bytes. Every byte of a package passes through here.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 16>;

constexpr CrcTables make_tables() {
    CrcTables tables{};
    for (std::uint32_t b = 0; b < 256; ++b) {
        std::uint32_t c = b;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        tables[0][b] = c;
    }
    // One zero byte more than the table before: the previous entry is taken through a single byte
    // step.
    for (std::size_t k = 1; k < 16; ++k) {
        for (std::size_t b = 0; b < 256; ++b) {
            std::uint32_t prev = tables[k - 1][b];
            tables[k][b] = (prev >> 8) ^ tables[0][prev & 0xFF];
        }
    }
    return tables;
}

constexpr CrcTables kTables = make_tables();

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> data, std::uint32_t crc) {
    // The register is the checksum's complement, so undoing it here picks up an earlier result;
    // empty data returns crc unchanged.
    std::uint32_t c = ~crc;
    const std::uint8_t* p = data.data();
    std::size_t n = data.size();
    if constexpr (std::endian::native == std::endian::little) {
        while (n >= 16) {
            std::uint32_t w[4];
            std::memcpy(w, p, 16);
            // The running value touches the first four bytes only, and the low byte of w[0] must
            // be the first in memory.
            w[0] ^= c;
            c = kTables[15][w[0] & 0xFF] ^ kTables[14][(w[0] >> 8) & 0xFF] ^
                kTables[13][(w[0] >> 16) & 0xFF] ^ kTables[12][w[0] >> 24] ^
                kTables[11][w[1] & 0xFF] ^ kTables[10][(w[1] >> 8) & 0xFF] ^
                kTables[9][(w[1] >> 16) & 0xFF] ^ kTables[8][w[1] >> 24] ^
                kTables[7][w[2] & 0xFF] ^ kTables[6][(w[2] >> 8) & 0xFF] ^
                kTables[5][(w[2] >> 16) & 0xFF] ^ kTables[4][w[2] >> 24] ^
                kTables[3][w[3] & 0xFF] ^ kTables[2][(w[3] >> 8) & 0xFF] ^
                kTables[1][(w[3] >> 16) & 0xFF] ^ kTables[0][w[3] >> 24];
            p += 16;
            n -= 16;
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
