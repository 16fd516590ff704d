// Small text helpers for messages and inspection output.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quib {

// Lower-case hexadecimal without prefix or padding ("1b901").
std::string hex(std::uint64_t value);

// "0x" and lower-case hexadecimal (the {:#x} form).
std::string hex0x(std::uint64_t value);

// Lower-case hexadecimal zero-padded to at least `width` digits.
std::string hex_padded(std::uint64_t value, int width);

// Bytes as two-digit lower-case hex separated by single spaces.
std::string hex_bytes(std::span<const std::uint8_t> bytes);

// An unsigned decimal: an optional "+", then one or more digits, within 32 bits.
std::optional<std::uint32_t> parse_u32_decimal(std::string_view text);

}  // namespace quib
