// The settings every page item, placed graphic and media item shares, and
// the small chunk helpers the spread, page and item readers use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "error.hpp"
#include "model/items/page_item.hpp"

namespace quib {

class Reader;

// The first 32-bit value of a fetched chunk; none when it is absent or
// shorter than 4 bytes.
std::optional<std::uint32_t> take_chunk_uid(ByteOrder order,
                                            const std::optional<Bytes>& chunk);

Expected<ItemCommon> read_item_common(Reader& reader, std::uint32_t uid);

// A pair count n, then 2n 32-bit values; an absent chunk is an empty list.
Expected<std::vector<std::uint32_t>> read_change_count_pairs(Reader& reader, std::uint32_t uid,
                                                             std::uint32_t tag);
Expected<std::optional<std::uint32_t>> read_before_grouping_layer(Reader& reader,
                                                                  std::uint32_t uid);
Expected<AltTextSettings> read_alt_text_settings(Reader& reader, std::uint32_t uid);

using NamedTextList = std::pair<std::string, std::vector<std::string>>;
Expected<std::vector<NamedTextList>> read_named_byte_lists(Cursor& cursor);
// The first "CustomSizeType" entry's first value as an unsigned decimal.
std::optional<std::uint32_t> find_custom_size_type(const std::vector<NamedTextList>& entries);

}  // namespace quib
