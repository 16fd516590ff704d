// The table of number ranges against the IDML schema the authoring application generated,
// read here on its own: every bound the schema sets is a row, with its kind, range and flags,
// and every row is a bound of the schema. Then the reading of a number's text.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "idml/values/number_ranges.hpp"
#include "rnc_schema.hpp"
#include "schema_tool.hpp"

namespace quib {
namespace {

// The function-local static is filled on the first call and kept, so the fixture and both table
// tests work from a single reading of the schema files, and references into it hold for the whole
// run.
const fixture::RncNumbers& schema() {
    static const fixture::RncNumbers loaded =
        fixture::load_rnc_numbers(fixture::schema_folder());
    return loaded;
}

// Spells a kind the way the schema names its types, so that a row can be compared with the
// schema's text. A value outside the three cases falls out of the switch to "?" and shows up as a
// mismatch instead of passing for one of the types.
std::string kind_type(NumberKind kind) {
    switch (kind) {
        case NumberKind::Double: return "xsd:double";
        case NumberKind::Int: return "xsd:int";
        case NumberKind::Short: return "xsd:short";
    }
    return "?";
}

// The reverse of the choice made in the first table test: it turns a row's site back into the word
// used in the schema's key, so that the row can be looked up there.
std::string site_name(NumberSite site) {
    switch (site) {
        case NumberSite::Attribute: return "Attribute";
        case NumberSite::Text: return "Text";
        case NumberSite::Item: return "Item";
    }
    return "?";
}

// Shared by the tests that need the schema files. The key and number text tests below use plain
// TEST because their expectations are written out in the code.
class NumberRangeTable : public ::testing::Test {
protected:
    void SetUp() override {
        QUIB_REQUIRE_SHARED_CHECK(fixture::SharedCheck::schema);
        // With no files read, the loops over the schema would have nothing to compare. A fatal
        // failure in SetUp keeps the test body from running at all.
        ASSERT_NE(schema().files, 0u) << "no .rnc files below " << fixture::schema_folder();
    }
};

TEST_F(NumberRangeTable, HoldsEveryBoundOfTheSchemaAndNoOther) {
    const NumberRanges& ranges = kNumberRanges;
    for (const auto& [site, bound] : schema().bounds) {
        const auto& [element, where, attribute] = site;
        SCOPED_TRACE(element + " " + where + " " + attribute);
        // Any word other than "Attribute" and "Text" is taken as Item, so a new kind of site in
        // the schema reading needs a branch here.
        const NumberSite kind = where == "Attribute" ? NumberSite::Attribute
                                : where == "Text"    ? NumberSite::Text
                                                     : NumberSite::Item;
        const NumberRange* row = ranges.find(element, name_key(element), kind, attribute, name_key(attribute));
        // Fatal, because the lines below dereference the row.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(kind_type(row->kind), bound.type);
        // The bounds are compared exactly, with no tolerance: a bound that differs in its last
        // digit is a failure.
        EXPECT_EQ(row->min, bound.min);
        EXPECT_EQ(row->max, bound.max);
        EXPECT_EQ((row->flags & kRequired) != 0, bound.required);
        EXPECT_EQ((row->flags & kList) != 0, bound.list);
        // The quick checks must say yes for each name that has a bound, or a caller that asks them
        // first would skip the range. Text and Item sites are both asked by element name. A yes
        // for a name without a bound is not tested here.
        EXPECT_TRUE(kind == NumberSite::Attribute ? ranges.may_bound_attribute(name_key(attribute))
                                                  : ranges.may_bound_text(name_key(element)));
    }
    for (const NumberRange& row : number_range_rows()) {
        const fixture::RncNumbers::Site site{std::string(row.element), site_name(row.site),
                                             std::string(row.attribute)};
        EXPECT_TRUE(schema().bounds.contains(site))
            << row.element << " " << site_name(row.site) << " " << row.attribute << " is no bound of the schema";
    }
    // Catches what both loops let through: a second row for the same site would be found in the
    // schema like the first, but makes the table longer than the schema's map.
    EXPECT_EQ(number_range_rows().size(), schema().bounds.size());

    // Where the schema reading itself would have to fail for the rest to pass unread.
    using Site = fixture::RncNumbers::Site;
    EXPECT_EQ(schema().bounds.at(Site{"GridPreference", "Attribute", "BaselineDivision"}).min, 1);
    EXPECT_EQ(schema().bounds.at(Site{"RulerGuidesColor", "Item", ""}).max, 255);
    EXPECT_EQ(schema().bounds.at(Site{"InsetSpacing", "Item", ""}).max, 8640);
    // One name, two elements, two ranges.
    EXPECT_EQ(schema().bounds.at(Site{"CharacterStyle", "Attribute", "MiterLimit"}).min, 0);
    EXPECT_EQ(schema().bounds.at(Site{"Button", "Attribute", "MiterLimit"}).min, 1);
}

// A type may be paired with several schema types, and each pair is checked against the one kind
// the type is read as. A type paired with both a number and something else, or with two number
// types, therefore fails on one of its pairs.
TEST_F(NumberRangeTable, TypedValuesAreReadAsTheTypesTheSchemaPairsThemWith) {
    ASSERT_FALSE(schema().typed.empty());
    for (const auto& [type, pairs] : schema().typed) {
        SCOPED_TRACE(type);
        const std::optional<NumberKind> kind = typed_number_kind(type);
        for (const std::string& paired : pairs) {
            const bool number = paired == "xsd:double" || paired == "xsd:int" || paired == "xsd:short";
            EXPECT_EQ(kind.has_value(), number) << paired;
            // Both conditions are needed: the check above does not stop the test on a mismatch,
            // and an empty kind must not be dereferenced.
            if (kind && number) {
                EXPECT_EQ(kind_type(*kind), paired);
            }
        }
    }
}

// The table is keyed when the program is compiled and looked up with keys made at run time:
// the two ways of making a key must agree at every length, and names that differ by a byte differ.
TEST(NameKey, TheSameAtCompileAndRunTime) {
    // Lengths 0 to 5, 7, 8, 9, 14 and 16, so that names shorter than, equal to and longer than
    // eight bytes are all keyed.
    static constexpr std::string_view kNames[] = {
        "", "x", "ab", "abc", "type", "Level", "RowSpan", "MiterLim", "KeepLines", "ParagraphStyle",
        "KeyboardShortcut"};
    // constexpr forces the keys to be computed by the compiler. As a plain const array they could
    // be computed at run time, and the test would compare one way with itself.
    constexpr std::array<std::uint64_t, std::size(kNames)> kKeys = [] {
        std::array<std::uint64_t, std::size(kNames)> keys{};
        for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = name_key(kNames[i]);
        return keys;
    }();
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        const std::string name(kNames[i]);
        EXPECT_EQ(name_key(name), kKeys[i]) << name;
        std::string changed = name;
        for (std::size_t at = 0; at < changed.size(); ++at) {
            // Flipping the lowest bit turns "x" into "y", and flipping it again below restores it,
            // so each pass differs from the name in exactly one byte.
            changed[at] ^= 1;
            EXPECT_NE(name_key(changed), kKeys[i]) << name << " at " << at;
            EXPECT_FALSE(same_name(changed, name)) << name << " at " << at;
            changed[at] ^= 1;
        }
        EXPECT_TRUE(same_name(changed, name)) << name;
    }
}

TEST(NumberText, OnlyTheSchemaFormsWithinTheRangePass) {
    using enum NumberKind;
    struct Case {
        const char* text;
        NumberKind kind;
        double min;
        double max;
        bool list;
        bool passes;
    };
    // Doubles just above 1 are about 2.2e-16 apart, so 1.0000000000000001 reads as 1 and passes,
    // while 1.000000000000001 reads as a larger number and fails. Near zero they are much denser:
    // -0.00000000000000001 stays negative and fails, but -0 equals 0. A list is split by single
    // spaces and may be empty, so "1  2" and "1 " fail while "" passes.
    const Case cases[] = {
        {"1", Double, 1, 10000, false, true},
        {"5.3e-279", Double, 1, 10000, false, false},
        {"10000", Double, 1, 10000, false, true},
        {"10000.000001", Double, 1, 10000, false, false},
        {"-0", Double, 0, 1, false, true},
        {"+2.5", Double, 0, 8640, false, true},
        {".5", Double, 0, 1, false, true},
        {"5.", Double, 0, 8640, false, true},
        {"1E+2", Double, 0, 8640, false, true},
        // Long decimals: at a bound only the exact reading decides.
        {"0.99999999999999999", Double, 0, 1, false, true},
        {"1.0000000000000001", Double, 0, 1, false, true},
        {"1.000000000000001", Double, 0, 1, false, false},
        {"999.99999999999999", Double, 0, 8640, false, true},
        {"-0.00000000000000001", Double, 0, 1, false, false},
        {"8640.0000000000000001", Double, 0, 8640, false, true},
        {"1e+256", Double, 0, 8640, false, false},
        {"1e400", Double, -1e308, 1e308, false, false},  // infinity to the schema
        {"INF", Double, 0, 8640, false, false},
        {"NaN", Double, 0, 8640, false, false},
        {"inf", Double, -1e308, 1e308, false, false},
        {"0x10", Double, 0, 8640, false, false},
        {"", Double, 0, 8640, false, false},
        {"1e", Double, 0, 8640, false, false},
        {" 1", Double, 0, 8640, false, false},
        {"-23000000000000000000000000000000000000000000000000000", Double, 0, 255, false, false},
        {"2147483647", Int, -2147483648.0, 2147483647, false, true},
        {"2147483648", Int, -2147483648.0, 2147483647, false, false},
        {"-2147483648", Int, -2147483648.0, 2147483647, false, true},
        {"99999999999999999999999", Int, -2147483648.0, 2147483647, false, false},
        {"1.5", Int, -2147483648.0, 2147483647, false, false},
        {"1e3", Int, -2147483648.0, 2147483647, false, false},
        {"0", Int, 1, 999999, false, false},
        {"+7", Int, 1, 999999, false, true},
        {"32767", Short, 1, 40, false, false},
        {"40", Short, 1, 40, false, true},
        // A short's own bounds hold where a row's are wider.
        {"32768", Short, -1e9, 1e9, false, false},
        {"0 0", Short, -32768, 32767, true, true},
        {"0 70000", Short, -32768, 32767, true, false},
        {"", Int, -2147483648.0, 2147483647, true, true},
        {"1  2", Int, -2147483648.0, 2147483647, true, false},
        {"1 ", Int, -2147483648.0, 2147483647, true, false},
        {"1 2", Int, -2147483648.0, 2147483647, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(number_text_in_range(c.text, c.kind, c.min, c.max, c.list), c.passes)
            << '"' << c.text << "\" in " << c.min << " to " << c.max;
    }
}

}  // namespace
}  // namespace quib
