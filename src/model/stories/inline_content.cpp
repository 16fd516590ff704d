#include "model/stories/inline_content.hpp"

#include "model/story.hpp"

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

// The story XML structure is not read yet: no markers.
Expected<std::map<std::uint64_t, XmlMarker>> place_story_xml_nodes(Reader&, std::uint32_t,
                                                                   std::optional<std::uint32_t>,
                                                                   const PositionMap&) {
    return std::map<std::uint64_t, XmlMarker>{};
}

// Markers are not read yet: their characters stay plain text.
Expected<void> read_story_markers(Reader&, Story&, const std::vector<MarkerEntry>&) { return {}; }

Expected<void> finish_hyperlink_ranges(Reader&, Story&, std::vector<TextSpan>) { return {}; }

}  // namespace quib
