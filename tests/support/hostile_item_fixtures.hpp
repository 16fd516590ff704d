// Page-item shapes whose package grows with their count or their depth:
// many minimal frames, the same frames deep inside nested groups or side by
// side in one group. Tests build them small; make_hostile writes them at the
// sizes of about 4 MB that cost seconds before the repairs.
//
// Input size (little-endian, the document basics of hostile_names included):
// about 27 KB plus 74 bytes per frame for every shape; the groups of the
// deep shape add about 0.1 KB each. 6,000 frames give 0.47 MB, 54,000 frames
// 4.0 MB.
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

// `frames` minimal frames (no chunk at all: an empty rectangle each) inside
// `depth` groups nested one in the other, the innermost holding the frames,
// the outermost on the one spread.
ByteVec deep_groups(std::size_t frames, std::size_t depth = kDeepestGroups);

// The same frames side by side in one group.
ByteVec flat_group(std::size_t frames);

// The same frames straight on the spread, with no group.
ByteVec minimal_frames(std::size_t frames);

}  // namespace quib::fixture::hostile_items
