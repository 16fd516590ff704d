#include "model/spread.hpp"

#include "model/reader.hpp"

namespace quib {

// Spreads, pages, guides and master settings are read in model/items/.

// Motion presets are read by later work; until then a document has none.
std::vector<MotionPreset> read_motion_presets(Reader&) { return {}; }

}  // namespace quib
