// Path geometry of items, graphics and wrap contours; the shape kind of a
// frame; the exact bounds of an item and its members.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "error.hpp"
#include "model/items/page_item.hpp"

namespace quib {

class Reader;

// The stored shape record of chunk 0x6204: marker and shape code.
struct ShapeRecord {
    std::uint16_t marker = 0;
    std::uint32_t code = 0;
};

// Chunk 0x162B; an absent chunk is an empty geometry.
Expected<PathGeometry> read_path_geometry(Reader& reader, std::uint32_t uid);

ShapeType classify_shape(const PathGeometry& paths, const std::optional<ShapeRecord>& record);

// The box of the item and its members in its parent's space; none deeper
// than 100 levels or without any point.
std::optional<BoundingBox> item_geometry_bounds(const PageItem& item, unsigned depth);

// The union of two boxes; NaN coordinates never win.
BoundingBox union_boxes(const BoundingBox& a, const BoundingBox& b);

// Distinct values after rounding each to a millionth (NaN as 0, huge
// values saturated).
std::size_t count_distinct_rounded(std::span<const double> values);

}  // namespace quib
