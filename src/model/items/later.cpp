#include "model/items/later.hpp"

namespace quib {

Expected<std::optional<PlacedGraphic>> read_graphic(Reader&, std::uint32_t) {
    return std::optional<PlacedGraphic>{};
}

Expected<std::optional<MediaItem>> read_media(Reader&, std::uint32_t) {
    return std::optional<MediaItem>{};
}

Expected<std::optional<TextFramePreferences>> read_text_frame_preferences(Reader&, std::uint32_t,
                                                                          std::uint32_t) {
    return std::optional<TextFramePreferences>{};
}

Expected<std::vector<FormState>> read_form_field(Reader&, std::uint32_t, std::uint8_t, bool,
                                                 std::uint32_t) {
    return std::vector<FormState>{};
}

Expected<EpsText> read_eps_text(Reader&, std::uint32_t) { return EpsText{}; }

}  // namespace quib
