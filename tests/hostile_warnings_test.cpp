// Documents whose damage is nearly all warnings, converted and audited by
// the program itself: standard error holds at most 250 lines whatever the
// input, the counts in them are exact, the audit gives the number of
// warnings, and the first warnings of each kind keep their text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <regex>
#include <sstream>
#include <tuple>

#include "hostile_warning_fixtures.hpp"
#include "run_quib.hpp"

namespace quib {
namespace {

namespace warn_fixtures = fixture::hostile_warnings;

std::vector<std::string> printed_lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What a conversion printed, "warning: " taken off, and what its audit said.
struct PrintedWarnings {
    std::vector<std::string> lines;
    std::string audit_heading;              // "warnings (N):"
    std::vector<std::string> audit_lines;   // the lines after it, indent taken off
};

PrintedWarnings convert_and_audit(const fixture::ByteVec& bytes) {
    const std::string input = fixture::write_temp_file(bytes, "warnings");
    const std::string output = fixture::temp_path("warnings") + ".idml";
    const fixture::RunResult converted = fixture::run_quib({"convert", input, output});
    const fixture::RunResult audited = fixture::run_quib({"audit", input});
    std::remove(input.c_str());
    std::remove(output.c_str());
    EXPECT_EQ(converted.status, 0) << converted.err.substr(0, 2000);
    EXPECT_EQ(audited.status, 0) << audited.err.substr(0, 2000);
    PrintedWarnings printed;
    for (const std::string& line : printed_lines_of(converted.err)) {
        EXPECT_TRUE(line.starts_with("warning: ")) << line;
        printed.lines.push_back(line.substr(std::min<std::size_t>(line.size(), 9)));
    }
    const std::vector<std::string> audit = printed_lines_of(audited.out);
    const auto heading = std::find_if(audit.begin(), audit.end(),
                                      [](const std::string& l) { return l.starts_with("warnings ("); });
    if (heading == audit.end()) {
        ADD_FAILURE() << "the audit has no warnings heading";
        return printed;
    }
    printed.audit_heading = *heading;
    for (auto line = heading + 1; line != audit.end(); ++line) printed.audit_lines.push_back(line->substr(2));
    return printed;
}

// The warnings the shown lines stand for: a count line for its count, a
// closing line for the warnings it holds back, any other line for one.
std::uint64_t warnings_shown(const std::vector<std::string>& lines) {
    static const std::regex count_line("([0-9]+) more like the last left out");
    static const std::regex closing_line("([0-9]+) more warnings? not shown( \\((.*)\\))?");
    std::uint64_t n = 0;
    std::smatch match;
    for (const std::string& line : lines) {
        if (std::regex_match(line, match, count_line) || std::regex_match(line, match, closing_line)) {
            n += std::stoull(match[1]);
        } else {
            ++n;
        }
    }
    return n;
}

// The counts a closing line gives by kind, summed.
std::uint64_t closing_counts_by_kind(const std::string& closing) {
    const std::size_t open = closing.find(" (");
    if (open == std::string::npos) return 0;
    std::uint64_t sum = 0;
    std::istringstream kinds(closing.substr(open + 2, closing.size() - open - 3));
    for (std::string kind; std::getline(kinds, kind, ',');) sum += std::stoull(kind);
    return sum;
}

struct WarningCase {
    const char* name;
    std::function<fixture::ByteVec(std::size_t)> make;
    std::size_t small;
    std::function<std::uint64_t(std::size_t n)> count;
    std::function<void(const std::vector<std::string>&, std::size_t n)> expect;
};

TEST(HostileWarningsTest, AtMost250LinesWithExactCountsAndTheFirstOfEachKindAsTheyWere) {
    const std::vector<WarningCase> cases = {
        {"a group listing a style, a character style and a group again, and groups nested too deep",
         [](std::size_t n) { return warn_fixtures::repeated_group_members(n, n); }, 150,
         [](std::size_t n) { return 4 * n; },
         [](const std::vector<std::string>& lines, std::size_t n) {
             ASSERT_EQ(lines.size(), 250u);
             EXPECT_EQ(lines[0], "style group 64 is listed twice; left out of group 32");
             EXPECT_EQ(lines[100], std::to_string(n - 100) + " more like the last left out");
             EXPECT_EQ(lines[101], "style group 1048576 is nested more than 100 deep; left out");
             EXPECT_EQ(lines[200], "style group 1048675 is nested more than 100 deep; left out");
             EXPECT_EQ(lines[201], std::to_string(n - 100) + " more like the last left out");
             // The writer's warnings follow the reader's, 47 of them before the cap.
             EXPECT_EQ(lines[202], "style 48 is listed twice; left out of group 32");
             EXPECT_EQ(lines[248], "style 48 is listed twice; left out of group 32");
             EXPECT_EQ(lines[249], std::to_string(2 * n - 47) + " more warnings not shown (" +
                                       std::to_string(n - 47) + " style listed twice, " + std::to_string(n) +
                                       " style not of its group's family)");
         }},
        {"text variables cut short", warn_fixtures::cut_short_text_variables, 300,
         [](std::size_t n) { return n; },
         [](const std::vector<std::string>& lines, std::size_t n) {
             ASSERT_EQ(lines.size(), 101u);
             EXPECT_EQ(lines[0], "object 2097152 (class 0xcab4) left out: corrupt database: chunk data "
                                 "ends while reading bytes at 4");
             EXPECT_TRUE(lines[99].starts_with("object 2097251 (class 0xcab4) left out: ")) << lines[99];
             EXPECT_EQ(lines[100], std::to_string(n - 100) + " more like the last left out");
         }},
        {"seven kinds past their cap", warn_fixtures::many_warning_kinds, 120,
         [](std::size_t n) { return 7 * n; },
         [](const std::vector<std::string>& lines, std::size_t n) {
             ASSERT_EQ(lines.size(), 250u);
             // Two kinds and 47 of the third are shown; the closing line counts the rest by kind.
             const std::string& closing = lines.back();
             EXPECT_TRUE(closing.starts_with(std::to_string(5 * n - 47) + " more warnings not shown (")) << closing;
             EXPECT_EQ(closing_counts_by_kind(closing), 5 * n - 47) << closing;
         }},
        {"one kind over several lists", [](std::size_t n) { return warn_fixtures::repeats_in_many_lists(5, n); }, 60,
         [](std::size_t n) { return 5 * n; },
         [](const std::vector<std::string>& lines, std::size_t n) {
             ASSERT_EQ(lines.size(), 101u);
             EXPECT_EQ(lines[0], "style 4097 is listed twice; left out of group 4096");
             // The second list's repeats follow the first's while the kind has room.
             if (n < 100) {
                 EXPECT_EQ(lines[n], "style 4099 is listed twice; left out of group 4098");
             }
             EXPECT_EQ(lines[100], std::to_string(5 * n - 100) + " more like the last left out");
         }},
        {"XML attributes named by 1,000 line feeds, one Self apart by a dropped character",
         [](std::size_t n) { return warn_fixtures::xml_attributes_of_line_feeds(n, 1000); }, 60,
         [](std::size_t n) { return n; },
         [](const std::vector<std::string>& lines, std::size_t n) {
             ASSERT_EQ(lines.size(), n < 100 ? n : 101);
             // The Self as a warning shows document text: cut, and escaped.
             const std::string self = "di20000000XMLAttributen";
             std::string shown = self;
             for (std::size_t i = self.size(); i < 40; ++i) shown += "\\n";
             EXPECT_EQ(lines[0], "XML attribute " + shown + "... is listed more than once; left out");
         }},
    };
    for (const WarningCase& c : cases) {
        for (const std::size_t n : {c.small, 4 * c.small}) {
            SCOPED_TRACE(std::string(c.name) + ", n = " + std::to_string(n));
            const PrintedWarnings printed = convert_and_audit(c.make(n));
            EXPECT_LE(printed.lines.size(), 250u);
            EXPECT_EQ(warnings_shown(printed.lines), c.count(n));
            // The audit counts warnings, not lines, and shows the lines convert prints.
            EXPECT_EQ(printed.audit_heading, "warnings (" + std::to_string(c.count(n)) + "):");
            EXPECT_EQ(printed.audit_lines, printed.lines);
            c.expect(printed.lines, n);
        }
    }
}

// No warning line is longer than the shown length allows: a name of 10,002
// bytes, or one of control characters, stands in its warning (by itself, or
// in the Self it makes) as its first 40 bytes escaped, "..." after a text
// that was cut, and the line keeps its end. Before, the reader's XML
// attribute and the writer's text variable went in whole: the line was cut
// at 1,000 bytes and lost its end.
TEST(HostileWarningsTest, ANameOfAnyLengthOrBytesLeavesItsWarningWholeOnOneLine) {
    const std::string long_name = "N" + std::string(10'000, 'n') + "E";
    const std::string controls = "a\x01" "b\nc\td\x7f" "e\xC2\x85" "f\xE2\x80\xA8" "g\x1b[2J";
    const std::string controls_escaped = "a\\x01b\\nc\\td\\x7fe\\u0085f\\u2028g\\x1b[2J";
    struct Case {
        const char* name;
        std::function<fixture::ByteVec(const std::string&)> make;
        std::string prefix;          // the line before the name
        std::string suffix;          // and after it
        std::string long_shown;      // what the line shows of long_name
        std::string controls_shown;  // and of controls
    };
    const std::vector<Case> cases = {
        {"an XML attribute named again", warn_fixtures::xml_attribute_named_twice,
         "XML element (2, 536870912): attribute ", " is named again; left out", "N" + std::string(39, 'n') + "...",
         controls_escaped},
        {"an instance of a text variable not written", warn_fixtures::instance_of_a_variable_not_written,
         "text variable instance 4194304: text variable ", " is not written; left out",
         "dTextVariablenN" + std::string(25, 'n') + "...",
         // The Self writes the control characters as instructions.
         "dTextVariablena<?AID 0001?>b<?AID 000a?>..."},
        {"a text variable of a kind not known", warn_fixtures::variable_of_an_unknown_kind, "text variable ",
         ": settings of kind 0x1234 left out", "N" + std::string(39, 'n') + "...", controls_escaped},
        {"an XML attribute whose Self another holds", warn_fixtures::xml_attributes_one_self, "XML attribute ",
         " is listed more than once; left out", "di20000000XMLAttributenN" + std::string(16, 'n') + "...",
         // The Self drops the C0 controls but for line feed and tab.
         "di20000000XMLAttributenab\\nc\\td\\x7fe\\u0085f\\u2028g[2..."},
    };
    for (const Case& c : cases) {
        for (const auto& [what, name, shown] : {std::tuple<const char*, std::string, std::string>{
                                                    "10,002 bytes", long_name, c.long_shown},
                                                {"control characters", controls, c.controls_shown}}) {
            SCOPED_TRACE(std::string(c.name) + ", " + what);
            const PrintedWarnings printed = convert_and_audit(c.make(name));
            const std::string expected = c.prefix + shown + c.suffix;
            EXPECT_NE(std::ranges::find(printed.lines, expected), printed.lines.end())
                << expected << "\n" << ::testing::PrintToString(printed.lines);
            for (const std::string& line : printed.lines) {
                EXPECT_LE(line.size(), 200u) << line;
                EXPECT_EQ(line.find_first_of("\n\r\t\x01\x1b\x7f"), std::string::npos) << line;
            }
            EXPECT_EQ(printed.audit_lines, printed.lines);
        }
    }
}

}  // namespace
}  // namespace quib
