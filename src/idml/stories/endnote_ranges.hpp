// Endnote ranges in story text: the steps of write_story_content's walk that
// open and close EndnoteRange, around what the walk opened inside one.
#pragma once

#include <cstdint>

namespace quib {

struct ContentWalk;

// Step 2: the open EndnoteRange ends here; then, when none is open, one begins.
void walk_endnote_range(ContentWalk& walk, std::uint64_t position);
// Closes the open EndnoteRange, if any.
void close_endnote_range(ContentWalk& walk);

}  // namespace quib
