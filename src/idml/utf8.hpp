// Decoding UTF-8 text one character at a time, for the writers that look at
// characters rather than bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace quib {

inline bool is_utf8_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

struct Utf8Char {
    std::size_t length = 0;  // 0: not a valid character
    char32_t code = 0;
};

// The multi-byte UTF-8 character at `i` (its lead byte is 0x80 or above);
// overlong forms, surrogates and values past U+10FFFF are invalid.
inline Utf8Char decode_utf8_multibyte(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {};
    }
    if (text.size() - i < length) return {};
    if (at(1) < low || at(1) > high) return {};
    for (std::size_t k = 1; k < length; ++k) {
        if (!is_utf8_continuation(at(k))) return {};
        code = (code << 6) | (at(k) & 0x3F);
    }
    return {length, code};
}

}  // namespace quib
