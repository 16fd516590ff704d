/*
 * Checks how decoded attribute values turn into the text and type written to IDML. A ValueSpec
 * names the kind of conversion and its settings; convert_attribute_value applies it to one
 * AttributeValue, with a WriterContext to look up swatches, fonts and styles, and gives no result
 * for a value that does not fit. map_attributes_by_table does this for a whole list and leaves its
 * lookups and misses in the list's tracker. The last tests cover the code noted for a miss and the
 * equality of values and of enumeration tables.
 */
#include "idml/attrs/convert.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "attr_fixtures.hpp"
#include "idml/attrs/tables.hpp"
#include "idml/context.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::attrs;
using V = AttributeValue;

// Code 0 has a name here, so a zero value must be looked up like any other and not taken as
// absent.
constexpr std::array<EnumerationEntry, 2> kTwoCodes = {{{0, "Zero"}, {7, "Seven"}}};
// A table other than the standard stroke types. With it a custom stroke style is left out,
// although the same pair converts with the standard table.
constexpr std::array<EnumerationEntry, 1> kOnlySolid = {{{0x5A29, "Solid"}}};

// Only the kind is set. All other settings keep the defaults of ValueSpec, so a case that depends
// on one has to set it itself.
ValueSpec spec_of(ValueKind kind) {
    ValueSpec spec;
    spec.kind = kind;
    return spec;
}

ValueSpec enumeration_spec(ValueKind kind, EnumerationTable table) {
    ValueSpec spec = spec_of(kind);
    spec.enumeration = table;
    return spec;
}

ValueSpec stroke_type_spec(EnumerationTable table) {
    ValueSpec spec = enumeration_spec(ValueKind::StrokeTypeReference, table);
    // The prefix goes in front of the name found for a code: 0xB01A gives Triple_Stroke and so
    // StrokeStyle/$ID/Triple_Stroke. Custom styles get DashedStrokeStyle/ or StripedStrokeStyle/
    // instead.
    spec.prefix = "StrokeStyle/$ID/";
    return spec;
}

// The text and type of a plain result, "-" for none, or "(form)" for another form.
std::string describe(const std::optional<TypedValue>& value) {
    if (!value) return "-";
    // The form is checked before text() is called, since lists and attribute pairs are not plain
    // text. No expected string in the table starts with "(form)", so such a result fails its case
    // with the type visible.
    if (!std::holds_alternative<AttributeText>(value->content)) return "(form) " + value->type;
    return std::string(value->text()) + " : " + value->type;
}

// One row of the table below: convert value by spec and compare what describe makes of the result.
struct Case {
    const char* label;
    ValueSpec spec;
    V value;
    const char* expected;  // "text : type", or "-" for left out
};

// One table covers the kinds with a plain text result, together with the values each must leave
// out. Kinds that give lists or pairs have their own test, apart from their refusals, which are
// here.
TEST(ConvertAttributeValue, ByKind) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Both ends belong to the range: 1 and 5 pass, while the nearest doubles below 1 and above 5
    // are left out, and so is NaN, which compares false with either bound.
    ValueSpec range = spec_of(ValueKind::NumberInRange);
    range.min = 1;
    range.max = 5;
    // For Scaled, number is the factor: 0.05 * 1000 gives 50.
    ValueSpec tracking = spec_of(ValueKind::Scaled);
    tracking.number = 1000.0;
    ValueSpec shatai = spec_of(ValueKind::Scaled);
    shatai.number = 100.0;
    // A factor of 1 leaves the rounding alone to be seen. It is to nine decimals with halves away
    // from zero, so 0.5e-9 becomes 1e-09 and -2.5e-9 becomes -3e-09.
    ValueSpec unit_scale = spec_of(ValueKind::Scaled);
    unit_scale.number = 1.0;
    // number is here the special value, not a factor: 1 is written as the enumeration name All,
    // and 2 stays a number with the type short.
    ValueSpec columns = spec_of(ValueKind::NumberOrEnumeration);
    columns.number = 1.0;
    columns.enumeration_name = "All";
    columns.type_name = "short";
    // Only code 3 means true. Another number such as 1 gives false, but a value of the wrong form,
    // such as text, is left out and not taken as false.
    ValueSpec hyphenation = spec_of(ValueKind::BooleanEquals);
    hyphenation.code = 3;

    // The form of a value matters as much as its number. A stroke type reads its code from the
    // second half of a RefPair, a stroke style from the first half of a code pair, and neither
    // takes the other's form. In a custom stroke type the second half is the marker 0x5A42 and the
    // first half the style to look up. Zero has no common meaning among references:
    // SelfIdReference leaves it out, SwatchOrNone gives Swatch/None, CellStyleReference gives n
    // and CjkTableReference gives Nothing. Percent is not rounded, so 0.07 shows the
    // floating-point error of its product.
    const std::vector<Case> cases = {
        {"Number of a Float", spec_of(ValueKind::Number), float_value(12.5), "12.5 : unit"},
        {"Number of an Int", spec_of(ValueKind::Number), int_value(-3), "-3 : unit"},
        {"Number of a Short", spec_of(ValueKind::Number), short_value(65535), "65535 : unit"},
        {"Number of a Ref", spec_of(ValueKind::Number), ref_value(4294967295u), "4294967295 : unit"},
        {"Number of a Point", spec_of(ValueKind::Number), point_value(1, 2), "-"},
        {"range: NaN", range, float_value(nan), "-"},
        {"range: below min", range, float_value(std::nextafter(1.0, 0.0)), "-"},
        {"range: min", range, float_value(1), "1 : unit"},
        {"range: max", range, int_value(5), "5 : unit"},
        {"range: above max", range, float_value(std::nextafter(5.0, 6.0)), "-"},
        {"range: a Ref", range, ref_value(3), "-"},
        {"Percent unrounded", spec_of(ValueKind::Percent), float_value(0.07), "7.000000000000001 : unit"},
        {"Percent of a Ref", spec_of(ValueKind::Percent), ref_value(1), "-"},
        {"Scaled tracking", tracking, float_value(0.05), "50 : unit"},
        {"Scaled shatai", shatai, float_value(0.45), "45 : unit"},
        {"Scaled half away from zero", unit_scale, float_value(-2.5e-9), "-3e-09 : unit"},
        {"Scaled half up", unit_scale, float_value(0.5e-9), "1e-09 : unit"},
        {"UnitValue", spec_of(ValueKind::UnitValue), float_value(-0.02), "-20 : unit"},
        {"UnitValue marker", spec_of(ValueKind::UnitValue), float_value(1e8), "1e+11 : unit"},
        {"Long keeps the bits of -1", spec_of(ValueKind::Long), int_value(-1), "4294967295 : long"},
        {"Long of a Short", spec_of(ValueKind::Long), short_value(7), "7 : long"},
        {"Long of a Float", spec_of(ValueKind::Long), float_value(7), "-"},
        {"NonZeroLong of 0", spec_of(ValueKind::NonZeroLong), ref_value(0), "-"},
        {"NonZeroLong of 2", spec_of(ValueKind::NonZeroLong), ref_value(2), "2 : long"},
        {"MinusOneAsHundred -1", spec_of(ValueKind::MinusOneAsHundred), float_value(-1), "100 : unit"},
        {"MinusOneAsHundred Ref", spec_of(ValueKind::MinusOneAsHundred), ref_value(40), "40 : unit"},
        {"HundredAsMinusOne 100", spec_of(ValueKind::HundredAsMinusOne), int_value(100), "-1 : unit"},
        {"HundredAsMinusOne 50", spec_of(ValueKind::HundredAsMinusOne), float_value(50), "50 : unit"},
        {"NumberOrEnumeration special", columns, float_value(1), "All : enumeration"},
        {"NumberOrEnumeration other", columns, float_value(2), "2 : short"},
        {"NumberOrAuto -1", spec_of(ValueKind::NumberOrAuto), float_value(-1), "Auto : enumeration"},
        {"NumberOrAuto 12", spec_of(ValueKind::NumberOrAuto), float_value(12), "12 : unit"},
        {"BooleanEquals true", hyphenation, ref_value(3), "true : boolean"},
        {"BooleanEquals false", hyphenation, int_value(1), "false : boolean"},
        {"BooleanEquals of Text", hyphenation, text_value("3"), "-"},
        {"Boolean 0", spec_of(ValueKind::Boolean), short_value(0), "false : boolean"},
        {"Boolean 1", spec_of(ValueKind::Boolean), int_value(1), "true : boolean"},
        {"Boolean 2", spec_of(ValueKind::Boolean), int_value(2), "-"},
        {"Enumeration found", enumeration_spec(ValueKind::Enumeration, kTwoCodes), ref_value(7), "Seven : enumeration"},
        {"Enumeration missing", enumeration_spec(ValueKind::Enumeration, kTwoCodes), ref_value(1), "-"},
        {"StringEnumeration", enumeration_spec(ValueKind::StringEnumeration, kTwoCodes), int_value(0), "Zero : string"},
        {"stroke type by code", stroke_type_spec(standard_stroke_type_table()), ref_pair(0, 0xB01A), "StrokeStyle/$ID/Triple_Stroke : object"},
        {"stroke type unknown code", stroke_type_spec(standard_stroke_type_table()), ref_pair(0, 1), "-"},
        {"stroke type dashed custom", stroke_type_spec(standard_stroke_type_table()), ref_pair(kDashedStyle, 0x5A42), "DashedStrokeStyle/My%3aDash : object"},
        {"stroke type striped custom", stroke_type_spec(standard_stroke_type_table()), ref_pair(kStripedStyle, 0x5A42), "StripedStrokeStyle/Stripes : object"},
        {"stroke type custom, other marker", stroke_type_spec(standard_stroke_type_table()), ref_pair(kDashedStyle, 0x5A29), "-"},
        {"stroke type custom, no such style", stroke_type_spec(standard_stroke_type_table()), ref_pair(0x99, 0x5A42), "-"},
        {"stroke type custom, other table", stroke_type_spec(kOnlySolid), ref_pair(kDashedStyle, 0x5A42), "-"},
        {"stroke type of a Ref", stroke_type_spec(standard_stroke_type_table()), ref_value(0x5A29), "-"},
        {"stroke style none", spec_of(ValueKind::StrokeStyleReference), code_pair(0x1040C, 0), "n : object"},
        {"stroke style none, second 1", spec_of(ValueKind::StrokeStyleReference), code_pair(0x1040C, 1), "-"},
        {"stroke style by code", spec_of(ValueKind::StrokeStyleReference), code_pair(0x5A2A, 0), "StrokeStyle/$ID/Dashed : object"},
        {"stroke style unknown", spec_of(ValueKind::StrokeStyleReference), code_pair(0x5A40, 0), "-"},
        {"stroke style of a RefPair", spec_of(ValueKind::StrokeStyleReference), ref_pair(0x5A2A, 0), "-"},
        {"Point", spec_of(ValueKind::Point), point_value(-0.0, 2.5), "-0 2.5 : unit"},
        {"SelfIdReference", spec_of(ValueKind::SelfIdReference), ref_value(kRedSwatch), "Color/Red : object"},
        {"SelfIdReference 0", spec_of(ValueKind::SelfIdReference), ref_value(0), "-"},
        {"SwatchOrTextColor 0", spec_of(ValueKind::SwatchOrTextColor), int_value(0), "Text Color : string"},
        {"SwatchOrTextColor swatch", spec_of(ValueKind::SwatchOrTextColor), ref_value(kRedSwatch), "Color/Red : object"},
        {"SwatchOrNone 0", spec_of(ValueKind::SwatchOrNone), ref_value(0), "Swatch/None : object"},
        {"SwatchOrNone unknown", spec_of(ValueKind::SwatchOrNone), ref_value(0x99), "-"},
        {"FontReference family", spec_of(ValueKind::FontReference), ref_value(kMinionFamily), "Minion Pro : string"},
        {"FontReference built-in", spec_of(ValueKind::FontReference), ref_value(kBuiltInFamily), "$ID/Myriad : string"},
        {"FontReference composite", spec_of(ValueKind::FontReference), ref_value(kCompositeFamily), "CompositeFont/$ID/CompA : object"},
        {"FontReference unknown", spec_of(ValueKind::FontReference), ref_value(0x99), "-"},
        {"FontFamilyName composite", spec_of(ValueKind::FontFamilyName), ref_value(kCompositeFamily), "Comp<0041> : string"},
        {"FontFamilyNameOrEmpty 0", spec_of(ValueKind::FontFamilyNameOrEmpty), ref_value(0), "$ID/ : string"},
        {"FontFamilyNameOrEmpty", spec_of(ValueKind::FontFamilyNameOrEmpty), ref_value(kBuiltInFamily), "$ID/Myriad : string"},
        {"NumberingListReference", spec_of(ValueKind::NumberingListReference), ref_value(kNumberingList), "NumberingList/List%3a1 : object"},
        {"NumberingListReference unknown", spec_of(ValueKind::NumberingListReference), ref_value(0), "-"},
        {"String as stored", spec_of(ValueKind::String), text_value("a:b"), "a:b : string"},
        {"String of a CountedText", spec_of(ValueKind::String), V{V::CountedText{"x"}}, "-"},
        {"BuiltInString", spec_of(ValueKind::BuiltInString), V{V::LengthText{"Glyph"}}, "$ID/Glyph : string"},
        {"BuiltInString empty", spec_of(ValueKind::BuiltInString), V{V::LengthText{""}}, "-"},
        {"NumberList", spec_of(ValueKind::NumberList), V{V::DoubleListWithCode{{4, 2.5}, 3}}, "4 2.5 : unit"},
        {"DashesAndGaps code 3", spec_of(ValueKind::DashesAndGaps), V{V::DoubleListWithCode{{4}, 3}}, "DashesAndGaps : enumeration"},
        {"DashesAndGaps code 2", spec_of(ValueKind::DashesAndGaps), V{V::DoubleListWithCode{{4}, 2}}, "-"},
        {"StringOrNothing text", spec_of(ValueKind::StringOrNothing), text_value("Bold"), "Bold : string"},
        {"StringOrNothing empty", spec_of(ValueKind::StringOrNothing), text_value(""), "Nothing : enumeration"},
        {"EmptyStringAsNothing empty", spec_of(ValueKind::EmptyStringAsNothing), text_value(""), "Nothing : enumeration"},
        {"EmptyStringAsNothing text", spec_of(ValueKind::EmptyStringAsNothing), text_value("x"), "-"},
        {"NonEmptyString", spec_of(ValueKind::NonEmptyString), V{V::CountedText{"ruby"}}, "ruby : string"},
        {"NonEmptyString empty", spec_of(ValueKind::NonEmptyString), V{V::CountedText{""}}, "-"},
        {"LanguageReference", spec_of(ValueKind::LanguageReference), ref_value(kEnglish), "$ID/English: USA : string"},
        {"LanguageReference neutral", spec_of(ValueKind::LanguageReference), ref_value(kNeutral), "$ID/[No Language] : string"},
        {"LanguageReference unknown", spec_of(ValueKind::LanguageReference), ref_value(1), "-"},
        {"CharacterStyleReference", spec_of(ValueKind::CharacterStyleReference), ref_value(kCharacterStyle), "CharacterStyle/Emphasis : object"},
        {"CharacterStyleReference 0", spec_of(ValueKind::CharacterStyleReference), ref_value(0), "CharacterStyle/$ID/[No character style] : object"},
        {"CellStyleReference 0", spec_of(ValueKind::CellStyleReference), ref_value(0), "n : object"},
        {"CellStyleReference", spec_of(ValueKind::CellStyleReference), ref_value(kCellStyle), "CellStyle/Head\\%3aer : object"},
        {"CellStyleReference unknown", spec_of(ValueKind::CellStyleReference), ref_value(1), "-"},
        {"CjkTableReference 0", spec_of(ValueKind::CjkTableReference), ref_value(0), "Nothing : enumeration"},
        {"CjkTableReference built-in", spec_of(ValueKind::CjkTableReference), ref_value(kHardKinsoku), "HardKinsoku : enumeration"},
        {"CjkTableReference built-in unnamed", spec_of(ValueKind::CjkTableReference), ref_value(kUnnamedBuiltIn), "-"},
        {"CjkTableReference mojikumi", spec_of(ValueKind::CjkTableReference), ref_value(kMojikumiWithSettings), "MojikumiTable/Moji%3a1 : object"},
        {"CjkTableReference mojikumi unset", spec_of(ValueKind::CjkTableReference), ref_value(kMojikumiWithout), "-"},
        {"CjkTableReference kinsoku", spec_of(ValueKind::CjkTableReference), ref_value(kKinsokuTable), "KinsokuTable/Kin : object"},
        {"OpenTypeFeatureList of two", spec_of(ValueKind::OpenTypeFeatureList), V{V::FeatureList{{{"liga", 1}, {"smcp", 1}}}}, "-"},
        {"NestedStyles empty", spec_of(ValueKind::NestedStyles), V{V::StyleList{0, std::vector<NestedStyle>{}}}, "-"},
        {"NestedStyles unreadable", spec_of(ValueKind::NestedStyles), V{V::StyleList{1, V::Unreadable{}}}, "-"},
        {"GrepStyles given line styles", spec_of(ValueKind::GrepStyles), V{V::StyleList{1, std::vector<LineStyle>{{0, 1}}}}, "-"},
        {"Raw is accepted by no kind", spec_of(ValueKind::Number), V{V::Raw{1, {0, 0}}}, "-"},
    };
    // The ids named k... in the cases refer to objects of this document, while 0x99 and 1 serve as
    // ids it does not resolve. It is declared before the context and so destroyed after it.
    const Document document = attribute_document();
    const WriterContext context(document, "test");
    for (const Case& c : cases) {
        // EXPECT lets the remaining cases run after a failure, and the label tells which one
        // failed.
        EXPECT_EQ(describe(convert_attribute_value(context, c.spec, c.value)), c.expected) << c.label;
    }
}

// Results that are not plain text: typed lists, attribute pairs and typed records. Each is a
// different alternative of content, so std::get also checks the form and throws if another one is
// held.
TEST(ConvertAttributeValue, ListFormsForProperties) {
    const Document document = attribute_document();
    const WriterContext context(document, "test");

    // A single feature converts; a list of two is left out, as the table above shows.
    const auto features = convert_attribute_value(context, spec_of(ValueKind::OpenTypeFeatureList),
                                                  V{V::FeatureList{{{"ss01", 2}}}});
    ASSERT_TRUE(features);
    EXPECT_EQ(features->type, "list");
    // One list of two typed items: the feature's tag as a string with the $ID/ prefix, then its
    // value as a long.
    const std::vector<TypedList> lists = {{{"string", "$ID/ss01"}, {"long", "2"}}};
    EXPECT_EQ(std::get<std::vector<TypedList>>(features->content), lists);

    // The first number selects the character type, 1 being UnicodeWithFont, and the second is the
    // character itself in decimal: 8226 is U+2022, the bullet.
    const auto bullet = convert_attribute_value(context, spec_of(ValueKind::BulletCharacter),
                                                V{V::BulletPair{1, 8226}});
    ASSERT_TRUE(bullet);
    // The type is empty because the result is a set of named attributes, not one typed value.
    EXPECT_EQ(bullet->type, "");
    const ElementAttributes bullet_pairs = {{"BulletCharacterType", "UnicodeWithFont"},
                                            {"BulletCharacterValue", "8226"}};
    EXPECT_EQ(std::get<ElementAttributes>(bullet->content), bullet_pairs);

    const auto tabs = convert_attribute_value(context, spec_of(ValueKind::TabList),
                                              V{V::TabList{{{"", std::nullopt, 72, 2}}}});
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->type, "list");
    // Only the number of records is checked here: one tab stop in, one record out.
    EXPECT_EQ(std::get<std::vector<TypedRecord>>(tabs->content).size(), 1u);
}

// Misses of the noted kinds count their code; other misses and converted values count nothing.
TEST(MapAttributesByTable, TrackerNotesLookupsAndMisses) {
    const Document document = attribute_document();
    const WriterContext context(document, "test");
    // The list is built with this tracker, and mapping notes into it, so the test reads the notes
    // from its own handle afterwards.
    auto tracker = new_tracker();
    // Each entry is there for one outcome: converted, converted by two rows, missed with or
    // without a note, repeated, or unknown to the table.
    const AttributeList list = attribute_list(
        {
            {0x6E68, ref_value(kRedSwatch)},     // FillColor
            {0x6E6F, ref_value(0x5A15)},         // CornerOption and TopLeftCornerOption
            {0x6E78, int_value(2)},              // not in the table
            {0x6E8C, short_value(9)},            // StrokeAlignment: no such code
            {0x6E6E, ref_pair(0, 0x1234)},       // StrokeType: no such code
            {0x6E64, ref_value(0x99)},           // StrokeColor: no such swatch, not noted
            {0x6E68, ref_value(0)},              // FillColor again: the first entry wins
            {0x5A35, V{V::DoubleListWithCode{{3, 2}, 1}}},  // dash list; corner adjustment misses
            {0x6E6B, int_value(-1)},             // EndCap: -1 noted as 0xFFFFFFFF
        },
        tracker, AttributeListKind::PageItem);
    const auto pairs = map_attributes_by_table(context, list, page_item_attribute_table());
    // The comparison covers order as well as content. The one entry 0x6E6F gives both corner
    // options, and the second 0x6E68, with reference 0, neither replaces Color/Red nor adds a
    // pair.
    const std::vector<AttributePair> expected = {
        {"FillColor", "Color/Red"},
        {"CornerOption", "RoundedCorner"},
        {"TopLeftCornerOption", "RoundedCorner"},
        {"StrokeDashAndGap", "3 2"},
    };
    EXPECT_EQ(pairs, expected);
    // Taken after the mapping, so it holds the notes of this one run.
    const TrackerContents contents = tracker->take_contents();
    using Key = std::tuple<AttributeListKind, std::uint32_t, std::uint32_t>;
    // The key is list kind, attribute id and value code. For the StrokeType pair the code is its
    // second half, 0x1234. The unknown StrokeColor swatch and the corner adjustment missed under
    // 0x5A35 are absent, since their kinds are not counted.
    const std::map<Key, std::uint64_t> codes = {
        {{AttributeListKind::PageItem, 0x6E6B, 0xFFFFFFFF}, 1},
        {{AttributeListKind::PageItem, 0x6E6E, 0x1234}, 1},
        {{AttributeListKind::PageItem, 0x6E8C, 9}, 1},
    };
    EXPECT_EQ(contents.unknown_codes, codes);
    // Lookups are noted whether or not the value converts, so 0x6E64 is here though it gave
    // neither a pair nor a code. As a set it holds 0x6E68 once for its two entries.
    const std::set<std::pair<AttributeListKind, std::uint32_t>> lookups = {
        {AttributeListKind::PageItem, 0x5A35}, {AttributeListKind::PageItem, 0x6E64},
        {AttributeListKind::PageItem, 0x6E68}, {AttributeListKind::PageItem, 0x6E6B},
        {AttributeListKind::PageItem, 0x6E6E}, {AttributeListKind::PageItem, 0x6E6F},
        {AttributeListKind::PageItem, 0x6E8C},
    };
    EXPECT_EQ(contents.attributes_looked_up, lookups);  // 0x6E78 is in no row
}

// This is the code that the tracker counts for a miss, so each form has to give the number its
// table lookup would use.
TEST(AttributeValueCode, TakesTheCodeOfEachForm) {
    // The bits of the signed value are kept: -2 is 0xFFFFFFFE in two's complement.
    EXPECT_EQ(attribute_value_code(int_value(-2)), 0xFFFFFFFEu);
    EXPECT_EQ(attribute_value_code(ref_value(7)), 7u);
    EXPECT_EQ(attribute_value_code(short_value(0xFFFF)), 0xFFFFu);
    // The two pair forms differ: a code pair gives its first number, a RefPair its second.
    EXPECT_EQ(attribute_value_code(code_pair(5, 6)), 5u);
    EXPECT_EQ(attribute_value_code(ref_pair(5, 6)), 6u);
    // Of three numbers the first is the code.
    EXPECT_EQ(attribute_value_code(V{V::UnsignedTriple{{9, 8, 7}}}), 9u);
    // Forms without a code give 0xFFFFFFFF, the same as an Int of -1, so a count under that code
    // does not tell the two apart.
    EXPECT_EQ(attribute_value_code(float_value(3)), 0xFFFFFFFFu);
    EXPECT_EQ(attribute_value_code(V{V::BulletPair{1, 2}}), 0xFFFFFFFFu);
}

// Equality goes by form first and then by content, with doubles compared as numbers: NaN differs
// from itself and 0.0 equals -0.0.
TEST(AttrValueEq, StructuralEquality) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The three tab stops share position and last number and differ in the leader or the alignment
    // character alone, so each comparison depends on one field.
    const V tab_dot{V::TabList{{{"", ".", 10, 3}}}};
    const V tab_none{V::TabList{{{"", std::nullopt, 10, 3}}}};
    const V tab_leader{V::TabList{{{".", ".", 10, 3}}}};
    // The same delimiter in two forms: the code for tabs here, the tab character as text in the
    // next value. They are different alternatives and must not compare equal.
    const V nested_code{V::StyleList{1, std::vector<NestedStyle>{{NestedStyleCode::Tabs, 5, 1, true}}}};
    const V nested_text{V::StyleList{1, std::vector<NestedStyle>{{std::string("\t"), 5, 1, true}}}};
    // This local Case hides the one at namespace scope within the test.
    struct Case {
        const char* label;
        V a;
        V b;
        bool equal;
    };
    // Int 5 and Ref 5 differ although the number is the same. Unreadable lists have no entries to
    // compare, so their counts decide, and two empty lists are equal only when their entries are
    // of the same type.
    const std::vector<Case> cases = {
        {"NaN floats", float_value(nan), float_value(nan), false},
        {"zero and negative zero", float_value(0.0), float_value(-0.0), true},
        {"point with NaN", point_value(nan, 1), point_value(nan, 1), false},
        {"Int and Ref of 5", int_value(5), ref_value(5), false},
        {"equal code pairs", code_pair(1, 2), code_pair(1, 2), true},
        {"tab leaders differ", tab_dot, tab_leader, false},
        {"absent and present alignment character", tab_none, tab_dot, false},
        {"tab code and tab text delimiters", nested_code, nested_text, false},
        {"no lists, equal counts", V{V::StyleList{2, V::Unreadable{}}}, V{V::StyleList{2, V::Unreadable{}}}, true},
        {"no lists, other counts", V{V::StyleList{2, V::Unreadable{}}}, V{V::StyleList{3, V::Unreadable{}}}, false},
        {"empty lists of one kind", V{V::StyleList{0, std::vector<GrepStyle>{}}}, V{V::StyleList{0, std::vector<GrepStyle>{}}}, true},
        {"empty lists of two kinds", V{V::StyleList{0, std::vector<GrepStyle>{}}}, V{V::StyleList{0, std::vector<LineStyle>{}}}, false},
        {"number lists differ in code", V{V::DoubleListWithCode{{1}, 2}}, V{V::DoubleListWithCode{{1}, 3}}, false},
        {"raw with equal bytes", V{V::Raw{4, {1, 2}}}, V{V::Raw{4, {1, 2}}}, true},
        {"raw with other sub-id", V{V::Raw{4, {1, 2}}}, V{V::Raw{5, {1, 2}}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(attr_value_eq(c.a, c.b), c.equal) << c.label;
}

// The third argument is how many leading entries must match; entries after them do not matter.
TEST(EnumerationTablesEq, ComparesTheFirstEntries) {
    const EnumerationTable standard = standard_stroke_type_table();
    // The first entry is the standard one. The second keeps the code 0x5A2A and differs only in
    // the case of its name, so names are compared exactly.
    constexpr std::array<EnumerationEntry, 2> renamed = {{{0x5A29, "Solid"}, {0x5A2A, "dashed"}}};
    // The second entry lies outside the count of 1, so its other name has no effect.
    EXPECT_TRUE(enumeration_tables_eq(standard, renamed, 1));
    EXPECT_FALSE(enumeration_tables_eq(standard, renamed, 2));
    // The only entry of this table matches, but two are asked for. A table with fewer entries than
    // the count is unequal, not equal as far as it goes.
    EXPECT_FALSE(enumeration_tables_eq(standard, kOnlySolid, 2));  // too short
}

}  // namespace
}  // namespace quib
