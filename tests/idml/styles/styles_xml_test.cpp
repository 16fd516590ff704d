/*
 * Builds small style documents as object specs, reads them, writes the styles XML and checks what
 * comes out. Data runs from StyleObjects through read_style_document into a WriterContext, then
 * through write_styles_xml and parse_values_xml into an Element tree. The tree is flattened to
 * indented lines, so one comparison fixes both nesting and order, and single elements are looked
 * up by Self for their attributes. The writer reports through the context, so its warnings are
 * compared only after the XML is written.
 */
#include "idml/styles/styles_part.hpp"

#include <gtest/gtest.h>

#include <set>

#include "idml/context.hpp"
#include "idml/values/values.hpp"
#include "style_fixtures.hpp"
#include "xml_attributes.hpp"

namespace quib {
namespace {

using namespace fixture::styles;
using fixture::attr;
using fixture::ByteWriter;

// The elements that carry a Self, one line each: depth, name and Self.
void outline(const Element& e, std::size_t depth, std::vector<std::string>& lines) {
    // An element without a Self adds no line but still deepens the indent of what is below it. The
    // package root has none, so the top groups stand one space in.
    if (const std::string* self = e.attribute("Self")) {
        lines.push_back(std::string(depth, ' ') + e.name + " " + *self);
    }
    for (const Element& child : e.children) outline(child, depth + 1, lines);
}

// Searches depth first and returns the first match in document order, or null when no element has
// that Self. The pointer leads into the tree passed in, so that tree must outlive it.
const Element* find_self(const Element& e, std::string_view self) {
    if (const std::string* s = e.attribute("Self"); s && *s == self) return &e;
    for (const Element& child : e.children) {
        if (const Element* found = find_self(child, self)) return found;
    }
    return nullptr;
}

TextStyleRecordSpec text(std::string name, bool paragraph, bool builtin = false,
                         std::uint32_t based_on = 0, std::uint32_t next = 0) {
    TextStyleRecordSpec spec;
    spec.name = std::move(name);
    spec.paragraph = paragraph;
    spec.builtin = builtin;
    spec.based_on = based_on;
    spec.next_style = next;
    return spec;
}

// Nested named groups, a style listed twice, a character style in a
// paragraph group, two ungrouped styles of one name, the document's own
// "[No table style]", a cell style with edge strokes and a TOC style with
// entries.
std::vector<fixture::ObjectSpec> small_document() {
    // The builder, the ByteWriter for the edge value and the reader called by the test must all
    // use the same byte order.
    const ByteOrder order = ByteOrder::Little;
    StyleObjects o(order);
    // In no group, so it is expected near the end of the paragraph root, after the grouped styles.
    o.text_style(9, text("[No paragraph style]", true, true));
    o.text_style(10, text("Body", true, false, 9));
    o.text_style(11, text("Head", true, false, 10, 12));
    o.text_style(12, text("Sub", true, false, 10));
    o.text_style(13, text("Loose", true));
    // Styles 13 and 14 would both have the Self ParagraphStyle/Loose, and the expected outline
    // holds it once.
    o.text_style(14, text("Loose", true));
    o.text_style(20, text("[No character style]", false, true));
    o.text_style(21, text("Emph", false));
    o.root_group(100, kCharacterStyleRoot, {20});
    // Style 10 is met here first, so its second listing, in group 110, is the one dropped. Style
    // 21 is a character style: it is refused here and lands under the character root instead,
    // after the grouped style 20.
    o.root_group(101, kParagraphStyleRoot, {10, 110, 21});
    o.named_group(110, "Book", {111, 11, 10});
    // This colon belongs to the name and must be told from the colon that joins group names. It is
    // expected with a backslash before it: Ti\:tles in a Name, Ti\%3atles in a Self.
    o.named_group(111, "Ti:tles", {12});
    o.root_group(102, kCellStyleRoot, {112});
    o.named_group(112, "Cells", {30});
    o.cell_style(30, 0, "Edges", false,
                 {fixture::attribute(0xB645, 0x10, ByteWriter(order).f64(2).take())});
    o.root_group(103, kTableStyleRoot, {40, 41});
    o.table_style(40, 0, "[No table style]", true);
    o.table_style(41, 40, "Grid");
    // An empty root group still gets its element, which then holds only the default object style.
    o.root_group(104, kObjectStyleRoot, {});
    TocStyleSpec toc;
    toc.options = {0, 0, 0, 0};
    // The bytes EE 80 8B are U+E00B in UTF-8; the entry's Name is expected with a plain colon in
    // that place. 11 and 21 are the uids of Head and Emph, and 99 is the uid of no style here.
    toc.entries = std::vector<TocEntrySpec>{{"Book\xEE\x80\x8BHead", false, 11, 1, 0, 21},
                                                     {"Sub", false, 0, 2, 2, 0, "\t", 99}};
    o.toc_style(50, toc);
    return o.take();
}

TEST(StylesXmlTest, SmallDocumentOutlineAndWarnings) {
    std::vector<std::string> read_warnings;
    auto document =
        read_style_document(ByteOrder::Little, small_document(), &read_warnings);
    ASSERT_TRUE(document) << display_error(document.error());
    EXPECT_TRUE(read_warnings.empty());
    const WriterContext context(*document, "small");
    const std::string xml = write_styles_xml(context);
    EXPECT_TRUE(xml.starts_with(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<idPkg:Styles "));
    EXPECT_TRUE(xml.ends_with("</idPkg:Styles>"));
    const Element root = parse_values_xml(xml);
    std::vector<std::string> lines;
    outline(root, 0, lines);
    // Root groups are named by their uid in hexadecimal: 100 is 0x64 and gives u64, and so on up
    // to 104 as u68. The TOC style's uid 50 is 0x32, which starts the Selfs of its entries.
    const std::vector<std::string> expected = {
        " RootCharacterStyleGroup u64",
        "  CharacterStyle CharacterStyle/$ID/[No character style]",
        "  CharacterStyle CharacterStyle/Emph",
        " RootParagraphStyleGroup u65",
        // The document lacks it: the default values' own, first.
        "  ParagraphStyle ParagraphStyle/$ID/NormalParagraphStyle",
        "  ParagraphStyle ParagraphStyle/Body",
        "  ParagraphStyleGroup ParagraphStyleGroup/$ID/Book",
        "   ParagraphStyleGroup ParagraphStyleGroup/$ID/Book%3aTi\\%3atles",
        "    ParagraphStyle ParagraphStyle/Book%3aTi\\%3atles%3aSub",
        "   ParagraphStyle ParagraphStyle/Book%3aHead",
        "  ParagraphStyle ParagraphStyle/$ID/[No paragraph style]",
        "  ParagraphStyle ParagraphStyle/Loose",
        " TOCStyle TOCStyle/TOC",
        "  TOCStyleEntry u32TOCStyleEntry0",
        "  TOCStyleEntry u32TOCStyleEntry1",
        " RootCellStyleGroup u66",
        "  CellStyle CellStyle/$ID/[None]",
        "  CellStyleGroup CellStyleGroup/$ID/Cells",
        "   CellStyle CellStyle/Cells%3aEdges",
        " RootTableStyleGroup u67",
        "  TableStyle TableStyle/$ID/[No table style]",
        "  TableStyle TableStyle/Grid",
        " RootObjectStyleGroup u68",
        "  ObjectStyle ObjectStyle/$ID/[None]",
        " TrapPreset TrapPreset/$ID/k[No Trap Preset]",
        " TrapPreset TrapPreset/$ID/kDefaultTrapStyleName",
    };
    EXPECT_EQ(lines, expected);
    // Styles 9, 20 and 40 supply their families' built-in styles, so no warning names those. The
    // cell style $ID/[None] is also absent from the document, but no warning is expected for it.
    EXPECT_EQ(
        context.warnings,
        (std::vector<std::string>{
            "paragraph style $ID/NormalParagraphStyle is not in the document; written from the defaults",
            "style 10 is listed twice; left out of group 110",
            "style 21 is not of its group's family; left out of group 101",
            "object style $ID/[None] is not in the document; written from the defaults"}));

    EXPECT_EQ(attr(find_self(root, "ParagraphStyleGroup/$ID/Book%3aTi\\%3atles"), "Name"),
              "$ID/Book:Ti\\:tles");
    const Element* head = find_self(root, "ParagraphStyle/Book%3aHead");
    EXPECT_EQ(attr(head, "Name"), "Book:Head");
    // The next style, 12, sits one group deeper than Head, so the reference has to carry the whole
    // group path.
    EXPECT_EQ(attr(head, "NextStyle"), "ParagraphStyle/Book%3aTi\\%3atles%3aSub");
    const Element* edges = find_self(root, "CellStyle/Cells%3aEdges");
    EXPECT_EQ(attr(edges, "LeftEdgeStrokeWeight"), "2");
    // The cell style stores no paragraph style, so the built-in one is expected.
    EXPECT_EQ(attr(edges, "AppliedParagraphStyle"), "ParagraphStyle/$ID/[No paragraph style]");
    const Element* entry = find_self(root, "u32TOCStyleEntry0");
    EXPECT_EQ(attr(entry, "Name"), "Book:Head");
    EXPECT_EQ(attr(entry, "PageNumberPosition"), "AfterEntry");
    EXPECT_EQ(attr(entry, "Separator"), "$ID/^t");
    // A missing entry becomes null here, so the assertions below end the test before any child is
    // indexed.
    const Element* properties = entry ? entry->child("Properties") : nullptr;
    ASSERT_TRUE(properties);
    ASSERT_EQ(properties->children.size(), 3u);
    EXPECT_EQ(properties->children[0].text, "ParagraphStyle/Book%3aHead");
    EXPECT_EQ(properties->children[1].text, "CharacterStyle/Emph");
    EXPECT_EQ(properties->children[2].text, "$ID/[Same Style]");
    // The second entry names a separator style the document lacks.
    const Element* second = find_self(root, "u32TOCStyleEntry1");
    ASSERT_TRUE(second && second->child("Properties"));
    EXPECT_EQ(second->child("Properties")->children.size(), 2u);
    EXPECT_EQ(attr(second, "PageNumberPosition"), "None");
    const Element* toc = find_self(root, "TOCStyle/TOC");
    EXPECT_EQ(attr(toc, "MakeAnchor"), "false");
    EXPECT_EQ(attr(toc, "RemoveForcedLineBreak"), "false");
    EXPECT_EQ(attr(toc, "SetStoryDirection"), "Horizontal");

    // References name their target by Self, so two elements sharing one would make them ambiguous.
    std::set<std::string> selves;
    for (const std::string& line : lines) {
        // Selfs may hold spaces: the Self starts after the element name.
        const std::size_t name = line.find_first_not_of(' ');
        // In "   CellStyle CellStyle/Cells%3aEdges" the element name starts at 3, the next space
        // is at 12 and the Self runs from 13. The insertion reports false for a repeat.
        EXPECT_TRUE(selves.insert(line.substr(line.find(' ', name) + 1)).second) << line;
    }
}

TEST(StylesXmlTest, WithoutGroupsEveryStyleIsFlatAndRootsNameThemselves) {
    StyleObjects o(ByteOrder::Big);
    // Style 12 is added before style 11, yet the outline expects A before B: the output does not
    // follow the order of adding.
    o.text_style(12, text("B", true));
    o.text_style(11, text("A", true));
    o.text_style(13, text("C", false));
    o.table_style(40, 0, "[No table style]", true);
    // The document is read as version 6.0. No list is passed for the reader's warnings, since this
    // test compares only the writer's.
    auto document = read_style_document(ByteOrder::Big, o.take(), nullptr, 6, 0);
    ASSERT_TRUE(document) << display_error(document.error());
    const WriterContext context(*document, "flat");
    std::vector<std::string> lines;
    // The lines hold copies of the names and Selfs, so the parsed tree may be a temporary.
    outline(parse_values_xml(write_styles_xml(context)), 0, lines);
    const std::vector<std::string> expected = {
        // Without their own root styles, ones of default values.
        " RootCharacterStyleGroup RootCharacterStyleGroup",
        "  CharacterStyle CharacterStyle/$ID/[No character style]",
        "  CharacterStyle CharacterStyle/C",
        " RootParagraphStyleGroup RootParagraphStyleGroup",
        "  ParagraphStyle ParagraphStyle/$ID/[No paragraph style]",
        "  ParagraphStyle ParagraphStyle/$ID/NormalParagraphStyle",
        "  ParagraphStyle ParagraphStyle/A",
        "  ParagraphStyle ParagraphStyle/B",
        " RootCellStyleGroup RootCellStyleGroup",
        "  CellStyle CellStyle/$ID/[None]",
        " RootTableStyleGroup RootTableStyleGroup",
        "  TableStyle TableStyle/$ID/[No table style]",
        " RootObjectStyleGroup RootObjectStyleGroup",
        "  ObjectStyle ObjectStyle/$ID/[None]",
    };
    EXPECT_EQ(lines, expected);  // major 6: no trap presets
    const std::string from_defaults = " is not in the document; written from the defaults";
    // The warnings come in the order the families are written. Table style 40 is found although no
    // group lists it, so its family adds none.
    EXPECT_EQ(context.warnings,
              (std::vector<std::string>{"character style $ID/[No character style]" + from_defaults,
                                        "paragraph style $ID/[No paragraph style]" + from_defaults,
                                        "paragraph style $ID/NormalParagraphStyle" + from_defaults,
                                        "object style $ID/[None]" + from_defaults}));
}

}  // namespace
}  // namespace quib
