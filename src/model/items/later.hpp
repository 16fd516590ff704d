// Entry points of the item readers that later work fills in: placed
// graphics, movies and sounds, text-frame settings, form-field states and EPS
// text. Until then each gives none or an empty record and fetches nothing.
// Behaviours, timing and animation are read by model/media/.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "error.hpp"
#include "model/items/page_item.hpp"

namespace quib {

class Reader;

Expected<std::optional<PlacedGraphic>> read_graphic(Reader& reader, std::uint32_t uid);
Expected<std::optional<MediaItem>> read_media(Reader& reader, std::uint32_t uid);
Expected<std::optional<TextFramePreferences>> read_text_frame_preferences(
    Reader& reader, std::uint32_t item_uid, std::uint32_t content_uid);
Expected<std::vector<FormState>> read_form_field(Reader& reader, std::uint32_t uid,
                                                 std::uint8_t form_kind, bool has_layer,
                                                 std::uint32_t layer);
Expected<EpsText> read_eps_text(Reader& reader, std::uint32_t uid);

}  // namespace quib
