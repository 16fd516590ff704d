// The moments at which write_story_content hands over to the writers of
// what sits inside the text. Each is called at its fixed place of the walk
// with the call's state. Until those writers are built, every step writes
// nothing and consumes nothing, so the text is written without them and
// marker characters stay text. Tracked changes, notes, footnotes, endnotes
// and endnote ranges are in changes.cpp; text variable instances and
// anchored items in inline_objects.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "idml/stories/walk.hpp"
#include "model/stories/story.hpp"

namespace quib {

// What a top-level call computes before cutting its text: insertions
// written around whole text ranges (story-level ones span several
// paragraph groups) and XML element ranges that span paragraph groups.
struct StoryLevelPlan {
    std::vector<std::uint64_t> cut_positions;  // added to the call's cuts
    // Piece starts at which a ParagraphStyleRange must end: the starts and
    // ends of story-level insertions, the position after the start marker
    // and the position of the end marker of each spanning XML element.
    std::vector<std::uint64_t> paragraph_breaks;  // sorted
};

// Top-level calls only, before the text is cut.
StoryLevelPlan plan_story_level(ContentWalk& walk, std::span<const TextRange> ranges);

// Before the ParagraphStyleRange of a run of pieces opens: close and open
// story-level XML elements, open story-level insertions. Returns false
// when the piece is nothing but an XML end marker and is skipped.
bool open_story_level(ContentWalk& walk, const StoryLevelPlan& plan, const ContentPiece& piece);
// After a ParagraphStyleRange closes: story-level insertions that end at
// or before `end`. With `all`, every story-level element still open.
void close_story_level(ContentWalk& walk, std::uint64_t end, bool all);

// At the start of a piece, inside the ParagraphStyleRange: hyperlink
// sources and paragraph-level insertions that begin there, each pushed on
// walk.paragraph_level with its end.
void open_paragraph_level(ContentWalk& walk, const ContentPiece& piece);
// When a run closes, after the paragraph-level stack: the paragraph-level
// XML elements.
void close_paragraph_level_xml(ContentWalk& walk);

// Whether the piece's text begins with an XML end marker, so that its
// CharacterStyleRange opens on demand.
bool starts_with_xml_end_marker(ContentWalk& walk, const ContentPiece& piece);

// Steps 1 to 5 at a position: hyperlink sources and endnote ranges that
// end or begin, deleted text, the inline insertion. They never consume
// the character.
void walk_open_and_close(ContentWalk& walk, std::uint64_t position, char32_t character);
// Which of steps 6 to 9 write at a position: page references, notes,
// destinations, XML markers. Any one of them takes the character's place,
// so that the character itself is not written. Decided before anything is
// written: the walk that writes follows it, and the pass that only finds
// what the walk places (written_texts.hpp) takes it from here.
struct TakingSteps {
    bool page_reference = false;
    bool note = false;
    bool destinations = false;
    bool xml_marker = false;
    bool any() const { return page_reference || note || destinations || xml_marker; }
};
TakingSteps taking_steps(const ContentWalk& walk, std::uint64_t position, char32_t character);
// Steps 6 to 9 as taking_steps decides them: true when one of them takes
// the character.
bool walk_consumes_character(ContentWalk& walk, std::uint64_t position, char32_t character);

// Which texts nested at a character of a walk the content writer enters,
// in its order: the deleted texts anchored there (step 3), the note (step
// 7), then, at a character that no step takes, the footnote of U+0004
// (none where an endnote stands) or the table of U+0016. Decided here
// alone: each step of the writer asks for its part, and the walk of the
// written texts (written_texts.hpp) follows the whole. Each part is looked
// up when asked, so that a step pays only for its own.
class NestedTextsAt {
public:
    NestedTextsAt(const ContentWalk& walk, std::uint64_t position, char32_t character)
        : story_(walk.story), nesting_(walk.nesting), walk_(&walk), position_(position),
          character_(character) {}
    // What follows a table cell's content, which no call walks: the deleted
    // texts at its last paragraph mark, nested as `nesting` counts the
    // cell's text. No other part holds anything.
    static NestedTextsAt after_cell(const Story& story, const TextNesting& nesting,
                                    std::span<const TextRange> cell_text);

    // The walk's text is kMaxTextNesting deep: no part is entered.
    bool too_deep() const;
    // Asked at every character the writer walks: kept inline.
    const std::vector<DeletedText>* deleted() const {
        if (!position_) return nullptr;
        const auto found = story_.deleted_text.find(*position_);
        return found == story_.deleted_text.end() ? nullptr : &found->second;
    }
    std::uint64_t position() const { return position_.value_or(0); }
    const Note* note() const;
    const Footnote* footnote() const;
    const Table* table() const;
    // The table is open around the walk, anchored in its own cell: it is
    // not entered again.
    bool table_open() const;

private:
    NestedTextsAt(const Story& story, const TextNesting& nesting, std::optional<std::uint64_t> position)
        : story_(story), nesting_(nesting), walk_(nullptr), position_(position), character_(0) {}

    const Story& story_;
    const TextNesting& nesting_;
    const ContentWalk* walk_;  // none after a cell
    std::optional<std::uint64_t> position_;  // none after a cell without a last paragraph mark
    char32_t character_;
};

// Before an XML marker is written, after the pending text: the open inline
// Change, the inline hyperlink source and the Change around it.
void close_inline_elements(ContentWalk& walk);

// The characters that stand for what is anchored at their position. Each
// returns true when it wrote the anchored thing, or left it out with a
// warning; false leaves the character in the text.
bool write_footnote_or_endnote(ContentWalk& walk, std::uint64_t position);  // U+0004
bool write_anchored_table(ContentWalk& walk, std::uint64_t position);       // U+0016
bool write_text_variable(ContentWalk& walk, std::uint64_t position);        // U+0018
bool write_anchored_items(ContentWalk& walk, std::uint64_t position);       // U+FFFC

// Closes the open inline hyperlink source and the Change around it, if
// open: before an EndnoteRange opens or closes, and at the end of a piece.
void close_inline_hyperlink_source(ContentWalk& walk);

// At the end of a piece, after its pending text: the open inline Change,
// inline hyperlink source, the Change around it, the EndnoteRange and the
// XML elements opened inside the character range, in that order.
void close_character_level(ContentWalk& walk);

}  // namespace quib
