// CRC-32 of ZIP archives (reflected polynomial 0xEDB88320).
#pragma once

#include <cstdint>
#include <span>

namespace quib {

// The checksum of `data`; passing the checksum of earlier bytes as `crc`
// continues it, so crc32(b, crc32(a)) == crc32(a followed by b).
std::uint32_t crc32(std::span<const std::uint8_t> data, std::uint32_t crc = 0);

}  // namespace quib
