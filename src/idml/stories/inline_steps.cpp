#include "idml/stories/inline_steps.hpp"

#include "idml/hyperlinks/story_text.hpp"
#include "idml/tables/table_writer.hpp"

namespace quib {

// Insertions and XML element ranges are not written yet: nothing spans
// paragraph groups.
StoryLevelPlan plan_story_level(ContentWalk&, std::span<const TextRange>) { return {}; }

bool open_story_level(ContentWalk&, const StoryLevelPlan&, const ContentPiece&) { return true; }

void close_story_level(ContentWalk&, std::uint64_t, bool) {}

void open_paragraph_level(ContentWalk& walk, const ContentPiece& piece) {
    for (const TextSpan* span : paragraph_level_sources_at(walk, piece)) {
        open_paragraph_level_source(walk, *span);
    }
}

void close_paragraph_level_xml(ContentWalk&) {}

bool starts_with_xml_end_marker(ContentWalk&, const ContentPiece&) { return false; }

void walk_open_and_close(ContentWalk& walk, std::uint64_t position, char32_t) {
    end_inline_source_at(walk, position);
    begin_inline_source_at(walk, position);
}

bool walk_consumes_character(ContentWalk& walk, std::uint64_t position, char32_t character) {
    // Every step runs; any one that writes takes the character's place.
    bool consumed = write_page_reference_at(walk, position, character);
    consumed = write_text_destinations_at(walk, position) || consumed;
    return consumed;
}

bool write_footnote_or_endnote(ContentWalk&, std::uint64_t) { return false; }

bool write_anchored_table(ContentWalk& walk, std::uint64_t position) {
    return write_table_at(walk, position);
}

bool write_text_variable(ContentWalk&, std::uint64_t) { return false; }

bool write_anchored_items(ContentWalk&, std::uint64_t) { return false; }

void close_character_level(ContentWalk& walk) { close_inline_source(walk); }

}  // namespace quib
