#include "idml/stories/inline_steps.hpp"

#include <algorithm>

#include "idml/tables/table_writer.hpp"
#include "idml/xml/story_markup.hpp"

namespace quib {

// Insertions are not written yet: only XML elements span paragraph groups.
StoryLevelPlan plan_story_level(ContentWalk& walk, std::span<const TextRange> ranges) {
    StoryLevelPlan plan;
    plan_xml_elements(walk, ranges, plan.cut_positions, plan.paragraph_breaks);
    std::sort(plan.paragraph_breaks.begin(), plan.paragraph_breaks.end());
    return plan;
}

bool open_story_level(ContentWalk& walk, const StoryLevelPlan&, const ContentPiece& piece) {
    return open_story_level_xml(walk, piece);
}

void close_story_level(ContentWalk& walk, std::uint64_t, bool all) {
    if (all) close_story_level_xml(walk);
}

void open_paragraph_level(ContentWalk&, const ContentPiece&) {}

void close_paragraph_level_xml(ContentWalk& walk) { close_paragraph_level_xml_elements(walk); }

bool starts_with_xml_end_marker(ContentWalk& walk, const ContentPiece& piece) {
    return piece_starts_with_xml_end_marker(walk, piece);
}

void walk_open_and_close(ContentWalk&, std::uint64_t, char32_t) {}

bool walk_consumes_character(ContentWalk& walk, std::uint64_t position, char32_t) {
    // 9. An XML marker.
    if (has_xml_marker(walk, position)) {
        walk.write_pending();
        close_inline_elements(walk);
        write_xml_marker(walk, position);
        return true;
    }
    return false;
}

void close_inline_elements(ContentWalk&) {}

bool write_footnote_or_endnote(ContentWalk&, std::uint64_t) { return false; }

bool write_anchored_table(ContentWalk& walk, std::uint64_t position) {
    return write_table_at(walk, position);
}

bool write_text_variable(ContentWalk&, std::uint64_t) { return false; }

bool write_anchored_items(ContentWalk&, std::uint64_t) { return false; }

void close_character_level(ContentWalk& walk) { close_character_level_xml_elements(walk); }

}  // namespace quib
