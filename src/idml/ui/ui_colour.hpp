// User-interface colours (layers, pages, grids, guides, tags) as IDML Properties children: one of
// the named UI colours, or an RGB list on the 0..255 scale.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "idml/values/values.hpp"
#include "model/colour/colour.hpp"

namespace quib {

struct NamedUiColour {
    std::string_view name;
    double red;
    double green;
    double blue;
};

// The UI colours, in the order they are matched.
inline constexpr NamedUiColour kUiColours[] = {
    {"LightBlue", 0.31, 0.6, 1.0},   {"Red", 1.0, 0.0, 0.0},
    {"Green", 0.31, 1.0, 0.31},      {"Blue", 0.0, 0.0, 1.0},
    {"Yellow", 1.0, 1.0, 0.31},      {"Magenta", 1.0, 0.31, 1.0},
    {"Cyan", 0.0, 1.0, 1.0},         {"Gray", 0.5, 0.5, 0.5},
    {"Black", 0.0, 0.0, 0.0},        {"BrickRed", 0.6, 0.0, 0.0},
    {"Gold", 1.0, 0.6, 0.0},         {"Orange", 1.0, 0.4, 0.0},
    {"DarkGreen", 0.0, 0.33, 0.0},   {"Lavender", 0.6, 0.6, 1.0},
    {"Charcoal", 0.67, 0.64, 0.71},  {"Violet", 0.6, 0.2, 1.0},
    {"White", 1.0, 1.0, 1.0},        {"Pink", 1.0, 0.6, 0.8},
    {"GridGreen", 0.61, 0.87, 0.61}, {"DarkBlue", 0.0, 0.0, 0.53},
    {"GrassGreen", 0.6, 0.8, 0.0},   {"Lipstick", 0.81, 0.51, 0.71},
    {"GridOrange", 1.0, 0.71, 0.42}, {"Fiesta", 0.97, 0.35, 0.42},
    {"Teal", 0.0, 0.6, 0.6},         {"LightGray", 0.73, 0.73, 0.73},
    {"GridBlue", 0.48, 0.73, 0.85},  {"Peach", 1.0, 0.6, 0.6},
    {"Burgundy", 0.6, 0.0, 0.2},
};

// The named UI colour within 0.0001 of the colour, if any.
std::optional<std::string_view> ui_colour_name(const UiColour& colour);

// An element of that name holding the colour: type "enumeration" with a UI colour's name, or
// type "list" with three "double" ListItems of R, G, B on the 0..255 scale; none when the colour
// is neither (a component off the 255 grid).
std::optional<Element> ui_color_property(std::string_view name, const UiColour& colour);

// PageColor: UseMasterColor, Nothing, the RGB colour, or none for an unset colour.
std::optional<Element> page_color_property(const PageColour& colour);

// BaselineFrameGridColor of the document preferences: kind 0 carries an RGB colour, kind 1 is
// "Charcoal", any other kind "LightBlue".
std::optional<Element> baseline_frame_grid_color_property(std::uint32_t kind,
                                                          const UiColour& colour);

// Puts the child into the element's Properties (created as its first child when missing),
// replacing the first child of the same name in place.
void set_properties_child(Element& element, Element child);

// One ListItem of type "double" per number.
std::vector<Element> double_list_items(std::span<const double> numbers);

}  // namespace quib
