// The placed-graphic reader: one content object of a frame (an image, PDF
// page, EPS, SVG or imported page) with its link, embedded bytes, clipping,
// wrap, layers and import settings.
#pragma once

#include <cstdint>
#include <optional>

#include "bytes.hpp"
#include "error.hpp"
#include "model/items/page_item.hpp"

namespace quib {

class Reader;

// None for an object of another class, and with the warning "graphic {} is
// listed more than once; left out" for a graphic read before. Settings that
// cannot be read are left out with a warning; a failing fetch, a short
// transform or bounds chunk, or a failing link, stream or wrap is an error.
Expected<std::optional<PlacedGraphic>> read_graphic(Reader& reader, std::uint32_t uid);

// The byte stream behind the graphic's preview object (chunk 0x170D).
Expected<std::optional<std::uint32_t>> find_preview_stream(Reader& reader, std::uint32_t uid);

// True when chunk 0x8C1B holds a first 32-bit value other than 0.
Expected<bool> preview_disabled(Reader& reader, std::uint32_t uid);

// A presence word, then a flagged string; none when absent, empty or unreadable.
std::optional<std::string> read_optional_tagged_string(ByteOrder order, std::uint8_t string_tag,
                                                       Bytes chunk);

}  // namespace quib
