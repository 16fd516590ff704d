#include "model/story.hpp"

#include "model/reader.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kEndnoteStoryClass = 0x2801;

}  // namespace

// Story text, markers and tables are read by later work; until then a story
// is its UID and kind, with no text.
Expected<Story> read_story(Reader& reader, std::uint32_t uid) {
    Story story;
    story.uid = uid;
    story.is_endnote_story = find_class_of_uid(reader.database(), uid) == kEndnoteStoryClass;
    story.frame_orientation = kOrientationUnknown;
    return story;
}

}  // namespace quib
