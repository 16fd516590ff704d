// A reference to another object of the package is made only by the helpers
// of idml/object_refs.hpp, which check that the package writes the target.
// Everywhere else a UID is formatted only into a Self: the element's own,
// or one built from it for what the element holds. This test reads the
// writers' sources and names every other place, so that a writer added
// later that formats a UID into a reference of its own fails here rather
// than in a package that names nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace quib {
namespace {

namespace fs = std::filesystem;

// Lines that format a UID other than as the value of a "Self" attribute, and
// why each is no reference. Each entry is the file and a piece of exactly one line.
struct UidFormatting {
    const char* file;
    const char* line;
    const char* why;
};

constexpr UidFormatting kUidFormattings[] = {
    {"names.cpp", "out.append(format_object_ref(uid));", "an unnamed colour's or gradient's own Self"},
    {"names.cpp", "return format_object_ref(uid);", "an external page destination's own Self"},
    {"stories/story_part.cpp", "const std::string owner = format_object_ref(story.uid);",
     "the story's Self, the prefix of its children's"},
    {"stories/story_part.cpp", "format_object_ref(story->uid), true);", "the XML story's Self, likewise"},
    {"media/media_item.cpp", "const std::string self = format_object_ref(media.uid);", "the element's Self"},
    {"designmap/cross_references.cpp", "const std::string self = format_object_ref(uid);", "the element's Self"},
    {"designmap/groups.cpp", ": format_object_ref(group.uid));", "a colour group's own Self"},
    {"designmap/groups.cpp", "const std::string self = format_object_ref(article.uid);", "the element's Self"},
    {"styles/transparency.cpp", "format_object_ref(style.uid));", "the style's Self, the prefix of its settings'"},
    {"styles/text_styles.cpp", "format_object_ref(style.uid) + \"StyleExportTagMapn\"", "a child's Self"},
    {"styles/groups.cpp", "return format_object_ref(root->uid);", "a root style group's own Self"},
    {"spreads/spread_writer.cpp", "write_timing_settings(context, writer, format_object_ref(spread.uid)",
     "the spread's Self, the prefix of its timing lists'"},
    {"spreads/item_writer.cpp", "const std::string self = format_object_ref(item.uid);", "the element's Self"},
    {"swatches/graphic.cpp", "format_object_ref(group.uid) + \"ColorGroupSwatch\"", "a child's Self"},
    {"swatches/gradients.cpp", "format_object_ref(gradient.uid) + \"GradientStop\"", "a child's Self"},
    {"swatches/shades.cpp", "return \"PastedSmoothShade/\" + format_object_ref(uid);", "a shade's own Self"},
    {"graphics/placed_graphic.cpp", "format_object_ref(graphic.uid) + \"GraphicLayerOption1\"", "a child's Self"},
    {"lookup.cpp", "const std::string prefix = format_object_ref(document.index->uid);",
     "the index's Self, the prefix of its topics'"},
};

std::size_t uses_in(const std::string& line, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = line.find(what); at != std::string::npos; at = line.find(what, at + what.size())) ++n;
    return n;
}

// The helpers and the formatter itself.
bool is_reference_helper(const std::string& file) {
    return file == "object_refs.cpp" || file == "object_refs.hpp" || file == "format.cpp" ||
           file == "format.hpp";
}

TEST(ReferenceSites, UidsAreFormattedOnlyIntoSelfsOutsideTheHelpers) {
    const fs::path root = fs::path(QUIB_SOURCE_DIR) / "src" / "idml";
    ASSERT_TRUE(fs::is_directory(root)) << root;
    std::vector<std::size_t> matched(std::size(kUidFormattings), 0);
    std::string unlisted;
    std::size_t formatted = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".hpp")) continue;
        const std::string file = entry.path().lexically_relative(root).generic_string();
        if (is_reference_helper(file)) continue;
        std::ifstream in(entry.path());
        std::size_t number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            const std::size_t uses = uses_in(line, "format_object_ref(");
            if (uses == 0) continue;
            ++formatted;
            // Every use on the line is the value of a Self attribute.
            if (uses_in(line, "\"Self\", format_object_ref(") == uses) continue;
            bool allowed = false;
            for (std::size_t i = 0; i < std::size(kUidFormattings); ++i) {
                if (file == kUidFormattings[i].file && line.find(kUidFormattings[i].line) != std::string::npos) {
                    ++matched[i];
                    allowed = true;
                }
            }
            if (!allowed) unlisted += file + ":" + std::to_string(number) + ": " + line + "\n";
        }
    }
    EXPECT_GT(formatted, std::size(kUidFormattings));
    EXPECT_EQ(unlisted, "") << "a UID formatted outside a Self: write the reference through "
                               "idml/object_refs.hpp, or list here why it is a Self";
    for (std::size_t i = 0; i < std::size(kUidFormattings); ++i) {
        EXPECT_GE(matched[i], 1u) << "no longer in the sources: " << kUidFormattings[i].file << ": "
                                  << kUidFormattings[i].line;
    }
}

}  // namespace
}  // namespace quib
