// The texts that write_story_content writes for one story, found without
// writing anything: for designmap.xml, which must name only what the story
// parts hold and is written before them.
#pragma once

#include <functional>
#include <span>

#include "idml/stories/walk.hpp"

namespace quib {

struct Story;
struct WriterContext;

// Calls visit with the pieces of the story's own text and of every nested
// text its walk reaches (deleted text, notes, footnotes, table cells and
// the deleted text at a cell's last paragraph mark), each as the content
// writer walks it. What the writer leaves out is not visited: deleted text
// at a dropped paragraph mark, a footnote or table whose character a page
// reference, note, destination or XML marker takes, a table anchored in
// its own cell, and text nested deeper than the writer goes.
// Whether a page reference, note, destination or XML marker takes the
// character's place in the walk (steps 6 to 9), so that the character
// itself is not written.
bool marker_takes_character(const Story& story, std::uint64_t position);

void for_each_written_text(const WriterContext& context, const Story& story,
                           const std::function<void(std::span<const ContentPiece>)>& visit);

}  // namespace quib
