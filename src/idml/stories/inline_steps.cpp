/*
 * Carries out the steps at which the content walk opens, closes or writes what sits inside story
 * text, from story level down to character level. Most steps delegate to the XML, hyperlink,
 * change, note and table writers; what is fixed here is their order, on which correct element
 * nesting depends. Which parts take a character's place is decided by taking_steps alone, and both
 * the writing walk and NestedTextsAt rely on that one decision. State between steps lives in the
 * ContentWalk.
 */
#include "idml/stories/inline_steps.hpp"

#include <algorithm>
#include <optional>

#include "idml/context.hpp"
#include "idml/hyperlinks/story_text.hpp"
#include "idml/stories/changes.hpp"
#include "idml/stories/endnote_ranges.hpp"
#include "idml/stories/content.hpp"
#include "idml/tables/table_writer.hpp"
#include "idml/xml_writer.hpp"
#include "idml/xml/story_markup.hpp"
#include "model/stories/story.hpp"

namespace quib {

namespace {

// What opens between ParagraphStyleRange and CharacterStyleRange at the
// start of a piece: a paragraph-level insertion or a kind-1 hyperlink
// source, with where it ends.
struct ParagraphOpening {
    std::uint64_t end = 0;
    std::optional<std::size_t> change_range;  // an insertion
    const TextSpan* source = nullptr;         // else a hyperlink source
};

}  // namespace

// XML elements and insertions both span paragraph groups; the skipping of
// lone end markers needs the breaks of both, so they are planned first.
StoryLevelPlan plan_story_level(ContentWalk& walk, std::span<const TextRange> ranges) {
    // The XML planner fills the cuts and breaks first, then the insertion planner gets the
    // hyperlink spans and the same plan to add to. Swapping the two would hide the XML breaks from
    // the insertions.
    StoryLevelPlan plan;
    plan_xml_elements(walk, ranges, plan.cut_positions, plan.paragraph_breaks);
    const std::vector<const TextSpan*> spans =
        paragraph_hyperlink_spans(walk.story, ranges, walk.range_start, walk.range_end);
    plan_insertions(walk, ranges, spans, plan);
    // Both planners contribute breaks, so the combined list needs sorting to keep the order the
    // plan promises.
    std::sort(plan.paragraph_breaks.begin(), plan.paragraph_breaks.end());
    return plan;
}

// An insertion never holds an XML marker, so it always sits inside the XML
// element: elements first, then insertions.
bool open_story_level(ContentWalk& walk, const StoryLevelPlan&, const ContentPiece& piece) {
    // A skipped piece returns before insertions are opened, so no Change is opened for a piece
    // that writes nothing.
    if (!open_story_level_xml(walk, piece)) return false;
    open_story_level_insertions(walk, piece.start);
    return true;
}

void close_story_level(ContentWalk& walk, std::uint64_t end, bool all) {
    // Reverse of the opening order: insertions sit inside the XML elements and must close first.
    // XML elements are closed here just at the very end, when `all` is set; otherwise
    // open_story_level handles them.
    close_story_level_insertions(walk, end, all);
    if (all) close_story_level_xml(walk);
}

void open_paragraph_level(ContentWalk& walk, const ContentPiece& piece) {
    // Elements that end later must open first so that they enclose the others. With a source
    // ending at 60 and an insertion and a source both ending at 40, the order is source 60,
    // insertion 40, source 40.
    std::vector<ParagraphOpening> openings;
    for (const auto& [end, change_range] : paragraph_level_insertions_at(walk, piece.start)) {
        openings.push_back({end, change_range, nullptr});
    }
    for (const TextSpan* span : paragraph_level_sources_at(walk.context, walk.story, piece.start)) {
        openings.push_back({span->position + span->length, std::nullopt, span});
    }
    // The largest end first; at equal ends the insertion before the source.
    std::stable_sort(openings.begin(), openings.end(),
                     [](const ParagraphOpening& a, const ParagraphOpening& b) {
                         if (a.end != b.end) return a.end > b.end;
                         return a.change_range && !b.change_range;
                     });
    for (const ParagraphOpening& opening : openings) {
        if (opening.change_range) {
            open_insertion_change(walk, *opening.change_range);
            // The end is pushed right after opening, so the stack holds the openings in nesting
            // order and can be unwound from the innermost.
            walk.paragraph_level.push_back({opening.end});
        } else {
            open_paragraph_level_source(walk, *opening.source);
        }
    }
}

void close_paragraph_level_xml(ContentWalk& walk) { close_paragraph_level_xml_elements(walk); }

bool starts_with_xml_end_marker(ContentWalk& walk, const ContentPiece& piece) {
    return piece_starts_with_xml_end_marker(walk, piece);
}

// The numbers give a fixed order: a source that ends here is closed before an endnote range or
// deleted text is written, and a new source begins before the inline insertion is handled.
void walk_open_and_close(ContentWalk& walk, std::uint64_t position, char32_t character) {
    end_inline_source_at(walk, position);              // 1.
    walk_endnote_range(walk, position);                // 2.
    write_change(walk, position, character);           // 3.
    begin_inline_source_at(walk);                      // 4.
    walk_inline_insertion(walk, position, character);  // 5.
}

// Reads the story and writes nothing, so it can be asked before or without a writing pass. Several
// flags may be true at once; the character is taken if at least one is.
TakingSteps taking_steps(const ContentWalk& walk, std::uint64_t position, char32_t character) {
    constexpr char32_t kZeroWidthNoBreakSpace = 0xFEFF;
    const Story& story = walk.story;
    TakingSteps steps;
    steps.xml_marker = has_xml_marker(walk, position);
    // A page reference on an XML marker's own character yields it to the marker.
    steps.page_reference = story.page_references.contains(position) &&
                           !(character == kZeroWidthNoBreakSpace && steps.xml_marker);
    steps.note = story.notes.contains(position);
    steps.destinations = story.text_destinations.contains(position);
    return steps;
}

// The decision is made once, before the first write, and the steps then run on it. A position with
// both a note and a destination writes both, and still returns true once.
bool walk_consumes_character(ContentWalk& walk, std::uint64_t position, char32_t character) {
    const TakingSteps steps = taking_steps(walk, position, character);
    // Every step that takes the character writes, in this order.
    if (steps.page_reference) write_page_reference_at(walk, position, character);  // 6.
    if (steps.note) write_note(walk, position, character);                           // 7.
    if (steps.destinations) write_text_destinations_at(walk, position);              // 8.
    if (steps.xml_marker) {                                                          // 9.
        // Text gathered so far belongs inside the open inline elements, so it is written before
        // they close; the marker follows outside them.
        walk.write_pending();
        close_inline_elements(walk);
        write_xml_marker(walk, position);
    }
    return steps.any();
}

// The resulting object has no walk, so note, footnote and table give none; deleted() still works
// if the cell text has a final paragraph mark.
NestedTextsAt NestedTextsAt::after_cell(const Story& story, const TextNesting& nesting,
                                        std::span<const TextRange> cell_text) {
    return NestedTextsAt(story, nesting, final_paragraph_mark(cell_text));
}

bool NestedTextsAt::too_deep() const { return nesting_.depth >= kMaxTextNesting; }

// Unlike footnote() and table(), this does not ask taking_steps, because a note is itself one of
// the steps that take the character.
const Note* NestedTextsAt::note() const {
    if (walk_ == nullptr) return nullptr;
    const auto found = story_.notes.find(*position_);
    return found == story_.notes.end() ? nullptr : &found->second;
}

// Needs the footnote marker character as well as a map entry, so a footnote recorded at another
// character is not entered.
const Footnote* NestedTextsAt::footnote() const {
    if (walk_ == nullptr || character_ != kFootnoteMarker) return nullptr;
    // What a step writes in the character's place leaves the footnote out.
    if (taking_steps(*walk_, *position_, character_).any() || story_.endnotes.contains(*position_)) {
        return nullptr;
    }
    const auto found = story_.footnotes.find(*position_);
    return found == story_.footnotes.end() ? nullptr : &found->second;
}

// Endnotes play no part here, unlike in footnote(); any taking step at the position still
// suppresses the table.
const Table* NestedTextsAt::table() const {
    if (walk_ == nullptr || character_ != kTableMarker) return nullptr;
    if (taking_steps(*walk_, *position_, character_).any()) return nullptr;
    const auto found = story_.tables.find(*position_);
    return found == story_.tables.end() ? nullptr : &found->second;
}

// Compares uids against the tables open around the walk, which is what stops a table anchored in
// its own cell from recursing without end.
bool NestedTextsAt::table_open() const {
    const Table* anchored = table();
    const std::vector<std::uint32_t>& open = nesting_.open_tables;
    return anchored != nullptr && std::find(open.begin(), open.end(), anchored->uid) != open.end();
}

// The inline Change closes before the hyperlink source, following the nesting from the inside out.
void close_inline_elements(ContentWalk& walk) {
    close_inline_change(walk);
    close_inline_hyperlink_source(walk);
}

bool write_anchored_table(ContentWalk& walk, std::uint64_t position) {
    return write_table_at(walk, position);
}

// Closes from the innermost element outward; a different order would end the wrong element.
void close_character_level(ContentWalk& walk) {
    close_inline_change(walk);
    close_inline_hyperlink_source(walk);
    close_endnote_range(walk);
    close_character_level_xml_elements(walk);
    // These marks describe the piece just ended. Clearing them keeps them from affecting the next
    // piece.
    walk.endnote_range_began.reset();
    walk.deleted_text_written.reset();
    walk.insertion_before_source.reset();
    walk.change_around_source.reset();
}

}  // namespace quib
