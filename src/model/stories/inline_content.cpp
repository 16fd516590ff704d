#include "model/stories/inline_content.hpp"

// The steps live with their families: the hyperlink steps (1, 2 and 8) in
// model/hyperlinks/story_spans.cpp, the XML nodes (4) in model/xml, the
// markers (6) in model/stories/markers.cpp.
