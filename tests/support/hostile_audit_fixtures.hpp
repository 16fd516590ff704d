// Hostile documents whose audit once cost far more than their conversion:
// many frames under one long page-item base list, which the tracked run
// copied per frame, and the same frames deep in nested groups, whose
// members each enclosing group worked out again. Tests build them small;
// make_hostile writes them at up to about 4 MB.
//
// Input size (little-endian, with the document basics of hostile_names):
// about 40 KB, 74 bytes per frame and 20 per entry of the list (4,000 frames
// and 40,000 entries: 1.1 MB; 20,000 and 100,000: 3.4 MB).
#pragma once

#include <cstddef>
#include <cstdint>

#include "indd_builder.hpp"

namespace quib::fixture::hostile_audit {

// UIDs of the shapes: groups from kFirstBaseGroup, outermost first; frames
// from kFirstBaseFrame in the order they are listed.
inline constexpr std::uint32_t kFirstBaseGroup = 0x100;
inline constexpr std::uint32_t kFirstBaseFrame = 0x10000;

// What the base list's graphic entries and the frames' own lists hold: an
// end cap and a left line end whose codes have no name, and a stroke weight.
inline constexpr std::uint32_t kBaseEndCap = 0x6E6B;
inline constexpr std::uint32_t kBaseLeftLineEnd = 0x6E71;
inline constexpr std::uint32_t kBaseStrokeWeight = 0x6E65;
inline constexpr std::uint32_t kBaseEndCapCode = 99;
inline constexpr std::uint32_t kBaseLeftLineEndCode = 77;
inline constexpr std::uint32_t kOwnEndCapCode = 98;
inline constexpr std::uint32_t kOwnLeftLineEndCode = 66;

struct BaseListShape {
    std::size_t frames = 0;
    // Entries of the page-item base list: its three graphic entries, then
    // entries of ids no writer asks for.
    std::size_t entries = 3;
    // Groups nested one in the other around the frames (99 at most).
    std::size_t depth = 0;
    // Frame i sits in the group of level i % (depth + 1), level 0 being the
    // spread, rather than all in the innermost group.
    bool frames_at_every_level = false;
    // Every third frame overrides the base's end cap with a code of its own,
    // every third after it the left line end; the rest have no list.
    bool own_lists = false;
};

// Minimal frames (an empty content list: empty polygons) under a
// document-wide page-item base list.
ByteVec frames_under_a_base_list(const BaseListShape& shape);

}  // namespace quib::fixture::hostile_audit
