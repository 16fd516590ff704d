// Text wrap around an item, with its contour.
#pragma once

#include <cstdint>
#include <optional>

#include "error.hpp"
#include "model/items/page_item.hpp"

namespace quib {

class Reader;

// The wrap record of any object and chunk, with an empty contour; none when
// the chunk is absent or shorter than 44 bytes. An unknown mode is warned
// about and kept.
Expected<std::optional<TextWrap>> read_text_wrap(Reader& reader, std::uint32_t uid,
                                                 std::uint32_t tag);
// An item's wrap (chunk 0x3703) with its contour paths.
Expected<std::optional<TextWrap>> read_text_wrap_path(Reader& reader, std::uint32_t uid);

void retain_nonempty_entries(PathGeometry& paths);

}  // namespace quib
