// Hostile documents that name objects the database holds no data for: many
// distinct ones, each named once, or one named by many items. A reader that
// kept each failure at the cost of its text would hold the list's length in
// messages; one that kept none would look each naming up again. Tests build
// them small; make_hostile writes them at about 3.6 and 3.9 MB.
#pragma once

#include <cstddef>
#include <cstdint>

#include "indd_builder.hpp"

namespace quib::fixture::hostile_missing {

// The object the frames of frames_naming_a_missing_layer name.
inline constexpr std::uint32_t kMissingLayer = 0x40;

// The spread list names `count` distinct UIDs, none of which the database
// holds a record for: every spread is left out with a warning. 4 bytes a
// UID (900,000: 3.9 MB).
ByteVec spreads_without_data(std::size_t count);

// `frames` frames on one spread, each naming kMissingLayer as the layer it
// had before grouping. The class table lists kMissingLayer as a spread
// layer object; with `layer_has_data` it is one (whose layer is the basic
// layer), without it the database holds no record for it and every frame
// is left out with a warning. About 90 bytes a frame (40,000: 3.6 MB).
ByteVec frames_naming_a_missing_layer(std::size_t frames, bool layer_has_data);

}  // namespace quib::fixture::hostile_missing
