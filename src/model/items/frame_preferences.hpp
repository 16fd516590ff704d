// The frame-level text settings of a text frame: its content object's
// column, justification, auto-sizing, baseline-grid, column-rule, footnote,
// wrap and frame-grid chunks, and the frame's own insets.
#pragma once

#include <cstdint>
#include <optional>

#include "error.hpp"
#include "model/cursor.hpp"
#include "model/items/page_item.hpp"

namespace quib {

class Reader;

// None when the content object has no column chunk, or when the column or
// justification chunk is shorter than 22 bytes; a fetch or UI-colour error
// fails the read. Pushes no warnings.
Expected<std::optional<TextFramePreferences>> read_text_frame_preferences(
    Reader& reader, std::uint32_t item_uid, std::uint32_t content_uid);
// The two halves of that read: the content object's settings, the same for
// every frame that lists it, and the frame item's own insets.
Expected<std::optional<TextFramePreferences>> read_content_frame_preferences(
    Reader& reader, std::uint32_t content_uid);
Expected<void> read_frame_insets(Reader& reader, std::uint32_t item_uid,
                                 TextFramePreferences& prefs);

// Chunk 0x2834; none below 24 bytes.
std::optional<BaselineGridSettings> read_baseline_grid_record(ByteOrder order, Bytes chunk);

// Chunk 0x2CE of at least 48 bytes.
AutoSizingLimits read_auto_sizing_limits(ByteOrder order, Bytes chunk);

}  // namespace quib
