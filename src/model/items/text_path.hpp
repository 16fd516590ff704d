// Story links of text frames and text paths, frame orientation, and the text
// on an item's path.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "error.hpp"
#include "model/items/page_item.hpp"

namespace quib {

class Reader;
struct FrameContentScan;  // model/items/read_cache.hpp

// Orientation codes of a text frame's content.
inline constexpr std::uint8_t kFrameUnrotated = 0;
inline constexpr std::uint8_t kFrameQuarterTurn = 1;
inline constexpr std::uint8_t kFrameOtherTransform = 2;

Expected<std::optional<TextPath>> read_text_path(Reader& reader, std::uint32_t item_uid);
// The story and the neighbouring frames of a frame object.
Expected<StoryLink> read_story_link(Reader& reader, std::uint32_t frame_object_uid);
// Chunk 0x2DE of a text-frame content object; no code without the chunk.
Expected<std::optional<std::uint8_t>> read_frame_orientation(Reader& reader,
                                                             std::uint32_t content_uid);
// The page item two owner steps above a frame object.
Expected<std::optional<std::uint32_t>> frame_owner(Reader& reader, std::uint32_t uid);
// The first UID of the list whose class is 0xB318 (a text path's frame object).
std::optional<std::uint32_t> first_path_frame_object(const Reader& reader,
                                                     const std::vector<std::uint32_t>& uids);
// The frame objects that a text-frame content object's content list names,
// read once per document.
Expected<FrameContentScan> scan_frame_content(Reader& reader, std::uint32_t content_uid);

}  // namespace quib
