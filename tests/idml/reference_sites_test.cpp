// A reference to another object of the package is made only by the helpers
// of idml/object_refs.hpp, which check that the package writes the target.
// Everywhere else a UID is formatted only into a Self: the element's own,
// or one built from it for what the element holds; and a swatch's Self id
// (the reader's map of them, or the functions that make one from a name)
// is taken only for the swatch's own element or what decides which are
// written. This test reads the writers' sources and names every other
// place, so that a writer added later that makes a reference of its own
// fails here rather than in a package that names nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quib {
namespace {

namespace fs = std::filesystem;

// Lines that make a reference outside the helpers, and why each is none or
// names what is always written. Each entry is the file and a piece of
// exactly one line.
struct AllowedLine {
    const char* file;
    const char* line;
    const char* why;
};

constexpr AllowedLine kUidFormattings[] = {
    {"names.cpp", "out.append(format_object_ref(uid));", "an unnamed colour's or gradient's own Self"},
    {"names.cpp", "return format_object_ref(uid);", "an external page destination's own Self"},
    {"stories/story_part.cpp", "const std::string owner = format_object_ref(story.uid);",
     "the story's Self, the prefix of its children's"},
    {"stories/story_part.cpp", "format_object_ref(story->uid), true);", "the XML story's Self, likewise"},
    {"media/media_item.cpp", "const std::string self = format_object_ref(media.uid);", "the element's Self"},
    {"designmap/cross_references.cpp", "const std::string self = format_object_ref(uid);", "the element's Self"},
    {"designmap/groups.cpp", "std::string self = format_object_ref(group.uid);", "a colour group's own Self"},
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

// Swatches are named by their Self ids: taking one from the reader's map
// (`.self_ids`) or making one from a name outside the helpers is a
// reference that checks nothing.
constexpr AllowedLine kSwatchNamings[] = {
    {"typed.cpp", "const SwatchSelfId* swatch_self_id_by_uid(const Document& document",
     "the lookup behind swatch_reference"},
    {"typed.cpp", "const auto found = document.self_ids.find(uid);", "likewise"},
    {"typed.cpp", "if (found == document.self_ids.end()) return nullptr;", "likewise"},
    {"lookup.cpp", "written.reserve(document.self_ids.size());", "the swatches the package writes"},
    {"lookup.cpp", "for (const auto& [uid, self] : document.self_ids) written.insert(uid);",
     "the swatches the package writes"},
    {"swatches/inks.cpp", "const std::string self = mixed_ink_self_id(mixed.name, mixed.group);", "the element's Self"},
    {"swatches/inks.cpp", "it->second = {spaces_escaped(color_self_id(colour.name, colour.uid)),",
     "a mixed ink's spot colours: written for it, and without them the mixed ink is not"},
    {"swatches/colours.cpp", "const std::string self = color_self_id(colour.name, colour.uid);", "the element's Self"},
    {"swatches/colours.cpp", "scope.used_swatches.contains(color_self_id(colour.name, colour.uid));",
     "whether the colour is written"},
    {"swatches/gradients.cpp", "const std::string self = gradient_self_id(gradient.name, gradient.uid);",
     "the element's Self"},
    {"swatches/gradients.cpp", "scope.used_swatches.contains(gradient_self_id(gradient.name, gradient.uid));",
     "whether the gradient is written"},
    {"attrs/convert.cpp", "return plain(\"object\", custom_stroke_style_self_id(style.name, style.dashed));",
     "a stroke style of the document: every one is written"},
    {"name_uses.cpp", "for (const auto& [uid, id] : document.self_ids) {", "an estimate; writes nothing"},
    {"spreads/overprint.cpp", "for (const auto& [uid, id] : context.document.self_ids) {",
     "decides an overprint; writes nothing"},
    {"document_maps.cpp", "for (const auto& [uid, self] : document.self_ids) {",
     "finds the swatches with ink, for the overprints; writes nothing"},
};
constexpr std::string_view kSwatchNamingCalls[] = {
    ".self_ids", "swatch_self_id_by_uid(", "color_self_id(", "gradient_self_id(",
    "tint_self_id(", "mixed_ink_self_id(", "custom_stroke_style_self_id(",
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

// What a scan of the writers' sources found: the lines neither a Self nor
// listed, and how often each entry of the list was met.
struct Scan {
    std::size_t lines = 0;  // lines that make a reference or a Self
    std::string unlisted;
    std::vector<std::size_t> matched;
};

// Every line of src/idml (but the helpers' and the `skipped` files') with
// one of `calls`; a line whose every call is the value of a "Self"
// attribute is the element's own Self.
Scan scan_sources(std::span<const std::string_view> calls, std::span<const AllowedLine> allowed,
                  std::span<const std::string_view> skipped = {}) {
    const fs::path root = fs::path(QUIB_SOURCE_DIR) / "src" / "idml";
    Scan scan;
    scan.matched.assign(allowed.size(), 0);
    if (!fs::is_directory(root)) {
        ADD_FAILURE() << root;
        return scan;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".hpp")) continue;
        const std::string file = entry.path().lexically_relative(root).generic_string();
        if (is_reference_helper(file) || std::ranges::find(skipped, file) != skipped.end()) continue;
        std::ifstream in(entry.path());
        std::size_t number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            std::size_t uses = 0, selfs = 0;
            for (const std::string_view call : calls) {
                uses += uses_in(line, call);
                selfs += uses_in(line, "\"Self\", " + std::string(call));
            }
            if (uses == 0) continue;
            ++scan.lines;
            if (selfs == uses) continue;
            bool listed = false;
            for (std::size_t i = 0; i < allowed.size(); ++i) {
                if (file == allowed[i].file && line.find(allowed[i].line) != std::string::npos) {
                    ++scan.matched[i];
                    listed = true;
                }
            }
            if (!listed) scan.unlisted += file + ":" + std::to_string(number) + ": " + line + "\n";
        }
    }
    return scan;
}

void expect_only_listed(const Scan& scan, std::span<const AllowedLine> allowed, std::string_view advice) {
    EXPECT_GT(scan.lines, allowed.size());
    EXPECT_EQ(scan.unlisted, "") << advice;
    for (std::size_t i = 0; i < allowed.size(); ++i) {
        EXPECT_GE(scan.matched[i], 1u) << "no longer in the sources: " << allowed[i].file << ": " << allowed[i].line;
    }
}

TEST(ReferenceSites, UidsAreFormattedOnlyIntoSelfsOutsideTheHelpers) {
    constexpr std::string_view kCalls[] = {"format_object_ref("};
    expect_only_listed(scan_sources(kCalls, kUidFormattings), kUidFormattings,
                       "a UID formatted outside a Self: write the reference through "
                       "idml/object_refs.hpp, or list here why it is a Self");
}

TEST(ReferenceSites, SwatchesAreNamedOnlyThroughTheHelpers) {
    // The makers of the Self ids, and their declarations.
    constexpr std::string_view kMakers[] = {"names.cpp", "names.hpp", "typed.hpp"};
    expect_only_listed(scan_sources(kSwatchNamingCalls, kSwatchNamings, kMakers), kSwatchNamings,
                       "a swatch named outside the helpers: write the reference through "
                       "swatch_reference (idml/object_refs.hpp), or list here why it is none");
}

}  // namespace
}  // namespace quib
