/*
 * Builds an object style document from raw chunks, reads it, writes the styles part and parses
 * that XML again, so reader and writer are tested together through the text they produce.
 * styled_objects makes a chain of three styles: the root, Framed based on it, and a second [None]
 * based on Framed. object_styles picks out their elements in group order, and find_child and
 * child_names look inside them. Framed carries the bulk of the stored settings; the outer two show
 * how a root and an ordinary style of the same name differ.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "idml/context.hpp"
#include "idml/styles/styles_part.hpp"
#include "idml/values/values.hpp"
#include "model/styles/style_readers.hpp"
#include "object_style_fixtures.hpp"
#include "style_fixtures.hpp"
#include "xml_attributes.hpp"

namespace quib {
namespace {

using namespace fixture::styles;
using fixture::attr;
using fixture::ByteVec;
using fixture::ByteWriter;

// Searches depth first in document order, testing each child before going into it; e itself is not
// tested. The first match wins when a name occurs more than once. The pointer leads into e, which
// must outlive it.
const Element* find_child(const Element& e, std::string_view name) {
    for (const Element& child : e.children) {
        if (child.name == name) return &child;
        if (const Element* found = find_child(child, name)) return found;
    }
    return nullptr;
}

// Gives an empty list when the group is missing, so callers check the size before they index. Just
// direct children are taken, so nested elements do not shift the positions.
std::vector<const Element*> object_styles(const Element& root) {
    std::vector<const Element*> styles;
    if (const Element* group = find_child(root, "RootObjectStyleGroup")) {
        for (const Element& child : group->children) styles.push_back(&child);
    }
    return styles;
}

std::vector<std::string> child_names(const Element& e) {
    std::vector<std::string> names;
    for (const Element& child : e.children) names.push_back(child.name);
    return names;
}

// A root "[None]", a style based on it with categories, text-frame settings,
// wrap, contour and an out-of-range shadow opacity, and a built-in "[None]"
// based on that style.
std::vector<fixture::ObjectSpec> styled_objects(ByteOrder order) {
    const auto w = [&] { return ByteWriter(order); };
    const auto real = [&](std::uint32_t id, double v) {
        return fixture::attribute(id, 0x6E68, w().f64(v).take());
    };
    StyleObjects o(order);
    o.object(20, kObjectStyleClass,
             {{0x1B907, object_style_name_record(order, 0, "[None]", true)},
              {0x1B92C, counted_attribute_chunk(
                            order, {real(0x10816, 100), real(0x1081E, 75)})}});
    // The contour chunk is 18 bytes, all zero but for the type 1 at the start, written in the
    // document's byte order, and a 1 in the last byte. They come out as DetectEdges and
    // IncludeInsideEdges "true".
    ByteVec contour(18, 0);
    const ByteVec type = w().u32(1).take();
    std::copy(type.begin(), type.end(), contour.begin());
    contour[17] = 1;
    o.object(21, kObjectStyleClass,
             {{0x1B907, object_style_name_record(order, 20, "Framed", false, 0)},
              {0x1B92C, counted_attribute_chunk(
                            order, {real(0x10816, 50), real(0x1081E, 150)})},
              {0x1B924, text_frame_settings_chunk(order, 222)},
              {0x3776, w().u32(3).u32(0).f64(1).f64(2).f64(3).f64(4).u16(0).u16(0).take()},
              {0x3777, contour},
              {0x1B92E, w().u32(4).u32(0x1B933).u32(0x1B934).u32(0x1B935).u32(0x1B937).take()}});
    // The second argument of the name record is the UID of the style it is based on: 0 for the
    // root, 20 for Framed and 21 here.
    o.object(22, kObjectStyleClass,
             {{0x1B907, object_style_name_record(order, 21, "[None]", true)}});
    o.root_group(100, kObjectStyleRoot, {20, 21, 22});
    return o.take();
}

TEST(ObjectStylesXmlTest, OneDocumentAgainstItsElements) {
    // One set of expectations serves both byte orders, since the order changes how the chunks are
    // stored and not what they mean.
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        std::vector<std::string> read_warnings;
        auto document = read_style_document(order, styled_objects(order), &read_warnings);
        ASSERT_TRUE(document) << display_error(document.error());
        EXPECT_TRUE(read_warnings.empty());
        const WriterContext context(*document, "doc");
        const Element xml = parse_values_xml(write_styles_xml(context));
        // The document holds no text style; its own "[None]" (based on
        // style 21) is the [None] that the defaults name.
        const std::string from_defaults = " is not in the document; written from the defaults";
        EXPECT_EQ(context.warnings,
                  (std::vector<std::string>{
                      "character style $ID/[No character style]" + from_defaults,
                      "paragraph style $ID/[No paragraph style]" + from_defaults,
                      "paragraph style $ID/NormalParagraphStyle" + from_defaults,
                      "object style 21: DropShadowSetting Opacity 150 is outside the IDML range; "
                      "left out"}));

        const std::vector<const Element*> styles = object_styles(xml);
        ASSERT_EQ(styles.size(), 3u);
        const Element& root = *styles[0];
        const Element& framed = *styles[1];
        const Element& none = *styles[2];
        EXPECT_EQ(attr(&root, "Self"), "ObjectStyle/$ID/[None]");
        EXPECT_EQ(attr(&framed, "Self"), "ObjectStyle/Framed");
        EXPECT_EQ(attr(&framed, "Name"), "Framed");

        // The root: its own defaults, nothing only other styles carry.
        EXPECT_EQ(attr(&root, "StrokeWeight"), "0");
        EXPECT_EQ(attr(&root, "KeyboardShortcut"), "(absent)");
        EXPECT_EQ(attr(&root, "EpubAriaLabel"), "(absent)");  // DOM below 21.2
        // The root stores 100 and 75 under the same two attribute ids for which Framed stores 50
        // and 150, yet it gets no TransparencySetting.
        EXPECT_EQ(find_child(root, "TransparencySetting"), nullptr);
        EXPECT_EQ(find_child(root, "BasedOn"), nullptr);

        // The based-on style.
        const Element* based_on = find_child(framed, "BasedOn");
        ASSERT_TRUE(based_on);
        // The root is named by plain text; the style based on Framed further down carries an
        // object reference instead.
        EXPECT_EQ(attr(based_on, "type"), "string");
        EXPECT_EQ(based_on->text, "$ID/[None]");
        // One BasedOn: the style's replaces the one the defaults carry.
        const std::vector<std::string> properties = child_names(*find_child(framed, "Properties"));
        EXPECT_EQ(properties.front(), "BasedOn");
        EXPECT_EQ(std::count(properties.begin(), properties.end(), "BasedOn"), 1);
        EXPECT_EQ(attr(&framed, "EnableFill"), "true");
        EXPECT_EQ(attr(&framed, "EnableStroke"), "true");
        // A list is stored and holds none of this row's ids, so the switch is written as "false".
        EXPECT_EQ(attr(&framed, "EnableStoryOptions"), "false");
        // One id of two: the row writes nothing and the defaults' "true" stays.
        EXPECT_EQ(attr(&framed, "EnableStrokeAndCornerOptions"), "true");
        EXPECT_EQ(attr(find_child(framed, "ObjectStyleObjectEffectsCategorySettings"),
                       "EnableTransparency"),
                  "true");
        EXPECT_EQ(attr(find_child(framed, "ObjectStyleFillEffectsCategorySettings"),
                       "EnableTransparency"),
                  "false");
        const std::vector<std::string> children = child_names(framed);
        const auto at = std::find(children.begin(), children.end(), "TransparencySetting");
        ASSERT_NE(at, children.end());
        // Stops the test before at + 1 is dereferenced when TransparencySetting is the last child.
        ASSERT_NE(at + 1, children.end());
        EXPECT_EQ(*(at + 1), "ObjectStyleObjectEffectsCategorySettings");
        const Element* blending = find_child(framed, "BlendingSetting");
        EXPECT_EQ(attr(blending, "Opacity"), "50");
        // The shadow's one stored value is the opacity of 150 that the warning above reports; with
        // it dropped, no empty DropShadowSetting is left behind.
        EXPECT_EQ(find_child(framed, "DropShadowSetting"), nullptr);

        const Element* frame = find_child(framed, "TextFramePreference");
        EXPECT_EQ(attr(frame, "TextColumnCount"), "3");
        EXPECT_EQ(attr(frame, "TextColumnFixedWidth"), "12");
        EXPECT_EQ(attr(frame, "FootnotesSpanAcrossColumns"), "true");
        EXPECT_EQ(attr(frame, "ColumnRuleStrokeWidth"), "0.5");
        EXPECT_EQ(attr(find_child(framed, "BaselineFrameGridOption"), "BaselineFrameGridIncrement"),
                  "14");
        EXPECT_EQ(attr(find_child(framed, "TextWrapPreference"), "TextWrapMode"),
                  "BoundingBoxTextWrap");
        EXPECT_EQ(attr(find_child(framed, "TextWrapPreference"), "ApplyToMasterPageOnly"), "true");
        const Element* offsets = find_child(framed, "TextWrapOffset");
        // The wrap chunk's four numbers are 1, 2, 3, 4: Top takes the second and Right the third.
        EXPECT_EQ(attr(offsets, "Top"), "2");
        EXPECT_EQ(attr(offsets, "Right"), "3");
        EXPECT_EQ(attr(find_child(framed, "ContourOption"), "ContourType"), "DetectEdges");
        EXPECT_EQ(attr(find_child(framed, "ContourOption"), "IncludeInsideEdges"), "true");

        // A built-in "[None]" with a BasedOn is an ordinary style.
        const Element* none_based_on = find_child(none, "BasedOn");
        ASSERT_TRUE(none_based_on);
        EXPECT_EQ(attr(none_based_on, "type"), "object");
        EXPECT_EQ(none_based_on->text, "ObjectStyle/Framed");
        const std::vector<std::string> none_properties = child_names(*find_child(none, "Properties"));
        EXPECT_EQ(std::count(none_properties.begin(), none_properties.end(), "BasedOn"), 1);
        // The root has no shortcut attribute, so this value shows that the second [None] was not
        // taken for a root.
        EXPECT_EQ(attr(&none, "KeyboardShortcut"), "0 0");
    }
}

TEST(ObjectStylesXmlTest, EpubAriaLabelFromDom21_2) {
    auto document = read_style_document(ByteOrder::Little, styled_objects(ByteOrder::Little));
    ASSERT_TRUE(document) << display_error(document.error());
    // The two versions lie on either side of the change. An empty expected text means that the
    // attribute is present with no value, which differs from "(absent)".
    for (const auto& [dom, expected] : {std::pair{"21.1", "(absent)"}, std::pair{"21.2", ""}}) {
        WriterContext context(*document, "doc");
        // The version has to be set before the write, which takes it from the context.
        context.dom_version = dom;
        const Element xml = parse_values_xml(write_styles_xml(context));
        const std::vector<const Element*> styles = object_styles(xml);
        ASSERT_EQ(styles.size(), 3u);
        // The root gets the label too, though it leaves out other attributes such as
        // KeyboardShortcut.
        for (const Element* style : styles) {
            EXPECT_EQ(attr(style, "EpubAriaLabel"), expected) << dom;
            // The source type comes and goes with the label. expected is a C string, so it is
            // wrapped in std::string to compare the text and not the address.
            EXPECT_EQ(attr(style, "EpubAriaLabelSourceType"),
                      std::string(expected) == "" ? "NoneARIALabel" : "(absent)")
                << dom;
        }
    }
}

}  // namespace
}  // namespace quib
