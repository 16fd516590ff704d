#include "idml/styles/resolved_object_style.hpp"

#include <gtest/gtest.h>

#include "idml/context.hpp"
#include "object_style_documents.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::attrs;

constexpr std::uint32_t kOpacity = 0x10816;

ObjectStyle with_fill(ObjectStyle style, std::uint32_t swatch) {
    style.attributes = attr_list({{kFillColor, int_value(swatch)}}, AttributeListKind::ObjectStyle);
    return style;
}

TEST(ResolvedObjectStyleTest, Chains) {
    struct Case {
        const char* name;
        std::vector<ObjectStyle> styles;
        std::uint32_t asked;
        const char* fill;          // FillColor of the merged attributes
        const char* stroke;        // StrokeWeight: only the root defaults give it ("0")
    };
    const Case cases[] = {
        {"the root alone", {with_fill(root_object_style(1), kRedInkSwatch)}, 1, "Color/Red", "0"},
        {"based on the root",
         {root_object_style(1), with_fill(object_style(2, "A", false, 1), kBlackSwatch)}, 2,
         "Color/Black", "0"},
        {"a missing BasedOn continues with the root",
         {with_fill(root_object_style(1), kRedInkSwatch), object_style(2, "A", false, 9)}, 2,
         "Swatch/None", "0"},
        {"a cycle ends at the first repeated style",
         {root_object_style(1), object_style(2, "A", false, 3),
          with_fill(object_style(3, "B", false, 2), kRedInkSwatch)},
         2, "Swatch/None", "(absent)"},
        {"a style based on itself", {root_object_style(1), object_style(2, "A", false, 2)}, 2,
         "Swatch/None", "(absent)"},
        {"no root: the chain alone",
         {object_style(2, "A", false, 3), with_fill(object_style(3, "B"), kRedInkSwatch)}, 2,
         "Swatch/None", "(absent)"},
        // Its items name the style kept with its Self, and are written against it.
        {"a style left out as its name gives an earlier style's Self",
         {root_object_style(1), with_fill(object_style(2, "A", false, 1), kBlackSwatch),
          with_fill(object_style(3, "A", false, 1), kRedInkSwatch)},
         3, "Color/Black", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = swatch_document(16);
        for (const ObjectStyle& style : c.styles) document.object_styles.emplace(style.uid, style);
        const WriterContext context(document, "doc");
        const auto resolved = resolve_applied_object_style(context, c.asked);
        ASSERT_TRUE(resolved);
        const std::string* fill = resolved->style_attribute("FillColor");
        const std::string* stroke = resolved->style_attribute("StrokeWeight");
        EXPECT_EQ(fill ? *fill : "(absent)", c.fill);
        EXPECT_EQ(stroke ? *stroke : "(absent)", c.stroke);
        EXPECT_EQ(resolve_applied_object_style(context, c.asked), resolved);  // cached
    }
}

TEST(ResolvedObjectStyleTest, UnknownUidIsNotCached) {
    const Document document = swatch_document(16);
    const WriterContext context(document, "doc");
    EXPECT_EQ(resolve_applied_object_style(context, 5), nullptr);
    EXPECT_TRUE(context.resolved_object_styles.empty());
}

TEST(ResolvedObjectStyleTest, TransparencyCategoriesAndTextFrameRecords) {
    Document document = swatch_document(16);
    ObjectStyle root = root_object_style(1);
    root.transparency_attributes =
        attr_list({{kOpacity, float_value(100)}, {kShadowOpacity, float_value(75)}});
    ObjectStyle parent = object_style(2, "Parent", false, 1);
    parent.enabled_categories = std::vector<std::uint32_t>{0x1B933};
    TextFrameSettings parent_frame;
    parent_frame.inset_spacing = std::array<double, 4>{1, 1, 1, 1};
    parent_frame.footnotes_span_across_columns = 1;
    parent_frame.footnotes_minimum_spacing = 4;
    parent_frame.footnotes_space_between = 2;
    parent.text_frame_settings = parent_frame;
    ObjectStyle child = object_style(3, "Child", false, 2);
    child.transparency_attributes = attr_list({{kOpacity, float_value(40)}});
    TextFrameSettings child_frame;
    child_frame.column_count = 2;
    child.text_frame_settings = child_frame;
    document.object_styles = {{1, root}, {2, parent}, {3, child}};
    const WriterContext context(document, "doc");
    const auto resolved = resolve_applied_object_style(context, 3);
    ASSERT_TRUE(resolved);
    ASSERT_EQ(resolved->transparency_entries.size(), 2u);
    EXPECT_EQ(resolved->transparency_entries[0], (AttributeEntry{kOpacity, float_value(40)}));
    EXPECT_EQ(resolved->transparency_entries[1], (AttributeEntry{kShadowOpacity, float_value(75)}));
    EXPECT_FALSE(resolved->category_codes);  // the child's own, not merged
    EXPECT_EQ(resolved->inset_spacing, (std::array<double, 4>{1, 1, 1, 1}));
    ASSERT_TRUE(resolved->footnote_options);
    EXPECT_TRUE(resolved->footnote_options->span_across_columns);
    EXPECT_EQ(resolved->footnote_options->minimum_spacing, 4);
    // The nearest style with text-frame settings gives its column count first.
    const auto count = std::find_if(resolved->text_frame_attributes.begin(),
                                    resolved->text_frame_attributes.end(),
                                    [](const auto& a) { return a.first == "TextColumnCount"; });
    ASSERT_NE(count, resolved->text_frame_attributes.end());
    EXPECT_EQ(count->second, "2");
    EXPECT_EQ(resolve_applied_object_style(context, 2)->category_codes,
              (std::vector<std::uint32_t>{0x1B933}));
}

TEST(ResolvedObjectStyleTest, TextFrameFallbackFromTheStyleItself) {
    // No style of the chain has text-frame settings and there is no root: the
    // requested style's own element gives them.
    Document document = swatch_document(16);
    document.object_styles.emplace(2, object_style(2, "Plain"));
    const WriterContext context(document, "doc");
    const auto resolved = resolve_applied_object_style(context, 2);
    ASSERT_TRUE(resolved);
    EXPECT_FALSE(resolved->text_frame_attributes.empty());
    EXPECT_EQ(resolved->text_frame_attributes.front(), (ElementAttribute{"TextColumnCount", "1"}));
}

TEST(ResolvedObjectStyleTest, AppendNewAttributePairs) {
    ElementAttributes list = {{"A", "1"}};
    append_new_attribute_pairs(list, {{"B", "2"}, {"A", "3"}, {"B", "4"}, {"C", "5"}});
    EXPECT_EQ(list, (ElementAttributes{{"A", "1"}, {"B", "2"}, {"C", "5"}}));
}

}  // namespace
}  // namespace quib
