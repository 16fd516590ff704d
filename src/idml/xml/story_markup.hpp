// The XML markup of a story's text inside the story content writer: the
// markers of the story's XML structure become XMLElement elements around
// ParagraphStyleRange elements (story level), around CharacterStyleRange
// elements (paragraph level), inside one (character level) or closed at
// once (point elements). Marker characters are never written as text.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "idml/stories/walk.hpp"

namespace quib {

// Top-level calls, before cutting: the element ranges of the call and those
// that span paragraph groups, whose position after the start marker and
// position of the end marker are added to both lists.
void plan_xml_elements(ContentWalk& walk, std::span<const TextRange> ranges,
                       std::vector<std::uint64_t>& cut_positions,
                       std::vector<std::uint64_t>& paragraph_breaks);

// After cutting: which elements are paragraph-level, and which pieces are
// lone end markers of story-level elements. `paragraph_breaks` sorted.
void classify_xml_elements(ContentWalk& walk, std::span<const ContentPiece> pieces,
                           std::span<const std::uint64_t> paragraph_breaks);

// At the first piece of a run, before its ParagraphStyleRange: closes the
// innermost story-level element when it ends here, opens the one that
// begins here. False when the piece is left out.
bool open_story_level_xml(ContentWalk& walk, const ContentPiece& piece);
void close_story_level_xml(ContentWalk& walk);
void close_paragraph_level_xml_elements(ContentWalk& walk);
void close_character_level_xml_elements(ContentWalk& walk);

// Whether an XML marker of the call sits at the position.
bool has_xml_marker(const ContentWalk& walk, std::uint64_t position);
// Whether the piece begins with a marker character at an end marker.
bool piece_starts_with_xml_end_marker(const ContentWalk& walk, const ContentPiece& piece);

// The XML marker at the position, when has_xml_marker: the pending text is
// written and the markup for the marker's kind. The caller closes what is
// open inline inside the character range after the pending text and before
// this. The marker's character is consumed.
void write_xml_marker(ContentWalk& walk, std::uint64_t position);

}  // namespace quib
