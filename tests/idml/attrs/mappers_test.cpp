/*
 * Checks the small mappers that turn decoded settings into attribute pairs, names and typed list
 * records. Anchoring and kerning are compared as ordered pairs, the latter after an in-place edit
 * of pairs already produced. Names are looked up or escaped into ids, and the list builders
 * resolve style references through a writer context made from a fixture document. Several checks
 * pin the difference between an empty result, a dropped pair and a refusal of the whole input.
 */
#include "idml/attrs/mappers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attr_fixtures.hpp"
#include "idml/attrs/lists.hpp"
#include "idml/context.hpp"
#include "idml/names.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::attrs;
using Pairs = std::vector<AttributePair>;

TEST(AnchoredObjectSettingAttributes, NamedCodesInOrder) {
    AnchoredObjectSettings only_x;
    // An offset of zero that has been set is still written; the fields left unset produce no pair.
    // Zero and unset must therefore stay distinct in the settings.
    only_x.anchor_x_offset = 0.0;
    EXPECT_EQ(anchored_object_setting_attributes(only_x), (Pairs{{"AnchorXoffset", "0"}}));

    const Pairs defaults = {
        {"AnchoredPosition", "InlinePosition"}, {"SpineRelative", "false"},
        {"PinPosition", "true"},                {"AnchorPoint", "BottomRightAnchor"},
        {"HorizontalAlignment", "LeftAlign"},   {"HorizontalReferencePoint", "TextFrame"},
        {"VerticalAlignment", "TopAlign"},      {"VerticalReferencePoint", "LineBaseline"},
        {"AnchorXoffset", "0"},                 {"AnchorYoffset", "0"},
    };
    EXPECT_EQ(anchored_object_setting_attributes(default_anchored_object_settings()), defaults);

    // Starts from the defaults and changes four fields. The anchor point {1, 1} and the vertical
    // reference 5 have no name, so just those two pairs vanish: ten defaults become eight, and the
    // rest keep their order.
    AnchoredObjectSettings odd = default_anchored_object_settings();
    odd.anchor_point = AnchorPoint{1, 1};
    odd.vertical_reference_point = 5;
    odd.anchored_position = 2;
    odd.anchor_y_offset = -4.5;
    const Pairs odd_pairs = {
        {"AnchoredPosition", "AboveLine"},    {"SpineRelative", "false"},
        {"PinPosition", "true"},              {"HorizontalAlignment", "LeftAlign"},
        {"HorizontalReferencePoint", "TextFrame"}, {"VerticalAlignment", "TopAlign"},
        {"AnchorXoffset", "0"},               {"AnchorYoffset", "-4.5"},
    };
    EXPECT_EQ(anchored_object_setting_attributes(odd), odd_pairs);
    EXPECT_TRUE(anchored_object_setting_attributes(AnchoredObjectSettings{}).empty());
}

// The function reads the raw entries and corrects the pairs in place. The raw value is in
// thousandths of the written one: -0.02 stands beside "-20", and the 1e8 marker beside "1e+11".
// The decision is made on the raw number, so both sides of a case must agree.
TEST(MapKerningAttributes, MethodFollowsTheValue) {
    struct Case {
        const char* label;
        std::vector<AttributeEntry> entries;
        Pairs pairs;
        Pairs expected;
    };
    // Builds the entry that holds the kerning method code; the entries keyed 0x1B13 in the cases
    // hold the raw value.
    const auto method = [](std::uint32_t code) { return AttributeEntry{0x1B07, ref_value(code)}; };
    // Both entries are needed for a change. With the method missing, a value of 0 adds no
    // "$ID/None"; with the value missing, Metrics stays. Where the code 0x9999 left no
    // KerningMethod pair, the new one goes directly before KerningValue, between PointSize and
    // Leading, instead of at the end.
    const std::vector<Case> cases = {
        {"value 0 means none", {method(0x3E64), {0x1B13, float_value(0)}},
         {{"KerningMethod", "$ID/Metrics"}, {"KerningValue", "0"}},
         {{"KerningMethod", "$ID/None"}, {"KerningValue", "0"}}},
        {"another value is manual", {method(0x3E64), {0x1B13, float_value(-0.02)}},
         {{"KerningMethod", "$ID/Metrics"}, {"KerningValue", "-20"}},
         {{"KerningMethod", "$ID/Manual"}, {"KerningValue", "-20"}}},
        {"the 1e8 marker keeps the method", {method(0x3E64), {0x1B13, float_value(1e8)}},
         {{"KerningMethod", "$ID/Metrics"}, {"KerningValue", "1e+11"}},
         {{"KerningMethod", "$ID/Metrics"}, {"KerningValue", "1e+11"}}},
        {"an unnamed method is inserted before the value", {method(0x9999), {0x1B13, float_value(0.01)}},
         {{"PointSize", "9"}, {"KerningValue", "10"}, {"Leading", "3"}},
         {{"PointSize", "9"}, {"KerningMethod", "$ID/Manual"}, {"KerningValue", "10"}, {"Leading", "3"}}},
        {"no method attribute", {{0x1B13, float_value(0)}},
         {{"KerningValue", "0"}}, {{"KerningValue", "0"}}},
        {"no value pair", {method(0x3E64)},
         {{"KerningMethod", "$ID/Metrics"}}, {{"KerningMethod", "$ID/Metrics"}}},
    };
    for (const Case& c : cases) {
        // The mapper edits its argument, so it gets a copy of the constant case.
        Pairs pairs = c.pairs;
        map_kerning_attributes(attribute_list(c.entries), pairs);
        EXPECT_EQ(pairs, c.expected) << c.label;
    }
}

TEST(SmallNames, KinsokuMojikumiAndStrokeStyles) {
    EXPECT_EQ(kinsoku_mojikumi_idml_name("kHardKinsokuName"), "HardKinsoku");
    EXPECT_EQ(kinsoku_mojikumi_idml_name("kMojikumiDefaultName16"), "SimpChineseDefault");
    // The lookup is case-sensitive, and an unknown key gives no value instead of echoing the key.
    EXPECT_EQ(kinsoku_mojikumi_idml_name("khardkinsokuname"), std::nullopt);
    EXPECT_EQ(kinsoku_mojikumi_idml_name("kMojikumiDefaultName3"), std::nullopt);
    // The name is percent-escaped with lower-case hex digits, so "a:b%" becomes "a%3ab%25". The
    // flag picks the element prefix, dashed for true and striped for false.
    EXPECT_EQ(custom_stroke_style_self_id("a:b%", false), "StripedStrokeStyle/a%3ab%25");
    EXPECT_EQ(custom_stroke_style_self_id("Dots", true), "DashedStrokeStyle/Dots");
}

TEST(ListRecords, TabsNestedGrepLineBulletAndRestart) {
    const Document document = attribute_document();
    const WriterContext context(document, "test");

    // The first tab has no alignment character and its record falls back to "."; the second
    // supplies ",". Codes 0 and 3 become LeftAlign and CharacterAlign.
    const std::vector<TabStop> tabs = {{"", std::nullopt, 10, 0}, {".", ",", 20.5, 3}};
    const std::vector<TypedRecord> tab_records = {
        {{"Alignment", "enumeration", "LeftAlign"}, {"AlignmentCharacter", "string", "."},
         {"Leader", "string", ""}, {"Position", "unit", "10"}},
        {{"Alignment", "enumeration", "CharacterAlign"}, {"AlignmentCharacter", "string", ","},
         {"Leader", "string", "."}, {"Position", "unit", "20.5"}},
    };
    EXPECT_EQ(tab_list_records(tabs), tab_records);
    // One tab with the unnamed alignment 4 refuses the whole list, including its two good tabs. An
    // empty list is no failure: it gives an empty set of records.
    std::vector<TabStop> bad = tabs;
    bad.push_back({"", std::nullopt, 30, 4});
    EXPECT_EQ(tab_list_records(bad), std::nullopt);
    EXPECT_EQ(tab_list_records({}), std::vector<TypedRecord>{});

    // The kind of delimiter decides the type of its record field: a code is written as an
    // enumeration, a literal text as a string. Style 0 resolves to the "[No character style]"
    // entry.
    const std::vector<NestedStyle> nested = {{NestedStyleCode::Tabs, 0, 2, true},
                                             {std::string("x"), kCharacterStyle, 1, false}};
    const std::vector<TypedRecord> nested_records = {
        {{"AppliedCharacterStyle", "object", "CharacterStyle/$ID/[No character style]"},
         {"Delimiter", "enumeration", "Tabs"}, {"Repetition", "long", "2"},
         {"Inclusive", "boolean", "true"}},
        {{"AppliedCharacterStyle", "object", "CharacterStyle/Emphasis"},
         {"Delimiter", "string", "x"}, {"Repetition", "long", "1"},
         {"Inclusive", "boolean", "false"}},
    };
    EXPECT_EQ(nested_style_records(context, nested), nested_records);

    const std::vector<GrepStyle> grep = {{"\\d+", kCharacterStyle}};
    const std::vector<TypedRecord> grep_records = {
        {{"AppliedCharacterStyle", "object", "CharacterStyle/Emphasis"},
         {"GrepExpression", "string", "\\d+"}}};
    EXPECT_EQ(nested_grep_style_records(context, grep), grep_records);

    // The input gives a style and a line count; the record also has to carry RepeatLast, here
    // "-1".
    const std::vector<LineStyle> lines = {{kCharacterStyle, 3}};
    const std::vector<TypedRecord> line_records = {
        {{"AppliedCharacterStyle", "object", "CharacterStyle/Emphasis"},
         {"LineCount", "long", "3"}, {"RepeatLast", "long", "-1"}}};
    EXPECT_EQ(nested_line_style_records(context, lines), line_records);

    // The character code is written as a decimal number. A type without a name, such as 3, yields
    // no attributes at all, not a partial set.
    EXPECT_EQ(bullet_character_attributes({1, 8226}),
              (ElementAttributes{{"BulletCharacterType", "UnicodeWithFont"}, {"BulletCharacterValue", "8226"}}));
    EXPECT_EQ(bullet_character_attributes({3, 8226}), std::nullopt);
    EXPECT_EQ(restart_policy_attributes({{0, 0, 0}}),
              (ElementAttributes{{"RestartPolicy", "AnyPreviousLevel"}, {"LowerLevel", "0"}, {"UpperLevel", "0"}}));
    // With 1 in first place, a non-zero number in either of the other two places makes the mapper
    // return nothing.
    EXPECT_EQ(restart_policy_attributes({{1, 1, 0}}), std::nullopt);
    EXPECT_EQ(restart_policy_attributes({{1, 0, 1}}), std::nullopt);
}

}  // namespace
}  // namespace quib
