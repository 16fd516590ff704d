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

// place_story_xml_nodes lives with the rest of the XML structure, in model/xml.

Expected<void> finish_hyperlink_ranges(Reader&, Story&, std::vector<TextSpan>) { return {}; }

}  // namespace quib
