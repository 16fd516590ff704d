#include "idml/story.hpp"

#include "idml/context.hpp"
#include "idml/xml.hpp"

namespace quib {

// Writes the root only until story text is read.
std::string write_story_xml(const WriterContext& context, const Story&) {
    return write_empty_package_part("Story", context.dom_version);
}

// Writes the root only until the XML story is read.
std::string write_backing_story_xml(const WriterContext& context) {
    return write_empty_package_part("BackingStory", context.dom_version);
}

}  // namespace quib
