/*
 * Checks the XML of one cell or table style at a time, without reading a document file. Tests fill
 * a Document in memory, and write_one or write_default runs the writer with a fresh WriterContext
 * and XmlWriter and parses the result back into an Element. The attributes are then compared as
 * strings, with "(absent)" standing for whatever was not written. Attribute lists may share a
 * tracker with the test, which shows the codes the writer could not name.
 */
#include <gtest/gtest.h>

#include "attr_fixtures.hpp"
#include "idml/context.hpp"
#include "idml/styles/style_writers.hpp"
#include "idml/values/values.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {
namespace {

using fixture::attribute_list;
using fixture::float_value;
using fixture::ref_value;
using fixture::short_value;

constexpr std::uint32_t kNoTable = 1;    // built-in "[No table style]"
constexpr std::uint32_t kGrid = 2;       // based on kNoTable
constexpr std::uint32_t kGridChild = 3;  // based on kGrid
// Serves only as the uid of cell styles built inside a test; no document here stores a cell style.
constexpr std::uint32_t kCell = 10;
constexpr std::uint32_t kParagraph = 20;

// An empty based_on means the style has no parent. The order of the edge ids is not a parameter,
// so a test that needs edge_ids_top_first sets it on the result.
NamedStyle named(std::uint32_t uid, std::string name, bool builtin,
                 std::optional<std::uint32_t> based_on, AttributeList attributes = {}) {
    NamedStyle style;
    style.uid = uid;
    style.name = std::move(name);
    style.builtin = builtin;
    style.based_on = based_on;
    style.attributes = std::move(attributes);
    return style;
}

// Each map key must equal the uid of the record under it, because styles refer to each other by
// uid. The table styles form a chain, Child on Grid on the built-in style, so there is one parent
// that is built in and one that is not. The text style is there for cell styles to apply.
Document table_document(std::uint32_t major = 16, std::uint32_t minor = 4) {
    Document d;
    d.version_major = major;
    d.version_minor = minor;
    d.table_styles[kNoTable] = named(kNoTable, "[No table style]", true, std::nullopt);
    d.table_styles[kGrid] = named(kGrid, "Grid", false, kNoTable);
    d.table_styles[kGridChild] = named(kGridChild, "Child", false, kGrid);
    d.text_styles[kParagraph].uid = kParagraph;
    d.text_styles[kParagraph].name = "Cell text";
    d.text_styles[kParagraph].is_paragraph = true;
    return d;
}

// The style need not be stored in the document: the cell tests pass one built on the spot. The map
// handed to the writer must be of the style's own family, as uids in based_on refer to that
// family; any element name but CellStyle selects the table styles.
Element write_one(const Document& document, std::string_view element, const NamedStyle& style) {
    const WriterContext context(document, "doc");
    XmlWriter writer;
    const auto& styles = element == "CellStyle" ? document.cell_styles : document.table_styles;
    write_table_style(context, writer, element, style, styles);
    return parse_values_xml(writer.finish_xml());
}

// Takes no style: the output comes from the defaults and, for a table style, from the document's
// own built-in record.
Element write_default(const Document& document, std::string_view element) {
    const WriterContext context(document, "doc");
    XmlWriter writer;
    write_default_table_style(context, writer, element);
    return parse_values_xml(writer.finish_xml());
}

// The marker lets a test tell a missing attribute from one written empty.
std::string attr(const Element& e, std::string_view name) {
    const std::string* value = e.attribute(name);
    return value ? *value : "(absent)";
}

// Joins the type and the text of BasedOn, so one comparison covers both which parent is named and
// in what form.
std::string based_on(const Element& e) {
    const Element* properties = e.child("Properties");
    const Element* found = properties ? properties->child("BasedOn") : nullptr;
    return found ? attr(*found, "type") + " " + found->text.value_or("") : "(absent)";
}

TEST(TableStyleWriterTest, CellStyleAttributesEdgesAndParagraphStyle) {
    Document document = table_document();
    // Shared between the list and the test: a code that has no name is recorded through the list
    // and read back below.
    SharedTracker tracker = new_tracker();
    const AttributeList edges = attribute_list(
        {
            {0xB6E1, short_value(1)},          // WritingDirection: never on a cell style
            {0xB645, float_value(2)},          // left edge weight
            {0xB647, float_value(0.5)},        // top edge weight
            {0xB6A8, fixture::int_value(-1)},  // left edge tint, a plain number here
            {0xB64D, ref_value(0x9999)},       // left edge type without a name
            {0x10463, ref_value(kParagraph)},
        },
        tracker, AttributeListKind::Table);
    const Element cell =
        write_one(document, "CellStyle", named(kCell, "Edges", false, std::nullopt, edges));
    EXPECT_EQ(attr(cell, "Self"), "CellStyle/Edges");
    EXPECT_EQ(attr(cell, "WritingDirection"), "(absent)");
    EXPECT_EQ(attr(cell, "LeftEdgeStrokeWeight"), "2");
    EXPECT_EQ(attr(cell, "TopEdgeStrokeWeight"), "0.5");
    EXPECT_EQ(attr(cell, "LeftEdgeStrokeTint"), "-1");
    EXPECT_EQ(attr(cell, "LeftEdgeStrokeType"), "(absent)");
    EXPECT_EQ(attr(cell, "AppliedParagraphStyle"), "ParagraphStyle/Cell text");
    // Taken after the write, since the code is met while the style is written. The key is made of
    // the list's kind, the attribute id and the value that had no name.
    const TrackerContents contents = tracker->take_contents();
    EXPECT_EQ(contents.unknown_codes.count({AttributeListKind::Table, 0xB64D, 0x9999}), 1u);

    struct Case {
        const char* name;
        AttributeList list;
        std::string applied;
    };
    // The fallback depends on what is wrong. With no attribute, or a float where a UID belongs,
    // the built-in paragraph style is written; a proper UID that the document lacks, 77, leaves
    // the attribute out. A UID stored in 16 bits resolves like a full reference, so 20 gives "Cell
    // text".
    const Case cases[] = {
        {"no paragraph style", {}, "ParagraphStyle/$ID/[No paragraph style]"},
        {"a 16-bit UID", attribute_list({{0x10463, short_value(kParagraph)}}),
         "ParagraphStyle/Cell text"},
        {"a UID the document lacks", attribute_list({{0x10463, ref_value(77)}}), "(absent)"},
        {"a value of another kind", attribute_list({{0x10463, float_value(1)}}),
         "ParagraphStyle/$ID/[No paragraph style]"},
    };
    for (const Case& c : cases) {
        const Element e =
            write_one(document, "CellStyle", named(kCell, "C", false, std::nullopt, c.list));
        EXPECT_EQ(attr(e, "AppliedParagraphStyle"), c.applied) << c.name;
    }
}

// A list whose edge ids stand top first gives each group's stored ids to
// the top, bottom, right and left edges; the other list gives them to the
// left, right, top and bottom edges, as table cells do.
TEST(TableStyleWriterTest, CellStyleEdgeSides) {
    struct Case {
        const char* name;
        std::vector<AttributeEntry> entries;
        bool top_first;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // As the Corporate Annual Report's cell styles keep their rule.
    const std::vector<AttributeEntry> one_rule = {{0xB645, float_value(0)},
                                                  {0xB646, float_value(0.5)},
                                                  {0xB647, float_value(0)},
                                                  {0xB648, float_value(0)},
                                                  {0xB64B, ref_value(0x31)}};
    // Colour ids do not run in the same sequence as weight ids: the second side's colour is
    // 0xB64B, not 0xB64A. Top first, 0xB649, 0xB64B, 0xB64A and 0xB64C are top, bottom, right and
    // left, so the 0x32 under 0xB64A gives the right edge Color/C.
    const Case cases[] = {
        {"one weight and colour, top first", one_rule, true,
         {{"LeftEdgeStrokeWeight", "0"}, {"TopEdgeStrokeWeight", "0"},
          {"RightEdgeStrokeWeight", "0"}, {"BottomEdgeStrokeWeight", "0.5"},
          {"BottomEdgeStrokeColor", "Color/B"}}},
        {"the same ids in the cells' order", one_rule, false,
         {{"LeftEdgeStrokeWeight", "0"}, {"TopEdgeStrokeWeight", "0"},
          {"RightEdgeStrokeWeight", "0.5"}, {"RightEdgeStrokeColor", "Color/B"},
          {"BottomEdgeStrokeWeight", "0"}}},
        {"every weight and colour, top first",
         {{0xB645, float_value(1)}, {0xB646, float_value(2)}, {0xB647, float_value(3)},
          {0xB648, float_value(4)}, {0xB649, ref_value(0x30)}, {0xB64B, ref_value(0x31)},
          {0xB64A, ref_value(0x32)}, {0xB64C, ref_value(0x33)}},
         true,
         {{"LeftEdgeStrokeWeight", "4"}, {"LeftEdgeStrokeColor", "Color/D"},
          {"TopEdgeStrokeWeight", "1"}, {"TopEdgeStrokeColor", "Color/A"},
          {"RightEdgeStrokeWeight", "3"}, {"RightEdgeStrokeColor", "Color/C"},
          {"BottomEdgeStrokeWeight", "2"}, {"BottomEdgeStrokeColor", "Color/B"}}},
    };
    Document document = table_document();
    // A colour reference is written as the Self kept here for its uid, so 0x31 comes out as
    // Color/B.
    document.self_ids = {{0x30, "Color/A"}, {0x31, "Color/B"}, {0x32, "Color/C"}, {0x33, "Color/D"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NamedStyle style = named(kCell, "Rule", false, std::nullopt, attribute_list(c.entries));
        style.edge_ids_top_first = c.top_first;
        const Element e = write_one(document, "CellStyle", style);
        // Kept as an ordered list, so the comparison also fixes the order of writing: left, top,
        // right, bottom, with the weight before the colour. An edge attribute that no case expects
        // fails it too.
        std::vector<std::pair<std::string, std::string>> edges;
        for (const auto& [name, value] : e.attributes) {
            if (name.find("EdgeStroke") != std::string::npos) edges.emplace_back(name, value);
        }
        EXPECT_EQ(edges, c.expected);
    }

    // A code without a name is counted under the id it is stored with.
    SharedTracker tracker = new_tracker();
    NamedStyle style = named(kCell, "Rule", false, std::nullopt,
                             attribute_list({{0xB64E, ref_value(0x9999)}}, tracker,
                                            AttributeListKind::Table));
    // Top first, the type under 0xB64E belongs to the bottom edge. The side changes with the
    // order, but the tracker's key must keep the stored id.
    style.edge_ids_top_first = true;
    EXPECT_EQ(attr(write_one(document, "CellStyle", style), "BottomEdgeStrokeType"), "(absent)");
    EXPECT_EQ(tracker->take_contents().unknown_codes.count({AttributeListKind::Table, 0xB64E, 0x9999}),
              1u);
}

TEST(TableStyleWriterTest, TableStylesBasedOnAndCaptionPosition) {
    struct Case {
        const char* name;
        std::uint32_t major;
        std::uint32_t minor;
        AttributeList list;
        std::string caption;
    };
    // The attribute starts at DOM 21.5, so 21.4 leaves it out. From there on a style without the
    // value gets AfterTable and a stored 1 gives BeforeTable, while 3, which has no name, leaves
    // the attribute out instead of falling back to AfterTable.
    const Case cases[] = {
        {"below DOM 21.5", 21, 4, {}, "(absent)"},
        {"no attribute", 21, 5, {}, "AfterTable"},
        {"before the table", 21, 5, attribute_list({{0x1047D, short_value(1)}}), "BeforeTable"},
        {"another value", 21, 5, attribute_list({{0x1047D, short_value(3)}}), "(absent)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The version belongs to the document, so each case builds its own. Only Grid's attribute
        // list is replaced; its name and parent stay.
        Document document = table_document(c.major, c.minor);
        document.table_styles[kGrid].attributes = c.list;
        const Element grid = write_one(document, "TableStyle", document.table_styles.at(kGrid));
        EXPECT_EQ(attr(grid, "CaptionPosition"), c.caption);
    }
    const Document document = table_document();
    const Element grid = write_one(document, "TableStyle", document.table_styles.at(kGrid));
    EXPECT_EQ(attr(grid, "Self"), "TableStyle/Grid");
    // A built-in parent is written as a string with its $ID/ name, while a parent of the
    // document's own, as for Child below, is written as an object with its Self.
    EXPECT_EQ(based_on(grid), "string $ID/[No table style]");
    EXPECT_EQ(attr(grid, "KeyboardShortcut"), "0 0");  // the element defaults
    const Element child = write_one(document, "TableStyle", document.table_styles.at(kGridChild));
    EXPECT_EQ(based_on(child), "object TableStyle/Grid");
}

TEST(TableStyleWriterTest, DefaultElements) {
    Document document = table_document(10, 0);
    // 0xB662 is written as SpaceBefore and 0xB62C as TextTopInset. The inset is given a value here
    // so that its absence below comes from the version and not from a missing entry.
    document.table_styles[kNoTable].attributes =
        attribute_list({{0xB662, float_value(6)}, {0xB62C, float_value(3)}});
    // The document has no cell style at all, so the Self and Name come from the defaults.
    const Element cell = write_default(document, "CellStyle");
    EXPECT_EQ(attr(cell, "Self"), "CellStyle/$ID/[None]");
    EXPECT_EQ(attr(cell, "Name"), "$ID/[None]");
    const Element table = write_default(document, "TableStyle");
    EXPECT_EQ(attr(table, "Self"), "TableStyle/$ID/[No table style]");
    EXPECT_EQ(attr(table, "SpaceBefore"), "6");          // the record's value over the default
    EXPECT_EQ(attr(table, "TextTopInset"), "(absent)");  // major 10: no inset rows

    // The same inset stored in a document of major 11 is written, which puts the start of the
    // inset rows between 10 and 11.
    Document eleven = table_document(11, 0);
    eleven.table_styles[kNoTable].attributes = attribute_list({{0xB62C, float_value(3)}});
    EXPECT_EQ(attr(write_default(eleven, "TableStyle"), "TextTopInset"), "3");
}

}  // namespace
}  // namespace quib
