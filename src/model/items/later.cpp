/*
 * Yields no media item and no error, whatever UID is asked.
 */
#include "model/items/later.hpp"

namespace quib {

Expected<std::optional<MediaItem>> read_media(Reader&, std::uint32_t) {
    return std::optional<MediaItem>{};
}

}  // namespace quib
