#include "idml/stories/inline_steps.hpp"

namespace quib {

// Insertions and XML element ranges are not written yet: nothing spans
// paragraph groups.
StoryLevelPlan plan_story_level(ContentWalk&, std::span<const TextRange>) { return {}; }

bool open_story_level(ContentWalk&, const StoryLevelPlan&, const ContentPiece&) { return true; }

void close_story_level(ContentWalk&, std::uint64_t, bool) {}

void open_paragraph_level(ContentWalk&, const ContentPiece&) {}

void close_paragraph_level_xml(ContentWalk&) {}

bool starts_with_xml_end_marker(ContentWalk&, const ContentPiece&) { return false; }

void walk_open_and_close(ContentWalk&, std::uint64_t, char32_t) {}

bool walk_consumes_character(ContentWalk&, std::uint64_t, char32_t) { return false; }

bool write_footnote_or_endnote(ContentWalk&, std::uint64_t) { return false; }

bool write_anchored_table(ContentWalk&, std::uint64_t) { return false; }

bool write_text_variable(ContentWalk&, std::uint64_t) { return false; }

bool write_anchored_items(ContentWalk&, std::uint64_t) { return false; }

void close_character_level(ContentWalk&) {}

}  // namespace quib
