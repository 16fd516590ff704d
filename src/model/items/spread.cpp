#include "model/items/spread.hpp"

namespace quib {

// Spreads, pages, guides and master settings are read in model/items/,
// label pairs in model/items/labels.cpp and motion presets in model/media/.

}  // namespace quib
