// Page-item shapes whose package grows with their count or their depth:
// many minimal frames, the same frames deep inside nested groups or side by
// side in one group. Tests build them small; make_hostile writes them at the
// sizes of about 4 MB that cost seconds before the repairs.
//
// Input size (little-endian, with the document basics of hostile_names):
// about 74 bytes per frame over some 40 KB, alike for the three shapes (the
// 99 groups add too little to show). 6,000 frames give 483,328 bytes
// (0.48 MB), 54,000 frames 4,014,080 bytes (4.0 MB).
#pragma once

#include <cstddef>
#include <cstdint>

#include "indd_builder.hpp"

namespace quib::fixture::hostile_items {

// The reader keeps an item 100 levels deep at most: 99 groups, then a frame.
inline constexpr std::size_t kDeepestGroups = 99;

// The UIDs of the shapes: groups from kFirstGroup, outermost first, and
// frames from kFirstFrame, in the order they are listed.
inline constexpr std::uint32_t kFirstGroup = 0x100;
inline constexpr std::uint32_t kFirstFrame = 0x10000;

// `frames` minimal frames (an empty content list and nothing else, a 20-byte
// chunk run: an empty polygon each) inside `depth` groups nested one in the
// other, the innermost holding the frames, the outermost on the one spread.
ByteVec deep_groups(std::size_t frames, std::size_t depth = kDeepestGroups);

// The same frames side by side in one group.
ByteVec flat_group(std::size_t frames);

// The same frames straight on the spread, with no group.
ByteVec minimal_frames(std::size_t frames);

}  // namespace quib::fixture::hostile_items
