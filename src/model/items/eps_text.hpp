// EPS text items: the opaque text record, re-encoded big-endian whatever the
// document's byte order, and its two rectangles.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "bytes.hpp"
#include "error.hpp"
#include "model/items/page_item.hpp"

namespace quib {

class Reader;

// Fails when the record or a rectangle chunk is absent or damaged.
Expected<EpsText> read_eps_text(Reader& reader, std::uint32_t uid);

// The record with every number big-endian; the tail loses its two unread runs.
Expected<std::vector<std::uint8_t>> decode_eps_text_record(ByteOrder order, std::uint8_t string_tag,
                                                           Bytes data);

}  // namespace quib
