/*
 * Builds object styles in memory, turns each into its XML element and compares single attributes
 * and children with expected text. Every test goes through build, and several are tables whose
 * rows vary the stored values or the document version. Many expectations lean on the defaults: a
 * stored value that is missing or has no name in the output leaves the defaults' value in place,
 * or the attribute out. In the expected strings "(absent)" stands for a missing attribute and "(no
 * element)" for a missing element.
 */
#include "idml/styles/object_style_element.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "idml/context.hpp"
#include "idml/spreads/text_wrap.hpp"
#include "object_style_documents.hpp"
#include "xml_attributes.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::attrs;

// Every call gets a new context, so a version set for one build cannot reach the next. An empty
// dom keeps the version the context starts with. Some callers keep the element after a temporary
// document is gone, so the element must own what it holds.
Element build(const Document& document, const ObjectStyle& style, bool root = false,
              std::string_view dom = "") {
    WriterContext context(document, "doc");
    if (!dom.empty()) context.dom_version = std::string(dom);
    return write_object_style(context, style, root, ObjectStyleUse::written);
}

// A category row becomes "true" when the list holds all its ids and "false" when it holds none;
// with just some of them the defaults' value stays. Having no list at all differs from having a
// list without the ids: EnableFill is "true" in the first row and "false" in the second.
TEST(ObjectStyleElementTest, CategorySwitchesAndEffects) {
    struct Case {
        const char* name;
        std::uint32_t major, minor;
        std::optional<std::vector<std::uint32_t>> categories;
        std::vector<std::pair<const char*, const char*>> expected;  // attribute, value
        std::vector<std::pair<const char*, const char*>> effects;   // child, EnableTransparency
    };
    const Case cases[] = {
        {"no list keeps the defaults' switches", 16, 0, std::nullopt,
         {{"EnableFill", "true"}, {"EnableStrokeAndCornerOptions", "true"},
          {"EnableStoryOptions", "(absent)"}},
         {{"ObjectStyleObjectEffectsCategorySettings", "true"}}},  // the defaults' value
        {"all or none of a row", 16, 0,
         std::vector<std::uint32_t>{0x1B934, 0x1B935, 0x1B936, 0x1B937, 0x1B948, 0x1B950, 0x1B958},
         {{"EnableFill", "false"}, {"EnableStroke", "true"}, {"EnableStrokeAndCornerOptions", "true"},
          {"EnableStoryOptions", "false"}, {"EnableTextFrameColumnRuleOptions", "false"}},
         {{"ObjectStyleObjectEffectsCategorySettings", "true"},
          {"ObjectStyleFillEffectsCategorySettings", "true"},
          {"ObjectStyleContentEffectsCategorySettings", "true"}}},
        {"a row partly present writes nothing", 16, 0, std::vector<std::uint32_t>{0x1B935, 0x1B948, 0x1B950},
         {{"EnableStrokeAndCornerOptions", "true"}, {"EnableFill", "false"}},
         {{"ObjectStyleObjectEffectsCategorySettings", "false"},
          {"ObjectStyleFillEffectsCategorySettings", "true"}}},  // the defaults' value
        {"15.0 has no column rule switch", 15, 0, std::vector<std::uint32_t>{0xADCB},
         {{"EnableTextFrameColumnRuleOptions", "(absent)"}}, {}},
        {"15.1 has", 15, 1, std::vector<std::uint32_t>{0xADCB},
         {{"EnableTextFrameColumnRuleOptions", "true"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The minor version counts as well: the same list gives no column rule switch at 15.0 and
        // "true" at 15.1.
        const Document document = swatch_document(c.major, c.minor);
        ObjectStyle style = object_style(5, "Boxes");
        style.enabled_categories = c.categories;
        const Element e = build(document, style);
        for (const auto& [name, value] : c.expected) EXPECT_EQ(attr(&e, name), value) << name;
        for (const auto& [child, value] : c.effects) {
            // A missing child and a child without the attribute both read "(absent)" here.
            const Element* found = e.child(child);
            EXPECT_EQ(found ? attr(found, "EnableTransparency") : "(absent)", value) << child;
        }
    }
}

TEST(ObjectStyleElementTest, OwnAttributes) {
    Document document = swatch_document(16);
    TextStyle paragraph;
    paragraph.uid = 0x40;
    paragraph.name = "Body";
    paragraph.is_paragraph = true;
    document.text_styles.emplace(0x40, paragraph);
    // The character style shares the name Body, so the writer has to look at its kind to refuse it
    // as a paragraph style.
    TextStyle character = paragraph;
    character.uid = 0x41;
    character.is_paragraph = false;
    document.text_styles.emplace(0x41, character);
    // The three optional members go into the style unchanged, and the three texts are what must
    // come out. An empty optional means that the style stores nothing, a state apart from a stored
    // 0.
    struct Case {
        const char* name;
        std::optional<std::uint32_t> paragraph;
        std::optional<std::uint32_t> shortcut;
        std::optional<std::uint16_t> next;
        const char* applied;
        const char* shortcut_text;
        const char* next_text;
    };
    // The defaults carry KeyboardShortcut "0 0" and ApplyNextParagraphStyle "false".
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, std::nullopt, "n", "0 0", "false"},
        {"a paragraph style", 0x40, 0, 1, "ParagraphStyle/Body", "0 0", "true"},
        {"UID 0", 0, 7, 0, "n", "0 0", "false"},
        {"an unknown UID, a code of 2", 0x99, std::nullopt, 2, "(absent)", "0 0", "false"},
        {"a character style is no paragraph style", 0x41, std::nullopt, std::nullopt, "(absent)",
         "0 0", "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectStyle style = object_style(5, "Boxes");
        style.applied_paragraph_style = c.paragraph;
        style.keyboard_shortcut = c.shortcut;
        style.apply_next_paragraph_style = c.next;
        const Element e = build(document, style);
        // No stored style and UID 0 both give "n". A UID that no paragraph style has, such as 0x99
        // or the character style's 0x41, leaves the attribute out instead of writing a reference
        // that could not resolve.
        EXPECT_EQ(attr(&e, "AppliedParagraphStyle"), c.applied);
        // The stored code does not show in the output: 7 gives the defaults' "0 0" just as 0 does.
        EXPECT_EQ(attr(&e, "KeyboardShortcut"), c.shortcut_text);
        // 1 gives "true" and 0 gives "false"; 2 is neither, so the defaults' "false" stays.
        EXPECT_EQ(attr(&e, "ApplyNextParagraphStyle"), c.next_text);
    }
}

TEST(ObjectStyleElementTest, RootDefaultsLeaveOutWhatOnlyOtherStylesCarry) {
    Document document = swatch_document(16);
    ObjectStyle root = root_object_style(5);
    // With a category list and a shortcut stored, the absence of their attributes below comes from
    // the root flag and not from an empty record.
    root.enabled_categories = std::vector<std::uint32_t>{0x1B933};
    root.keyboard_shortcut = 0;
    root.attributes = attr_list({{0x6E68, int_value(kRedInkSwatch)}, {0x6E6A, int_value(1)}});
    const Element e = build(document, root, true);
    EXPECT_EQ(attr(&e, "FillColor"), "Color/Red");
    EXPECT_EQ(attr(&e, "OverprintFill"), "(absent)");  // the root's overprints below 21.4
    EXPECT_EQ(attr(&e, "StrokeWeight"), "0");          // from the root defaults
    for (const char* name : {"KeyboardShortcut", "ApplyNextParagraphStyle", "EnableFill"}) {
        EXPECT_EQ(attr(&e, name), "(absent)") << name;
    }
    EXPECT_EQ(e.child("ObjectStyleObjectEffectsCategorySettings"), nullptr);
    // The same record as an ordinary style keeps its overprint: the red fill shows.
    const Element ordinary = build(document, root, false);
    EXPECT_EQ(attr(&ordinary, "OverprintFill"), "true");
}

TEST(ObjectStyleElementTest, TextFrameFootnotesByVersion) {
    struct Case {
        const char* name;
        std::uint32_t major, minor;
        // Where a record version is set, it decides over the document's own: 13.0 with a record of
        // 14.0 gives the same result as 14.0.
        std::optional<std::pair<std::uint32_t, std::uint32_t>> record;
        std::uint16_t span;
        const char* in_frame;     // FootnotesSpanAcrossColumns
        const char* in_options;   // SpanFootnotesAcross
    };
    const Case cases[] = {
        // From major 12 the defaults hold the options child, its span "false".
        {"14.0", 14, 0, std::nullopt, 1, "true", "false"},
        {"13.0 saved by 14.0", 13, 0, std::pair{14u, 0u}, 1, "true", "false"},
        {"12.0", 12, 0, std::nullopt, 1, "(absent)", "true"},
        {"11.0 has no options child", 11, 0, std::nullopt, 1, "(absent)", "(no element)"},
        {"span code 2 goes nowhere", 14, 0, std::nullopt, 2, "(absent)", "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = swatch_document(c.major, c.minor);
        document.record_version = c.record;
        ObjectStyle style = object_style(5, "Notes");
        TextFrameSettings s;
        s.footnotes_span_across_columns = c.span;
        s.footnotes_minimum_spacing = 12;
        s.footnotes_space_between = 3;
        style.text_frame_settings = s;
        const Element e = build(document, style);
        // Code 1 lands in one place at most: the frame attribute for 14.0, the options child for
        // 12.0, and neither for 11.0. Where the frame attribute takes it, the options child keeps
        // the defaults' "false".
        EXPECT_EQ(attr(e.child("TextFramePreference"), "FootnotesSpanAcrossColumns"), c.in_frame);
        EXPECT_EQ(attr(e.child("TextFrameFootnoteOptionsObject"), "SpanFootnotesAcross"),
                  c.in_options);
    }
}

TEST(ObjectStyleElementTest, TextFrameSettings) {
    Document document = swatch_document(16);
    ObjectStyle style = object_style(5, "Frames");
    TextFrameSettings s;
    s.column_count = 3;
    s.column_gutter = 6.5;
    s.vertical_justification = 4;  // no name
    s.first_baseline_offset = 2;
    s.auto_sizing_type = 1;
    s.auto_sizing_reference_point = 9;  // no name: neither is written
    s.inset_spacing = std::array<double, 4>{3, 3, 3, 3};
    s.column_rule_stroke_width = 1;
    s.column_rule_stroke_colour = 0x99;  // no such swatch
    s.column_rule_stroke_tint = 50;
    style.text_frame_settings = s;
    const Element e = build(document, style);
    const Element* frame = e.child("TextFramePreference");
    ASSERT_TRUE(frame);
    EXPECT_EQ(attr(frame, "TextColumnCount"), "3");
    EXPECT_EQ(attr(frame, "TextColumnGutter"), "6.5");
    EXPECT_EQ(attr(frame, "FirstBaselineOffset"), "CapHeight");
    EXPECT_EQ(attr(frame, "ColumnRuleStrokeWidth"), "1");
    // The tint is written even though its swatch is unknown and the colour stays at the defaults'
    // value.
    EXPECT_EQ(attr(frame, "ColumnRuleStrokeTint"), "50");
    EXPECT_EQ(attr(frame, "FootnotesEnableOverrides"), "false");  // 16.0 reaches 13.1
    // A style without frame settings shows what the defaults hold, so the loop need not spell out
    // those values. It covers the justification code without a name, the reference point without a
    // name along with the sizing type that depends on it, and the missing swatch.
    const Element defaults = build(document, object_style(6, "Plain"));
    for (const char* name : {"VerticalJustification", "AutoSizingType", "AutoSizingReferencePoint",
                             "ColumnRuleStrokeColor"}) {
        EXPECT_EQ(attr(frame, name), attr(defaults.child("TextFramePreference"), name)) << name;
    }
    const Element* properties = frame->child("Properties");
    ASSERT_TRUE(properties);
    const Element* insets = properties->child("InsetSpacing");
    ASSERT_TRUE(insets);
    // Equal insets are still written as four items, not folded into one value.
    ASSERT_EQ(insets->children.size(), 4u);
    EXPECT_EQ(insets->children[3].text, "3");
    // Guards against the style's insets being added beside the defaults' own instead of replacing
    // them.
    EXPECT_EQ(std::count_if(properties->children.begin(), properties->children.end(),
                            [](const Element& c) { return c.name == "InsetSpacing"; }),
              1);

    // Major 7 writes no auto-sizing.
    s.auto_sizing_reference_point = 1;
    // The style holds a copy of the settings, so the change to s takes effect with this
    // assignment.
    style.text_frame_settings = s;
    // The sizing type is still 1; with reference point 1, which has a name, it now comes out, so
    // point 9 was what held it back.
    EXPECT_EQ(attr(build(swatch_document(16), style).child("TextFramePreference"), "AutoSizingType"),
              "HeightOnly");
    EXPECT_EQ(attr(build(swatch_document(7), style).child("TextFramePreference"), "AutoSizingType"),
              "(absent)");
}

// The four insets, stored left, right, top, bottom, are written top, left,
// bottom, right, equal or not; without numbers the defaults' stay.
TEST(ObjectStyleElementTest, InsetSpacing) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::optional<std::array<double, 4>> stored;
        std::vector<std::string> written;
    };
    // One number that is not finite drops all four insets: {1, NaN, 3, 4} gives the defaults'
    // zeros, not a mix of stored and default sides.
    const Case cases[] = {
        {"equal", std::array<double, 4>{3, 3, 3, 3}, {"3", "3", "3", "3"}},
        {"unequal", std::array<double, 4>{51.52, 56.693, 24, 24}, {"24", "51.52", "24", "56.693"}},
        {"four different", std::array<double, 4>{1, 2, 3, 4}, {"3", "1", "4", "2"}},
        {"not a number", std::array<double, 4>{1, kNaN, 3, 4}, {"0", "0", "0", "0"}},
        {"infinite", std::array<double, 4>{1, 2, kInfinity, 4}, {"0", "0", "0", "0"}},
        {"none stored", std::nullopt, {"0", "0", "0", "0"}},
    };
    const Document document = swatch_document(16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectStyle style = object_style(5, "Frames");
        TextFrameSettings s;
        s.inset_spacing = c.stored;
        style.text_frame_settings = s;
        const Element e = build(document, style);
        const Element* properties = e.child("TextFramePreference")->child("Properties");
        ASSERT_TRUE(properties);
        // ASSERT and not EXPECT, because the loop below dereferences the list.
        ASSERT_EQ(std::count_if(properties->children.begin(), properties->children.end(),
                                [](const Element& child) { return child.name == "InsetSpacing"; }),
                  1);
        std::vector<std::string> written;
        // For example, {51.52, 56.693, 24, 24} is left, right, top, bottom and must read back as
        // 24, 51.52, 24, 56.693.
        for (const Element& item : properties->child("InsetSpacing")->children) {
            EXPECT_EQ(item.name, "ListItem");
            written.push_back(item.text ? item.text->str() : "(none)");
        }
        EXPECT_EQ(written, c.written);
    }
}

TEST(ObjectStyleElementTest, WrapContourAndStory) {
    struct Case {
        const char* name;
        std::optional<TextWrap> wrap;
        std::optional<ContourOptionSettings> contour;
        const char* dom;
        const char* mode;
        const char* top;
        const char* contour_type;
        const char* inside;
        const char* tolerance;
    };
    // The four offsets differ, so a mix-up of sides would show: Top must be 2.
    TextWrap box;
    box.mode = 3;
    box.left_offset = 1;
    box.top_offset = 2;
    box.right_offset = 3;
    box.bottom_offset = 4;
    TextWrap unnamed = box;
    // Mode 2 has no name in the output, so the mode and the offsets stay at the defaults, and so
    // does the contour, although its codes 1 and 1 work in other rows.
    unnamed.mode = 2;
    // "(default)" stands for the value that a plain style gives at the same path. Contour code 2
    // leaves IncludeInsideEdges at the default, while 1 gives "true". The tolerance 5 appears in
    // the 21.4 row with type 6 and not in the 21.3 row. Type 7 has no name, and the code after it
    // is dropped with it.
    const Case cases[] = {
        {"no wrap", std::nullopt, std::nullopt, "16.0", "None", "0", "SameAsClipping", "false",
         "(absent)"},
        {"bounding box, contour 1 and 2", box, ContourOptionSettings{1, 2}, "21.3",
         "BoundingBoxTextWrap", "2", "DetectEdges", "(default)", "(absent)"},
        {"contour extras above 21.3", box, ContourOptionSettings{6, 1}, "21.4",
         "BoundingBoxTextWrap", "2", "SelectSubject", "true", "5"},
        {"a mode without a name", unnamed, ContourOptionSettings{1, 1}, "21.4", "(default)",
         "(default)", "(default)", "(default)", "(default)"},
        {"a contour type without a name", box, ContourOptionSettings{7, 1}, "21.4",
         "BoundingBoxTextWrap", "2", "(default)", "(default)", "(default)"},
    };
    const Document document = swatch_document(16);
    const Element defaults = build(document, object_style(6, "Plain"), false, "16.0");
    // Follows the path child by child. A missing step becomes a null pointer that is carried
    // through to attr, which reports it as text, so a wrong path fails a comparison instead of
    // crashing.
    const auto value = [](const Element& e, std::initializer_list<std::string_view> path,
                          std::string_view name) {
        const Element* at = &e;
        for (std::string_view step : path) {
            at = at ? at->child(step) : nullptr;
        }
        return attr(at, name);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectStyle style = object_style(5, "Wrapped");
        style.text_wrap = c.wrap;
        style.contour_option = c.contour;
        const Element e = build(document, style, false, c.dom);
        const auto expect = [&](std::initializer_list<std::string_view> path, std::string_view name,
                                std::string expected) {
            if (expected == "(default)") expected = value(defaults, path, name);
            EXPECT_EQ(value(e, path, name), expected) << name;
        };
        expect({"TextWrapPreference"}, "TextWrapMode", c.mode);
        expect({"TextWrapPreference", "Properties", "TextWrapOffset"}, "Top", c.top);
        expect({"TextWrapPreference", "ContourOption"}, "ContourType", c.contour_type);
        expect({"TextWrapPreference", "ContourOption"}, "IncludeInsideEdges", c.inside);
        expect({"TextWrapPreference", "ContourOption"}, "ContourTolerance", c.tolerance);
        EXPECT_EQ(value(e, {"StoryPreference"}, "StoryDirection"), "UnknownDirection");
    }
    // Calls the formatter directly to pin the order and values of all four sides, of which the
    // table reads just Top.
    EXPECT_EQ(format_wrap_offset_sides(&box),
              (std::vector<AttributePair>{{"Top", "2"}, {"Left", "1"}, {"Bottom", "4"}, {"Right", "3"}}));
}

TEST(ObjectStyleElementTest, ExportTransformAndFlexChildren) {
    ObjectStyle style = object_style(5, "Export");
    style.transform_attributes.x = 7;
    style.flex_layout = FlexLayoutSettings{1, 2, 3, 4, 5, 6};
    const Element current = build(swatch_document(20, 0), style);
    ASSERT_FALSE(current.children.empty());
    EXPECT_EQ(current.children.front().name, "ObjectExportOption");
    EXPECT_EQ(std::count_if(current.children.begin(), current.children.end(),
                            [](const Element& c) { return c.name == "ObjectExportOption"; }),
              1);
    EXPECT_EQ(attr(current.child("TransformAttributeOption"), "TransformAttrX"), "7");
    // Only x is set, so the other coordinate must be left out and not written as 0.
    EXPECT_EQ(attr(current.child("TransformAttributeOption"), "TransformAttrY"), "(absent)");
    EXPECT_EQ(current.child("FlexLayoutAttributeOption"), nullptr);  // not before major 21
    const Element flex = build(swatch_document(21, 0), style);
    // The stored values run from 1 to 6 in field order, so 4 and 6 show that the fourth and sixth
    // fields reach these attributes.
    EXPECT_EQ(attr(flex.child("FlexLayoutAttributeOption"), "FlexPaddingLeft"), "4");
    EXPECT_EQ(attr(flex.child("FlexLayoutAttributeOption"), "FlexGapColumn"), "6");
    // A style that stores no flex layout still has the child at major 21, with the defaults' "20".
    EXPECT_EQ(attr(build(swatch_document(21, 0), object_style(6, "Plain")).child("FlexLayoutAttributeOption"),
                   "FlexGapRow"),
              "20");
    EXPECT_EQ(attr(&current, "EmitCss"), "true");
    EXPECT_EQ(attr(&current, "IncludeClass"), "true");
    // Version 12 has no transform child: the values are dropped, nothing is added.
    const Element twelve = build(swatch_document(12, 0), style);
    EXPECT_EQ(twelve.child("TransformAttributeOption"), nullptr);
    EXPECT_EQ(attr(&twelve, "IncludeClass"), "(absent)");
    // The same style gives the same element twice.
    const Document document = swatch_document(20, 0);
    // Each call has its own context, so equal results show that the output does not depend on an
    // earlier build.
    EXPECT_EQ(build(document, style), build(document, style));
}

}  // namespace
}  // namespace quib
