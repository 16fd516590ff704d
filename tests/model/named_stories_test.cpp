// Stories that frames name but that no story object gives: each is written
// once, empty, under its own Self, so that every ParentStory resolves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expect_error.hpp"
#include "link_fixtures.hpp"
#include "package_references.hpp"

namespace quib {
namespace {

using fixture::links::occurrences;

void expect_sound(const fixture::links::Conversion& converted) {
    const fixture::PackageReferences references = fixture::check_package_references(converted.package);
    EXPECT_TRUE(references.sound()) << fixture::describe(references);
}

// Whatever the thread names, the package holds what its frames name: a
// story read in full, an empty one written once, or none.
TEST(NamedStories, ThreadStoryWithoutObjectIsWrittenEmptyOnce) {
    struct Case {
        const char* name;
        std::uint32_t story;        // the UID the thread names
        bool story_object;          // story 0x50 is in the document
        std::string warning;        // the one warning; empty for none
        std::string parent;         // every frame's ParentStory
        bool empty_part;            // the package holds an empty story part for it
    };
    const std::vector<Case> cases = {
        {"story read in full", 0x50, true, "", "u50", false},
        {"no such object", 0x50, false,
         "story 80 is named by a frame but is not in the document; written empty", "u50", true},
        // The thread object itself: an object, but not a story.
        {"not a story", 9, false,
         "story 9 is named by a frame but is not in the document; written empty", "u9", true},
        // The first frame: the package writes it as a TextFrame, not again as a story.
        {"another written object", 100, false,
         "story 100 is named by a frame but is another object; its frames name no story", "n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::items::ItemDocument doc = fixture::links::threaded_frames(3, c.story);
        if (c.story_object) fixture::links::add_story(doc);
        const fixture::links::Conversion converted = fixture::links::convert(doc);
        ASSERT_TRUE(converted.document) << fixture::error_text(converted.document);
        const std::vector<Story>& stories = converted.document->stories;
        const std::string& spread = converted.parts.at("Spreads/Spread_u2.xml");
        EXPECT_EQ(occurrences(spread, "ParentStory=\"" + c.parent + "\""), 3u);
        if (c.warning.empty()) {
            EXPECT_TRUE(converted.warnings.empty()) << converted.warnings.front();
        } else {
            EXPECT_EQ(converted.warnings, std::vector<std::string>{c.warning});
        }
        const std::string part = "Stories/Story_u" + c.parent.substr(1) + ".xml";
        if (c.empty_part) {
            ASSERT_EQ(stories.size(), 1u);
            EXPECT_EQ(stories[0].uid, c.story);
            EXPECT_TRUE(stories[0].text_ranges.empty());
            EXPECT_EQ(occurrences(converted.parts.at(part), "<Content>"), 0u);
            const std::string& designmap = converted.parts.at("designmap.xml");
            EXPECT_EQ(occurrences(designmap, "StoryList=\"" + c.parent + "\""), 1u);
            EXPECT_EQ(occurrences(designmap, "<idPkg:Story src=\"" + part + "\""), 1u);
        } else if (c.parent == "n") {
            EXPECT_TRUE(stories.empty());
            EXPECT_EQ(occurrences(converted.parts.at("designmap.xml"), "<idPkg:Story "), 0u);
        }
        expect_sound(converted);
    }
}

// An 8,000-frame thread whose story object is missing: one empty part, one
// warning, and 8,000 frames that name it.
TEST(NamedStories, LongThreadOfMissingStoryGivesOnePartAndOneWarning) {
    constexpr std::size_t kFrames = 8000;
    const fixture::links::Conversion converted =
        fixture::links::convert(fixture::links::threaded_frames(kFrames, 0x50));
    ASSERT_TRUE(converted.document) << fixture::error_text(converted.document);
    EXPECT_EQ(converted.document->stories.size(), 1u);
    EXPECT_EQ(converted.warnings,
              std::vector<std::string>{
                  "story 80 is named by a frame but is not in the document; written empty"});
    std::size_t story_parts = 0;
    for (const auto& [path, part] : converted.parts) story_parts += path.starts_with("Stories/");
    EXPECT_EQ(story_parts, 1u);
    EXPECT_EQ(occurrences(converted.parts.at("Spreads/Spread_u2.xml"), "ParentStory=\"u50\""), kFrames);
    expect_sound(converted);
}

}  // namespace
}  // namespace quib
