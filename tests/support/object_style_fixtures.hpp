// Chunks of object styles (class 0x1B901), for the tests of their reader.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "indd_builder.hpp"

namespace quib::fixture::styles {

// Chunk 0x1B907: the based-on UID, the flag and name, then the shortcut
// when one is given.
ByteVec object_style_name_record(ByteOrder order, std::uint32_t based_on, std::string_view name,
                                 bool builtin = false,
                                 std::optional<std::uint32_t> shortcut = std::nullopt);

// Chunk 0x1B924 of `size` bytes holding, where the size reaches them: column
// width 12, gutter 6, balance flag 1, insets 1 to 4, 3 columns, fixed-width
// flag 1, justification 2, first baseline 1, custom grid flag 1, grid start
// 5, relative option 1, increment 14, grid colour 0x77, auto-sizing 3 and 4,
// minimum height flag 1 and 20, minimum width flag 2 (not true) and 30, no
// line breaks flag 1, footnote span 1, spacing 7 and 8, rule width 0.5,
// rule colour 0x99, rule tint 50.
ByteVec text_frame_settings_chunk(ByteOrder order, std::size_t size);

// Chunk 0x1E234 of `size` bytes: the four 16-bit flags at 8 and the four
// values at 16, as far as the size reaches.
ByteVec four_values_chunk(ByteOrder order, std::size_t size, std::array<std::uint16_t, 4> flags,
                          std::array<double, 4> values);

}  // namespace quib::fixture::styles
