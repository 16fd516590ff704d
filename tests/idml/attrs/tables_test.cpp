/*
 * Checks how attribute lists of tables and cells, and the stroke records of cell edges, become
 * ordered name and value pairs. A case builds a list of ids with typed values, runs a mapper under
 * a context made from the fixture document, and compares the whole vector, so order counts as much
 * as content. Where values fail to convert, a tracker attached to the list shows which ids and
 * codes were noted.
 */
#include "idml/attrs/tables.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attr_fixtures.hpp"
#include "idml/context.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::attrs;
using Pairs = std::vector<AttributePair>;

// Builds a new document and context for each call. The entries come by value and are moved on, so
// a test can pass the same vector twice and change only the style flag.
Pairs table_pairs(std::vector<AttributeEntry> entries, bool for_style) {
    const Document document = attribute_document();
    const WriterContext context(document, "test");
    return map_table_attributes(context, attribute_list(std::move(entries)), for_style);
}

TEST(MapTableAttributes, StoryTablesAndTableStyles) {
    // Both calls below get these same entries, so each difference between the two results comes
    // from the style flag alone.
    const std::vector<AttributeEntry> entries = {
        {0xB662, float_value(6)},            // SpaceBefore
        {0xB683, ref_value(0)},              // ColumnFillsPriority
        {0x10470, float_value(2)},           // GraphicLeftInset
        {0xB62B, float_value(3)},            // LeftInset
        {0x10450, ref_value(kCellStyle)},    // HeaderRegionCellStyle
        {0x1040A, ref_value(1)},             // SkipFirstHeader
        {0x1040B, ref_value(1)},             // SkipLastFooter
        {0xB653, float_value(1)},            // border weights: top, left, bottom, right
        {0xB656, float_value(1)},
        {0xB659, float_value(1)},
        {0xB65C, float_value(1)},
    };
    // For a story table the plain inset and the two skip flags are written, while the header
    // region's cell style is left out. The pairs follow the mapper's order: LeftInset comes before
    // the borders and the skip flags come last, wherever their entries stood.
    const Pairs story = {
        {"SpaceBefore", "6"},
        {"ColumnFillsPriority", "false"},
        {"GraphicLeftInset", "2"},
        {"LeftInset", "3"},
        {"TopBorderStrokeWeight", "1"},
        {"LeftBorderStrokeWeight", "1"},
        {"BottomBorderStrokeWeight", "1"},
        {"RightBorderStrokeWeight", "1"},
        {"SkipFirstHeader", "true"},
        {"SkipLastFooter", "true"},
    };
    EXPECT_EQ(table_pairs(entries, false), story);
    // For a style it is the other way round: the region cell style appears, and LeftInset and the
    // skip flags are gone. GraphicLeftInset and the border weights are written in both.
    const Pairs style = {
        {"SpaceBefore", "6"},
        {"ColumnFillsPriority", "false"},
        {"GraphicLeftInset", "2"},
        {"HeaderRegionCellStyle", "CellStyle/Head\\%3aer"},
        {"TopBorderStrokeWeight", "1"},
        {"LeftBorderStrokeWeight", "1"},
        {"BottomBorderStrokeWeight", "1"},
        {"RightBorderStrokeWeight", "1"},
    };
    EXPECT_EQ(table_pairs(entries, true), style);
}

TEST(MapTableAttributes, GroupedBordersNeedEverySideEqual) {
    struct Case {
        const char* label;
        std::vector<AttributeEntry> entries;
        Pairs expected;
    };
    // A grouped row writes all its names or none. Three of four weights give nothing, and so do
    // tints of 50, 50, 40 and 50. The last case has just two ids with equal stroke types, and both
    // names are written.
    const std::vector<Case> cases = {
        {"bottom weight absent", {{0xB653, float_value(1)}, {0xB656, float_value(1)}, {0xB65C, float_value(1)}}, {}},
        {"one tint differs",
         {{0xB6AC, float_value(50)}, {0xB6AD, float_value(50)}, {0xB6AE, float_value(40)}, {0xB6AF, float_value(50)}},
         {}},
        {"skip codes of 0", {{0x1040A, ref_value(0)}, {0x1040B, ref_value(0)}}, {}},
        {"column stroke types",
         {{0xB68E, code_pair(0x5A29, 0)}, {0xB68F, code_pair(0x5A29, 0)}},
         {{"StartColumnStrokeType", "StrokeStyle/$ID/Solid"}, {"EndColumnLineStyle", "StrokeStyle/$ID/Solid"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(table_pairs(c.entries, false), c.expected) << c.label;
}

TEST(MapTableAttributes, MissesAreNotedAtTheFirstId) {
    const Document document = attribute_document();
    const WriterContext context(document, "test");
    auto tracker = new_tracker();
    // Code 1 has no name for 0xB683, nor has code 2 for the skip flags. The list must be given the
    // tracker and its kind, since the kind is part of the key under which a miss is noted.
    const AttributeList list = attribute_list(
        {{0xB683, ref_value(1)}, {0x1040A, ref_value(2)}, {0x1040B, ref_value(2)}, {0xB653, float_value(1)}},
        tracker, AttributeListKind::Table);
    EXPECT_TRUE(map_table_attributes(context, list, false).empty());
    const TrackerContents contents = tracker->take_contents();
    using Key = std::tuple<AttributeListKind, std::uint32_t, std::uint32_t>;
    // The key is list kind, attribute id and code, and the value is how often it was met. Both
    // skip ids hold code 2, yet only the first is noted, and once.
    const std::map<Key, std::uint64_t> codes = {{{AttributeListKind::Table, 0xB683, 1}, 1},
                                                {{AttributeListKind::Table, 0x1040A, 2}, 1}};
    EXPECT_EQ(contents.unknown_codes, codes);
    // The lone top weight was looked up although the row stops at the missing left weight.
    EXPECT_TRUE(contents.attributes_looked_up.contains({AttributeListKind::Table, 0xB653}));
}

TEST(MapCellAttributes, TextInsetsFromDomEleven) {
    const std::vector<AttributeEntry> entries = {
        {0xB62C, float_value(4)},   // top inset
        {0xB63D, ref_value(kRedSwatch)},
        {0xB676, ref_value(3)},
        {0xB6E1, ref_value(0)},     // WritingDirection: only code 1 has a name
    };
    struct Case {
        std::uint32_t major;
        Pairs expected;
    };
    const std::vector<Case> cases = {
        {10, {{"TopInset", "4"}, {"FillColor", "Color/Red"}, {"FirstBaselineOffset", "EmboxHeight"}}},
        {11,
         {{"TextTopInset", "4"}, {"TopInset", "4"}, {"FillColor", "Color/Red"},
          {"FirstBaselineOffset", "EmboxHeight"}}},
    };
    for (const Case& c : cases) {
        // A new document for each case, with its version set before the context is built from it.
        // From 11 on, the one inset entry feeds two names, TextTopInset and then TopInset.
        Document document = attribute_document();
        document.version_major = c.major;
        const WriterContext context(document, "test");
        EXPECT_EQ(map_cell_attributes(context, attribute_list(entries)), c.expected) << c.major;
    }
}

TEST(MapCellEdgeStrokes, GroupedBySideThenRow) {
    using Record = EdgeStrokeRecord;
    struct Case {
        const char* label;
        std::vector<Record> records;
        Pairs expected;
    };
    // Each record holds the values for one row of the edge table, in the slot order left, right,
    // top, bottom. Ten records are one more than the table has rows.
    std::vector<Record> ten(10, Record{{std::string("L"), std::nullopt, std::nullopt, std::nullopt}});
    Pairs nine_lefts;
    // The expected pairs are built from the table itself, where names[0] is the left side's name,
    // so they stop at its last row.
    for (const EdgeStrokeRow& row : cell_edge_stroke_rows()) nine_lefts.emplace_back(row.names[0], "L");
    // The position of a record picks its row: the empty second record in the first case writes
    // nothing but keeps the colour in row 3. Output order differs from slot order, so l, r, t, b
    // comes out as l, t, r, b.
    const std::vector<Case> cases = {
        {"top values of rows 1 and 3",
         {Record{{std::nullopt, std::nullopt, std::string("2"), std::nullopt}}, Record{},
          Record{{std::nullopt, std::nullopt, std::string("Color/Red"), std::nullopt}}},
         {{"TopEdgeStrokeWeight", "2"}, {"TopEdgeStrokeColor", "Color/Red"}}},
        {"sides in the order left, top, right, bottom",
         {Record{{std::string("l"), std::string("r"), std::string("t"), std::string("b")}}},
         {{"LeftEdgeStrokeWeight", "l"}, {"TopEdgeStrokeWeight", "t"},
          {"RightEdgeStrokeWeight", "r"}, {"BottomEdgeStrokeWeight", "b"}}},
        {"the tenth record is ignored", ten, nine_lefts},
        {"no records", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(map_cell_edge_strokes(c.records), c.expected) << c.label;
}

}  // namespace
}  // namespace quib
