// Text conversions of chunk data, and the scanners that look for a string
// at a place no layout fixes. The scanners never fail: a candidate that
// does not decode is passed over.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bytes.hpp"
#include "error.hpp"

namespace quib {

// Appends the UTF-8 form of a code point; surrogates and values above
// U+10FFFF become U+FFFD.
void append_utf8(std::string& out, std::uint32_t code_point);

// The multi-byte UTF-8 character at `i` (its lead byte is 0x80 or above),
// with its length, or length 0 when none starts there; overlong forms,
// surrogates and values past U+10FFFF are not characters. Inline, since the
// writers ask it for every character they look at.
struct Utf8Char {
    std::size_t length = 0;  // 0: not a valid character
    char32_t code = 0;
};

inline Utf8Char decode_utf8_multibyte(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    // The range of the second byte, which rules out the overlong forms, the
    // surrogates and what lies past U+10FFFF.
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
        if ((at(k) & 0xC0) != 0x80) return {};
        code = (code << 6) | (at(k) & 0x3F);
    }
    return {length, code};
}

// One step of a walk over UTF-8 that keeps each bad sequence whole: the
// character that starts at `i` (inside the text) or, when none does, its
// maximal invalid subpart (the longest start of a well-formed sequence, else
// the one byte). `length` is never 0, so a walk that adds it always moves on.
struct Utf8Step {
    std::size_t length = 1;
    bool valid = false;
    char32_t code = 0;  // when valid
};
Utf8Step utf8_step(std::string_view text, std::size_t i);

// UTF-16 units as UTF-8; each unpaired surrogate becomes U+FFFD.
std::string utf16_to_string(std::span<const std::uint16_t> units);

// UTF-8 as UTF-16 units; each maximal invalid subpart becomes U+FFFD, as in
// utf8_to_string_lossy.
std::vector<std::uint16_t> string_to_utf16(std::string_view utf8);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(Bytes bytes);

// The bytes as UTF-8, each maximal invalid subpart (the longest start of a
// well-formed sequence, or one byte) replaced by one U+FFFD.
std::string utf8_to_string_lossy(Bytes bytes);

// One character per byte, byte b becoming U+0000 + b.
std::string latin1_to_string(Bytes bytes);

struct EmbeddedString {
    std::uint64_t position = 0;  // of the string's first byte in the scanned bytes
    bool builtin = false;
    std::string text;

    bool operator==(const EmbeddedString&) const = default;
};

// The first flag-and-string at or after `start` that decodes.
std::optional<EmbeddedString> find_embedded_string(ByteOrder order, std::uint8_t string_tag,
                                                   Bytes data, std::uint64_t start);
// As find_embedded_string, passing over strings whose text is empty.
std::optional<EmbeddedString> find_embedded_nonempty_string(ByteOrder order,
                                                            std::uint8_t string_tag, Bytes data,
                                                            std::uint64_t start);
// As find_embedded_string, for texts that begin with "urn:uuid:".
std::optional<EmbeddedString> find_embedded_uuid_string(ByteOrder order, std::uint8_t string_tag,
                                                        Bytes data, std::uint64_t start);
// The text of the first string without a flag byte (it starts at its tag)
// at or after `start`; the empty text when none decodes.
std::string find_unflagged_string(ByteOrder order, std::uint8_t string_tag, Bytes data,
                                  std::uint64_t start);

}  // namespace quib
