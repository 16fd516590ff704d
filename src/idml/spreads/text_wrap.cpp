/*
 * Works out how the text wrap of a placed graphic is contoured and writes the wrap as a
 * TextWrapPreference element. The two input functions choose the settings, from the graphic first
 * and the document's default second, and item_contour_option_inputs then lets the item's style
 * override part of them. write_text_wrap_preference takes such a result as a parameter and looks
 * nothing up itself, so an empty one leaves ContourOption out. The value 255 in
 * include_inside_edges is the signal between the two halves: it tells the writer to state the path
 * name alone.
 */
#include "idml/spreads/text_wrap.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/spreads/graphic_attributes.hpp"
#include "idml/spreads/path_geometry.hpp"
#include "idml/version.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kAlphaChannelContour = 2;

// A mode outside the list, such as 2, gives nullopt, and write_text_wrap_preference then writes no
// element at all.
std::optional<std::string_view> wrap_mode_name(std::uint32_t mode) {
    switch (mode) {
        case 0: return "None";
        case 1: return "JumpObjectTextWrap";
        case 3: return "BoundingBoxTextWrap";
        case 6: return "Contour";
        default: return std::nullopt;
    }
}

// The offsets of an item without a wrap record.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kNoWrapOffsets = {
    {{"Top", "0"}, {"Left", "0"}, {"Bottom", "0"}, {"Right", "0"}}};

// Indexed by TextWrap::side, so the order is the mapping: side 3 is "SideTowardsSpine".
constexpr std::array<std::string_view, 6> kWrapSides = {
    "BothSides", "LeftSide", "RightSide", "SideTowardsSpine", "SideAwayFromSpine", "LargestArea"};
// Indexed by contour_type. "AlphaChannel" must stay at index 2, the value of kAlphaChannelContour.
constexpr std::array<std::string_view, 7> kContourTypes = {
    "BoundingBox",  "DetectEdges",    "AlphaChannel", "PhotoshopPath",
    "GraphicFrame", "SameAsClipping", "SelectSubject"};

void write_contour_option(XmlWriter& writer, const ContourOptionInputs& inputs) {
    const bool typed = inputs.include_inside_edges != 255;
    // This test has to come before start_element, since a return after it would leave the element
    // open. With 255 the type is not looked at, so a type out of range does not stop the element.
    if (typed && inputs.contour_type >= kContourTypes.size()) return;
    writer.start_element("ContourOption");
    if (typed) {
        writer.set_attribute("ContourType", kContourTypes[inputs.contour_type]);
        // 2 leaves the attribute out; among the other values odd ones give "true" and even ones
        // "false", so 1 is true and 0 is false.
        if (inputs.include_inside_edges != 2) {
            writer.set_attribute("IncludeInsideEdges",
                                 inputs.include_inside_edges % 2 == 1 ? "true" : "false");
        }
    }
    writer.set_attribute("ContourPathName", inputs.path_name);
    if (typed && inputs.above_21_3) {
        writer.set_attribute("ContourTolerance", "5");
        writer.set_attribute("ContourThreshold", "25");
        writer.set_attribute("ContourAlphaIndex", "0");
        writer.set_attribute("ContourPathIndex", "-1");
    }
    writer.end_element();
}

}  // namespace

std::optional<ContourOptionInputs> contour_option_inputs(const WriterContext& context,
                                                         const PlacedGraphic& graphic) {
    ContourOptionInputs inputs;
    if (graphic.contour) {
        inputs.contour_type = graphic.contour->contour_type;
        inputs.include_inside_edges = graphic.contour->include_inside_edges;
    } else if (const auto& defaults = context.document.preferences.default_contour_option) {
        inputs.contour_type = defaults->type;
        inputs.include_inside_edges = defaults->include_inside_edges;
    } else {
        return std::nullopt;
    }
    // Done after both sources, so an alpha channel type that comes from the document's default
    // also picks up the graphic's own channel name.
    if (inputs.contour_type == kAlphaChannelContour && graphic.alpha_channel_name) {
        inputs.path_name = *graphic.alpha_channel_name;
    }
    // The boundary is 21.4 itself: version 21.3 gives false and 21.4 gives true.
    inputs.above_21_3 = parse_dom_version(context.dom_version) >= DomVersion{21, 4};
    return inputs;
}

std::optional<ContourOptionInputs> item_contour_option_inputs(const WriterContext& context,
                                                              const PageItem& item) {
    // Besides ruling out several graphics, this keeps front() from being called on an empty list.
    if (item.graphics.size() != 1) return std::nullopt;
    std::optional<ContourOptionInputs> inputs = contour_option_inputs(context, item.graphics.front());
    if (!inputs) return inputs;
    // A style that enables all of text wrap gives the contour type itself.
    constexpr std::array<std::uint32_t, 3> kWrapCategories = {0x1B942, 0x37C8, 0x37C9};
    if (const auto* codes = comparison_style(context, item).category_codes) {
        // The style must hold all three codes; with two of them, or with no code list, the inputs
        // stay as they were found.
        const bool all = std::all_of(kWrapCategories.begin(), kWrapCategories.end(),
                                     [&](std::uint32_t code) { return has_code(*codes, code); });
        if (all) inputs->include_inside_edges = 255;
    }
    return inputs;
}

std::vector<std::pair<std::string, std::string>> format_wrap_offset_sides(
    const TextWrap* wrap) {
    // An iterator is no pair of strings, so the braces choose the iterator-range constructor,
    // which copies the four string_view pairs into owned strings.
    if (!wrap) return {kNoWrapOffsets.begin(), kNoWrapOffsets.end()};
    return {{"Top", format_number(wrap->top_offset)},
            {"Left", format_number(wrap->left_offset)},
            {"Bottom", format_number(wrap->bottom_offset)},
            {"Right", format_number(wrap->right_offset)}};
}

void write_text_wrap_preference(XmlWriter& writer, const TextWrap* wrap,
                                std::optional<ContourOptionInputs> inputs) {
    // A missing wrap counts as mode 0, so the element is still written, with mode "None".
    const std::optional<std::string_view> mode = wrap_mode_name(wrap ? wrap->mode : 0);
    if (!mode) return;
    writer.start_element("TextWrapPreference");
    writer.set_attribute("Inverse", "false");
    writer.set_attribute("ApplyToMasterPageOnly", wrap && wrap->master_page_flag == 0 ? "true" : "false");
    if (!wrap) {
        writer.set_attribute("TextWrapSide", "BothSides");
    } else if (wrap->side < kWrapSides.size()) {
        // A side of 6 or more leaves the attribute out instead of reading past the table.
        writer.set_attribute("TextWrapSide", kWrapSides[wrap->side]);
    }
    writer.set_attribute("TextWrapMode", *mode);
    writer.start_element("Properties");
    // A wrap of mode 0 gets no path, even when it holds one.
    if (wrap && wrap->mode != 0 && !wrap->contour->empty()) {
        write_path_geometry(writer, "PathGeometry", *wrap->contour);
    }
    if (wrap) {
        writer.write_empty_element("TextWrapOffset", format_wrap_offset_sides(wrap));
    } else {
        writer.write_empty_element("TextWrapOffset", kNoWrapOffsets);
    }
    // Closes Properties, so that ContourOption becomes its sibling and not its child.
    writer.end_element();
    if (inputs) write_contour_option(writer, *inputs);
    writer.end_element();
}

}  // namespace quib
