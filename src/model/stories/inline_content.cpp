#include "model/stories/inline_content.hpp"

#include "model/story.hpp"
#include "model/tables/table_reader.hpp"

// The hyperlink steps (1, 2 and 8) are in model/hyperlinks/story_spans.cpp.

namespace quib {

// The story XML structure is not read yet: no markers.
Expected<std::map<std::uint64_t, XmlMarker>> place_story_xml_nodes(Reader&, std::uint32_t,
                                                                   std::optional<std::uint32_t>,
                                                                   const PositionMap&) {
    return std::map<std::uint64_t, XmlMarker>{};
}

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

}  // namespace quib
