#include "model/stories/inline_content.hpp"

#include "model/story.hpp"

// The hyperlink steps (1, 2 and 8) are in model/hyperlinks/story_spans.cpp.

namespace quib {

// The story XML structure is not read yet: no markers.
Expected<std::map<std::uint64_t, XmlMarker>> place_story_xml_nodes(Reader&, std::uint32_t,
                                                                   std::optional<std::uint32_t>,
                                                                   const PositionMap&) {
    return std::map<std::uint64_t, XmlMarker>{};
}

// Markers are not read yet: their characters stay plain text.
Expected<void> read_story_markers(Reader&, Story&, const std::vector<MarkerEntry>&) { return {}; }

}  // namespace quib
