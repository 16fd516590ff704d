// The text side of the bundled sample: its one story, the table in it and the
// paragraph and character styles it applies.
#include <string>
#include <string_view>

#include "inline_fixtures.hpp"
#include "object_style_fixtures.hpp"
#include "sample_parts.hpp"
#include "style_fixtures.hpp"
#include "table_fixtures.hpp"

namespace quib::fixture::sample {

namespace {

// These two size the cell texts, the table and its grid alike. The header row is counted among the
// three.
constexpr std::uint32_t kRows = 3;
constexpr std::uint32_t kColumns = 2;

// One stretch of text and the character style it is set in.
struct Words {
    std::string_view text;
    std::uint32_t character_style = kNoCharacterStyle;
};

// The style covers the whole paragraph, while its words are split wherever the character style
// changes. The last words must end in "\r".
struct Paragraph {
    std::uint32_t style = 0;
    std::vector<Words> words;
};

// The story's own text. The table's anchor (U+0016) stands alone in its
// paragraph, followed by one U+0017 for each body row after the first, as
// the application stores them.
const std::vector<Paragraph>& own_text() {
    static const std::vector<Paragraph> paragraphs{
        {kHeading, {{"Welcome to quib\r"}}},
        {kBody,
         {{"This document was made by the fixture builder of quib's tests, so that a first "
           "conversion shows a real package. Its one story runs through two threaded text "
           "frames on a page that applies the master spread \"A-Master\".\r"}}},
        {kBody,
         {{"Text comes in two paragraph styles, and a character style sets one word in "},
          {"blue", kEmphasis},
          {", the colour of the swatch that also strokes the picture. The table below "
           "names a few parts of the package:\r"}}},
        {kBody, {{"\x16\x17\r"}}},
        {kBody,
         {{"The picture is an image kept inside the document, placed in a rectangle with its "
           "link.\r"}}},
    };
    return paragraphs;
}

// The cells' texts, row by row, each ending its own paragraph; the
// application keeps them after the story's own text.
constexpr std::string_view kCells[kRows][kColumns] = {
    {"Part\r", "What it holds\r"},
    {"Spreads/\r", "pages and page items\r"},
    {"Stories/\r", "text, tables and styles applied\r"},
};

// Counts bytes. The sample's texts are plain ASCII, so that equals the number of characters; a
// character beyond ASCII would count more than once.
std::uint32_t length_of(std::string_view text) { return static_cast<std::uint32_t>(text.size()); }

}  // namespace

// Builds one string from the story's own text and then the cells, and records runs, markers and
// owners by position as it grows. The objects come out in the order story, table, styles, linked
// to each other by the fixed UIDs of sample_parts.hpp.
std::vector<ObjectSpec> text_objects() {
    std::string text;
    std::vector<stories::RunSpec> paragraph_runs;
    std::vector<stories::RunSpec> character_runs;
    std::vector<stories::MarkerAt> markers;
    std::vector<stories::OwnerAt> owners;
    // Paragraph runs and character runs each cover the text without gaps, so both lists add up to
    // its length. "Welcome to quib\r" gives 16 in both; the paragraph with the word "blue" gives
    // one paragraph run and three character runs.
    for (const Paragraph& paragraph : own_text()) {
        std::uint32_t length = 0;
        for (const Words& words : paragraph.words) {
            // The marker's position is the length of the text so far, so it is taken before the
            // words are appended. Only the start of the words is tested: an anchor further in
            // would get no marker.
            if (words.text.starts_with('\x16')) {
                markers.push_back({length_of(text), tables::kTableAnchorClass, kTableAnchor});
            }
            character_runs.push_back(
                stories::attribute_run(o, length_of(words.text), words.character_style));
            text += words.text;
            length += length_of(words.text);
        }
        paragraph_runs.push_back(stories::attribute_run(o, length, paragraph.style));
    }
    // Keys run row by row from 1, so the cell in row r and column c, both from 0, gets r * 2 + c +
    // 1: "Stories/" in row 2, column 0 has key 5.
    std::uint32_t cell_key = 1;
    for (const auto& row : kCells) {
        for (std::string_view cell : row) {
            // An owner ties a stretch of the text to a table cell. Its start must be read before
            // the cell is appended: "Part\r" takes 5 bytes, so "What it holds\r" starts 5 after
            // it.
            owners.push_back({length_of(text), length_of(cell), kTable, cell_key++});
            paragraph_runs.push_back(stories::attribute_run(o, length_of(cell), kBody));
            character_runs.push_back(stories::attribute_run(o, length_of(cell), kNoCharacterStyle));
            text += cell;
        }
    }
    // The text must be complete here, cells included, since the markers and owners hold positions
    // in it.
    stories::StorySpec story = inline_story(o, kStory, text, markers, owners);
    // The strand and its two blocks take 0x109 to 0x10B, the last UIDs set aside for the story.
    // The strand has to be added before story_objects() turns the story into objects.
    stories::StrandSpec formatting{kStory + 9, stories::kTextStrandClass, {}, true};
    // The run lists are moved into the blocks and must not be used after this.
    formatting.blocks.push_back({kStory + 10, 0x204, std::move(paragraph_runs), std::nullopt});
    formatting.blocks.push_back({kStory + 11, 0x203, std::move(character_runs), std::nullopt});
    story.strands.push_back(std::move(formatting));
    std::vector<ObjectSpec> objects = stories::story_objects(o, story);

    tables::TableSpec table;
    // The same UID as in the marker above, which joins the table to its place in the text.
    table.anchor_uid = kTableAnchor;
    table.table_uid = kTable;
    table.cell_data_uid = kCellData;
    table.block_uid = kCellBlock;
    table.rows = kRows;
    table.columns = kColumns;
    // One header row of three leaves two body rows, which is why a single U+0017 follows the
    // anchor in the story's text. Changing either count means changing that text too.
    table.header_rows = 1;
    // One record for each column, written out by hand, so a change of kColumns needs a change
    // here.
    table.column_records = {{{1, {tables::f64_entry(o, 0xB60D, 80)}}, {1, {tables::f64_entry(o, 0xB60D, 190)}}}};
    table.blocks = {tables::full_grid(kRows, kColumns)};
    table.table_style = kBasicTable;
    for (ObjectSpec& object : tables::table_objects(o, table)) objects.push_back(std::move(object));

    // The application's own styles, then the document's: point sizes for the
    // paragraph styles, the blue swatch for the character style.
    styles::StyleObjects styles(o);
    styles.text_style(kNoParagraphStyle, {.name = "[No paragraph style]", .builtin = true});
    styles.text_style(kBasicParagraph, {.based_on = kNoParagraphStyle,
                                        .name = "NormalParagraphStyle", .builtin = true});
    // The next style, kBody, is named before it is added below; this works because the link is
    // just a UID.
    styles.text_style(kHeading,
                      {.next_style = kBody, .based_on = kBasicParagraph, .name = "Heading"},
                      {tables::f64_entry(o, 0x1B03, 24)});
    styles.text_style(kBody, {.based_on = kBasicParagraph, .name = "Body"},
                      {tables::f64_entry(o, 0x1B03, 11)});
    styles.text_style(kNoCharacterStyle,
                      {.paragraph = false, .name = "[No character style]", .builtin = true});
    // The colour is named by the UID of the swatch that sample_document.cpp adds, so this object
    // depends on the one there.
    styles.text_style(kEmphasis,
                      {.based_on = kNoCharacterStyle, .paragraph = false, .name = "Emphasis"},
                      {tables::u32_entry(o, 0x1B01, kBlue)});
    // The base style 0 is no UID of the sample: this style has no base, and "[Basic Table]" builds
    // on it.
    styles.table_style(kNoTableStyle, 0, "[No table style]", true);
    styles.table_style(kBasicTable, kNoTableStyle, "[Basic Table]", true);
    styles.cell_style(kNoCellStyle, 0, "[None]", true);
    styles.toc_style(kDefaultToc, {.name = "DefaultTOCStyleName", .builtin = true,
                                   .title_style = kNoParagraphStyle, .options = {0, 0, 0, 0},
                                   .entries = std::vector<styles::TocEntrySpec>{}});
    // The object styles that frames apply when made: graphics, text and grid
    // frames, each based on "[None]".
    const auto object_style = [&](std::uint32_t uid, std::uint32_t based_on, std::string_view name) {
        // The four object styles differ only in UID, base and name; the flag passed last is true
        // for all of them.
        styles.object(uid, 0x1B901,
                      {{0x1B907, styles::object_style_name_record(o, based_on, name, true)}});
    };
    object_style(kNoObjectStyle, 0, "[None]");
    object_style(kGraphicsFrameStyle, kNoObjectStyle, "[Normal Graphics Frame]");
    object_style(kTextFrameStyle, kNoObjectStyle, "[Normal Text Frame]");
    object_style(kGridStyle, kNoObjectStyle, "[Normal Grid]");
    // Each group lists its family's styles by UID, so a style added above must also be entered
    // here. The table of contents style is in none of the groups.
    styles.root_group(kCharacterRoot, kCharacterStyleRoot, {kNoCharacterStyle, kEmphasis});
    styles.root_group(kParagraphRoot, kParagraphStyleRoot,
                      {kNoParagraphStyle, kBasicParagraph, kHeading, kBody});
    styles.root_group(kCellRoot, kCellStyleRoot, {kNoCellStyle});
    styles.root_group(kTableRoot, kTableStyleRoot, {kNoTableStyle, kBasicTable});
    styles.root_group(kObjectRoot, kObjectStyleRoot,
                      {kNoObjectStyle, kGraphicsFrameStyle, kTextFrameStyle, kGridStyle});
    // The styles are taken out last, once every style and group has been added.
    for (ObjectSpec& object : styles.take()) objects.push_back(std::move(object));
    return objects;
}

}  // namespace quib::fixture::sample
