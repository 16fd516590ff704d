/*
 * Checks how a list of text attributes is split into pairs, which become attributes of an element,
 * and properties, which become children of its Properties element. Most cases hand a few entries
 * to map_text_attributes through the mapped helper and compare both halves in table order. Others
 * attach a tracker to see which codes found no name, change the document version, or measure how
 * the cost grows with a large font family. The last test carries the result on through the kerning
 * step and the XML writer, in the order the calls need.
 */
#include "idml/attrs/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attr_fixtures.hpp"
#include "cost_growth.hpp"
#include "idml/attrs/mappers.hpp"
#include "idml/context.hpp"
#include "idml/xml_writer.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::attrs;
using V = AttributeValue;
using Pairs = std::vector<AttributePair>;

// "Name=type:text" per Properties child, with "(form)" for a non-text value.
std::vector<std::string> describe(const std::vector<PropertyEntry>& entries) {
    std::vector<std::string> out;
    for (const PropertyEntry& e : entries) {
        // get_if gives null when the value holds another form, such as a list of records. Tests
        // that care about such a form take it out with std::get.
        const auto* text = std::get_if<AttributeText>(&e.value.content);
        out.push_back(e.name + "=" + e.value.type + ":" + (text ? *text : "(form)"));
    }
    return out;
}

// The context and the list end with this call, so the tests read the result after both are gone.
// Only the document, owned by the caller, lives on.
TextAttributes mapped(const Document& document, std::vector<AttributeEntry> entries,
                      bool family_only = false) {
    const WriterContext context(document, "test");
    return map_text_attributes(context, attribute_list(std::move(entries)), family_only);
}

TEST(MapTextAttributes, RowsInTableOrderWithTheirProperties) {
    const Document document = attribute_document();
    // The entries are shuffled on purpose to differ from the table's order, so the expectations
    // below also prove that the table and not the list sets the order of the output.
    const TextAttributes out = mapped(document, {
        {0x1B1F, ref_value(3)},              // Hyphenation, code 3 means true
        {0x1B1B, float_value(-1)},           // Leading
        {0x1B0B, float_value(0.05)},         // Tracking
        {0x4279, float_value(0.45)},         // ShataiDegreeAngle
        {0x1BBE, float_value(1)},            // SpanSplitColumnCount
        {0x1DF21, float_value(-1)},          // SameParaStyleSpacing
        {0x1B01, ref_value(kRedSwatch)},     // FillColor
        {0x1B2B, ref_value(kCompositeFamily)},  // AppliedFont
        {0x4252, int_value(0)},              // KentenCustomCharacter: an empty name
        {0x1B06, float_value(0.07)},         // HorizontalScale
    });
    // Scaled rows multiply the stored fraction: 0.05 by 1000 gives 50, and 0.45 by 100 gives 45.
    // For 0.07 the product in double arithmetic is 7.000000000000001, and it is written with all
    // its digits, not rounded to 7. An empty name is still written as an empty attribute.
    const Pairs pairs = {
        {"FillColor", "Color/Red"}, {"HorizontalScale", "7.000000000000001"},
        {"Tracking", "50"},         {"Hyphenation", "true"},
        {"ShataiDegreeAngle", "45"}, {"KentenCustomCharacter", ""},
    };
    EXPECT_EQ(out.pairs, pairs);
    // Some numbers stand for a word: -1 gives Auto for Leading and SetIgnore for
    // SameParaStyleSpacing, and 1 gives All for SpanSplitColumnCount. The type then changes to
    // enumeration.
    const std::vector<std::string> properties = {
        "Leading=enumeration:Auto",
        "AppliedFont=object:CompositeFont/$ID/CompA",
        "SpanSplitColumnCount=enumeration:All",
        "SameParaStyleSpacing=enumeration:SetIgnore",
    };
    EXPECT_EQ(describe(out.properties), properties);
}

TEST(MapTextAttributes, OtherValuesOfTheSameRows) {
    const Document document = attribute_document();
    // The same ids with ordinary numbers keep a numeric type, unit or short. The last argument
    // sets family_only, which turns the font from an object reference into the family's name as a
    // string.
    const TextAttributes out = mapped(document, {
        {0x1B1F, ref_value(1)},
        {0x1B1B, float_value(12)},
        {0x1BBE, float_value(2)},
        {0x1DF21, float_value(6)},
        {0x1B2B, ref_value(kCompositeFamily)},
    }, /*family_only=*/true);
    EXPECT_EQ(out.pairs, (Pairs{{"Hyphenation", "false"}}));
    const std::vector<std::string> properties = {
        "Leading=unit:12",
        "AppliedFont=string:Comp<0041>",
        "SpanSplitColumnCount=short:2",
        "SameParaStyleSpacing=unit:6",
    };
    EXPECT_EQ(describe(out.properties), properties);
}

// A list short enough to be walked and one longer than the table, looked up per row, give the
// same rows: each from the first entry of its id, in table order.
TEST(MapTextAttributes, TheFirstEntryOfAnIdFeedsItsRowWhateverTheListsLength) {
    const Document document = attribute_document();
    // Two ids occur twice with different values. Had the later entries won, Tracking would be 200
    // and ShataiDegreeAngle 90 instead of 50 and 45.
    const std::vector<AttributeEntry> entries = {
        {0x4252, int_value(0)},            // KentenCustomCharacter, the table's far end
        {0x1B0B, float_value(0.05)},       // Tracking
        {0x1B01, ref_value(kRedSwatch)},   // FillColor
        {0x1B0B, float_value(0.2)},        // Tracking again: not taken
        {0x4279, float_value(0.45)},       // ShataiDegreeAngle
        {0x4279, float_value(0.9)},
    };
    const Pairs expected = {
        {"FillColor", "Color/Red"}, {"Tracking", "50"},
        {"ShataiDegreeAngle", "45"}, {"KentenCustomCharacter", ""},
    };
    // The text table has 307 rows. Without padding the list has 6 entries and is shorter than the
    // table; with 400 more it has 406 and is longer, so both ways of finding entries are run.
    for (const std::uint32_t padding : {0u, 400u}) {
        std::vector<AttributeEntry> list = entries;
        // The padding goes behind the real entries and its ids belong to no row, so it changes the
        // length of the list and nothing else.
        for (std::uint32_t i = 0; i < padding; ++i) list.push_back({0x7F000000 + i, int_value(1)});
        EXPECT_EQ(mapped(document, list).pairs, expected) << padding << " entries of no row";
    }
}

TEST(MapTextAttributes, EmptyListGivesNothing) {
    const Document document = attribute_document();
    const TextAttributes out = mapped(document, {});
    EXPECT_TRUE(out.pairs.empty());
    EXPECT_TRUE(out.properties.empty());
}

TEST(MapTextAttributes, FlaggedRowsTakeEveryForm) {
    const Document document = attribute_document();
    // These values are a triple, a list of tabs and a bullet pair instead of single numbers or
    // texts. The bullet's type 9 is not known, so that entry yields no property and two remain.
    const TextAttributes out = mapped(document, {
        {0x1A41E, V{V::UnsignedTriple{{1, 1, 1}}}},       // NumberingRestartPolicies
        {0x1B29, V{V::TabList{{{"", std::nullopt, 72, 2}}}}},  // TabList
        {0x1A406, V{V::BulletPair{9, 1}}},                // BulletChar: unknown type
    });
    // An assertion and not an expectation, because the lines below index the first two properties
    // and would read past the end of a shorter vector.
    ASSERT_EQ(out.properties.size(), 2u);
    EXPECT_EQ(out.properties[0].name, "TabList");
    // The tab gives only its position, 72, and alignment code 2, which becomes RightAlign. The
    // alignment character still comes out as a full stop and the leader as an empty string, so all
    // four fields are present.
    const std::vector<TypedRecord> tabs = {{{"Alignment", "enumeration", "RightAlign"},
                                            {"AlignmentCharacter", "string", "."},
                                            {"Leader", "string", ""},
                                            {"Position", "unit", "72"}}};
    // std::get throws if the value holds another form, which fails the test right here.
    EXPECT_EQ(std::get<std::vector<TypedRecord>>(out.properties[0].value.content), tabs);
    EXPECT_EQ(out.properties[1].name, "NumberingRestartPolicies");
    const ElementAttributes policy = {
        {"RestartPolicy", "AfterSpecificLevel"}, {"LowerLevel", "1"}, {"UpperLevel", "1"}};
    EXPECT_EQ(std::get<ElementAttributes>(out.properties[1].value.content), policy);
    EXPECT_TRUE(out.pairs.empty());
}

TEST(MapTextAttributes, GroupedCornersNeedEveryIdEqual) {
    const Document document = attribute_document();
    struct Case {
        const char* label;
        std::vector<AttributeEntry> entries;
        Pairs expected;
    };
    // The number of ids belongs to the row: the border radius needs four, while the shading cases
    // work with two. A missing id or an unequal value drops every name of the row, so 4 beside 5
    // writes nothing.
    const std::vector<Case> cases = {
        {"four equal radii",
         {{0x1DF0A, float_value(4)}, {0x1DF0B, float_value(4)}, {0x1DF0C, float_value(4)},
          {0x1DF0D, float_value(4)}},
         {{"ParagraphBorderTopLeftCornerRadius", "4"}, {"ParagraphBorderTopRightCornerRadius", "4"},
          {"ParagraphBorderBottomLeftCornerRadius", "4"}, {"ParagraphBorderBottomRightCornerRadius", "4"}}},
        {"three present", {{0x1DF0A, float_value(4)}, {0x1DF0B, float_value(4)}, {0x1DF0C, float_value(4)}}, {}},
        {"one differs", {{0x1DF13, float_value(4)}, {0x1DF15, float_value(5)}}, {}},
        {"equal options",
         {{0x1DF0F, ref_value(0x5A18)}, {0x1DF11, ref_value(0x5A18)}},
         {{"ParagraphShadingTopRightCornerOption", "BevelCorner"},
          {"ParagraphShadingBottomRightCornerOption", "BevelCorner"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(mapped(document, c.entries).pairs, c.expected) << c.label;
}

TEST(MapTextAttributes, PairedOriginsAndTheirMisses) {
    const Document document = attribute_document();
    const WriterContext context(document, "test");
    auto tracker = new_tracker();
    // Origins are converted as a pair of codes. 3 on top with 2 below names the EmBox origins,
    // while 3 with 3 matches no pair and writes neither name.
    const AttributeList list = attribute_list(
        {
            {0x1BDD, ref_value(3)}, {0x1BDE, ref_value(2)},     // shading: EmBox
            {0x1DF18, ref_value(3)}, {0x1DF19, ref_value(3)},   // border: no such pair
            {0x1DF0E, ref_value(9)},                            // corner option, partner absent
        },
        tracker);
    const TextAttributes out = map_text_attributes(context, list, false);
    const Pairs pairs = {{"ParagraphShadingTopOrigin", "EmBoxTopOrigin"},
                         {"ParagraphShadingBottomOrigin", "EmBoxBottomOrigin"}};
    EXPECT_EQ(out.pairs, pairs);
    const TrackerContents contents = tracker->take_contents();
    using Key = std::tuple<AttributeListKind, std::uint32_t, std::uint32_t>;
    // A failed pair is noted once, under the top id with the top code. The corner option's code 9
    // is missing here because, without its partner, the row never gets as far as converting it.
    const std::map<Key, std::uint64_t> codes = {{{AttributeListKind::Text, 0x1DF18, 3}, 1}};
    EXPECT_EQ(contents.unknown_codes, codes);
    // Ids count as looked up only if the list holds them: two for shading, two for the border and
    // the lone corner option make five, although the table has far more rows.
    EXPECT_EQ(contents.attributes_looked_up.size(), 5u);  // the lone corner option stays noted
}

TEST(MapTextAttributes, EmptyFontStyleTakesTheAppliedFontsStyle) {
    const Document document = attribute_document();
    struct Case {
        const char* label;
        std::uint32_t family;
        const char* style;
    };
    // An empty style is filled from the family named by the AppliedFont entry in the same list.
    // Regular wins wherever it stands, then the first font. Without a font to take from, the
    // attribute stays and is empty.
    const std::vector<Case> cases = {
        {"Regular, though not first", kMinionFamily, "Regular"},
        {"no Regular: the first font", kBuiltInFamily, "Semibold"},
        {"no fonts: stays empty", kEmptyFamily, ""},
        {"no such family: stays empty", 0x99, ""},
    };
    for (const Case& c : cases) {
        const TextAttributes out =
            mapped(document, {{0x1B02, text_value("")}, {0x1B2B, ref_value(c.family)}});
        // front() on an empty vector is undefined, so a case without pairs must stop here.
        ASSERT_FALSE(out.pairs.empty()) << c.label;
        EXPECT_EQ(out.pairs.front(), (AttributePair{"FontStyle", c.style})) << c.label;
    }
    // A style that is not empty is kept as given, although this family has a Regular.
    const TextAttributes given = mapped(document, {{0x1B02, text_value("Italic")}, {0x1B2B, ref_value(kMinionFamily)}});
    EXPECT_EQ(given.pairs.front(), (AttributePair{"FontStyle", "Italic"}));
}

// Every range that leaves its FontStyle empty asks its family for "Regular":
// a lookup, not a walk of the family's fonts. 20,000 ranges on a family of
// 65,535 fonts cost about twice half as many of each; walks, four times.
TEST(MapTextAttributes, EmptyFontStylesAskALargeFamilyWithoutAWalk) {
    // Returns the CPU time of the mapping for a family of the given size and a number of ranges.
    // Within this test the lambda hides the mapped helper above.
    const auto mapped = [](std::size_t fonts, std::size_t ranges) {
        constexpr std::uint32_t kLargeFamily = 0x5000;
        Document document = attribute_document();
        FontFamily family;
        family.name = "Large";
        family.uid = kLargeFamily;
        for (std::size_t i = 0; i < fonts; ++i) {
            Font font;
            // Only the last font is named Regular, the others carry their index, so a search from
            // the front would pass every font before finding it.
            font.style_name = i + 1 == fonts ? "Regular" : std::to_string(i);
            family.fonts.push_back(std::move(font));
        }
        document.font_families.emplace(kLargeFamily, SharedFontFamily(std::move(family)));
        const WriterContext context(document, "test");
        const AttributeList list = attribute_list({{0x1B02, text_value("")}, {0x1B2B, ref_value(kLargeFamily)}});
        std::size_t regular = 0;
        // The family, the document and the list are built before the clock starts, so only the
        // mapping itself is timed.
        const double seconds = fixture::cpu_seconds_of([&] {
            for (std::size_t range = 0; range < ranges; ++range) {
                const TextAttributes out = map_text_attributes(context, list, false);
                regular += !out.pairs.empty() && out.pairs.front() == AttributePair{"FontStyle", "Regular"};
            }
        });
        // Counting the hits proves that each timed call did the lookup and found the style; a fast
        // run that found nothing would fail.
        EXPECT_EQ(regular, ranges);
        return seconds;
    };
    // Both sizes are halved for the second run. A walk costs fonts times ranges, about 1.3 billion
    // steps against 330 million, while a lookup costs about as much as there are ranges, 20,000
    // against 10,000.
    EXPECT_TRUE(fixture::grows_within([&] { return mapped(65'535, 20'000); }, [&] { return mapped(32'767, 10'000); }));
}

TEST(MapTextAttributes, MergeConsecutiveParaBordersFollowsTheVersions) {
    struct Case {
        const char* label;
        std::uint32_t major;
        std::optional<std::pair<std::uint32_t, std::uint32_t>> record;
        bool written;
    };
    // A document of version 13 gets the attribute only if its version record says 14.0, not if the
    // record is absent or says 12.1. A document of version 14 needs no record.
    const std::vector<Case> cases = {
        {"13.0 without a version record", 13, std::nullopt, false},
        {"13.0 saved by 12.1", 13, std::pair{12u, 1u}, false},
        {"13.0 saved by 14.0", 13, std::pair{14u, 0u}, true},
        {"14.0", 14, std::nullopt, true},
    };
    for (const Case& c : cases) {
        Document document = attribute_document();
        document.version_major = c.major;
        document.version_minor = 0;
        document.record_version = c.record;
        const TextAttributes out = mapped(document, {{0x1DF1F, int_value(1)}});
        EXPECT_EQ(out.pairs.size(), c.written ? 1u : 0u) << c.label;
    }
}

TEST(MapTextAttributes, UnconvertedEnumerationsAreNoted) {
    const Document document = attribute_document();
    const WriterContext context(document, "test");
    auto tracker = new_tracker();
    // Two entries carry codes without a name. The third gives LeftIndent a text, which is the
    // wrong form and holds no code to report.
    const AttributeList list = attribute_list(
        {{0x1B07, ref_value(0x9999)}, {0x1B68, int_value(2)}, {0x1B16, text_value("x")}}, tracker);
    EXPECT_TRUE(map_text_attributes(context, list, false).pairs.empty());
    using Key = std::tuple<AttributeListKind, std::uint32_t, std::uint32_t>;
    const std::map<Key, std::uint64_t> codes = {
        {{AttributeListKind::Text, 0x1B07, 0x9999}, 1},  // KerningMethod
        {{AttributeListKind::Text, 0x1B68, 2}, 1},       // HyphenateLastWord
    };
    EXPECT_EQ(tracker->take_contents().unknown_codes, codes);  // LeftIndent's miss is not noted
}

// The way the story writer uses the table: a CharacterStyleRange with its attributes, the
// corrected kerning method and its Properties.
TEST(MapTextAttributes, CharacterStyleRangeAsTheStoryWriterWritesIt) {
    const Document document = attribute_document();
    const WriterContext context(document, "test");
    const AttributeList list = attribute_list({
        {0x1B03, float_value(11)},                 // PointSize
        {0x1B07, ref_value(0x3E64)},               // KerningMethod: Metrics
        {0x1B13, float_value(-0.02)},              // KerningValue
        {0x1B2B, ref_value(kMinionFamily)},        // AppliedFont
        {0x1B1B, float_value(-1)},                 // Leading
        {0x1B02, text_value("")},                  // FontStyle
    });
    // Not const, because map_kerning_attributes changes the pairs in place. It also reads the list
    // and must run after the mapping, before the pairs are written.
    TextAttributes text = map_text_attributes(context, list, false);
    map_kerning_attributes(list, text.pairs);

    XmlWriter writer;
    writer.start_element("CharacterStyleRange");
    // The attributes go in before write_properties, because they belong to the start tag and that
    // call opens a child element.
    for (const auto& [name, value] : text.pairs) writer.set_attribute(name, value);
    write_properties(writer, text.properties, {});
    writer.end_element();
    const std::string xml = writer.finish_xml();
    // The empty FontStyle has become Regular through the Minion family. The entry asked for
    // Metrics, but beside a kerning value of -0.02, written as -20, the method comes out as
    // Manual.
    const std::string expected =
        "<CharacterStyleRange FontStyle=\"Regular\" PointSize=\"11\" "
        "KerningMethod=\"$ID/Manual\" KerningValue=\"-20\">\n"
        "\t<Properties>\n"
        "\t\t<Leading type=\"enumeration\">Auto</Leading>\n"
        "\t\t<AppliedFont type=\"string\">Minion Pro</AppliedFont>\n"
        "\t</Properties>\n"
        "</CharacterStyleRange>";
    // Cuts off the first line, the XML declaration, so that only the element is compared.
    EXPECT_EQ(xml.substr(xml.find('\n') + 1), expected);
}

}  // namespace
}  // namespace quib
