// The readers the item reader calls for what frames hold besides items:
// graphics, EPS text, form states, frame preferences, movies and sounds.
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
#include "model/media/media_item.hpp"
