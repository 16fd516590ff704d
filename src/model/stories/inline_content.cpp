#include "model/stories/inline_content.hpp"

#include "model/story.hpp"
#include "model/tables/table_reader.hpp"

namespace quib {

// Hyperlink ranges are not read yet: no spans.
Expected<void> collect_strand_hyperlink_spans(Reader&, std::uint32_t, std::uint32_t,
                                              std::vector<TextSpan>&) {
    return {};
}

Expected<void> collect_marker_hyperlink_spans(Reader&, const std::vector<MarkerEntry>&,
                                              std::vector<TextSpan>&) {
    return {};
}

// place_story_xml_nodes lives with the rest of the XML structure, in model/xml.

// Only table anchors are read yet: the characters of other markers stay
// plain text.
Expected<void> read_story_markers(Reader& reader, Story& story,
                                  const std::vector<MarkerEntry>& markers) {
    constexpr std::uint32_t kTableAnchorClass = 0xB651;
    for (const MarkerEntry& marker : markers) {
        if (marker.marker_class == kTableAnchorClass) read_story_table(reader, story, marker);
    }
    return {};
}

Expected<void> finish_hyperlink_ranges(Reader&, Story&, std::vector<TextSpan>) { return {}; }

}  // namespace quib
