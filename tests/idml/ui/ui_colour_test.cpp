/*
 * Checks how interface colours become property elements and how such an element is put into an
 * object's Properties child. A colour is first looked up by name, then tried as a list of three
 * numbers from 0 to 255, and gives no element if neither form fits. The page and grid colour
 * functions choose between fixed names and that same conversion.
 */
#include "idml/ui/ui_colour.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quib {
namespace {

// The fallback text tells a missing type attribute apart from one that is present but empty.
std::string type_of(const Element& element) {
    const std::string* t = element.attribute("type");
    return t ? *t : "<none>";
}

TEST(UiColorProperty, NamedColoursWithinTheTolerance) {
    struct Case {
        UiColour colour;
        const char* name;
    };
    // 0.31005 is 0.00005 away from LightBlue's 0.31 and still matches, while 0.3102, used further
    // down, is 0.0002 away and doesn't. Named colours needn't lie on the 255 grid: Gray's 0.5 is
    // 127.5 there, so the name lookup has to come before the grid test.
    const Case cases[] = {
        {{0.31, 0.6, 1.0}, "LightBlue"},
        {{0.31005, 0.6, 1.0}, "LightBlue"},
        {{0, 0, 0}, "Black"},
        {{1, 1, 1}, "White"},
        {{0.5, 0.5, 0.5}, "Gray"},
        {{0.6, 0.0, 0.2}, "Burgundy"},
        {{0.67, 0.64, 0.71}, "Charcoal"},
    };
    for (const auto& c : cases) {
        const auto element = ui_color_property("LayerColor", c.colour);
        ASSERT_TRUE(element) << c.name;
        EXPECT_EQ(element->name, "LayerColor");
        EXPECT_EQ(element->attributes, ElementAttributes({{"type", "enumeration"}}));
        EXPECT_EQ(element->text, c.name);
        EXPECT_TRUE(element->children.empty());
    }
}

TEST(UiColorProperty, OtherColoursOnThe255GridBecomeLists) {
    // Each component is multiplied by 255 and has to land on a whole number within a tolerance.
    // 0.2 gives 51, but 0.5 gives 127.5 and 0.3102 about 79.1, which makes the whole colour
    // unusable.
    const auto list = ui_color_property("GridColor", {10.0 / 255, 20.0 / 255, 30.0 / 255});
    ASSERT_TRUE(list);
    EXPECT_EQ(type_of(*list), "list");
    EXPECT_FALSE(list->text.has_value());
    ASSERT_EQ(list->children.size(), 3u);
    const char* texts[] = {"10", "20", "30"};
    for (int i = 0; i < 3; ++i) {
        const Element& item = list->children[i];
        EXPECT_EQ(item.name, "ListItem");
        EXPECT_EQ(item.attributes, ElementAttributes({{"type", "double"}}));
        EXPECT_EQ(item.text, texts[i]);
    }
    const auto orange = ui_color_property("C", {1, 0.2, 0});
    ASSERT_TRUE(orange);
    EXPECT_EQ(orange->children.at(1).text, "51");

    // Off the grid: no form at all.
    EXPECT_FALSE(ui_color_property("C", {0.3102, 0.6, 1.0}));
    EXPECT_FALSE(ui_color_property("C", {1, 0.5, 0}));

    // A NaN component matches no row, passes the grid test and is written as 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto with_nan = ui_color_property("C", {nan, 1, 0});
    ASSERT_TRUE(with_nan);
    EXPECT_EQ(with_nan->children.at(0).text, "0");
    EXPECT_EQ(with_nan->children.at(1).text, "255");
}

TEST(PageAndGridColours, FormsByKind) {
    EXPECT_FALSE(page_color_property(PageColour{PageColour::Kind::Unset, {}}));
    const auto master = page_color_property(PageColour{PageColour::Kind::UseMasterColor, {}});
    ASSERT_TRUE(master);
    EXPECT_EQ(master->name, "PageColor");
    EXPECT_EQ(type_of(*master), "enumeration");
    EXPECT_EQ(master->text, "UseMasterColor");
    const auto nothing = page_color_property(PageColour{PageColour::Kind::Nothing, {}});
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->text, "Nothing");
    const auto rgb = page_color_property(PageColour{PageColour::Kind::Rgb, {1, 0, 0}});
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->name, "PageColor");
    EXPECT_EQ(rgb->text, "Red");
    EXPECT_FALSE(page_color_property(PageColour{PageColour::Kind::Rgb, {0.3102, 0.6, 1}}));

    // Indexes 1 and 7 select named colours and ignore this one. Index 0 uses it, and its blue part
    // 0.6 gives 153.
    const UiColour any{0.2, 0.4, 0.6};
    EXPECT_EQ(baseline_frame_grid_color_property(1, any)->text, "Charcoal");
    EXPECT_EQ(baseline_frame_grid_color_property(7, any)->text, "LightBlue");
    EXPECT_EQ(baseline_frame_grid_color_property(7, any)->name, "BaselineFrameGridColor");
    const auto own = baseline_frame_grid_color_property(0, any);
    ASSERT_TRUE(own);
    EXPECT_EQ(type_of(*own), "list");
    EXPECT_EQ(own->children.at(2).text, "153");
    EXPECT_FALSE(baseline_frame_grid_color_property(0, {0.3102, 0.6, 1}));
}

TEST(SetPropertiesChild, InsertsPropertiesFirstAndReplacesByName) {
    Element frame = parse_values_xml("<TextFrame><ObjectExportOption/></TextFrame>");
    set_properties_child(frame, *ui_color_property("BaselineFrameGridColor", {1, 0, 0}));
    ASSERT_EQ(frame.children.size(), 2u);
    EXPECT_EQ(frame.children[0].name, "Properties");
    EXPECT_EQ(frame.children[1].name, "ObjectExportOption");
    set_properties_child(frame, parse_values_xml("<Other/>"));
    // The second call with this name replaces the element where it stands, so it stays ahead of
    // Other and its text turns from Red to Blue.
    set_properties_child(frame, *ui_color_property("BaselineFrameGridColor", {0, 0, 1}));
    // Taken after the last change, because inserting children can move the elements and leave an
    // earlier reference dangling.
    const Element& properties = frame.children[0];
    ASSERT_EQ(properties.children.size(), 2u);
    EXPECT_EQ(properties.children[0].name, "BaselineFrameGridColor");
    EXPECT_EQ(properties.children[0].text, "Blue");
    EXPECT_EQ(properties.children[1].name, "Other");
}

}  // namespace
}  // namespace quib
