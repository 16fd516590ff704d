// Entry points of the item readers that later work fills in: movies and
// sounds. Until then each gives none and fetches nothing.
// Behaviours, timing and animation are read by model/media/.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "error.hpp"
#include "model/graphics/graphic_reader.hpp"
#include "model/items/eps_text.hpp"
#include "model/items/form_states.hpp"
#include "model/items/frame_preferences.hpp"
#include "model/items/page_item.hpp"

namespace quib {

class Reader;

Expected<std::optional<MediaItem>> read_media(Reader& reader, std::uint32_t uid);

}  // namespace quib
