// A text frame's TextFramePreference, BaselineFrameGridOption and
// TextFrameFootnoteOptionsObject elements.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "idml/element.hpp"
#include "model/items/page_item.hpp"

namespace quib {

struct WriterContext;
class XmlWriter;

// Writes the three elements into the open TextFrame start tag. Object styles
// are not resolved yet, so nothing is left to a style.
void write_text_frame_options(const WriterContext& context, XmlWriter& writer,
                              const PageItem& item, const TextFramePreferences& preferences);

// The attributes of TextFramePreference, in writing order.
ElementAttributes text_frame_preference_pairs(const WriterContext& context,
                                              const TextFramePreferences& preferences);

// BaselineFrameGridOption; none when it would be empty.
std::optional<Element> baseline_frame_grid_option(const WriterContext& context,
                                                  const TextFramePreferences& preferences);

// One ListItem of type "unit" per number.
std::vector<Element> inset_list_items(std::span<const double> numbers);

// One path of four corner points without curves whose sides are each
// horizontal or vertical within 1e-4; NaN is never equal.
bool path_is_rectangle(const PathGeometry& paths);

// The frame is a plain rectangle (corner options wait for the item's
// graphic attributes).
bool text_frame_rectangle_flag(const WriterContext& context, const PageItem& item);

}  // namespace quib
