// The two small lists a placed graphic carries: the layers of the placed
// file (chunk 0x177A) and the keyed image properties (chunk 0x1708).
#pragma once

#include <cstdint>
#include <optional>

#include "bytes.hpp"
#include "error.hpp"
#include "model/graphics/graphic_records.hpp"

namespace quib {

// Fails with Corrupt "{n} graphic layers" when the count cannot fit the
// chunk (20 bytes a layer at least), or with the first failing read.
Expected<GraphicLayers> read_graphic_layers(ByteOrder order, std::uint8_t string_tag, Bytes chunk);

// None when the list is cut short; a value of the wrong length clears only
// its own field.
std::optional<ImageProperties> read_image_properties(ByteOrder order, Bytes chunk);

}  // namespace quib
