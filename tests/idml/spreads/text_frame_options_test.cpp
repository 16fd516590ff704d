// TextFramePreference, BaselineFrameGridOption and the footnote options of
// text frames, and the plain-rectangle test of frame paths.
#include "idml/spreads/text_frame_options.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "idml/context.hpp"
#include "idml/styles/resolved_object_style.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "written_xml.hpp"
#include "object_style_documents.hpp"
#include "xml_attributes.hpp"

namespace quib {
namespace {

using namespace fixture::attrs;
using fixture::attribute_names;
using fixture::attribute_value;
using fixture::document_of_version;

// The anchor and both direction points coincide, so the corner has no curve handles. Tests that
// need a curve move one direction point away afterwards.
PathPoint corner(double x, double y) {
    PathPoint point;
    point.anchor = point.left_direction = point.right_direction = {x, y};
    return point;
}

// The points run (0,0), (0,50), (80,50), (80,0), and tests rely on that order when they index
// them: points[1] is (0,50) and points[2] is (80,50).
PathGeometry rectangle() {
    return {GeometryPath{{corner(0, 0), corner(0, 50), corner(80, 50), corner(80, 0)}, false}};
}

// The item gets no applied object style here. write_styled sets one itself, so what write_options
// produces is free of style comparisons.
PageItem frame_item(PathGeometry paths) {
    PageItem item;
    item.uid = 0x40;
    item.kind = TextFrame{};
    item.paths = std::move(paths);
    return item;
}

// Runs the whole writing path, including the parts that depend on the path geometry. Pass a path
// other than the default to reach the branches for frames that are not plain rectangles.
std::string write_options(const Document& document, const TextFramePreferences& preferences,
                          PathGeometry paths = rectangle()) {
    const WriterContext context(document, "doc.indd");
    XmlWriter writer;
    writer.start_element("TextFrame");
    write_text_frame_options(context, writer, frame_item(std::move(paths)), preferences);
    return writer.finish_xml();
}

// Takes no page item, so neither the path nor an applied object style can influence these pairs.
// Use write_options or write_styled for those effects.
ElementAttributes pairs_of(const Document& document, const TextFramePreferences& preferences) {
    const WriterContext context(document, "doc.indd");
    return text_frame_preference_pairs(context, preferences);
}

// A code past its table leaves its attribute out instead of writing a fallback: the expected list
// has nothing for first_baseline_offset 5 or auto_sizing_reference_point 9. Version 7 also keeps
// the column rule and footnote attributes out of the list.
TEST(TextFramePreferenceTest, PairsInOrderWithCodesOutsideTheirTables) {
    TextFramePreferences p;
    p.column_count = 3;
    p.column_gutter = 9;
    p.column_fixed_width = 100.5;
    p.first_baseline_offset = 5;     // past the table
    p.vertical_justification = 3;
    p.auto_sizing_type = 4;
    p.auto_sizing_reference_point = 9;  // past the table
    p.column_max_width = 0;
    // The values follow the order of the five expected attributes from
    // UseMinimumHeightForAutoSizing to UseNoLineBreaksForAutoSizing, so 20 is the minimum height.
    p.auto_sizing_limits = AutoSizingLimits{true, 20, false, 0, true};
    p.ignore_wrap = true;
    const ElementAttributes pairs = pairs_of(document_of_version(7), p);
    // Comparing the complete name list checks the order and also that nothing extra is written,
    // such as an attribute for the two codes past their tables.
    EXPECT_EQ(attribute_names(pairs),
              (std::vector<std::string>{
                  "TextColumnCount", "TextColumnGutter", "TextColumnFixedWidth",
                  "VerticalJustification", "VerticalBalanceColumns", "AutoSizingType",
                  "TextColumnMaxWidth", "UseFixedColumnWidth", "UseMinimumHeightForAutoSizing",
                  "MinimumHeightForAutoSizing", "UseMinimumWidthForAutoSizing",
                  "MinimumWidthForAutoSizing", "UseNoLineBreaksForAutoSizing", "IgnoreWrap",
                  "MinimumFirstBaselineOffset", "VerticalThreshold"}));
    EXPECT_EQ(attribute_value(pairs, "TextColumnCount"), "3");
    EXPECT_EQ(attribute_value(pairs, "TextColumnFixedWidth"), "100.5");
    EXPECT_EQ(attribute_value(pairs, "VerticalJustification"), "JustifyAlign");
    EXPECT_EQ(attribute_value(pairs, "AutoSizingType"), "HeightAndWidthProportionally");
    EXPECT_EQ(attribute_value(pairs, "MinimumHeightForAutoSizing"), "20");
    EXPECT_EQ(attribute_value(pairs, "UseNoLineBreaksForAutoSizing"), "true");
    EXPECT_EQ(attribute_value(pairs, "IgnoreWrap"), "true");
}

// The two groups start at different versions. Footnote attributes are expected at 13.1 but not at
// 13.0, and column rule attributes at 15.0 but not at 14.0. The saved-by record can raise the
// version that counts for footnotes.
TEST(TextFramePreferenceTest, ColumnRuleAndFootnotePairsByVersion) {
    struct Case {
        const char* name;
        std::uint32_t major;
        std::uint32_t minor;
        // Copied to document.record_version. When it is empty, the document's own version decides
        // alone.
        std::optional<std::pair<std::uint32_t, std::uint32_t>> record;
        bool column_rule;
        bool footnotes;
    };
    // The two saved-by rows differ only in the record: a 13.0 document with record 14.0 gets
    // footnote attributes, while record 13.0 leaves them out. Neither gets a column rule.
    const Case cases[] = {
        {"14.0", 14, 0, std::nullopt, false, true},
        {"13.0", 13, 0, std::nullopt, false, false},
        {"13.1", 13, 1, std::nullopt, false, true},
        {"13.0 saved by 14.0", 13, 0, std::pair<std::uint32_t, std::uint32_t>{14, 0}, false, true},
        {"13.0 saved by 13.0", 13, 0, std::pair<std::uint32_t, std::uint32_t>{13, 0}, false, false},
        {"15.0", 15, 0, std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = document_of_version(c.major, c.minor);
        document.record_version = c.record;
        // The preferences are left at their defaults, so the values checked below, such as stroke
        // width 1 and spacing 12 and 6, are the ones supplied when the frame sets nothing itself.
        const ElementAttributes pairs = pairs_of(document, TextFramePreferences{});
        if (c.column_rule) {
            EXPECT_EQ(attribute_value(pairs, "ColumnRuleStrokeWidth"), "1");
            EXPECT_EQ(attribute_value(pairs, "ColumnRuleStrokeColor"), "Color/Black");
            EXPECT_EQ(attribute_value(pairs, "ColumnRuleOverride"), "false");
            EXPECT_EQ(attribute_value(pairs, "ColumnRuleStrokeType"), "StrokeStyle/$ID/Solid");
        } else {
            EXPECT_EQ(attribute_value(pairs, "ColumnRuleStrokeWidth"), "(absent)");
            EXPECT_EQ(attribute_value(pairs, "ColumnRuleOffset"), "(absent)");
        }
        if (c.footnotes) {
            const std::vector<std::string> names = attribute_names(pairs);
            const auto span = std::find(names.begin(), names.end(), "FootnotesSpanAcrossColumns");
            // Must be an ASSERT, because the next lines dereference positions after this iterator
            // and it would be the end iterator if the name were missing.
            ASSERT_NE(span, names.end());
            EXPECT_EQ(*(span + 1), "FootnotesMinimumSpacing");
            EXPECT_EQ(*(span + 2), "FootnotesSpaceBetween");
            EXPECT_EQ(attribute_value(pairs, "FootnotesMinimumSpacing"), "12");
            EXPECT_EQ(attribute_value(pairs, "FootnotesSpaceBetween"), "6");
            EXPECT_EQ(attribute_value(pairs, "FootnotesEnableOverrides"), "false");
        } else {
            // Tests the prefix on each name, so a footnote attribute added later is also caught
            // for versions that must not have one.
            for (const std::string& name : attribute_names(pairs)) EXPECT_FALSE(name.starts_with("Footnotes")) << name;
        }
    }
}

// A colour that cannot be resolved costs only its own attribute. With the settings {2, 0} the
// width is 2 and the colour is n; changing stroke_colour to 0x999 removes the colour while the
// width stays 2.
TEST(TextFramePreferenceTest, ColumnRuleColours) {
    Document document = document_of_version(15);
    TextFramePreferences p;
    p.column_rule = ColumnRuleSettings{2, 0};
    p.column_rule_override = true;
    ElementAttributes pairs = pairs_of(document, p);
    EXPECT_EQ(attribute_value(pairs, "ColumnRuleStrokeWidth"), "2");
    EXPECT_EQ(attribute_value(pairs, "ColumnRuleStrokeColor"), "n");
    EXPECT_EQ(attribute_value(pairs, "ColumnRuleOverride"), "true");
    p.column_rule->stroke_colour = 0x999;  // no such swatch
    pairs = pairs_of(document, p);
    EXPECT_EQ(attribute_value(pairs, "ColumnRuleStrokeColor"), "(absent)");
    EXPECT_EQ(attribute_value(pairs, "ColumnRuleStrokeWidth"), "2");
}

// The four sides and the single inset all have different values, so the output shows which were
// used and in what order. A rectangle lists top, left, bottom, right, here 2, 1, 4, 3; another
// path shape writes the single value 9.
TEST(TextFramePreferenceTest, InsetsOfRectanglesAndOtherPaths) {
    TextFramePreferences p;
    p.inset = 9;
    p.inset_left = 1;
    p.inset_top = 2;
    p.inset_right = 3;
    p.inset_bottom = 4;
    const std::string listed = write_options(document_of_version(8), p);
    // The match includes line breaks and tabs, so a change in the writer's indentation or in the
    // nesting depth breaks this check too.
    EXPECT_NE(listed.find("<InsetSpacing type=\"list\">\n"
                          "\t\t\t\t<ListItem type=\"unit\">2</ListItem>\n"
                          "\t\t\t\t<ListItem type=\"unit\">1</ListItem>\n"
                          "\t\t\t\t<ListItem type=\"unit\">4</ListItem>\n"
                          "\t\t\t\t<ListItem type=\"unit\">3</ListItem>\n"),
              std::string::npos)
        << listed;
    PathGeometry curved = rectangle();
    // The anchor of points[1] is (0,50), so a direction point at (10,60) gives the corner a handle
    // and the path no longer counts as a rectangle.
    curved.front().points[1].right_direction = {10, 60};
    const std::string single = write_options(document_of_version(8), p, curved);
    EXPECT_NE(single.find("<InsetSpacing type=\"unit\">9</InsetSpacing>"), std::string::npos) << single;
    EXPECT_EQ(single.find("ListItem"), std::string::npos);
}

// Version 11 writes no options object and version 12 does. The span and spacing come from the
// preferences, while EnableOverrides stays false because the test does not set it.
TEST(TextFramePreferenceTest, FootnoteOptionsObjectFromVersion12) {
    const std::string old = write_options(document_of_version(11), TextFramePreferences{});
    EXPECT_EQ(old.find("TextFrameFootnoteOptionsObject"), std::string::npos);
    TextFramePreferences p;
    p.footnotes_span_columns = true;
    p.footnote_spacing = FootnoteSpacing{10, 4};
    const std::string xml = write_options(document_of_version(12), p);
    EXPECT_NE(xml.find("<TextFrameFootnoteOptionsObject EnableOverrides=\"false\" "
                       "SpanFootnotesAcross=\"true\" MinimumSpacingOption=\"10\" "
                       "SpaceBetweenFootnotes=\"4\" />"),
              std::string::npos)
        << xml;
    // The options object follows the grid option, which follows the preference.
    EXPECT_LT(xml.find("</TextFramePreference>"), xml.find("<BaselineFrameGridOption"));
    // Also proves that the grid option exists. If it were missing, find would give npos, which
    // passes the comparison above but fails this one.
    EXPECT_LT(xml.find("<BaselineFrameGridOption"), xml.find("<TextFrameFootnoteOptionsObject"));
}

// Covers where the grid colour comes from. Without a grid of its own the frame takes the
// document's colour; with its own grid it uses that grid's colour, and if that is empty there is
// no fallback to the document.
TEST(TextFramePreferenceTest, BaselineGridOptionDefaultsAndColours) {
    Document document = document_of_version(8);
    const WriterContext plain(document, "doc.indd");
    auto defaults = baseline_frame_grid_option(plain, TextFramePreferences{});
    ASSERT_TRUE(defaults);
    // Compares the full list, so the order of the four attributes is fixed along with their
    // default values.
    EXPECT_EQ(defaults->attributes,
              (ElementAttributes{{"UseCustomBaselineFrameGrid", "false"},
                                 {"StartingOffsetForBaselineFrameGrid", "0"},
                                 {"BaselineFrameGridRelativeOption", "TopOfInset"},
                                 {"BaselineFrameGridIncrement", "12"}}));
    EXPECT_TRUE(defaults->children.empty());

    document.preferences.baseline_frame_grid_colour.kind = BaselineFrameGridColour::Kind::Charcoal;
    // A new context is built after the colour changes, so the test does not depend on how the
    // first one holds the document.
    const WriterContext charcoal(document, "doc.indd");
    auto with_document_colour = baseline_frame_grid_option(charcoal, TextFramePreferences{});
    ASSERT_TRUE(with_document_colour);
    const Element* properties = with_document_colour->child("Properties");
    ASSERT_TRUE(properties);
    ASSERT_TRUE(properties->child("BaselineFrameGridColor"));
    EXPECT_EQ(properties->child("BaselineFrameGridColor")->text, "Charcoal");

    TextFramePreferences own;
    // The option code past its table drops just its own attribute. The others are still written,
    // with UseCustomBaselineFrameGrid true and the increment 14.
    own.baseline_grid = BaselineGridSettings{true, 5, 7, 14, 0x30};  // relative option past the table
    own.baseline_grid_colour = UiColour{1, 0, 0};
    auto grid = baseline_frame_grid_option(charcoal, own);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->attribute("BaselineFrameGridRelativeOption"), nullptr);
    EXPECT_EQ(*grid->attribute("UseCustomBaselineFrameGrid"), "true");
    EXPECT_EQ(*grid->attribute("BaselineFrameGridIncrement"), "14");
    const Element* own_colour = grid->child("Properties")->child("BaselineFrameGridColor");
    ASSERT_TRUE(own_colour);
    EXPECT_EQ(own_colour->text, "Red");

    // The grid settings remain in place and only the colour is emptied. The document colour is
    // still Charcoal, yet no Properties child may appear.
    own.baseline_grid_colour.reset();  // its colour object was not a UI colour
    auto colourless = baseline_frame_grid_option(charcoal, own);
    ASSERT_TRUE(colourless);
    EXPECT_TRUE(colourless->children.empty());
}

// A path counts as a rectangle when it is the only one, its corners have no handles, and its sides
// are parallel to the axes within a small tolerance. Most rows break a single condition, so a
// failure points to the check at fault.
TEST(PathIsRectangleTest, Cases) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        PathGeometry paths;
        bool rectangle;
    };
    PathGeometry curve = rectangle();
    // The anchor is (80,50), and (79,50) lies on the straight side towards (0,50). The outline
    // would still look rectangular, but a direction point off its anchor is enough to fail.
    curve.front().points[2].left_direction = {79, 50};
    PathGeometry with_nan = rectangle();
    // The anchor and both direction points all become NaN. Every ordering comparison with NaN is
    // false, so a check that only rejects differences above the tolerance would accept this path;
    // the expected result is false.
    with_nan.front().points[0].anchor[0] = nan;
    with_nan.front().points[0].left_direction[0] = nan;
    with_nan.front().points[0].right_direction[0] = nan;
    PathGeometry nearly = rectangle();
    // Moves the anchor together with its direction points, so only the slant of the side is
    // tested. The x values of points[0] and points[1] differ by 0.00009, just under the limit of
    // 0.0001.
    nearly.front().points[1].anchor[0] = nearly.front().points[1].left_direction[0] =
        nearly.front().points[1].right_direction[0] = 0.00009;
    PathGeometry two = rectangle();
    // Each of the two paths would pass on its own, so the number of paths alone must make this
    // case fail.
    two.push_back(two.front());
    // The diamond has four corners without handles, but each side changes both x and y by 5, so
    // none is parallel to an axis. The empty geometry needs a size check before its first path is
    // read.
    const Case cases[] = {
        {"axis-parallel rectangle", rectangle(), true},
        {"sides within 1e-4", nearly, true},
        {"a direction point off its anchor", curve, false},
        {"NaN anchor", with_nan, false},
        {"three points", {GeometryPath{{corner(0, 0), corner(0, 50), corner(80, 50)}, false}}, false},
        {"two paths", two, false},
        {"diamond", {GeometryPath{{corner(0, 5), corner(5, 10), corner(10, 5), corner(5, 0)}, false}}, false},
        {"no path", {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(path_is_rectangle(c.paths), c.rectangle) << c.name;
    }
}

// These codes are what text_frame_attribute_category returns, and they are also the values a style
// lists as its enabled categories. The style tests below depend on both uses agreeing.
constexpr std::uint32_t kGeneral = 0x1B93E;
constexpr std::uint32_t kBaseline = 0xADC8;
constexpr std::uint32_t kFootnotes = 0xADCA;
constexpr std::uint32_t kColumnRule = 0xADCB;
constexpr std::uint32_t kAutoSizing = 0xADC9;

// The bare word Footnote has no category, so a partial name is not enough. InsetSpacing has none
// either, although a later test shows that insets follow the general category when compared with a
// style.
TEST(TextFramePreferenceTest, AttributeCategories) {
    const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
        {"IgnoreWrap", kGeneral},          {"VerticalBalanceColumns", kGeneral},
        {"FirstBaselineOffset", kBaseline}, {"MinimumFirstBaselineOffset", kBaseline},
        {"FootnotesEnableOverrides", kFootnotes}, {"ColumnRuleOffset", kColumnRule},
        {"UseMinimumHeightForAutoSizing", kAutoSizing}, {"AutoSizingType", kAutoSizing},
        {"InsetSpacing", std::nullopt},    {"Footnote", std::nullopt},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(text_frame_attribute_category(name), code) << name;
}

// A value is dropped only if the style enables its category and holds an equal value.
// AutoSizingType is equal in both lists but stays, because the auto-sizing category is not
// enabled.
TEST(TextFramePreferenceTest, StyleDropsEnabledEqualValues) {
    ResolvedObjectStyle style;
    style.category_codes = std::vector<std::uint32_t>{kGeneral, kFootnotes};
    // VerticalJustification appears twice on purpose. The frame's CenterAlign equals the second
    // entry but is still kept, so the first entry, TopAlign, is the one compared.
    style.text_frame_attributes = {{"TextColumnCount", "1"},       {"TextColumnGutter", "12"},
                                   {"TextColumnMaxWidth", "0"},    {"FootnotesSpaceBetween", "6"},
                                   {"AutoSizingType", "Off"},      {"VerticalJustification", "TopAlign"},
                                   {"VerticalJustification", "CenterAlign"}};
    // The gutter 12.000001 is dropped against the style's 12, so numbers are compared with a
    // tolerance and not as text. TextColumnFixedWidth has no value in the style and therefore
    // stays in each case.
    const ElementAttributes pairs = {
        {"TextColumnCount", "1"},        {"TextColumnGutter", "12.000001"},
        {"TextColumnFixedWidth", "0"},   {"VerticalJustification", "CenterAlign"},
        {"AutoSizingType", "Off"},       {"TextColumnMaxWidth", "0"},
        {"FootnotesSpaceBetween", "6"},  {"MinimumFirstBaselineOffset", "0"}};
    struct Case {
        std::uint32_t major;
        bool codes;
        std::vector<std::string> kept;
    };
    // Two equal values depend on the version. TextColumnCount is kept at 10 but dropped at 9 and
    // 7; TextColumnMaxWidth is kept at 10 and 9 but dropped at 7.
    const Case cases[] = {
        {10, true, {"TextColumnCount", "TextColumnFixedWidth", "VerticalJustification",
                    "AutoSizingType", "TextColumnMaxWidth", "MinimumFirstBaselineOffset"}},
        {9, true, {"TextColumnFixedWidth", "VerticalJustification", "AutoSizingType",
                   "TextColumnMaxWidth", "MinimumFirstBaselineOffset"}},
        {7, true, {"TextColumnFixedWidth", "VerticalJustification", "AutoSizingType",
                   "MinimumFirstBaselineOffset"}},
        {7, false, attribute_names(pairs)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.major);
        ResolvedObjectStyle used = style;
        // Without a category list nothing is dropped, so all the pairs must survive even at
        // version 7.
        if (!c.codes) used.category_codes.reset();
        // drop_style_text_frame_values edits its argument in place, so each case needs a fresh
        // copy of the pairs.
        ElementAttributes kept = pairs;
        drop_style_text_frame_values(kept, c.major, used);
        EXPECT_EQ(attribute_names(kept), c.kept);
    }
}

// A frame under an object style of those categories and text-frame settings.
std::string write_styled(std::uint32_t major, std::vector<std::uint32_t> codes,
                         const TextFrameSettings& settings, const TextFramePreferences& preferences) {
    Document document = swatch_document(major);
    ObjectStyle style = object_style(kStyleUid, "Text");
    style.enabled_categories = std::move(codes);
    style.text_frame_settings = settings;
    document.object_styles.emplace(kStyleUid, std::move(style));
    const WriterContext context(document, "doc.indd");
    PageItem item = frame_item(rectangle());
    // This must be the key under which the style was added to object_styles, since it is what
    // links the frame to the style.
    item.applied_object_style = kStyleUid;
    XmlWriter writer;
    writer.start_element("TextFrame");
    write_text_frame_options(context, writer, item, preferences);
    return writer.finish_xml();
}

// The insets are left out only up to version 10, when the general category is enabled and the
// frame's four numbers match the style's regardless of their order. From version 11 they are
// written even if they match.
TEST(TextFramePreferenceTest, InsetsLeftToTheStyleInOlderDocuments) {
    TextFrameSettings settings;
    // Only one side is 4 here, and the frame sets its 4 on the right. In the third row of cases
    // the numbers match as well, but the style enables another category, so they are still
    // written.
    settings.inset_spacing = std::array<double, 4>{4, 0, 0, 0};
    TextFramePreferences p;
    p.inset_right = 4;
    struct Case {
        std::uint32_t major;
        std::vector<std::uint32_t> codes;
        double right;
        bool written;
    };
    const Case cases[] = {
        {10, {kGeneral}, 4, false},  // the same four numbers in another order
        {11, {kGeneral}, 4, true},
        {10, {kBaseline}, 4, true},  // general options not enabled
        {10, {kGeneral}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << " " << c.right);
        TextFramePreferences frame = p;
        frame.inset_right = c.right;
        const std::string xml = write_styled(c.major, c.codes, settings, frame);
        EXPECT_EQ(xml.find("InsetSpacing") != std::string::npos, c.written) << xml;
        EXPECT_NE(xml.find("<TextFramePreference"), std::string::npos) << xml;  // TextColumnCount stays
    }
}

// The two elements treat differences unlike each other. One differing footnote value writes the
// whole options object, while the grid option writes just the attributes that differ. If nothing
// differs and the category is enabled, the element disappears.
TEST(TextFramePreferenceTest, FootnoteObjectAndGridAgainstTheStyle) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> codes;
        TextFramePreferences frame;
        const char* footnotes;  // the object, or "" for none
        const char* grid;       // the BaselineFrameGridOption start tag, or "" for none
    };
    TextFramePreferences raised;
    raised.baseline_grid = BaselineGridSettings{};
    // The other grid values stay at their defaults, so 14 against 12 is the single difference and
    // BaselineFrameGridIncrement the single attribute expected.
    raised.baseline_grid->increment = 14;
    TextFramePreferences spread;
    spread.footnotes_span_columns = true;
    // The text runs to the closing slash, so it also requires that the element has no children.
    const char* defaults_grid =
        "<BaselineFrameGridOption UseCustomBaselineFrameGrid=\"false\" "
        "StartingOffsetForBaselineFrameGrid=\"0\" BaselineFrameGridRelativeOption=\"TopOfInset\" "
        "BaselineFrameGridIncrement=\"12\" />";
    const char* defaults_footnotes =
        "<TextFrameFootnoteOptionsObject EnableOverrides=\"false\" SpanFootnotesAcross=\"false\" "
        "MinimumSpacingOption=\"12\" SpaceBetweenFootnotes=\"6\" />";
    const Case cases[] = {
        {"nothing enabled", {kGeneral}, TextFramePreferences{}, defaults_footnotes, defaults_grid},
        {"both enabled, nothing differs", {kFootnotes, kBaseline}, TextFramePreferences{}, "", ""},
        {"baseline enabled, one value differs", {kBaseline}, raised, defaults_footnotes,
         "<BaselineFrameGridOption BaselineFrameGridIncrement=\"14\" />"},
        {"footnotes enabled, the span differs", {kFootnotes}, spread,
         "<TextFrameFootnoteOptionsObject EnableOverrides=\"false\" SpanFootnotesAcross=\"true\" "
         "MinimumSpacingOption=\"12\" SpaceBetweenFootnotes=\"6\" />",
         defaults_grid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = write_styled(16, c.codes, TextFrameSettings{}, c.frame);
        for (const auto& [tag, expected] : {std::pair{"<TextFrameFootnoteOptionsObject", c.footnotes},
                                            std::pair{"<BaselineFrameGridOption", c.grid}}) {
            // Absence needs a branch of its own, because searching for an empty string succeeds in
            // any text. Here the tag itself is searched for and must not be found.
            if (*expected == '\0') {
                EXPECT_EQ(xml.find(tag), std::string::npos) << xml;
            } else {
                EXPECT_NE(xml.find(expected), std::string::npos) << xml;
            }
        }
    }
}

// The flag needs both a rectangular path and corners without an effect. An explicit option of None
// keeps it true, while a single rounded corner or a single moved direction point makes it false.
TEST(TextFramePreferenceTest, RectangleFlagAndCornerOptions) {
    const Document document = swatch_document(16);
    const WriterContext context(document, "doc.indd");
    struct Case {
        const char* name;
        std::vector<AttributeEntry> attributes;
        bool curved;
        bool flag;
    };
    // Within this test the name hides the corner() helper that builds path points. This one builds
    // an attribute entry from an id and an integer code.
    const auto corner = [](std::uint32_t id, std::int32_t code) {
        return AttributeEntry{id, int_value(code)};
    };
    const Case cases[] = {
        {"plain rectangle", {}, false, true},
        {"corner option None", {corner(0x6E6F, 0)}, false, true},
        {"one rounded corner", {corner(0x6E90, 0x5A15)}, false, false},
        {"curved path", {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathGeometry paths = rectangle();
        if (c.curved) paths.front().points[1].right_direction = {10, 60};
        PageItem item = frame_item(std::move(paths));
        item.attributes = AttributeList(c.attributes);
        EXPECT_EQ(text_frame_rectangle_flag(context, item), c.flag);
    }
}

}  // namespace
}  // namespace quib
