// The reader of the movies and sounds that frames hold.
#pragma once

#include <cstdint>
#include <optional>

#include "error.hpp"
#include "model/items/page_item.hpp"

namespace quib {

class Reader;

// None for an object of another class, and with the warning "media {} is
// listed more than once; left out" for a media item read before. Settings
// that cannot be read are left out with a warning; a failing fetch, a short
// transform or bounds chunk, or a failing link, content list, poster, path
// or wrap is an error.
Expected<std::optional<MediaItem>> read_media(Reader& reader, std::uint32_t uid);

}  // namespace quib
