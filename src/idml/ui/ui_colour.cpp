/*
 * Turns user-interface colours into Element trees for Properties children and puts such children
 * in place. A colour is first matched against the named UI colours; failing that, it becomes a
 * list of three numbers on the 0..255 scale, or nothing when it doesn't fit that scale. The page
 * and baseline grid functions choose between fixed names and this conversion.
 */
#include "idml/ui/ui_colour.hpp"

#include <cmath>

#include "idml/format.hpp"

namespace quib {

namespace {

Element enumeration_element(std::string_view name, std::string_view text) {
    Element element;
    element.name = std::string(name);
    element.attributes.emplace_back("type", "enumeration");
    element.text = std::string(text);
    return element;
}

}  // namespace

// The first row whose three components all lie within the tolerance wins. A component of 79/255 is
// about 0.3098, which is 0.0002 away from 0.31 and so doesn't match it.
std::optional<std::string_view> ui_colour_name(const UiColour& colour) {
    for (const NamedUiColour& row : kUiColours) {
        if (std::fabs(row.red - colour.red) < 0.0001 &&
            std::fabs(row.green - colour.green) < 0.0001 &&
            std::fabs(row.blue - colour.blue) < 0.0001) {
            return row.name;
        }
    }
    return std::nullopt;
}

std::optional<Element> ui_color_property(std::string_view name, const UiColour& colour) {
    // Names must be tried first because some of their components are off the 255 grid: 0.31 scales
    // to 79.05 and rounds to 79, and 79/255 misses 0.31 by far more than 0.000001.
    if (auto named = ui_colour_name(colour)) return enumeration_element(name, *named);
    const double components[] = {colour.red, colour.green, colour.blue};
    double scaled[3];
    for (int i = 0; i < 3; ++i) {
        scaled[i] = std::round(components[i] * 255);
        // Off the 255 grid there is no IDML form. A NaN passes and is written as "0".
        if (std::fabs(scaled[i] / 255 - components[i]) > 0.000001) return std::nullopt;
    }
    Element element;
    element.name = std::string(name);
    element.attributes.emplace_back("type", "list");
    element.children = double_list_items(scaled);
    return element;
}

// An empty result has two causes: the colour is unset, or its RGB components are off the 255 grid.
std::optional<Element> page_color_property(const PageColour& colour) {
    switch (colour.kind) {
        case PageColour::Kind::UseMasterColor:
            return enumeration_element("PageColor", "UseMasterColor");
        case PageColour::Kind::Nothing:
            return enumeration_element("PageColor", "Nothing");
        case PageColour::Kind::Rgb:
            return ui_color_property("PageColor", colour.rgb);
        case PageColour::Kind::Unset:
            break;
    }
    return std::nullopt;
}

// The colour is read for kind 0 only, so only that kind can give an empty result.
std::optional<Element> baseline_frame_grid_color_property(std::uint32_t kind,
                                                          const UiColour& colour) {
    if (kind == 0) return ui_color_property("BaselineFrameGridColor", colour);
    return enumeration_element("BaselineFrameGridColor", kind == 1 ? "Charcoal" : "LightBlue");
}

// Inserting or appending can move child elements in memory, so pointers a caller holds to children
// of the element or of its Properties may dangle afterwards.
void set_properties_child(Element& element, Element child) {
    Element* properties = element.child("Properties");
    if (!properties) {
        Element created;
        created.name = "Properties";
        element.children.insert(element.children.begin(), std::move(created));
        // Taken after the insertion, which may reallocate the vector.
        properties = &element.children.front();
    }
    if (Element* same = properties->child(child.name)) {
        *same = std::move(child);
    } else {
        properties->children.push_back(std::move(child));
    }
}

std::vector<Element> double_list_items(std::span<const double> numbers) {
    std::vector<Element> items;
    items.reserve(numbers.size());
    for (double number : numbers) {
        Element item;
        item.name = "ListItem";
        item.attributes.emplace_back("type", "double");
        item.text = format_number(number);
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace quib
