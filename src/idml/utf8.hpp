// Decoding UTF-8 text one character at a time, for the writers that look at
// characters rather than bytes.
#pragma once

#include <cstddef>
#include <string_view>

#include "model/strings.hpp"

namespace quib {

// Utf8Char and decode_utf8_multibyte come with model/strings.hpp.
inline bool is_utf8_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace quib
