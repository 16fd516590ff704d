// Script labels of page items, media, behaviours and the document: key and
// value pairs in stored order.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bytes.hpp"
#include "error.hpp"
#include "model/items/page_item.hpp"

namespace quib {

class Reader;

// The label block that starts `skip` bytes into the chunk data: marker
// 0x7B7B, a 32-bit pair count, then each pair as two flagged strings.
Expected<std::vector<LabelPair>> decode_label_pairs(ByteOrder order, std::uint8_t string_tag,
                                                    Bytes data, std::uint64_t skip);

// The labels of a page item or media item, from the label chunk of its
// class; an empty list for classes without one.
Expected<std::vector<LabelPair>> read_item_labels(Reader& reader, std::uint32_t uid,
                                                  std::optional<std::uint32_t> class_id);

}  // namespace quib
