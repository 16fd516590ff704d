// The bundled sample, examples/sample.indd, as a newcomer meets it through
// `make demo`: the built binary converts it, and the package shows a master
// spread, a page with its frames and picture, the story's text and table,
// the swatch and the styles.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "colour_fixtures.hpp"  // parse_part
#include "indd_builder.hpp"
#include "package_references.hpp"
#include "run_quib.hpp"
#include "sample_document.hpp"
#include "schema_tool.hpp"

namespace quib {
namespace {

const std::string kSource = QUIB_SOURCE_DIR;
// Built from kSource, which therefore has to be defined first: constants of one source file are
// initialised in the order they are written.
const std::string kSample = kSource + "/examples/sample.indd";

// Holds the outcome of the conversion, the path of the package, its entry names in archive order
// and the text of each entry by name.
struct Converted {
    fixture::RunResult run;
    std::string package;
    std::vector<std::string> entries;
    std::map<std::string, std::string> parts;
};

// Splits at newlines; a final newline adds no empty line, but empty lines in between are kept. For
// example, "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        // Without a further newline the search result is cut to the text's length, so the last
        // line is taken whole and the next step ends the loop.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// One conversion for all the tests of this file.
const Converted& converted() {
    // The first caller runs the conversion and later callers get the same constant result, so the
    // tests work in any order or alone. Nothing is asserted here; a failed conversion shows in the
    // status check and in missing parts.
    static const Converted result = [] {
        Converted c;
        c.package = fixture::temp_path("sample") + ".idml";
        c.run = fixture::run_quib({"convert", kSample, c.package});
        // The listing gives one name per line in the order stored, which lets a test compare the
        // order of the entries as well as their names.
        c.entries = lines_of(fixture::run_program({"unzip", "-Z1", c.package}).out);
        for (const std::string& entry : c.entries) {
            c.parts[entry] = fixture::run_program({"unzip", "-p", c.package, entry}).out;
        }
        return c;
    }();
    return result;
}

// A part that the package lacks gives an empty element, so the caller's search comes back null and
// its assertion reports the failure. Each call parses anew, and the caller owns the tree.
Element part(const std::string& name) {
    const auto it = converted().parts.find(name);
    return it == converted().parts.end() ? Element{} : fixture::colour::parse_part(it->second);
}

// The first element of the tree with that name and Self.
const Element* find_self(const Element& root, std::string_view name, std::string_view self) {
    // Walks the tree with its own stack instead of recursion. The pointer returned leads into the
    // caller's tree, so that tree must outlive it.
    std::vector<const Element*> pending{&root};
    while (!pending.empty()) {
        const Element* element = pending.back();
        pending.pop_back();
        const std::string* value = element->attribute("Self");
        if (element->name == name && value && *value == self) return element;
        // Children are pushed last to first so that they are popped in document order; otherwise
        // "the first" would be the last among siblings.
        for (auto child = element->children.rbegin(); child != element->children.rend(); ++child) {
            pending.push_back(&*child);
        }
    }
    return nullptr;
}

// The Content texts below an element, joined.
std::string text_below(const Element& element) {
    // Descends through every level, so for an element that holds a table the cells' text is
    // included. An empty Content counts as empty text.
    std::string text = element.name == "Content" ? element.text.value_or("") : "";
    for (const Element& child : element.children) text += text_below(child);
    return text;
}

TEST(BundledSampleTest, IsWhatTheSampleBuilderWrites) {
    std::ifstream in(kSample, std::ios::binary);
    ASSERT_TRUE(in) << kSample;
    const fixture::ByteVec stored{std::istreambuf_iterator<char>(in), {}};
    const fixture::ByteVec built = fixture::build_indd(fixture::sample_document()).bytes;
    // The sizes are compared apart, since they print as two short numbers; the comparison of the
    // bytes themselves is wrapped in a plain truth test so that a mismatch does not print both
    // files.
    EXPECT_EQ(stored.size(), built.size());
    EXPECT_TRUE(stored == built) << "examples/sample.indd is out of date: run `make sample`";
}

// `make demo` converts the sample as this does: it must print nothing.
TEST(BundledSampleTest, ConvertsWithoutWarningsIntoEveryPart) {
    const Converted& c = converted();
    EXPECT_EQ(c.run.status, 0);
    EXPECT_EQ(c.run.err, "");
    // The order is part of the check, with mimetype first as a package of this kind needs it. An
    // added, lost or renamed part fails here.
    const std::vector<std::string> expected = {
        "mimetype",
        "META-INF/container.xml",
        "MasterSpreads/MasterSpread_u10.xml",
        "Resources/Fonts.xml",
        "Resources/Graphic.xml",
        "Resources/Preferences.xml",
        "Resources/Styles.xml",
        "Spreads/Spread_u20.xml",
        "Stories/Story_u100.xml",
        "XML/BackingStory.xml",
        "XML/Tags.xml",
        "designmap.xml",
    };
    EXPECT_EQ(c.entries, expected);
}

TEST(BundledSampleTest, PartsHoldTheLayoutSwatchAndStyles) {
    struct Case {
        std::string part;
        std::string element;
        std::string self;
        std::string attribute;
        std::string value;
    };
    const std::string master = "MasterSpreads/MasterSpread_u10.xml";
    const std::string spread = "Spreads/Spread_u20.xml";
    const std::string graphic = "Resources/Graphic.xml";
    const std::string styles = "Resources/Styles.xml";
    const std::string story = "Stories/Story_u100.xml";
    // Each row names a part, an element in it by name and Self, and one attribute with its exact
    // text. Together the rows follow links in both directions: frame u30 names u34 as its next and
    // u34 names u30 as its previous, with "n" where the thread begins. An empty Self means that
    // the element is looked for by its name alone.
    const Case cases[] = {
        {master, "MasterSpread", "u10", "Name", "A-Master"},
        {master, "Page", "u12", "GeometricBounds", "0 0 792 612"},
        {spread, "Page", "u22", "AppliedMaster", "u10"},
        {spread, "Page", "u22", "Name", "1"},
        // The page takes its margins from the master page.
        {spread, "MarginPreference", "", "Top", "36"},
        {spread, "TextFrame", "u30", "ParentStory", "u100"},
        {spread, "TextFrame", "u30", "PreviousTextFrame", "n"},
        {spread, "TextFrame", "u30", "NextTextFrame", "u34"},
        {spread, "TextFrame", "u34", "ParentStory", "u100"},
        {spread, "TextFrame", "u34", "PreviousTextFrame", "u30"},
        {spread, "TextFrame", "u34", "ItemLayer", "u5"},
        {spread, "TextFrame", "u34", "AppliedObjectStyle", "ObjectStyle/$ID/[Normal Text Frame]"},
        {spread, "Rectangle", "u40", "AppliedObjectStyle", "ObjectStyle/$ID/[Normal Graphics Frame]"},
        {spread, "Rectangle", "u40", "ContentType", "GraphicType"},
        {spread, "Rectangle", "u40", "StrokeColor", "Color/Quib Blue"},
        {spread, "Image", "u41", "ImageTypeName", "$ID/PNG"},
        {spread, "Image", "u41", "ItemTransform", "29.25 0 0 29.25 36 -40"},
        {spread, "Link", "u42", "StoredState", "Embedded"},
        {spread, "Link", "u42", "LinkResourceURI", "file:examples/checker.png"},
        {graphic, "Color", "Color/Quib Blue", "Space", "CMYK"},
        {graphic, "Color", "Color/Quib Blue", "ColorValue", "90 50 0 0"},
        {graphic, "Color", "Color/Black", "ColorOverride", "Specialblack"},
        {styles, "ParagraphStyle", "ParagraphStyle/Heading", "PointSize", "24"},
        {styles, "ParagraphStyle", "ParagraphStyle/Heading", "NextStyle", "ParagraphStyle/Body"},
        {styles, "ParagraphStyle", "ParagraphStyle/Body", "PointSize", "11"},
        {styles, "CharacterStyle", "CharacterStyle/Emphasis", "FillColor", "Color/Quib Blue"},
        {styles, "TOCStyle", "TOCStyle/$ID/DefaultTOCStyleName", "TitleStyle",
         "ParagraphStyle/$ID/[No paragraph style]"},
        {styles, "ObjectStyle", "ObjectStyle/$ID/[Normal Grid]", "Name", "$ID/[Normal Grid]"},
        {story, "Table", "u100i121", "HeaderRowCount", "1"},
        {story, "Table", "u100i121", "BodyRowCount", "2"},
        {story, "Table", "u100i121", "ColumnCount", "2"},
        {story, "Table", "u100i121", "AppliedTableStyle", "TableStyle/$ID/[Basic Table]"},
        {story, "Column", "u100i121Column1", "SingleColumnWidth", "190"},
        {"designmap.xml", "Document", "d", "ActiveLayer", "u5"},
        {"designmap.xml", "Layer", "u5", "Name", "Layer 1"},
        {"designmap.xml", "Section", "u6", "PageStart", "u22"},
    };
    std::map<std::string, Element> parsed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part + " " + c.element + " " + c.self + " " + c.attribute);
        // Each part is parsed once and kept. A map does not move its entries when others are
        // added, so pointers into a parsed tree stay good.
        if (!parsed.contains(c.part)) parsed[c.part] = part(c.part);
        const Element* element = nullptr;
        if (c.self.empty()) {
            // For elements without a Self. Children are pushed in document order and so visited
            // last first; where several elements share the name, the one found need not be the
            // first in the document.
            std::vector<const Element*> pending{&parsed[c.part]};
            while (!pending.empty() && !element) {
                const Element* e = pending.back();
                pending.pop_back();
                if (e->name == c.element) element = e;
                for (const Element& child : e->children) pending.push_back(&child);
            }
        } else {
            element = find_self(parsed[c.part], c.element, c.self);
        }
        // A failed assertion ends the whole test, so the rows after it are not tried; the trace
        // above names the row at fault.
        ASSERT_NE(element, nullptr);
        const std::string* value = element->attribute(c.attribute);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(*value, c.value);
    }
    // The picture's bytes travel in the package: a PNG, Base64-encoded.
    const Element* image = find_self(parsed[spread], "Image", "u41");
    ASSERT_NE(image, nullptr);
    const Element* properties = image->child("Properties");
    ASSERT_NE(properties, nullptr);
    const Element* contents = properties->child("Contents");
    ASSERT_NE(contents, nullptr);
    EXPECT_TRUE(contents->text.value_or("").starts_with("iVBORw0KGgo")) << *contents->text;
}

TEST(BundledSampleTest, StoryHoldsItsParagraphsAndTheTableCells) {
    // The tree is held in a local because body and table, used down to the end of the test, point
    // into it.
    const Element story = part("Stories/Story_u100.xml");
    const Element* body = story.child("Story");
    ASSERT_NE(body, nullptr);
    // Paragraph style ranges of the story itself, with their text and
    // whether the table stands in them.
    std::vector<std::string> styles;
    std::vector<std::string> texts;
    const Element* table = nullptr;
    std::string emphasised;
    for (const Element& paragraph : body->children) {
        // Other children of the story are passed over, so the lists hold one entry for each
        // paragraph style range.
        if (paragraph.name != "ParagraphStyleRange") continue;
        styles.push_back(*paragraph.attribute("AppliedParagraphStyle"));
        std::string text;
        for (const Element& range : paragraph.children) {
            if (range.name != "CharacterStyleRange") continue;
            for (const Element& item : range.children) {
                // Takes only the Content directly inside the range. Text in table cells lies
                // deeper and stays out, which the checks at the end depend on.
                if (item.name == "Content") text += item.text.value_or("");
                if (item.name == "Table") table = &item;
            }
            if (*range.attribute("AppliedCharacterStyle") == "CharacterStyle/Emphasis") {
                // Emphasised pieces from all the paragraphs are joined, so the expected "blue"
                // also shows that no other text has that style.
                emphasised += text_below(range);
            }
        }
        texts.push_back(text);
    }
    const std::vector<std::string> expected_styles = {
        "ParagraphStyle/Heading", "ParagraphStyle/Body", "ParagraphStyle/Body",
        "ParagraphStyle/Body", "ParagraphStyle/Body"};
    EXPECT_EQ(styles, expected_styles);
    // Stops here when the count is wrong, because the lines below index the list directly.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], "Welcome to quib");
    EXPECT_TRUE(texts[2].ends_with("names a few parts of the package:")) << texts[2];
    EXPECT_EQ(texts[3], "") << "the table's paragraph holds the table alone";
    EXPECT_EQ(emphasised, "blue");

    ASSERT_NE(table, nullptr);
    std::vector<std::string> cells;
    for (const Element& cell : table->children) {
        // A cell's name is its column and then its row, counted from 0: "1:0" is the second column
        // of the header row. The cells are expected row by row.
        if (cell.name == "Cell") cells.push_back(*cell.attribute("Name") + " " + text_below(cell));
    }
    const std::vector<std::string> expected_cells = {
        "0:0 Part",     "1:0 What it holds", "0:1 Spreads/", "1:1 pages and page items",
        "0:2 Stories/", "1:2 text, tables and styles applied"};
    EXPECT_EQ(cells, expected_cells);
    // The cells' text and the table's control characters stay out of the
    // story's own text.
    for (const std::string& text : texts) {
        // "Stories/" is the text of a cell and serves as the mark of table text leaking into a
        // paragraph.
        EXPECT_EQ(text.find("Stories/"), std::string::npos) << text;
        EXPECT_EQ(text.find_first_of("\x16\x17"), std::string::npos) << text;
    }
}

TEST(BundledSampleTest, DemoPrintsTheStoryText) {
    // Runs the script on the package already converted, so this covers the script's reading of the
    // package and not a second conversion.
    const auto run = fixture::run_program(
        {"python3", kSource + "/tools/story_text.py", converted().package});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    // Guards the direct indexing of the first two lines and the use of the last.
    ASSERT_GE(lines.size(), 6u) << run.out;
    EXPECT_EQ(lines[0], "Stories/Story_u100.xml");
    EXPECT_EQ(lines[1], "    Welcome to quib");
    // Compares whole lines, so the four spaces of indent and the bars between the cells must match
    // exactly.
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("    | Part | What it holds |")) << run.out;
    EXPECT_TRUE(has("    | Stories/ | text, tables and styles applied |")) << run.out;
    // The paragraph after the table has to come last, which shows that the table is printed at its
    // place in the story.
    EXPECT_EQ(lines.back(),
              "    The picture is an image kept inside the document, placed in a rectangle with "
              "its link.");
}

// The project's own reference check, which the corpus and the hostile
// fixtures answer to: every reference names a Self of the package.
TEST(BundledSampleTest, EveryReferenceResolves) {
    std::ifstream in(converted().package, std::ios::binary);
    ASSERT_TRUE(in) << converted().package;
    // Reads the archive itself as bytes, since the check takes the package whole and not the parts
    // already unpacked.
    const std::vector<std::uint8_t> package{std::istreambuf_iterator<char>(in), {}};
    const fixture::PackageReferences references = fixture::check_package_references(package);
    EXPECT_TRUE(references.sound()) << fixture::describe(references);
}

TEST(BundledSampleTest, PackagePassesTheCheckingTools) {
    using fixture::SharedCheck;
    const std::string package = converted().package;
    // Each of the three checks runs only if its helper says it can, so a run without the tools
    // passes over them and this test then proves nothing about the package.
    if (fixture::can_check(SharedCheck::package_tool, "idml_package_check.py")) {
        const auto check = fixture::run_program(
            {"python3", fixture::shared_tool_path("idml_package_check.py"), "--strict-order", package});
        EXPECT_EQ(check.status, 0) << check.out << check.err;
    }
    if (fixture::can_check(SharedCheck::package_tool, "idml_refcheck.py")) {
        const auto references =
            fixture::run_program({"python3", fixture::shared_tool_path("idml_refcheck.py"), package});
        EXPECT_EQ(references.status, 0) << references.err;
        // The output is searched as well as the status, so a DANGLING or DUPSELF line fails the
        // test even when the tool exits with 0.
        for (const std::string& line : lines_of(references.out)) {
            EXPECT_FALSE(line.starts_with("DANGLING") || line.starts_with("DUPSELF")) << line;
        }
    }
    if (fixture::can_validate_package()) {
        const auto schema = fixture::validate_package(package);
        EXPECT_EQ(schema.status, 0) << schema.out << schema.err;
        // The leading space matters: without it "10 failed" would also match. The summary is
        // required besides the status, so a run that prints no count fails too.
        EXPECT_TRUE(schema.out.find(" 0 failed") != std::string::npos) << schema.out;
    }
}

}  // namespace
}  // namespace quib
