#include "idml/stories/endnote_ranges.hpp"

#include <algorithm>

#include "idml/format.hpp"
#include "idml/stories/changes.hpp"
#include "idml/stories/inline_steps.hpp"
#include "idml/stories/walk.hpp"
#include "idml/xml_writer.hpp"
#include "model/stories/story.hpp"

namespace quib {

namespace {

// Closes the open EndnoteRange after what was opened inside it.
void end_endnote_range(ContentWalk& walk) {
    walk.write_pending();
    close_inline_change(walk);
    close_inline_hyperlink_source(walk);
    walk.writer.end_element();
    walk.endnote_range_end.reset();
}

}  // namespace

void walk_endnote_range(ContentWalk& walk, std::uint64_t position) {
    if (walk.endnote_range_end) {
        if (*walk.endnote_range_end != position) return;
        end_endnote_range(walk);
    }
    const auto& ranges = walk.story.endnote_ranges;
    const auto found = std::lower_bound(
        ranges.begin(), ranges.end(), position,
        [](const EndnoteRange& range, std::uint64_t p) { return range.position < p; });
    if (found == ranges.end() || found->position != position) return;
    walk.write_pending();
    close_inline_change(walk);
    close_inline_hyperlink_source(walk);
    walk.open_character_range();
    walk.writer.start_element("EndnoteRange");
    walk.writer.set_attribute("Self", format_object_ref(found->uid));
    walk.writer.set_attribute("SourceEndnote", format_object_ref(found->endnote_uid));
    walk.endnote_range_end = position + found->length;
    walk.endnote_range_began = position;
}

void close_endnote_range(ContentWalk& walk) {
    if (walk.endnote_range_end) end_endnote_range(walk);
}

}  // namespace quib
