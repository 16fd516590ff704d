// The TextWrapPreference element of page items, placed graphics and media.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "idml/attrs/spec.hpp"
#include "model/items/page_item.hpp"

namespace quib {

class XmlWriter;
struct WriterContext;

// How a wrap contour is made: written as the ContourOption element.
struct ContourOptionInputs {
    std::string path_name = "$ID/";
    std::uint32_t contour_type = 0;
    std::uint8_t include_inside_edges = 0;  // 0 false, 1 true, 2 unwritten, 255 neither written
    bool above_21_3 = false;
};

// From the graphic's contour settings, else the document's default contour
// option; none when neither is there.
std::optional<ContourOptionInputs> contour_option_inputs(const WriterContext& context,
                                                         const PlacedGraphic& graphic);

// The inputs of an item that holds exactly one graphic; only the path name
// is stated when the item's style enables every text-wrap category.
std::optional<ContourOptionInputs> item_contour_option_inputs(const WriterContext& context,
                                                              const PageItem& item);

// ("Top", "Left", "Bottom", "Right") of the wrap's offsets, "0" each without a wrap.
std::vector<AttributePair> format_wrap_offset_sides(
    const TextWrap* wrap);

// Nothing for a wrap of a mode that is not known.
void write_text_wrap_preference(XmlWriter& writer, const TextWrap* wrap,
                                std::optional<ContourOptionInputs> inputs);

}  // namespace quib
