/*
 * Formats numbers and bytes as lower-case hexadecimal and reads decimal numbers strictly, giving
 * nothing for text that is not wholly a number in range.
 */
#include "text.hpp"

#include <charconv>

namespace quib {

std::string hex(std::uint64_t value) {
    // 64 bits take at most 16 hex digits, so the conversion cannot run out of room.
    char buffer[20];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    return std::string(buffer, result.ptr);
}

std::string hex0x(std::uint64_t value) { return "0x" + hex(value); }

std::string hex_padded(std::uint64_t value, int width) {
    std::string digits = hex(value);
    // Longer values are not cut: 0x1b901 at width 4 stays "1b901".
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    }
    return digits;
}

std::string hex_bytes(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) out.push_back(' ');
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0xF]);
    }
    return out;
}

std::optional<std::uint32_t> parse_u32_decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so the 64-bit product cannot overflow however long the text:
        // 4294967295 passes, 4294967296 gives nothing.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace quib
