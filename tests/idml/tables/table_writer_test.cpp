/*
 * Checks the XML that write_table produces, both called directly and reached through
 * write_story_content for tables anchored in story text. The cases build small tables in memory,
 * write them under a Root element and compare the flattened string whole, by fragments or by its
 * nesting outline. A table's slot grid holds indexes into its cell records, so grid, records and
 * cells have to be filled in step. Count warnings arrive in the list given to the XmlWriter, while
 * the warning about a table inside its own cell arrives in the WriterContext. Stories tie tables
 * and deleted text to characters by position, so a range's start matters as much as its text.
 */
#include "idml/tables/table_writer.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "idml/archive/ceiling.hpp"
#include "idml/context.hpp"
#include "idml/stories/content.hpp"
#include "idml/xml_writer.hpp"
#include "inline_fixtures.hpp"
#include "model/document.hpp"
#include "model/stories/story.hpp"
#include "warnings.hpp"

namespace quib {
namespace {

// Used both as an attribute value in a cell record and as a key in the document's self_ids, which
// is how the number turns into "Swatch/None" in the output.
constexpr std::uint32_t kSwatchNone = 20;

AttributeValue unsigned_value(std::uint32_t v) { return {AttributeValue::Unsigned{v}}; }
AttributeValue double_value(double v) { return {AttributeValue::Double{v}}; }

AttributeList cell_list(std::vector<AttributeEntry> entries) {
    return AttributeList(std::move(entries), AttributeListKind::Cell);
}

TextRange text(std::string t, std::uint64_t start) {
    TextRange r;
    r.text = std::move(t);
    r.start = start;
    return r;
}

// The written XML without line breaks and indentation, from the first
// element on.
std::string flat(XmlWriter& writer) {
    std::string xml = writer.finish_xml();
    // Drops the XML declaration. Without a "<Root" in the output, find gives npos and substr
    // throws std::out_of_range, so callers have to open an element of that name.
    xml = xml.substr(xml.find("<Root"));
    std::string out;
    for (std::size_t i = 0; i < xml.size(); ++i) {
        // A line break goes together with the tabs right after it. A tab that doesn't follow a
        // line break is kept, so it would still show up in a comparison.
        if (xml[i] == '\n') {
            while (i + 1 < xml.size() && xml[i + 1] == '\t') ++i;
            continue;
        }
        out.push_back(xml[i]);
    }
    return out;
}

std::string written(const Document& document, const Table& table, const Story& story = {},
                    WarningList* warnings = nullptr) {
    const WriterContext context(document, "doc.indd");
    PackageMeter meter;
    WarningList ignored;
    // Both lists and the meter are declared before the writer and so outlive it. A caller that
    // passes no list has its warnings collected in a local one and dropped.
    XmlWriter writer(meter, warnings ? *warnings : ignored);
    writer.start_element("Root");
    // "u10" is the owner's Self, and the table appends "i" and its uid in hex: uid 0x2A gives
    // "u10i2a". Rows, columns and cells extend that string in turn.
    write_table(context, writer, story, table, "u10");
    writer.end_element();
    return flat(writer);
}

// Two rows of two columns; the first row is one cell merged over both.
Table merged_table() {
    Table table;
    table.uid = 0x2A;
    table.rows.resize(2);
    // Row 1 keeps its default height, and the golden text then expects no SingleRowHeight on it.
    table.rows[0].single_row_height = 20;
    table.column_widths = {30, 40.5};
    // 0: the merged cell's own record; 1: the slot it covers; 2: a record
    // naming a cell style the document lacks.
    table.cell_records.push_back({cell_list({{0xB645, double_value(1.5)},
                                             {0xB647, double_value(1)},
                                             {0xB63E, double_value(50)}}),
                                  3, 0});
    table.cell_records.push_back({cell_list({{0xB647, double_value(1)},
                                             {0xB646, double_value(2)},
                                             {0xB64B, unsigned_value(kSwatchNone)},
                                             {0xB6FA, unsigned_value(5)},
                                             {0xB6FB, unsigned_value(6)}}),
                                  0, 0});
    table.cell_records.push_back({cell_list({}), 4, 0x99});
    // Indexed by row, then column; each entry is an index into cell_records. Slot (0,1) has record
    // 1 although no cell starts there, and the empty entry at (1,0) is a slot without a record.
    table.cell_record_grid = {{0, 1}, {std::nullopt, 2}};
    TableCell a;
    // The span of 2 covers slots (0,0) and (0,1), so the records of both can supply edge values,
    // while the cell's own record is number 0.
    a.column_span = 2;
    a.record = 0;
    a.cell_key = 1;
    a.text_ranges = {text("x", 5)};
    TableCell b;
    b.row = 1;
    b.cell_key = 0x10;
    TableCell c;
    c.row = 1;
    c.column = 1;
    c.record = 2;
    c.cell_key = 0x11;
    c.kind = CellKind::Graphic;
    table.cells = {a, b, c};
    return table;
}

// Cell names are column first, so the cell at row 1, column 0 is "0:1". The merged cell takes its
// left edge from slot 0 and its right edge from slot 1. Slot 1's record has right weight 2 with
// the None swatch, yet weight 0 and priority 1 are expected. Both slots hold top weight 1, so that
// is written once. The cell without a record gets the [None] style with priority 0, whereas the
// one whose style 0x99 is unknown gets neither style attribute.
TEST(TableWriter, MergedCellGolden) {
    Document document;
    document.version_major = 16;
    document.self_ids[kSwatchNone] = "Swatch/None";
    const std::string expected =
        "<Root>"
        "<Table Self=\"u10i2a\" HeaderRowCount=\"0\" FooterRowCount=\"0\" BodyRowCount=\"2\" "
        "ColumnCount=\"2\" TableDirection=\"LeftToRightDirection\">"
        "<Row Self=\"u10i2aRow0\" Name=\"0\" SingleRowHeight=\"20\" />"
        "<Row Self=\"u10i2aRow1\" Name=\"1\" />"
        "<Column Self=\"u10i2aColumn0\" Name=\"0\" SingleColumnWidth=\"30\" />"
        "<Column Self=\"u10i2aColumn1\" Name=\"1\" SingleColumnWidth=\"40.5\" />"
        "<Cell Self=\"u10i2ai1\" Name=\"0:0\" RowSpan=\"1\" ColumnSpan=\"2\" "
        "CellType=\"TextTypeCell\" LeftEdgeStrokeWeight=\"1.5\" TopEdgeStrokeWeight=\"1\" "
        "RightEdgeStrokeWeight=\"0\" RightEdgeStrokeColor=\"Swatch/None\" "
        "RightEdgeStrokePriority=\"1\" FillTint=\"50\" "
        "AppliedCellStyle=\"CellStyle/$ID/[None]\" AppliedCellStylePriority=\"3\">"
        "<ParagraphStyleRange AppliedParagraphStyle=\"ParagraphStyle/$ID/NormalParagraphStyle\">"
        "<CharacterStyleRange AppliedCharacterStyle=\"CharacterStyle/$ID/[No character style]\">"
        "<Content>x</Content></CharacterStyleRange></ParagraphStyleRange></Cell>"
        "<Cell Self=\"u10i2ai10\" Name=\"0:1\" RowSpan=\"1\" ColumnSpan=\"1\" "
        "CellType=\"TextTypeCell\" AppliedCellStyle=\"CellStyle/$ID/[None]\" "
        "AppliedCellStylePriority=\"0\" />"
        "<Cell Self=\"u10i2ai11\" Name=\"1:1\" RowSpan=\"1\" ColumnSpan=\"1\" "
        "CellType=\"GraphicTypeCell\" />"
        "</Table></Root>";
    EXPECT_EQ(written(document, merged_table()), expected);
}

TEST(TableWriter, CountsNamesAndVersions) {
    struct Case {
        const char* name;
        std::uint32_t version;
        std::uint32_t rows;
        std::uint32_t header;
        std::uint32_t footer;
        std::vector<std::string> present;
        std::vector<std::string> absent;
        // A count outside its range is left out, with a warning.
        std::vector<std::string> warnings = {};
    };
    // The body count is what header and footer leave over, floored at 0: 2 rows less 2 + 1 gives
    // 0, which is out of range. With 0xFFFFFFFF + 1, a wrapping sum would be 0 and the body count
    // a plausible 2, so the expected "0" proves that it saturates. Row Self ids count in hex and
    // names in decimal, hence "Rowa" beside "10" for the eleventh row.
    const Case cases[] = {
        {"header and footer past the row count", 16, 2, 2, 1, {"HeaderRowCount=\"2\""},
         {"BodyRowCount"},
         {"Table BodyRowCount \"0\" is outside 1 to 10000; left out"}},
        {"a sum past 32 bits saturates", 16, 2, 0xFFFFFFFF, 1, {"FooterRowCount=\"1\""},
         {"BodyRowCount", "HeaderRowCount"},
         {"Table BodyRowCount \"0\" is outside 1 to 10000; left out",
          "Table HeaderRowCount \"4294967295\" is outside 0 to 25; left out"}},
        {"the eleventh row", 16, 11, 0, 0,
         {"Self=\"u10i1Rowa\" Name=\"10\"", "BodyRowCount=\"11\""}, {}},
        {"before major 11 no cell type and no insets", 10, 1, 0, 0,
         {"ColumnSpan=\"1\" AppliedCellStyle="},
         {"CellType", "TextTopInset"}},
        {"from major 11 the table's insets", 11, 1, 0, 0,
         {"TextTopInset=\"4\"", "CellType=\"TextTypeCell\""}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document;
        document.version_major = c.version;
        Table table;
        table.uid = 1;
        table.rows.resize(c.rows);
        table.column_widths = {10};
        table.header_row_count = c.header;
        table.footer_row_count = c.footer;
        // This table attribute is the source of TextTopInset. It is set for each case, so its
        // absence with major 10 comes from the version and not from missing data.
        table.attributes = AttributeList({{0xB62C, double_value(4)}}, AttributeListKind::Table);
        // One slot and one default cell serve all the cases; further rows have no cells and matter
        // just for the counts and the Row elements.
        table.cell_record_grid = {{std::nullopt}};
        table.cells.emplace_back();
        WarningList warnings;
        const std::string xml = written(document, table, {}, &warnings);
        for (const std::string& text : c.present) EXPECT_NE(xml.find(text), std::string::npos) << xml;
        for (const std::string& text : c.absent) EXPECT_EQ(xml.find(text), std::string::npos) << xml;
        // Compares the whole list in order, so the cases that name no warnings also prove that
        // none was given.
        EXPECT_EQ(warnings, c.warnings);
    }
}

TEST(TableWriter, EdgeValues) {
    struct Case {
        const char* name;
        std::vector<std::vector<AttributeEntry>> grid;  // records of a one-row, two-slot grid
        std::uint32_t column_span;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // An edge of a merged cell draws on the slots along that edge. Top touches both slots here, so
    // weights 1 and 2 cancel out while 2 and 2 give "2". Left touches slot 0 alone, so a priority
    // of 4 in slot 1 has no effect, but the same value in slot 0 is written.
    const Case cases[] = {
        {"a cell of one slot takes its own position's values",
         {{{0xB646, double_value(2)}}, {{0xB645, double_value(3)}}}, 1,
         {"RightEdgeStrokeWeight=\"2\""}, {"LeftEdgeStrokeWeight"}},
        {"a merged cell with different top weights gets none",
         {{{0xB647, double_value(1)}}, {{0xB647, double_value(2)}}}, 2, {},
         {"TopEdgeStrokeWeight"}},
        {"a merged cell with equal top weights gets the weight",
         {{{0xB647, double_value(2)}}, {{0xB647, double_value(2)}}}, 2,
         {"TopEdgeStrokeWeight=\"2\""}, {}},
        {"Left never takes the priority fallback", {{}, {{0xB6F9, unsigned_value(4)}}}, 2, {},
         {"LeftEdgeStrokePriority", "RightEdgeStrokePriority"}},
        {"the own record's priority", {{{0xB6F9, unsigned_value(4)}}, {}}, 2,
         {"LeftEdgeStrokePriority=\"4\""}, {}},
        {"an overprint other than 0 is left out", {{{0xB6BA, unsigned_value(1)}}, {}}, 1, {},
         {"LeftEdgeStrokeOverprint"}},
        {"overprint 0 is false", {{{0xB6BA, unsigned_value(0)}}, {}}, 1,
         {"LeftEdgeStrokeOverprint=\"false\""}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document;
        document.version_major = 16;
        Table table;
        table.uid = 1;
        table.rows.resize(1);
        table.column_widths = {10, 10};
        table.cell_record_grid = {{0, 1}};
        // Records are added in slot order, which makes the grid's indexes 0 and 1 valid. A case
        // therefore has to give two record lists, even if one is empty.
        for (const auto& entries : c.grid) table.cell_records.push_back({cell_list(entries), 0, 0});
        TableCell cell;
        cell.record = 0;
        cell.column_span = c.column_span;
        table.cells.push_back(cell);
        const std::string xml = written(document, table);
        for (const std::string& text : c.present) EXPECT_NE(xml.find(text), std::string::npos) << xml;
        for (const std::string& text : c.absent) EXPECT_EQ(xml.find(text), std::string::npos) << xml;
    }
}

// Story 10 with a one-cell table 2 at `position`; the cell holds `cell_text`.
Story story_with_table(std::uint64_t position, TextRange cell_text) {
    Story story;
    story.uid = 10;
    Table table;
    table.uid = 2;
    table.rows.resize(1);
    table.column_widths = {10};
    table.cell_record_grid = {{std::nullopt}};
    TableCell cell;
    cell.cell_key = 7;
    cell.text_ranges = {std::move(cell_text)};
    table.cells.push_back(cell);
    // The map key is the position of the anchor character in the story's text. The table shows up
    // where a 0x16 character with that position is written.
    story.tables[position] = table;
    return story;
}

std::string story_content(const WriterContext& context, const Story& story,
                          const std::vector<TextRange>& ranges) {
    XmlWriter writer;
    writer.start_element("Root");
    write_story_content(context, writer, ranges, story, "u10", true);
    writer.end_element();
    return flat(writer);
}

TEST(TableWriter, AnchoredInStoryText) {
    Document document;
    document.version_major = 16;
    const WriterContext context(document, "doc.indd");
    const Story story = story_with_table(1, text("in", 3));
    // The literal is split because a hex escape takes in as many hex digits as follow: "\x16b"
    // would be one escape, not the anchor and a "b". The range starts at 0, so the anchor is at
    // position 1, the key of the table.
    const std::string xml = story_content(context, story, {text("a\x16" "b", 0)});
    const std::size_t a = xml.find("<Content>a</Content><Table Self=\"u10i2\"");
    EXPECT_NE(a, std::string::npos) << xml;
    EXPECT_NE(xml.find("<Cell Self=\"u10i2i7\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Content>in</Content>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("</Table><Content>b</Content>"), std::string::npos) << xml;
    // The table takes the anchor character's place between the two Content elements, so no marker
    // for the character itself may be left.
    EXPECT_EQ(xml.find("ACE 16"), std::string::npos) << xml;
    EXPECT_TRUE(context.warnings.empty());
}

TEST(TableWriter, ATableInItsOwnCellIsLeftOut) {
    Document document;
    document.version_major = 16;
    const WriterContext context(document, "doc.indd");
    // The cell's text holds the table's own anchor.
    const Story story = story_with_table(0, text("\x16", 0));
    const std::string xml = story_content(context, story, {text("\x16", 0)});
    // First and last match being the same rules out a second table. Position 0 in the cell leads
    // back to the table being written, so without the check for this the writer would descend into
    // it again and again.
    EXPECT_EQ(xml.find("<Table"), xml.rfind("<Table")) << xml;
    EXPECT_EQ(context.warnings,
              (std::vector<std::string>{"story 10: table 2 is anchored in its own cell; left out"}));
}

// The content writer leaves a cell's last paragraph mark out; the deleted
// text anchored there follows the cell's content, paired with the deletion
// entries as inside the text and nested one level deeper.
TEST(TableWriter, DeletedTextAtTheLastParagraphMark) {
    // The start gives deleted text positions of its own, so that tables and further deleted text
    // can be anchored inside it.
    const auto deleted = [](std::string t, std::uint64_t start) {
        return DeletedText{{text(std::move(t), start)}, 0};
    };
    struct Case {
        const char* name;
        TextRange cell_text;
        std::map<std::uint64_t, std::vector<DeletedText>> deleted_text;
        std::string shape;  // of the cell
    };
    // In "ab\r" starting at 5, a is at 5, b at 6 and the mark at 7. Deleted text at 6 therefore
    // falls before b, inside the character range, and at 7 it follows the closed paragraph. A bare
    // "ab" ends before 7, so an entry there is never reached. In the last case "y\r" starts at 101
    // and its mark is at 102, but "z" stays out, because the rule for a last mark covers the
    // cell's own text and not deleted text.
    const Case cases[] = {
        {"inside the text and at the last mark", text("ab\r", 5),
         {{6, {deleted("x", 100)}}, {7, {deleted("y", 101)}}},
         "Cell(P(C(a del(P(C(x))) b)) del(P(C(y))))"},
        {"two at the last mark, in order", text("ab\r", 5),
         {{7, {deleted("x", 100), deleted("y", 101)}}},
         "Cell(P(C(ab)) del(P(C(x))) del(P(C(y))))"},
        {"a cell of nothing but its mark", text("\r", 5), {{5, {deleted("y", 100)}}},
         "Cell(P(C()) del(P(C(y))))"},
        {"a cell without a last mark", text("ab", 5), {{7, {deleted("y", 100)}}},
         "Cell(P(C(ab)))"},
        {"not at the last mark of the deleted text", text("ab\r", 5),
         {{7, {deleted("y\r", 101)}}, {102, {deleted("z", 200)}}},
         "Cell(P(C(ab)) del(P(C(y))))"},
    };
    Document document;
    document.version_major = 10;
    document.users = {{0, "Ann"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh context for each case keeps the nesting depth and warnings of one from reaching
        // the next.
        const WriterContext context(document, "doc.indd");
        Story story = story_with_table(0, c.cell_text);
        story.deleted_text = c.deleted_text;
        const std::string xml = story_content(context, story, {text("\x16", 0)});
        // The cell on its own: its paragraphs sit inside the story's.
        const std::size_t cell = xml.find("<Cell ");
        ASSERT_NE(cell, std::string::npos) << xml;
        // The 7 is the length of "</Cell>", so the slice includes the closing tag. It is a view
        // into xml and is valid just as long as that string lives.
        const std::string_view cell_xml =
            std::string_view(xml).substr(cell, xml.rfind("</Cell>") + 7 - cell);
        const fixture::stories::Outline outline = fixture::stories::outline(cell_xml);
        EXPECT_EQ(outline.fault, "") << xml;
        EXPECT_EQ(outline.shape, c.shape) << xml;
        // The depth counter in the shared context has to return to 0 once the nested texts are
        // written, or later stories would start with a false depth.
        EXPECT_EQ(context.text_nesting.depth, 0u);
    }

    // The first deleted text takes the change range's deletion entry, the
    // second finds none left; a table inside takes the cell as its owner.
    const WriterContext context(document, "doc.indd");
    Story story = story_with_table(0, text("ab\r", 5));
    story.deleted_text[7] = {deleted("\x16", 100), deleted("y", 101)};
    // One change range at position 7, the cell's last mark, with a single deletion entry. The
    // large number is the start of the Unix epoch in the 100 ns ticks of a Windows FILETIME, and
    // comes out as the Date expected below.
    story.tracked_changes = {{{{"Ann", 116444736000000000, 1}}, 7, 0}};
    // A copy, so the new uid and text leave the outer table as it is. The cell key stays 7 in
    // both.
    Table inner = story.tables.at(0);
    inner.uid = 3;
    inner.cells[0].text_ranges = {text("in", 300)};
    // Position 100 is where the first deleted text has its 0x16 character, which anchors the inner
    // table there.
    story.tables[100] = inner;
    const std::string xml = story_content(context, story, {text("\x16", 0)});
    EXPECT_NE(xml.find("</ParagraphStyleRange><Change Date=\"1970-01-01T00:00:00\" "
                       "ChangeType=\"DeletedText\" UserName=\"Ann\" "
                       "AppliedDocumentUser=\"dDocumentUser0\"><ParagraphStyleRange"),
              std::string::npos)
        << xml;
    // The Self shows the chain of owners: story u10, table 2, its cell 7, then table 3.
    EXPECT_NE(xml.find("<Table Self=\"u10i2i7i3\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("</Change><Change ChangeType=\"DeletedText\"><ParagraphStyleRange"),
              std::string::npos)
        << xml;
}

}  // namespace
}  // namespace quib
