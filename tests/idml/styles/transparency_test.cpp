/*
 * Checks which transparency attributes are written as settings and which are dropped, depending on
 * what they are compared with. An object style is compared with the root style's attribute list, a
 * page item with its resolved style or with nothing. Each call returns categories, which flatten
 * turns into lines that can be compared in order, and notes, which record values out of range.
 * Gradient feather stops are tested apart because their Self values are tied to the writer
 * context, so each of those cases needs its own.
 */
#include "idml/styles/transparency.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "idml/context.hpp"
#include "idml/styles/resolved_object_style.hpp"
#include "idml/xml_writer.hpp"
#include "object_style_documents.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::attrs;

// Ids that differ only in their category end up under different elements: kBlendOpacity becomes
// Opacity of TransparencySetting/BlendingSetting, kFillOpacity becomes Opacity of
// FillTransparencySetting/BlendingSetting.
constexpr std::uint32_t kBlendOpacity = 0x10816;
constexpr std::uint32_t kBlendMode = 0x10817;
constexpr std::uint32_t kShadowColour = 0x10837;
constexpr std::uint32_t kKnockedOut = 0x1EB6F;
constexpr std::uint32_t kFeatherMode = 0x10821;
constexpr std::uint32_t kInnerApplied = 0x1084D;
constexpr std::uint32_t kInnerColour = 0x1084E;
constexpr std::uint32_t kFillOpacity = 0x108D8;
constexpr std::uint32_t kStops = 0x1EB8C;
constexpr std::uint32_t kFeatherApplied = 0x1EB8A;

// Each triple is location, middle point and opacity. The first two are fractions from 0 to 1 and
// the opacity is already a percentage, so {0.5, 0.75, 50} is a stop at location 50 with opacity
// 50.
AttributeValue stops(std::vector<std::array<double, 3>> triples) {
    return AttributeValue{AttributeValue::DoubleTripleList{std::move(triples)}};
}

// "Category/Effect Attribute=value" per attribute, "Category/Effect/OpacityGradientStop ..." per
// stop, in written order.
std::vector<std::string> flatten(const std::vector<Element>& categories) {
    // Attributes come before stops for each effect. An effect with neither leaves no line, and
    // attributes of the category itself are not shown, so an empty result does not prove that no
    // element was made.
    std::vector<std::string> lines;
    for (const Element& category : categories) {
        for (const Element& effect : category.children) {
            for (const auto& [name, value] : effect.attributes) {
                lines.push_back(category.name + "/" + effect.name + " " + name + "=" + value);
            }
            for (const Element& stop : effect.children) {
                std::string line = category.name + "/" + effect.name + "/" + stop.name;
                for (const auto& [name, value] : stop.attributes) line += " " + name + "=" + value;
                lines.push_back(line);
            }
        }
    }
    return lines;
}

TEST(TransparencyTest, ObjectStylesAgainstTheRoot) {
    const Document document = swatch_document(16);
    const WriterContext context(document, "doc");
    // Serves as the baseline for every case below. The comparison is made per attribute, so a case
    // lists only what it changes.
    const AttributeList root = attr_list({{kBlendOpacity, float_value(100)},
                                          {kBlendMode, int_value(0)},
                                          {kShadowOpacity, float_value(75)},
                                          {kShadowColour, int_value(0x99)},  // does not convert
                                          {kFeatherMode, int_value(0)},
                                          {kStops, stops({{0, 0.5, 100}, {1, 1, 0}})}});
    struct Case {
        const char* name;
        AttributeList attrs;
        std::vector<std::string> expected;
        std::size_t notes;
    };
    // A style's value is written only if the root has that attribute and the two differ. Opacity
    // 150 differs from the root's 75 but is out of range, so it gives a note and no line, while
    // the unknown blend mode 16 gives neither. Black is dropped and red written against the root
    // colour that does not convert, so that root colour counts as black.
    const Case cases[] = {
        {"equal to the root: nothing", attr_list({{kBlendOpacity, float_value(100)}}), {}, 0},
        {"a value the root lacks: nothing", attr_list({{kFillOpacity, float_value(50)}}), {}, 0},
        {"differs", attr_list({{kBlendOpacity, float_value(40)}, {kFeatherMode, int_value(3)}}),
         {"TransparencySetting/BlendingSetting Opacity=40",
          "TransparencySetting/FeatherSetting Mode=Standard"},
         0},
        {"out of range", attr_list({{kShadowOpacity, float_value(150)}}), {}, 1},
        {"black shadow against a root colour that does not convert",
         attr_list({{kShadowColour, int_value(kBlackSwatch)}}), {}, 0},
        {"red shadow", attr_list({{kShadowColour, int_value(kRedInkSwatch)}}),
         {"TransparencySetting/DropShadowSetting EffectColor=Color/Red"}, 0},
        {"blend mode 16 is unknown", attr_list({{kBlendMode, int_value(16)}}), {}, 0},
        {"stops equal to the root's", attr_list({{kStops, stops({{0, 0.5, 100}, {1, 1, 0}})}}), {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The true flag marks an object style, and the baseline is the root list without a
        // resolved style. The page item test passes false and fills the other half of the pair.
        const TransparencySettings result =
            write_transparency_settings(context, c.attrs, true, {&root, nullptr}, "u7");
        EXPECT_EQ(flatten(result.categories), c.expected);
        EXPECT_EQ(result.notes.size(), c.notes);
    }
}

TEST(TransparencyTest, PageItemsAgainstTheirStyle) {
    const Document document = swatch_document(16);
    // One context can serve all these cases, although they share the item name u1a2, because none
    // of them writes gradient stops.
    const WriterContext context(document, "doc");
    // The entries below keep a pointer to this value, not a copy, so it must live as long as
    // knocked_out_false is used.
    const AttributeValue off = int_value(0);
    ResolvedObjectStyle knocked_out_false;
    knocked_out_false.transparency = std::make_shared<const ResolvedObjectStyle::TransparencyEntries>(
        ResolvedObjectStyle::TransparencyEntries{{kKnockedOut, &off}});
    const ResolvedObjectStyle no_entries;
    struct Case {
        const char* name;
        AttributeList attrs;
        const ResolvedObjectStyle* style;
        std::vector<std::string> expected;
    };
    // With no style there is nothing to compare with, so black is written here, though it is
    // dropped against a style that has no colour. Feather mode 3, which an object style writes as
    // Standard, is left out for a page item. An item without its own KnockedOut still writes true
    // when its style says false, since otherwise it would take over the style's value.
    const Case cases[] = {
        {"no style: every row but the styles' own, black included",
         attr_list({{kShadowColour, int_value(kBlackSwatch)}, {kFeatherMode, int_value(3)},
                    {kFillOpacity, float_value(30)}}),
         nullptr,
         {"TransparencySetting/DropShadowSetting EffectColor=Color/Black",
          "FillTransparencySetting/BlendingSetting Opacity=30"}},
        {"style's KnockedOut false, item none", attr_list({}), &knocked_out_false,
         {"TransparencySetting/DropShadowSetting KnockedOut=true"}},
        {"style without KnockedOut", attr_list({}), &no_entries, {}},
        {"black shadow against a style without a colour",
         attr_list({{kShadowColour, int_value(kBlackSwatch)}}), &no_entries, {}},
        {"inner shadow colour needs Applied 1",
         attr_list({{kInnerApplied, int_value(0)}, {kInnerColour, int_value(kRedInkSwatch)}}), nullptr,
         {"TransparencySetting/InnerShadowSetting Applied=false"}},
        {"inner shadow applied",
         attr_list({{kInnerApplied, int_value(1)}, {kInnerColour, int_value(kRedInkSwatch)}}), nullptr,
         {"TransparencySetting/InnerShadowSetting Applied=true",
          "TransparencySetting/InnerShadowSetting EffectColor=Color/Red"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TransparencySettings result =
            write_transparency_settings(context, c.attrs, false, {nullptr, c.style}, "u1a2");
        EXPECT_EQ(flatten(result.categories), c.expected);
    }
}

TEST(TransparencyTest, GradientFeatherStops) {
    const Document document = swatch_document(16);
    struct Case {
        const char* name;
        AttributeList attrs;
        std::vector<std::string> expected;
    };
    // Midpoint belongs to the gap before a stop, so the first stop has none. In the first case the
    // middle 0.25 lies halfway between 0 and 0.5, and 0.75 halfway between 0.5 and 1, so both give
    // 50. Two stops at one location leave a gap of zero width, and then no stops are written,
    // though other attributes of the effect still are.
    const Case cases[] = {
        {"three stops",
         attr_list({{kStops, stops({{0, 0.25, 100}, {0.5, 0.75, 50}, {1, 1, 0}})}}),
         {"TransparencySetting/GradientFeatherSetting/OpacityGradientStop "
          "Self=u1a2TransparencySetting1GradientFeatherSetting1OpacityGradientStop0 Opacity=100 "
          "Location=0",
          "TransparencySetting/GradientFeatherSetting/OpacityGradientStop "
          "Self=u1a2TransparencySetting1GradientFeatherSetting1OpacityGradientStop1 Opacity=50 "
          "Location=50 Midpoint=50",
          "TransparencySetting/GradientFeatherSetting/OpacityGradientStop "
          "Self=u1a2TransparencySetting1GradientFeatherSetting1OpacityGradientStop2 Opacity=0 "
          "Location=100 Midpoint=50"}},
        {"two stops at one location", attr_list({{kStops, stops({{0, 0, 100}, {0, 1, 0}})}}), {}},
        {"attributes but no stops",
         attr_list({{kFeatherApplied, int_value(1)}, {kStops, stops({{0.3, 0.3, 1}, {0.3, 1, 0}})}}),
         {"TransparencySetting/GradientFeatherSetting Applied=true"}},
        {"locations rounded to 1e-9", attr_list({{kStops, stops({{1.0 / 3, 0.5, 100}})}}),
         {"TransparencySetting/GradientFeatherSetting/OpacityGradientStop "
          "Self=u1a2TransparencySetting1GradientFeatherSetting1OpacityGradientStop0 Opacity=100 "
          "Location=33.333333333"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes item u1a2 anew: one package holds its stops once.
        const WriterContext context(document, "doc");
        // An empty baseline means neither root nor style, so the stops are written without being
        // compared with anything.
        const TransparencySettings result =
            write_transparency_settings(context, c.attrs, false, {}, "u1a2");
        EXPECT_EQ(flatten(result.categories), c.expected);
    }
}

TEST(TransparencyTest, ObjectStyleEntryPointAndWarningValues) {
    ObjectStyle root = root_object_style(1);
    root.transparency_attributes = attr_list({{kShadowOpacity, float_value(75)}});
    ObjectStyle style = object_style(7, "Shadow");
    style.transparency_attributes = attr_list({{kShadowOpacity, float_value(150)}});
    // The same pair of styles is written for a document made with 4 and one made with 16. The
    // older one must give no note either, so the out-of-range value is not even reported there.
    const Document old = swatch_document(4);
    const WriterContext old_context(old, "doc");
    const TransparencySettings none = write_object_style_transparency(old_context, style, root);
    EXPECT_TRUE(none.categories.empty());
    EXPECT_TRUE(none.notes.empty());
    const Document document = swatch_document(16);
    const WriterContext context(document, "doc");
    const TransparencySettings result = write_object_style_transparency(context, style, root);
    // Stops the test here on a wrong count, because the lines below read notes[0].
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(result.notes[0].setting, "DropShadowSetting");
    EXPECT_EQ(result.notes[0].attribute, "Opacity");
    // The note carries the number as stored, not limited to the range and not yet turned into
    // text.
    EXPECT_EQ(result.notes[0].value, 150);

    struct Case {
        double value;
        const char* text;
    };
    // Numbers are spelled out without an exponent, however large or small, and a whole number gets
    // no decimal point. NaN and the infinities have fixed spellings.
    const Case cases[] = {{150, "150"}, {-1200.5, "-1200.5"}, {std::nan(""), "NaN"},
                          {INFINITY, "inf"}, {-INFINITY, "-inf"}, {1e21, "1000000000000000000000"},
                          {0.0000001, "0.0000001"}};
    for (const Case& c : cases) EXPECT_EQ(format_range_value(c.value), c.text);
}

TEST(TransparencyTest, NaNIsOutOfRange) {
    const Document document = swatch_document(16);
    const WriterContext context(document, "doc");
    // Gives the opacity a root value to be compared with, so the empty result cannot be put down
    // to an attribute the root lacks.
    const AttributeList root = attr_list({{kBlendOpacity, float_value(100)}});
    const TransparencySettings result = write_transparency_settings(
        context, attr_list({{kBlendOpacity, float_value(std::nan(""))}}), true, {&root, nullptr}, "u7");
    // NaN compares false with both ends of a range, so a check that only asks "below the minimum
    // or above the maximum" would let it through. It must be noted like 150.
    ASSERT_EQ(result.notes.size(), 1u);
    // NaN is not equal to itself, so EXPECT_EQ could not check this value.
    EXPECT_TRUE(std::isnan(result.notes[0].value));
    EXPECT_TRUE(result.categories.empty());
}

}  // namespace
}  // namespace quib
