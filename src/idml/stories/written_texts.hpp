// The texts that write_story_content writes for one story, found without
// writing anything: for designmap.xml, which must name only what the story
// parts hold and is written before them.
#pragma once

#include <cstdint>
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
void for_each_written_text(const WriterContext& context, const Story& story,
                           const std::function<void(std::span<const ContentPiece>)>& visit);

// A character of those texts as the walk reaches it. `piece_begins` at a
// piece's first character, where nothing is open.
struct WalkedCharacter {
    std::uint64_t position = 0;
    char32_t code = 0;
    bool piece_begins = false;
    const ContentWalk* walk = nullptr;

    // The walk's decision: whether a page reference, note, destination or
    // XML marker takes the character's place (taking_steps), so that the
    // character itself is not written.
    bool taken() const;
};

// Calls visit with each character of the same texts: those of one text
// before those of the texts nested in it.
void for_each_walked_character(const WriterContext& context, const Story& story,
                               const std::function<void(const WalkedCharacter&)>& visit);

// Both in one walk: the pieces of each text, then its characters.
void for_each_walked_text(const WriterContext& context, const Story& story,
                          const std::function<void(std::span<const ContentPiece>)>& visit_pieces,
                          const std::function<void(const WalkedCharacter&)>& visit_characters);

}  // namespace quib
