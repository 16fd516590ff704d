// The story content writer: a list of text ranges as ParagraphStyleRange,
// CharacterStyleRange, Content and Br elements, with the inline elements of
// the story at their positions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "idml/stories/walk.hpp"
#include "idml/utf8.hpp"
#include "model/stories/text_range.hpp"

namespace quib {

class XmlWriter;
struct Story;
struct TextNesting;
struct WriterContext;

// Writes the ranges into the element the caller has open. `owner` is the
// Self id of the story, or of the table cell whose text this is; it is
// handed on to nested texts and tables. `top_level` is set for a story's
// own text and for table cells, clear for deleted text, notes and
// footnotes. Never fails; the output is always well-formed.
void write_story_content(const WriterContext& context, XmlWriter& writer,
                         std::span<const TextRange> ranges, const Story& story,
                         std::string_view owner, bool top_level);

// The pieces of a call that write_story_content walks character by
// character, cut as it cuts them, without writing anything: for what must
// know beforehand which elements the writer opens. The walk, new and of
// the call's story and level, is set up as the writer's own is, so that
// the decisions taken on it (taking_steps) are the writer's; its XML
// writer is not written to.
std::vector<ContentPiece> walked_pieces(ContentWalk& walk, std::span<const TextRange> ranges);
// The character at byte `i` of a piece's text as the walk reads it: a byte
// that starts no valid character reads as U+FFFD of one byte.
Utf8Char next_text_character(std::string_view text, std::size_t i);

// The position of the carriage return that ends the last range, which no
// call writes; none when the text does not end with one.
std::optional<std::uint64_t> final_paragraph_mark(std::span<const TextRange> ranges);

// Opens the piece's CharacterStyleRange with its attributes; the caller
// closes it.
void write_character_style_range(const WriterContext& context, XmlWriter& writer,
                                 const TextRange& piece);

// The kind-1 hyperlink spans of a call: those that begin in [call_start,
// call_end) and inside one of its ranges, in ascending position.
std::vector<const TextSpan*> paragraph_hyperlink_spans(const Story& story,
                                                      std::span<const TextRange> ranges,
                                                      std::uint64_t call_start,
                                                      std::uint64_t call_end);

// Whether two neighbouring pieces belong to one paragraph group: same
// paragraph style, equal paragraph attribute lists and the same paragraph
// run.
bool same_paragraph_group(const TextRange& a, const TextRange& b);

// How deep texts may nest below a story's own text.
inline constexpr std::uint32_t kMaxTextNesting = 100;

// One level of text nested in text (deleted text, a note, a footnote, the
// cells of a table, with the table open), entered for as long as it lives:
// around the writing or the walk of a text that NestedTextsAt
// (inline_steps.hpp) enters.
class EnteredText {
public:
    explicit EnteredText(TextNesting& nesting, std::optional<std::uint32_t> table = std::nullopt);
    ~EnteredText();
    EnteredText(const EnteredText&) = delete;
    EnteredText& operator=(const EnteredText&) = delete;

private:
    TextNesting& nesting_;
    bool table_ = false;
};

// For a nested text that NestedTextsAt found too deep, left out:
// "story {}: text nested more than 100 deep; left out".
void warn_text_too_deep(const WriterContext& context, std::uint32_t story_uid);

}  // namespace quib
