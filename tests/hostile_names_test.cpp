// Hostile documents whose damage once reached the package: lists whose every
// entry is a warning, records left out while other parts still named them,
// and names built from paths. Each is converted at two sizes: the work grows
// with the file, not faster, and every reference of the package resolves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>

#include "cost_growth.hpp"
#include "expect_error.hpp"
#include "hostile_name_fixtures.hpp"
#include "idml/names.hpp"
#include "idml/package/package.hpp"
#include "idml/archive/sink.hpp"
#include "model/document.hpp"
#include "model/reader.hpp"
#include "nested_link_fixtures.hpp"
#include "opened_indd.hpp"
#include "package_references.hpp"
#include "run_quib.hpp"

namespace quib {
namespace {

// What one conversion read, made and wrote.
struct HostileConversion {
    std::size_t input_bytes = 0;
    std::uint64_t records_read = 0;
    std::uint64_t bytes_read = 0;
    std::uint64_t chunk_bytes_copied = 0;
    std::vector<std::string> warnings;  // the reader's, then the writer's
    PackageParts parts;
    std::vector<std::uint8_t> package;
};

HostileConversion convert(const fixture::ByteVec& bytes) {
    fixture::OpenedIndd file{fixture::ByteVec(bytes)};
    HostileConversion out;
    out.input_bytes = bytes.size();
    Reader reader = file.reader();
    auto document = read_document(reader, file.header().version_major, file.header().version_minor);
    if (!document) throw std::runtime_error(display_error(document.error()));
    out.records_read = file.db().read_counts.records;
    out.bytes_read = file.db().read_counts.bytes;
    out.chunk_bytes_copied = reader.chunk_bytes_copied();
    out.warnings = std::move(document->warnings);
    const PackageCeiling ceiling = PackageCeiling::of_input(bytes.size());
    RenderedPackage rendered = render_package_parts(*document, "hostile.indd", ceiling);
    out.parts = std::move(rendered.parts);
    out.warnings.insert(out.warnings.end(), rendered.warnings.begin(), rendered.warnings.end());
    MemorySink sink;
    if (auto written = write_idml_package(*document, "hostile.indd", ceiling, sink); !written) {
        throw std::runtime_error(display_error(written.error()));
    }
    out.package = sink.bytes();
    return out;
}

std::size_t count_of(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::size_t count_of_line(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

std::size_t elements_of(const PackageParts& parts) {
    std::size_t n = 0;
    for (const auto& [path, part] : parts) n += count_of(part, "<") - count_of(part, "</");
    return n;
}

std::size_t lines_starting(const std::vector<std::string>& lines, std::string_view start) {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(),
                                                   [&](const std::string& l) { return l.starts_with(start); }));
}

std::size_t longest_attribute_value(const PackageParts& parts) {
    std::size_t longest = 0;
    for (const auto& [path, part] : parts) {
        std::size_t at = 0;
        while ((at = part.find("=\"", at)) != std::string::npos) {
            const std::size_t end = part.find('"', at + 2);
            longest = std::max(longest, end - at - 2);
            at = end;
        }
    }
    return longest;
}

struct HostileCase {
    const char* name;
    std::function<fixture::ByteVec(std::size_t)> make;
    std::size_t small;
    std::function<void(const HostileConversion&, std::size_t n)> expect;
};

// Each fixture at n and 4n: what was read, copied, written and warned grows
// at most four times (with a little room for the fixed parts), the package
// resolves every reference, and the fault's own expectations hold.
TEST(HostileNamesTest, WorkGrowsWithTheFileAndEveryReferenceResolves) {
    const std::vector<HostileCase> cases = {
        {"absent and repeated list entries", fixture::hostile_names::absent_and_repeated_entries, 1000,
         [](const HostileConversion& c, std::size_t n) {
             // A hundred of each kind, then one line with the rest.
             EXPECT_EQ(lines_starting(c.warnings, "spread "), 100u);
             EXPECT_EQ(c.warnings[0], "spread 1048576 left out: corrupt database: object 1048576 has no data");
             EXPECT_EQ(c.warnings[100], std::to_string(n - 100) + " more like the last left out");
             EXPECT_EQ(c.warnings[101], "master spread 2 is listed more than once; left out");
             EXPECT_EQ(c.warnings[201], std::to_string(n - 101) + " more like the last left out");
             EXPECT_EQ(c.warnings.size(), 202u);
         }},
        {"stories and a master spread left out as damaged", fixture::hostile_names::damaged_story_frames, 50,
         [](const HostileConversion& c, std::size_t n) {
             // Every frame's story has its empty part; the page applies no master.
             for (std::size_t i = 0; i < n; ++i) {
                 const std::string path = story_part_path(static_cast<std::uint32_t>(0x100000 + 16 * i));
                 ASSERT_TRUE(c.parts.contains(path)) << path;
             }
             const std::string& spread = c.parts.at(spread_part_path(3));
             EXPECT_EQ(count_of(spread, "AppliedMaster=\"n\""), 1u);
             EXPECT_EQ(count_of(spread, "<TextPath Self=\"u7\" ParentStory=\"u100000\""), 1u);
             // Elements naming a story keep XMLContent; those naming no item lose it.
             const std::string& backing = c.parts.at("XML/BackingStory.xml");
             EXPECT_EQ(count_of(backing, "<XMLElement "), 2 * n);
             EXPECT_EQ(count_of(backing, "XMLContent="), n);
             // Past a hundred, the rest in one line.
             EXPECT_EQ(lines_starting(c.warnings, "story "), std::min<std::size_t>(n, 100));
             if (n > 100) {
                 EXPECT_EQ(count_of_line(c.warnings, std::to_string(n - 100) + " more like the last left out"), 1u);
             }
         }},
        {"deep chains of long topic names", [](std::size_t n) { return fixture::hostile_names::deep_topic_chains(n, 60, 400); }, 4,
         [](const HostileConversion& c, std::size_t n) {
             // "u2Topicn" and ten names of 400 fit (4,068 bytes); the eleventh is left out with all below.
             const std::string& designmap = c.parts.at("designmap.xml");
             EXPECT_EQ(count_of(designmap, "<Topic "), 10 * n);
             EXPECT_LE(longest_attribute_value(c.parts), kMaxPathNameBytes);
             EXPECT_EQ(lines_starting(c.warnings, "topic of index 2: name longer than 4096 bytes; left out"), n);
         }},
        {"deep chains of long style group names",
         [](std::size_t n) { return fixture::hostile_names::deep_style_groups(n, 1000); }, 10,
         [](const HostileConversion& c, std::size_t n) {
             // Groups of 1,000 letters: four fit in a group's Self (4,033
             // bytes), the styles of the first three in theirs (4,024).
             const std::string& styles = c.parts.at("Resources/Styles.xml");
             EXPECT_EQ(count_of(styles, "<ParagraphStyleGroup "), 4u);
             EXPECT_EQ(count_of(styles, "<ParagraphStyle Self=\"ParagraphStyle/abcd"), 3u);
             EXPECT_LE(longest_attribute_value(c.parts), kMaxPathNameBytes);
             EXPECT_EQ(lines_starting(c.warnings, "style group "), n - 4);
             EXPECT_EQ(lines_starting(c.warnings, "style "), (n - 4) + (n - 3));
         }},
        {"styles without their name records", fixture::hostile_names::styles_without_names, 150,
         [](const HostileConversion& c, std::size_t n) {
             EXPECT_EQ(c.warnings[0], "style 4096 has no name record; left out");
             EXPECT_EQ(c.warnings[100], std::to_string(2 * n - 100) + " more like the last left out");
             // Every run and next style names the kind's default instead; a
             // based-on is the root style of the default values.
             const std::string& story = c.parts.at(story_part_path(0x100));
             EXPECT_EQ(count_of(story, "AppliedParagraphStyle=\"ParagraphStyle/$ID/NormalParagraphStyle\""), n);
             EXPECT_EQ(count_of(story, "AppliedCharacterStyle=\"CharacterStyle/$ID/[No character style]\""), n);
             const std::string& styles = c.parts.at("Resources/Styles.xml");
             // The default style's own NextStyle is the one more.
             EXPECT_EQ(count_of(styles, "NextStyle=\"ParagraphStyle/$ID/NormalParagraphStyle\""), n + 1);
             EXPECT_EQ(count_of(styles, "<BasedOn type=\"object\""), 0u);
         }},
        // A reference repeats its style's whole path: a style three groups
        // of 1,300 letters deep costs 3,753 bytes past the free 256 each
        // time. Applied in every cell, it cannot be paid: left out before
        // anything is written, and every cell names the default.
        {"a deep style applied in every cell of a table",
         [](std::size_t n) { return fixture::hostile_names::deep_styled_table(n, 40, 1300); }, 30,
         [](const HostileConversion& c, std::size_t n) {
             EXPECT_EQ(c.warnings, std::vector<std::string>{
                                       "style 64: names built from paths repeat more than 4194304 bytes; left out"});
             const std::string& story = c.parts.at(story_part_path(0x100));
             EXPECT_EQ(count_of(story, "AppliedParagraphStyle=\"ParagraphStyle/$ID/NormalParagraphStyle\""),
                       40 * n + 1);
             EXPECT_EQ(count_of(c.parts.at("Resources/Styles.xml"), "ParagraphStyle/abcd"), 0u);
             EXPECT_LE(c.package.size(), 20 * c.input_bytes + 16 * 1000 * 1000);
         }},
        // Next styles are not counted before the package is written: their
        // references run past the budget while it is, and the package is
        // written again without the style.
        {"many styles naming a deep style as their next", fixture::hostile_names::styles_naming_a_deep_style, 1500,
         [](const HostileConversion& c, std::size_t n) {
             EXPECT_EQ(c.warnings, std::vector<std::string>{
                                       "style 64: names built from paths repeat more than 4194304 bytes; left out"});
             const std::string& styles = c.parts.at("Resources/Styles.xml");
             EXPECT_EQ(count_of(styles, "ParagraphStyle/abcd"), 0u);
             // Each naming style, and the default's own.
             EXPECT_EQ(count_of(styles, "NextStyle=\"ParagraphStyle/$ID/NormalParagraphStyle\""), n + 1);
         }},
        // A PageReference repeats its topic's whole id: four levels of
        // 1,000 letters cost 3,770 bytes past the free 256 each time. More
        // markers than the budget pays leave the topic out before anything
        // is written; its references name no topic.
        {"many page references of a deep topic",
         [](std::size_t n) { return fixture::hostile_names::referenced_deep_topic(n, 4, 1000); }, 1500,
         [](const HostileConversion& c, std::size_t n) {
             EXPECT_EQ(c.warnings, std::vector<std::string>{
                                       "topic of index 2: names built from paths repeat more than 4194304 bytes; left out"});
             EXPECT_EQ(count_of(c.parts.at("designmap.xml"), "<Topic "), 3u);
             const std::string& story = c.parts.at(story_part_path(0x100));
             EXPECT_EQ(count_of(story, "<PageReference Self="), n);
             EXPECT_EQ(count_of(story, "ReferencedTopic="), 0u);
             EXPECT_LE(c.package.size(), 20 * c.input_bytes + 16 * 1000 * 1000);
         }},
        // Each hyperlink repeats its destination's Self id, the name of 4,000
        // letters with it; more than the budget pays leave the destination
        // out of them, and a hyperlink without its destination is left out.
        {"many hyperlinks to a long-named destination",
         [](std::size_t n) { return fixture::nested_links::links_to_a_long_named_destination(n, 4000); }, 1500,
         [](const HostileConversion& c, std::size_t) {
             EXPECT_EQ(c.warnings, std::vector<std::string>{
                                       "hyperlink destination 800: its hyperlinks and bookmarks would repeat its "
                                       "name past 4194304 bytes; left out of them"});
             const std::string& designmap = c.parts.at("designmap.xml");
             EXPECT_EQ(count_of(designmap, "<HyperlinkURLDestination "), 0u);
             // The cross-reference to the text destination stays.
             EXPECT_EQ(count_of(designmap, "<Hyperlink "), 1u);
             EXPECT_LE(c.package.size(), 20 * c.input_bytes + 16 * 1000 * 1000);
         }},
        // Every XMLAttribute Self repeats its element's Self id, 892 bytes
        // 99 levels down: 828 past the free 64 for the element and each of
        // its 400 attributes. The budget pays the chain and twelve of them
        // with their children; the rest are left out with their children,
        // and their markers in the backing story name no element.
        {"deep XML elements with many attributes",
         [](std::size_t n) { return fixture::hostile_names::deep_xml_elements(n, 400); }, 20,
         [](const HostileConversion& c, std::size_t n) {
             EXPECT_EQ(lines_starting(c.warnings, "XML element "), n - 12);
             EXPECT_EQ(c.warnings.back(), "XML element (2, " + std::to_string(0x20000000 + n - 1) +
                                              ") left out: names built from paths repeat more than 4194304 bytes");
             const std::string& story = c.parts.at("XML/BackingStory.xml");
             EXPECT_EQ(count_of(story, "<XMLElement "), 98u + 2 * 12);
             EXPECT_EQ(count_of(story, "<XMLAttribute "), 12u * 400);
             EXPECT_LE(c.package.size(), 20 * c.input_bytes + 16 * 1000 * 1000);
         }},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HostileConversion small = convert(c.make(c.small));
        const HostileConversion large = convert(c.make(4 * c.small));
        c.expect(small, c.small);
        c.expect(large, 4 * c.small);
        const auto at_most_four_times = [&](std::uint64_t a, std::uint64_t b, const char* what) {
            EXPECT_LE(b, 4 * a + 64 * 1024) << what << ": " << a << " then " << b;
        };
        at_most_four_times(small.records_read, large.records_read, "records read");
        at_most_four_times(small.bytes_read, large.bytes_read, "bytes read");
        at_most_four_times(small.chunk_bytes_copied, large.chunk_bytes_copied, "chunk bytes copied");
        at_most_four_times(elements_of(small.parts), elements_of(large.parts), "elements written");
        at_most_four_times(small.package.size(), large.package.size(), "package bytes");
        at_most_four_times(small.warnings.size(), large.warnings.size(), "warnings");
        for (const HostileConversion* converted : {&small, &large}) {
            const fixture::PackageReferences references =
                fixture::check_package_references(converted->package);
            EXPECT_TRUE(references.sound()) << fixture::describe(references);
        }
    }
}

// What the system counted of one run of the program: its warning lines and
// its processor time and peak memory.
struct TimedRun {
    int status = -1;
    std::size_t warning_lines = 0;
    double cpu_seconds = 0;
    std::uint64_t peak_bytes = 0;
};

TimedRun run_timed(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/usr/bin/time", "-f", "quib-time %U %S %M", QUIB_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const fixture::RunResult run = fixture::run_program(argv);
    TimedRun timed;
    timed.status = run.status;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("warning: ")) ++timed.warning_lines;
        if (!line.starts_with("quib-time ")) continue;
        std::istringstream figures(line.substr(10));
        double user = 0, system = 0;
        std::uint64_t kilobytes = 0;
        figures >> user >> system >> kilobytes;
        timed.cpu_seconds = user + system;
        timed.peak_bytes = kilobytes * 1024;
    }
    return timed;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers keep shadow memory: the bound is the release build's, and
// the checked build is given this much more.
constexpr std::uint64_t kCheckedMemoryFactor = 2;
#else
constexpr std::uint64_t kCheckedMemoryFactor = 1;
#endif

// Files of about 4 MB that once made packages of 50 to 65 times their size
// in seconds: a 3.6 MB file of 240 x 240 cells in a paragraph style three
// groups of 1,300 letters deep, every cell's range repeating the path
// (250 MB in 5 s); 3.8 MB of page references to a topic four levels of
// 1,000 letters deep (204 MB in 2.5 s); 4 MB of hyperlinks to a
// destination named by 4,000 letters (185 MB in 3 s). Converted by the
// program, as the system counts it, each costs about what the same file
// with names of 8 letters costs.
TEST(HostileNamesTest, FilesOfRepeatedLongNamesStayWithinBounds) {
    struct File {
        const char* name;
        std::function<fixture::ByteVec(std::size_t)> build;  // with names of that many letters
        std::size_t letters;
    };
    const File files[] = {
        {"deep_styled_table",
         [](std::size_t letters) { return fixture::hostile_names::deep_styled_table(240, 240, letters); }, 1300},
        {"referenced_deep_topic",
         [](std::size_t letters) { return fixture::hostile_names::referenced_deep_topic(50000, 4, letters); }, 1000},
        {"links_to_a_long_named_destination",
         [](std::size_t letters) { return fixture::nested_links::links_to_a_long_named_destination(44000, letters); },
         4000},
    };
    for (const auto& [name, build, letters] : files) {
        SCOPED_TRACE(name);
        const fixture::ByteVec bytes = build(letters);
        const std::string input = fixture::write_temp_file(bytes, name);
        const std::string output = fixture::temp_path(name) + ".idml";
        const std::string control_input = fixture::write_temp_file(build(8), std::string(name) + "_control");
        const std::string control_output = fixture::temp_path(name) + "_control.idml";
        TimedRun run;
        const auto shape = [&] {
            run = run_timed({"convert", input, output});
            return run.cpu_seconds;
        };
        const auto control = [&] {
            const TimedRun controlled = run_timed({"convert", control_input, control_output});
            EXPECT_EQ(controlled.status, 0);
            return controlled.cpu_seconds;
        };
        EXPECT_TRUE(fixture::grows_within(shape, control));
        EXPECT_EQ(run.status, 0);
        EXPECT_LE(run.warning_lines, 250u);
        EXPECT_LT(run.peak_bytes, 512ull * 1024 * 1024 * kCheckedMemoryFactor);
        std::ifstream in(output, std::ios::binary);
        const std::vector<std::uint8_t> package{std::istreambuf_iterator<char>(in), {}};
        for (const std::string& path : {input, output, control_input, control_output}) std::remove(path.c_str());
        EXPECT_LE(package.size(), 20 * bytes.size() + 16 * 1000 * 1000);
        const fixture::PackageReferences references = fixture::check_package_references(package);
        EXPECT_TRUE(references.sound()) << fixture::describe(references);
    }
}

}  // namespace
}  // namespace quib
