// The anchored-object settings of chunk 0x2800: one fixed-offset record kept by the
// preferences, by object styles and by anchored items.
#pragma once

#include <cstdint>
#include <optional>

#include "bytes.hpp"

namespace quib {

// The column and row codes of the anchor point.
struct AnchorPoint {
    std::uint16_t horizontal = 0;  // column
    std::uint16_t vertical = 0;    // row

    bool operator==(const AnchorPoint&) const = default;
};

// Every field is present exactly when the chunk reaches it; codes are kept as stored.
struct AnchoredObjectSettings {
    std::optional<double> anchor_y_offset;
    std::optional<double> anchor_x_offset;
    std::optional<std::uint16_t> anchored_position;
    std::optional<std::uint16_t> horizontal_reference_point;
    std::optional<std::uint16_t> vertical_reference_point;
    std::optional<std::uint16_t> horizontal_alignment;
    std::optional<AnchorPoint> anchor_point;
    std::optional<std::uint16_t> vertical_alignment;
    std::optional<std::uint16_t> spine_relative;
    std::optional<std::uint16_t> pin_position;

    bool operator==(const AnchoredObjectSettings&) const = default;
};

// Decodes one chunk body; fields stop at the first one the bytes do not reach. Never fails.
AnchoredObjectSettings decode_anchored_object_settings(ByteOrder order, Bytes chunk);

// The record of a preference object or object style without the chunk: inline, text frame,
// line baseline, left align, bottom-right anchor, top align, not spine-relative, pinned.
AnchoredObjectSettings default_anchored_object_settings();

}  // namespace quib
