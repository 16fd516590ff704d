// Endnote ranges in story text: the steps of write_story_content's walk that
// open and close EndnoteRange, around what the walk opened inside one; and
// which endnotes and ranges the story parts write.
#pragma once

#include <cstdint>
#include <optional>

#include "idml/context.hpp"

namespace quib {

struct ContentWalk;
struct EndnoteMarker;
struct EndnoteRange;
struct Story;

// An Endnote names its range (EndnoteTextRange) and the range its endnote
// (SourceEndnote): of those the walks would place, the ones whose partner
// is placed as well. One left out leaves out what names it, and each is
// said once with the kind "endnote range left out".
struct WrittenEndnotes {
    UidSet ranges;
    UidSet endnotes;
};

// Built once per package, on first use.
const WrittenEndnotes& written_endnotes(const WriterContext& context);

bool writes_endnote_range(const WriterContext& context, const EndnoteRange& range);
bool writes_endnote(const WriterContext& context, const EndnoteMarker& endnote);

// The first endnote range of the story that begins at the position.
const EndnoteRange* endnote_range_at(const Story& story, std::uint64_t position);

// Step 2 at a position of a piece, given the end of the range open there:
// whether it closes here, and the range that begins here when none stays
// open. The walk that writes opens that range only when it is written; the
// pass that places ranges opens every one. A range placed but not written
// may so keep a later one from being placed, which is then not written
// either: the two never name what the other leaves out.
struct EndnoteRangeStep {
    bool closes = false;
    const EndnoteRange* begins = nullptr;
};
EndnoteRangeStep endnote_range_step(const Story& story, std::optional<std::uint64_t> open_end,
                                    std::uint64_t position);
// The same step as the walk that writes takes it: only a written range begins.
EndnoteRangeStep written_endnote_range_step(const WriterContext& context, const Story& story,
                                            std::optional<std::uint64_t> open_end,
                                            std::uint64_t position);

// Step 2: the open EndnoteRange ends here; then, when none is open, a
// written one begins.
void walk_endnote_range(ContentWalk& walk, std::uint64_t position);
// Closes the open EndnoteRange, if any.
void close_endnote_range(ContentWalk& walk);

}  // namespace quib
