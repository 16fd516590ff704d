// A text frame's TextFramePreference, BaselineFrameGridOption and
// TextFrameFootnoteOptionsObject elements.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "idml/element.hpp"
#include "model/items/page_item.hpp"

namespace quib {

struct ResolvedObjectStyle;
struct WriterContext;
class XmlWriter;

// Writes the three elements into the open TextFrame start tag, leaving out
// what the item's applied object style gives in the categories it enables.
void write_text_frame_options(const WriterContext& context, XmlWriter& writer,
                              const PageItem& item, const TextFramePreferences& preferences);

// The attributes of TextFramePreference, in writing order, before any are
// left to a style. The column rule's swatch is not paid for: the writer of
// the element pays where it writes it.
ElementAttributes text_frame_preference_pairs(const WriterContext& context,
                                              const TextFramePreferences& preferences);

// The style category a TextFramePreference attribute belongs to, if any.
std::optional<std::uint32_t> text_frame_attribute_category(std::string_view name);

// Drops the pairs whose category the style enables and whose value it holds.
void drop_style_text_frame_values(ElementAttributes& pairs, std::uint32_t version_major,
                                  const ResolvedObjectStyle& style);

// BaselineFrameGridOption: every value without a style that enables the
// baseline options, else those that differ from the style's; none when it
// would be empty.
std::optional<Element> baseline_frame_grid_option(const WriterContext& context,
                                                  const TextFramePreferences& preferences,
                                                  const ResolvedObjectStyle* style = nullptr);

// One ListItem of type "unit" per number.
std::vector<Element> inset_list_items(std::span<const double> numbers);

// One path of four corner points without curves whose sides are each
// horizontal or vertical within 1e-4; NaN is never equal.
bool path_is_rectangle(const PathGeometry& paths);

// The frame is a plain rectangle and no corner option of its graphic
// attributes is other than "None".
bool text_frame_rectangle_flag(const WriterContext& context, const PageItem& item);

}  // namespace quib
