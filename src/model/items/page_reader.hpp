// Pages and ruler guides of a spread.
#pragma once

#include <cstdint>
#include <optional>

#include "error.hpp"
#include "model/items/spread.hpp"

namespace quib {

class Reader;

Expected<Page> read_page(Reader& reader, std::uint32_t uid);
// The page colour of chunk 0x5FF's value: 0 none, 1 the master's, else a UI colour.
Expected<PageColour> read_page_colour(Reader& reader, std::uint32_t value);
// None without a guide record, or with one of a size that is not read (then
// with a warning).
Expected<std::optional<Guide>> read_guide(Reader& reader, std::uint32_t uid, std::uint32_t layer);

}  // namespace quib
