// Which texts nested in a story the content writer enters, and the walk of
// the written texts with it: each rule of the one decision they share,
// shown on both.
#include "idml/stories/written_texts.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "idml/context.hpp"
#include "inline_fixtures.hpp"
#include "model/document.hpp"
#include "model/stories/story.hpp"

namespace quib {
namespace {

using fixture::stories::consecutive_ranges;

using Counts = std::map<std::string, int>;

// How often each of the words stands in the text; words that do not are left out.
Counts counted(std::string_view text) {
    // A word that is not found gets no entry, so an expected value of {} demands that none of the
    // five words appears.
    Counts counts;
    for (const std::string word : {"NOTE", "FOOT", "CELL", "DEL", "DEEP"}) {
        // The search goes on one character after the last hit, so repeated words are counted one
        // by one.
        for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
            ++counts[word];
        }
    }
    return counts;
}

// Makes the smallest table that has content: one row, one column and one cell with the given text.
// The uid matters, because it tells a table anchored in itself from another one.
Table table_of(std::uint32_t uid, std::vector<TextRange> cell_text) {
    Table table;
    table.uid = uid;
    table.rows.resize(1);
    table.column_widths = {10};
    table.cells.emplace_back().text_ranges = std::move(cell_text);
    return table;
}

TEST(WrittenTexts, TheWriterAndTheWalkEnterTheSameNestedTexts) {
    // The second argument is the position of the first character. Nested texts start at 100 or
    // 200, well away from the story's own positions, so that a key in one of the maps means one
    // character only.
    const auto footnote = [](std::uint64_t at, std::string text) {
        return Footnote{consecutive_ranges({std::move(text)}, at), 0x70};
    };
    const auto deleted = [](std::string text, std::uint64_t at) {
        return std::vector<DeletedText>{DeletedText{consecutive_ranges({std::move(text)}, at), 0}};
    };
    // The setup attaches nested texts to positions, and the words in them show which texts were
    // entered and how often.
    struct Case {
        const char* name;
        std::string text;  // the story's own, from position 0
        std::function<void(Story&)> setup;
        Counts entered;
    };
    // Keys are character positions: in "a\x04" "b\r" the marker is at 1. The literals are split
    // there because a hex escape takes in the hex digits that follow it, and "\x04b" would be the
    // one character 0x4b.
    const Case cases[] = {
        {"a note", "ab\r",
         [](Story& s) { s.notes[1] = Note{consecutive_ranges({"NOTE"}, 100), "", 0, 0, 0}; }, {{"NOTE", 1}}},
        {"a footnote at its marker", "a\x04" "b\r", [&](Story& s) { s.footnotes[1] = footnote(100, "FOOT"); },
         {{"FOOT", 1}}},
        {"a footnote on a character that is no marker", "abc\r",
         [&](Story& s) { s.footnotes[1] = footnote(100, "FOOT"); }, {}},
        {"no footnote where an endnote stands", "a\x04" "b\r",
         [&](Story& s) {
             // Both stand on the marker at 1, and the endnote wins.
             s.footnotes[1] = footnote(100, "FOOT");
             s.endnotes[1] = EndnoteMarker{0x90, 0x91};
         },
         {}},
        {"no footnote whose character a page reference takes", "a\x04" "b\r",
         [&](Story& s) {
             s.footnotes[1] = footnote(100, "FOOT");
             s.page_references[1] = {std::nullopt, 0x90, false};
         },
         {}},
        {"a note takes a footnote's character", "a\x04" "b\r",
         [&](Story& s) {
             s.footnotes[1] = footnote(100, "FOOT");
             s.notes[1] = Note{consecutive_ranges({"NOTE"}, 200), "", 0, 0, 0};
         },
         {{"NOTE", 1}}},
        {"a table's cells", "a\x16" "b\r",
         [](Story& s) { s.tables[1] = table_of(2, consecutive_ranges({"CELL\r"}, 100)); }, {{"CELL", 1}}},
        {"a table anchored in its own cell is entered once", "a\x16" "b\r",
         [](Story& s) {
             // The cell text starts at 100, so its \x16 is at 104. The copy put there keeps uid 2,
             // the table that is still open, and following it would never end.
             s.tables[1] = table_of(2, consecutive_ranges({"CELL\x16"}, 100));
             s.tables[104] = s.tables[1];
         },
         {{"CELL", 1}}},
        {"another table in a cell is entered", "a\x16" "b\r",
         [](Story& s) {
             // Same shape as the case before, but the inner table has uid 3, so it is entered and
             // the word counts twice.
             s.tables[1] = table_of(2, consecutive_ranges({"CELL\x16"}, 100));
             s.tables[104] = table_of(3, consecutive_ranges({"CELL"}, 200));
         },
         {{"CELL", 2}}},
        {"deleted text", "ab\r", [&](Story& s) { s.deleted_text[1] = deleted("DEL", 100); }, {{"DEL", 1}}},
        {"no deleted text at the last paragraph mark, which is not written", "ab\r",
         [&](Story& s) { s.deleted_text[2] = deleted("DEL", 100); }, {}},
        {"deleted text at a cell's last paragraph mark follows the cell", "a\x16" "b\r",
         [&](Story& s) {
             // The cell's paragraph mark is at 104. Deleted text there is kept, unlike at the last
             // mark of the story itself in the case before.
             s.tables[1] = table_of(2, consecutive_ranges({"CELL\r"}, 100));
             s.deleted_text[104] = deleted("DEL", 200);
         },
         {{"CELL", 1}, {"DEL", 1}}},
        {"nothing nested deeper than the limit", "\x04",
         [&](Story& s) {
             // Each footnote's text holds the next one's marker.
             s.footnotes[0] = footnote(10, "DEEP\x04");
             // The text at 10 * level has its marker four characters on: level 1 starts at 10 and
             // its marker at 14 leads to the text at 20. That makes a chain of 150 footnotes, of
             // which kMaxTextNesting are expected.
             for (std::uint64_t level = 1; level < 150; ++level) {
                 s.footnotes[10 * level + 4] = footnote(10 * (level + 1), "DEEP\x04");
             }
         },
         {{"DEEP", static_cast<int>(kMaxTextNesting)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Story story;
        story.uid = 0x42;
        story.text_ranges = consecutive_ranges({c.text});
        c.setup(story);
        const Document document;
        const WriterContext context(document, "doc.indd");
        std::string walked;
        for_each_written_text(context, story, [&](std::span<const ContentPiece> pieces) {
            // The bar keeps a word from forming across two pieces.
            for (const ContentPiece& piece : pieces) walked += piece.text + "|";
        });
        EXPECT_EQ(counted(walked), c.entered) << walked;
        // The writer uses the same context as the walk, so nesting state left over from the walk
        // would change what is entered here.
        const std::string xml = fixture::stories::written_content(context, story.text_ranges, story);
        EXPECT_EQ(counted(xml), c.entered) << xml;
        // Both passes have to undo what they added to the depth and the open tables. Otherwise a
        // later story would reach the limit too early or have its tables skipped.
        EXPECT_EQ(context.text_nesting.depth, 0u);
        EXPECT_TRUE(context.text_nesting.open_tables.empty());
    }
}

}  // namespace
}  // namespace quib
