// The working state of one write_story_content call, shared with the
// writers of what sits inside the text (changes, notes, footnotes,
// endnotes, hyperlink sources, XML markup, tables, text variables,
// anchored items). A nested call has its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "idml/xml/markup_state.hpp"
#include "model/stories/text_range.hpp"

namespace quib {

class XmlWriter;
struct Story;
struct TextNesting;
struct TextSpan;
struct WriterContext;

// The characters that stand for what is anchored at their position.
inline constexpr char32_t kFootnoteMarker = 0x0004;  // a footnote's or an endnote's
inline constexpr char32_t kTableMarker = 0x0016;
inline constexpr char32_t kDroppedMarker = 0x0017;
inline constexpr char32_t kTextVariableMarker = 0x0018;
inline constexpr char32_t kAnchorMarker = 0xFFFC;

// A piece of the call's text: its range (for styles and attribute lists),
// its own text and start after cutting.
struct ContentPiece {
    const TextRange* range = nullptr;
    std::string text;
    std::uint64_t start = 0;
};

// Between two positions of a piece's walk, what bears on the inline
// hyperlink source: the open source's end, the open EndnoteRange's end and
// where the last EndnoteRange began.
struct InlineSourceState {
    std::optional<std::uint64_t> source_end;
    std::optional<std::uint64_t> endnote_range_end;
    std::optional<std::uint64_t> endnote_range_began;
};

// What the steps of one position do with the inline hyperlink source,
// decided before any of them writes (inline_source_steps_at): the walk
// that writes follows it, and the pass that finds the written sources
// takes it from there, so that the two cannot differ.
struct InlineSourceSteps {
    bool ends = false;                     // step 1 closes the open source
    const TextSpan* opens = nullptr;       // the span whose source opens here
    bool opens_after_destinations = false;  // at step 8 rather than step 4
    InlineSourceState after;               // once the position is walked
};

struct ContentWalk {
    // A walk among the texts the package writes (WriterContext::text_nesting).
    ContentWalk(const WriterContext& context, XmlWriter& writer, const Story& story,
                std::string_view owner, bool top_level);
    // A walk among texts that `nesting` follows: one that writes nothing.
    ContentWalk(const WriterContext& context, XmlWriter& writer, const Story& story,
                std::string_view owner, bool top_level, TextNesting& nesting)
        : context(context), writer(writer), story(story), owner(owner), top_level(top_level),
          nesting(nesting) {}

    const WriterContext& context;
    XmlWriter& writer;
    const Story& story;
    std::string_view owner;  // Self id of the story or the table cell
    bool top_level = false;
    TextNesting& nesting;  // how deep this call's text is, and the tables open around it
    std::uint64_t range_start = 0;  // the call's range; positions outside it are ignored
    std::uint64_t range_end = 0;

    const ContentPiece* piece = nullptr;  // the piece being written
    std::uint64_t piece_end = 0;  // where it ends, counted once for all its sources
    std::size_t piece_offset = 0;  // the byte of the character being walked in piece->text
    std::string pending;  // characters since the last element, not yet written
    bool character_range_open = false;

    // Elements opened between ParagraphStyleRange and CharacterStyleRange,
    // innermost last, each with the position where it ends.
    struct OpenElement {
        std::uint64_t end = 0;
    };
    std::vector<OpenElement> paragraph_level;
    XmlMarkupState xml;  // the XML elements of the call

    // Insertions written around whole text ranges (top-level calls only):
    // their change ranges (indices into story.tracked_changes), sorted, and
    // each with its extent, by position and at one position longest first.
    // Story-level ones span paragraph groups and hold whole
    // ParagraphStyleRanges; the others open at paragraph level.
    struct Insertion {
        std::uint64_t position = 0;
        std::uint64_t end = 0;
        std::size_t change_range = 0;
        bool story_level = false;
    };
    std::vector<std::size_t> selected_insertions;
    std::vector<Insertion> range_insertions;
    // Ends of the story-level insertion Changes still open, innermost last.
    std::vector<std::uint64_t> story_level_changes;

    // State of one piece's walk, cleared when the piece ends.
    // The change range (index into story.tracked_changes) of the open
    // inline insertion Change.
    std::optional<std::size_t> inline_change;
    // The end of the open EndnoteRange, and where the last one began.
    std::optional<std::uint64_t> endnote_range_end;
    std::optional<std::uint64_t> endnote_range_began;
    // The position whose deleted text has been written.
    std::optional<std::uint64_t> deleted_text_written;
    // Set by the hyperlink source writer: the position at which an empty
    // insertion Change was written before a source (no inline insertion
    // opens there), and the change range of the Change open around the
    // current inline source.
    std::optional<std::uint64_t> insertion_before_source;
    std::optional<std::size_t> change_around_source;
    // The inline hyperlink source open in the current piece: where it ends.
    std::optional<std::uint64_t> inline_source_end;
    // The inline source's steps at the position being walked.
    InlineSourceSteps inline_source_steps;

    // Writes the pending text as Content (line feeds as U+2028), opening
    // the piece's CharacterStyleRange first when it is not open. Nothing
    // when the pending text is empty.
    void write_pending();
    // What must precede any element inside the character range: the
    // pending text, and the CharacterStyleRange itself.
    void prepare_element();
    void open_character_range();
};

}  // namespace quib
