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

// UTF-16 units as UTF-8; each unpaired surrogate becomes U+FFFD.
std::string utf16_to_string(std::span<const std::uint16_t> units);

// UTF-8 as UTF-16 units; each invalid sequence becomes U+FFFD, as in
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
