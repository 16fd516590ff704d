// The marker classes of a story's marker runs: what each anchors at its
// position. read_story_markers (inline_content.hpp) reads them.
#pragma once

#include <cstdint>

namespace quib {

inline constexpr std::uint32_t kFootnoteMarkerClass = 0x24F;
inline constexpr std::uint32_t kAnchoredItemsMarkerClass = 0x262;
inline constexpr std::uint32_t kEndnoteMarkerClass = 0x2805;
inline constexpr std::uint32_t kDeletedTextMarkerClass = 0xA40A;
inline constexpr std::uint32_t kNoteMarkerClass = 0xA429;
inline constexpr std::uint32_t kTableMarkerClass = 0xB651;
inline constexpr std::uint32_t kTextVariableMarkerClass = 0xCA64;
inline constexpr std::uint32_t kPageReferenceMarkerClass = 0x13006;
inline constexpr std::uint32_t kTextDestinationMarkerClass = 0x1353C;

}  // namespace quib
