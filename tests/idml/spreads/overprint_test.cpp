/*
 * Checks when an overprint attribute is written and when it is held back, for page items, groups,
 * object styles and defaults. Tests fill a small document of known swatches first, build a
 * WriterContext from it, and compare the result with a table of cases. Items and groups go through
 * overprints(), which writes one element and reads its start tag back; styles and defaults are
 * read straight from the collected pairs. Whether a swatch has ink decides many of the cases, so
 * that question is tested by itself first and for its cost last.
 */
#include "idml/spreads/overprint.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "idml/context.hpp"
#include "idml/styles/resolved_object_style.hpp"
#include "idml/xml_writer.hpp"
#include "cost_growth.hpp"
#include "object_style_documents.hpp"
#include "xml_attributes.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::attrs;

constexpr std::uint32_t kOverprintFill = 0x6E6A;
constexpr std::uint32_t kStrokeColor = 0x6E64;
constexpr std::uint32_t kStrokeTint = 0x6E66;
constexpr std::uint32_t kOverprintStroke = 0x6E67;
constexpr std::uint32_t kGapColor = 0x6E89;
constexpr std::uint32_t kOverprintGap = 0x6E8B;

// Sets only the UID, the space and the values. No Self id is registered, so a test that needs the
// colour to have one adds it to the document's self_ids itself, as the cost test below does.
Colour plain_colour(std::uint32_t uid, std::uint32_t space, std::vector<double> values) {
    Colour c;
    c.uid = uid;
    c.space = space;
    c.values = std::move(values);
    return c;
}

TEST(OverprintTest, SwatchHasInk) {
    const Document document = swatch_document();
    const WriterContext context(document, "doc");
    struct Case {
        std::uint32_t uid;
        bool ink;
    };
    // An ink answer is wanted for every UID, also for one that no swatch has: 0x99 counts as no
    // ink, like None and Paper.
    const Case cases[] = {
        {kNoneSwatch, false},     {kPaperSwatch, false}, {kBlackSwatch, true},
        {kRedInkSwatch, true},       {kWhiteRgbSwatch, false}, {kBlankCmykSwatch, false},
        {kEmptySwatch, false},    {kSpotSwatch, true},  // a spot colour is not a plain blank
        {0x99, false},            // not a swatch
    };
    for (const Case& c : cases) {
        EXPECT_EQ(swatch_has_ink(context, c.uid), c.ink) << std::hex << c.uid;
    }
    // Gives the blank CMYK swatch's UID to a colour with a NaN among its zeros. NaN does not
    // compare equal to 0, so the colour is not blank and counts as ink. The index and the erase
    // rely on the order in which swatch_document() lists its colours.
    Document nan_colour = swatch_document();
    nan_colour.colours[1].values = {0, std::nan(""), 0, 0};
    nan_colour.colours[1].uid = kBlankCmykSwatch;
    nan_colour.colours.erase(nan_colour.colours.begin() + 3);
    EXPECT_TRUE(swatch_has_ink(WriterContext(nan_colour, "doc"), kBlankCmykSwatch));
    // Of two colours of one UID, a blank one takes the ink away.
    Document twice = swatch_document();
    // The white colour is added behind the red one of the same UID, so a lookup that stopped at
    // the first match would still answer that there is ink.
    twice.colours.push_back(plain_colour(kRedInkSwatch, kSpaceRgb, {1, 1, 1}));
    EXPECT_FALSE(swatch_has_ink(WriterContext(twice, "doc"), kRedInkSwatch));
}

TEST(OverprintTest, BelowVersionNeedsDocumentAndRecordBelow) {
    struct Case {
        std::uint32_t major, minor;
        std::optional<std::pair<std::uint32_t, std::uint32_t>> record;
        bool below;
    };
    // The limit is 21.4, and the major number is compared first: 22.0 is not below it although its
    // minor is 0, and 20.9 is below it although 9 is more than 4. A record of 21.4 is enough to
    // lift a 21.3 document over the limit; without a record the document's own version decides.
    const Case cases[] = {
        {21, 3, std::nullopt, true},
        {21, 4, std::nullopt, false},
        {22, 0, std::nullopt, false},
        {21, 3, std::pair{21u, 4u}, false},
        {20, 9, std::pair{21u, 3u}, true},
    };
    for (const Case& c : cases) {
        Document document = swatch_document(c.major, c.minor);
        document.record_version = c.record;
        EXPECT_EQ(below_overprint_version(document), c.below) << c.major << "." << c.minor;
    }
}

TEST(OverprintTest, CollectForObjectStylesAndDefaults) {
    struct Case {
        const char* name;
        std::uint32_t major, minor;
        bool root;
        AttributeList list;
        std::vector<AttributePair> expected;
    };
    // From 21.4 on a valid value is written whatever the swatch, and for the root too. Below that
    // the root's are dropped, and the others need a swatch with ink and a tint other than 0. Only
    // 0 and 1 are valid values, so a stored 2 gives no pair at either side of the limit. The last
    // list is stored gap first, yet the pairs must come out as fill, stroke, gap.
    const Case cases[] = {
        {"21.4 writes an overprint on no ink", 21, 4, false,
         attr_list({{kFillColor, int_value(kNoneSwatch)}, {kOverprintFill, int_value(1)}}),
         {{"OverprintFill", "true"}}},
        {"21.4 writes the root's", 21, 4, true,
         attr_list({{kOverprintStroke, int_value(0)}}), {{"OverprintStroke", "false"}}},
        {"below 21.4: no ink", 21, 3, false,
         attr_list({{kFillColor, int_value(kNoneSwatch)}, {kOverprintFill, int_value(1)}}), {}},
        {"below 21.4: the root's are left out", 21, 3, true,
         attr_list({{kFillColor, int_value(kRedInkSwatch)}, {kOverprintFill, int_value(1)}}), {}},
        {"below 21.4: tint 0", 16, 0, false,
         attr_list({{kFillColor, int_value(kRedInkSwatch)}, {kFillTint, float_value(0)},
                    {kOverprintFill, int_value(1)}}),
         {}},
        {"below 21.4: no swatch", 16, 0, false, attr_list({{kOverprintGap, int_value(1)}}), {}},
        {"a value of 2 is not valid", 21, 4, false, attr_list({{kOverprintFill, int_value(2)}}),
         {}},
        {"rows in order, each with ink", 16, 0, false,
         attr_list({{kOverprintGap, int_value(0)}, {kGapColor, int_value(kBlackSwatch)},
                    {kStrokeColor, int_value(kRedInkSwatch)}, {kOverprintStroke, int_value(1)},
                    {kFillColor, int_value(kRedInkSwatch)}, {kOverprintFill, int_value(0)}}),
         {{"OverprintFill", "false"}, {"OverprintStroke", "true"}, {"OverprintGap", "false"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Document document = swatch_document(c.major, c.minor);
        const WriterContext context(document, "doc");
        // The whole vector is compared, so a pair too many or in another order fails as well.
        EXPECT_EQ(collect_overprint_attributes(context, c.list, c.root), c.expected);
    }
}

// Every item made here has the UID 0x50, also when several become members of one group; the tests
// tell them apart by their attribute lists alone.
PageItem shape(AttributeList attributes, std::optional<std::uint32_t> style = std::nullopt) {
    PageItem item;
    item.uid = 0x50;
    item.kind = Shape{};
    item.attributes = std::move(attributes);
    item.applied_object_style = style;
    return item;
}

// Writes an element that holds nothing but the overprint attributes, so the parsed start tag can
// be compared as a whole and an empty list means that none were written. The element must be open
// before write_overprint_attributes runs, because the attributes go into its start tag. A null
// style means there is none to compare with.
XmlAttributes overprints(const WriterContext& context, const PageItem& item,
                         std::string_view element, const ResolvedObjectStyle* style = nullptr,
                         const CategorySet* codes = nullptr) {
    XmlWriter writer;
    writer.start_element(element);
    write_overprint_attributes(context, writer, item, element, style, codes);
    writer.end_element();
    return start_tag_attributes(writer.finish_xml(), element);
}

TEST(OverprintTest, PageItemsAgainstTheirStyle) {
    const Document document = swatch_document(21, 4);  // no version gate for items
    const WriterContext context(document, "doc");
    ResolvedObjectStyle style;
    // A resolved style holds its attributes as written text, so its fill is a Self id here, while
    // an item's list holds the swatch's UID.
    style.style_attributes = {{"FillColor", "Color/Red"}, {"OverprintFill", "true"}};
    // With this code in the set the item's fill is compared with the style's. In the empty set
    // below, the fill category is off.
    const CategorySet fill_enabled = std::vector<std::uint32_t>{0x1B933};
    const CategorySet nothing_enabled;
    struct Case {
        const char* name;
        AttributeList list;
        const ResolvedObjectStyle* style;
        const CategorySet* codes;
        XmlAttributes expected;
    };
    // With the category on, a value equal to the style's is left out and a different one is
    // written. With it off, the style's "true" no longer stands in for the item's value: an equal
    // "true" is written all the same, and an item that stores nothing writes "false". In the last
    // case the item has no fill colour of its own, so the style's red is its swatch, and the
    // item's tint of 0 hides it.
    const Case cases[] = {
        {"paper fill", attr_list({{kFillColor, int_value(kPaperSwatch)}, {kOverprintFill, int_value(1)}}),
         nullptr, nullptr, {}},
        {"white RGB fill", attr_list({{kFillColor, int_value(kWhiteRgbSwatch)}, {kOverprintFill, int_value(1)}}),
         nullptr, nullptr, {}},
        {"stroke tint 0",
         attr_list({{kStrokeColor, int_value(kRedInkSwatch)}, {kStrokeTint, float_value(0)},
                    {kOverprintStroke, int_value(1)}}),
         nullptr, nullptr, {}},
        {"no tint counts as showing",
         attr_list({{kStrokeColor, int_value(kRedInkSwatch)}, {kOverprintStroke, int_value(1)}}), nullptr,
         nullptr, {{"OverprintStroke", "true"}}},
        {"a stored 2", attr_list({{kFillColor, int_value(kRedInkSwatch)}, {kOverprintFill, int_value(2)}}),
         nullptr, nullptr, {}},
        {"same as the style", attr_list({{kOverprintFill, int_value(1)}}), &style, &fill_enabled, {}},
        {"differs from the style", attr_list({{kOverprintFill, int_value(0)}}), &style, &fill_enabled,
         {{"OverprintFill", "false"}}},
        {"category off: set even when equal", attr_list({{kOverprintFill, int_value(1)}}), &style,
         &nothing_enabled, {{"OverprintFill", "true"}}},
        {"category off, nothing stored", attr_list({}), &style, &nothing_enabled,
         {{"OverprintFill", "false"}}},
        {"style's swatch by Self id", attr_list({{kFillTint, float_value(0)}, {kOverprintFill, int_value(0)}}),
         &style, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(overprints(context, shape(c.list), "Rectangle", c.style, c.codes), c.expected);
    }
}

// A style's swatch given as a tint's Self id finds the tint, whose text is
// built from its base's shared name, as a colour's does; a value or name no
// tint has finds nothing.
TEST(OverprintTest, StyleSwatchesByATintsSelfId) {
    Document document = swatch_document(21, 4);
    TintBases bases;
    // The base name holds a colon, a space and percent signs on purpose. In the Self id the colon
    // becomes %3a and the percent sign %25, while the space stays, so the name itself looks like a
    // name followed by a tint value.
    Tint tint{shared_tint_base(bases, "Red: a 50%"), 50, 0x77, 0, 0};
    // The tint is registered under its UID as well as listed among the tints, before the context
    // is built.
    document.self_ids[tint.uid] = tint.self_id();
    document.tints = {tint};
    const WriterContext context(document, "doc");
    // The item stores an overprint but no fill colour, so what is written depends on whether the
    // style's text leads to a swatch.
    const auto written = [&](std::string fill) {
        ResolvedObjectStyle style;
        style.style_attributes = {{"FillColor", std::move(fill)}};
        return overprints(context, shape(attr_list({{kOverprintFill, int_value(1)}})), "Rectangle", &style);
    };
    const XmlAttributes found = written("Color/Red");
    const XmlAttributes missing = written("Color/Nothing");
    // The two outcomes must differ, or the comparisons below would hold without showing that
    // anything was found.
    ASSERT_NE(found, missing);
    EXPECT_EQ(tint.self_id().text(), "Tint/Red%3a a 50%25 50%25");
    EXPECT_EQ(written("Tint/Red%3a a 50%25 50%25"), found);
    // Near misses: another value, the base "Red: a" at 50, the base "Red" at 50, a space too many
    // at the end, and the prefix alone.
    for (const char* other : {"Tint/Red%3a a 50%25 51%25", "Tint/Red%3a a 50%25", "Tint/Red 50%25",
                              "Tint/Red%3a a 50%25 50%25 ", "Tint/"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(written(other), missing);
    }
}

TEST(OverprintTest, GroupsTakeTheirMembersCommonState) {
    const Document document = swatch_document(16);
    const WriterContext context(document, "doc");
    const PageItem on = shape(attr_list({{kFillColor, int_value(kRedInkSwatch)}, {kOverprintFill, int_value(1)}}));
    const PageItem off = shape(attr_list({{kFillColor, int_value(kRedInkSwatch)}, {kOverprintFill, int_value(0)}}));
    // Its overprint is on, but None has no ink, so this member has no state of its own and does
    // not disturb the agreement of the others.
    const PageItem unset = shape(attr_list({{kFillColor, int_value(kNoneSwatch)}, {kOverprintFill, int_value(1)}}));
    // Unlike the member without ink, a form field ends the agreement: the group with it writes
    // nothing.
    PageItem form;
    form.kind = FormField{};
    const auto group = [](std::vector<PageItem> members) {
        PageItem g;
        g.kind = Group{};
        g.children = std::move(members);
        return g;
    };
    ResolvedObjectStyle style_on;
    style_on.style_attributes = {{"OverprintFill", "true"}};
    struct Case {
        const char* name;
        PageItem item;
        const ResolvedObjectStyle* style;
        std::string fill;
    };
    // The shared value is written only where it differs from the reference, which is the style's
    // value or, without a style, "false". So a group that is all off writes nothing by itself but
    // "false" against a style that is on, and one that is all on does the reverse. A nested group
    // passes its own shared value up.
    const Case cases[] = {
        {"on, unset, on", group({on, unset, on}), nullptr, "true"},
        {"on, unset, on against a style that is on", group({on, unset, on}), &style_on, "(absent)"},
        {"on and off", group({on, off}), nullptr, "(absent)"},
        {"all off equals the reference", group({off, off}), nullptr, "(absent)"},
        {"all off against a style that is on", group({off}), &style_on, "false"},
        {"a form field", group({on, form}), nullptr, "(absent)"},
        {"nested", group({group({on}), on}), nullptr, "true"},
        {"no members", group({}), nullptr, "(absent)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(attribute_value(overprints(context, c.item, "Group", c.style), "OverprintFill"),
                  c.fill);
    }
}

// Items and styles ask for their swatches' ink once each: the answer costs a
// lookup, not a walk of the document's colours. 30,000 colours, each asked
// for, cost about twice half as many; walks cost four times.
TEST(OverprintTest, InkIsFoundWithoutWalkingTheColours) {
    constexpr std::uint32_t kFirst = 0x10000;
    const auto asked = [](std::uint32_t colours) {
        // Version 16 is below 21.4, so the style path has to ask for the ink too; from 21.4 on it
        // would write the attribute for every colour.
        Document document = swatch_document(16);
        for (std::uint32_t i = 0; i < colours; ++i) {
            std::string self = "Color/c";
            self += std::to_string(i);
            document.self_ids.emplace(kFirst + i, SwatchSelfId(std::move(self)));
            // Even colours are full black and odd ones are blank, so exactly half have ink.
            document.colours.push_back(plain_colour(kFirst + i, kSpaceCmyk, {0, 0, 0, i % 2 == 0 ? 1.0 : 0.0}));
        }
        // The context is built before the clock starts; the time covers making the lists, asking
        // for the ink and writing.
        const WriterContext context(document, "doc");
        std::size_t items_with_ink = 0;
        std::size_t styles_with_ink = 0;
        const double seconds = fixture::cpu_seconds_of([&] {
            for (std::uint32_t i = 0; i < colours; ++i) {
                const AttributeList list =
                    attr_list({{kFillColor, int_value(kFirst + i)}, {kOverprintFill, int_value(1)}});
                // Each list holds one overprint value, so the size is 1 where the swatch has ink
                // and 0 where it has none.
                items_with_ink += overprints(context, shape(list), "Rectangle").size();
                styles_with_ink += collect_overprint_attributes(context, list, false).size();
            }
        });
        // Of 30,000 colours 15,000 must be found with ink on each path, which shows that the timed
        // loop did its lookups and got the right answers.
        EXPECT_EQ(items_with_ink, colours / 2);
        EXPECT_EQ(styles_with_ink, colours / 2);
        return seconds;
    };
    EXPECT_TRUE(fixture::grows_within([&] { return asked(30'000); }, [&] { return asked(15'000); }));
}

}  // namespace
}  // namespace quib
