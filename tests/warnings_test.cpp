#include "warnings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "error.hpp"
#include "idml/context.hpp"
#include "model/reader.hpp"
#include "text.hpp"

namespace quib {
namespace {

// A callable that makes the text, as the lazy warnings give theirs.
template <class Text>
struct Maker {
    Text text;
    Text operator()() const { return text; }
};

// Whether a text of the type enters a warning, given as it is or made by a
// callable, through each way the reader and the writers warn.
template <class Text>
constexpr bool enters_a_warning =
    requires(WarningList& list, Text text) { list.push(text); } ||
    requires(WarningList& list, Text text) { list.push_of_kind("kind", text); } ||
    requires(WarningList& list, Maker<Text> make) { list.push_of_kind("kind", make); } ||
    requires(Reader& reader, Text text) { reader.push_warning(text); } ||
    requires(Reader& reader, Text text) { reader.push_warning("kind", text); } ||
    requires(Reader& reader, Maker<Text> make) { reader.push_list_warning("kind", make); } ||
    requires(const WriterContext& context, Text text) { push_writer_warning(context, text); } ||
    requires(const WriterContext& context, Maker<Text> make) { push_writer_warning(context, "kind", make); } ||
    requires(const WriterContext& context, Text text) { push_writer_list_warning(context, "kind", text); };

// Whether a text of the type joins a warning's text.
template <class Text>
constexpr bool joins_a_warning = requires(WarningText warning, Text text) { warning + text; } ||
                                 requires(WarningText warning, Text text) { text + warning; } ||
                                 requires(WarningText warning, Text text) { warning += text; };

// Document text enters a warning only through shown_text, which escapes it
// and cuts it to the shown length: a text made at run time, as a string or
// a view, neither makes a warning's text nor joins one, so a warning written
// later cannot append a name uncut. Loosening any of the types fails here.
static_assert(!std::is_constructible_v<WarningText, std::string>);
static_assert(!std::is_constructible_v<WarningText, const std::string&>);
static_assert(!std::is_constructible_v<WarningText, std::string_view>);
static_assert(!std::is_constructible_v<WarningText, const char*>);
static_assert(!std::is_constructible_v<ProgramText, std::string_view>);
static_assert(!std::is_constructible_v<ProgramText, const char*>);
static_assert(!std::is_constructible_v<ShownText, std::string>);
static_assert(!std::is_constructible_v<ShownText, std::string_view>);
static_assert(!enters_a_warning<std::string>);
static_assert(!enters_a_warning<std::string_view>);
static_assert(!enters_a_warning<const char*>);
static_assert(!joins_a_warning<std::string>);
static_assert(!joins_a_warning<std::string_view>);
static_assert(!joins_a_warning<const char*>);
// What the program makes does.
static_assert(enters_a_warning<WarningText> && enters_a_warning<ShownText>);
static_assert(joins_a_warning<ShownText> && joins_a_warning<ProgramText> && joins_a_warning<WarningText>);

// A script of pushes: a kind and a number for list warnings, an empty kind
// for a plain warning.
struct Push {
    std::string kind;
    int n = 0;
};

std::string text_of(const Push& p) { return (p.kind.empty() ? "plain " : p.kind + " ") + std::to_string(p.n); }

std::vector<Push> run_of(const std::string& kind, int from, int to) {
    std::vector<Push> pushes;
    for (int n = from; n <= to; ++n) pushes.push_back({kind, n});
    return pushes;
}

std::vector<Push> joined(std::initializer_list<std::vector<Push>> parts) {
    std::vector<Push> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(WarningListTest, OfEachKindTheFirstHundredThenOneCountLineAfterThem) {
    struct Case {
        const char* name;
        std::vector<Push> pushes;
        std::vector<std::string> expected;  // "..." stands for a run left out of the expectation
    };
    const auto texts = [](const std::vector<Push>& pushes) {
        std::vector<std::string> out;
        for (const Push& p : pushes) out.push_back(text_of(p));
        return out;
    };
    const auto with = [](std::vector<std::string> a, std::vector<std::string> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Case> cases = {
        {"a hundred of a kind are all kept", run_of("a", 1, 100), texts(run_of("a", 1, 100))},
        {"the hundred and first is counted",
         run_of("a", 1, 101), with(texts(run_of("a", 1, 100)), {"1 more like the last left out"})},
        {"plain warnings keep their places and are never counted",
         joined({run_of("a", 1, 100), run_of("", 1, 150), run_of("a", 101, 105)}),
         with(with(texts(run_of("a", 1, 100)), {"5 more like the last left out"}),
              texts(run_of("", 1, 150)))},
        {"two kinds, interleaved: each count follows its own hundredth",
         [] {
             std::vector<Push> pushes;
             for (int n = 1; n <= 130; ++n) pushes.insert(pushes.end(), {{"a", n}, {"b", n}});
             for (int n = 131; n <= 140; ++n) pushes.push_back({"b", n});
             return pushes;
         }(),
         [&] {
             std::vector<std::string> out;
             for (int n = 1; n <= 100; ++n) out.insert(out.end(), {"a " + std::to_string(n), "b " + std::to_string(n)});
             out.insert(out.end() - 1, "30 more like the last left out");
             out.push_back("40 more like the last left out");
             return out;
         }()},
        {"a kind's count line stays after it when a later kind inserts its own before",
         joined({run_of("a", 1, 100), run_of("b", 1, 100), run_of("b", 101, 101), run_of("a", 101, 102),
                 run_of("", 1, 1)}),
         with(with(with(texts(run_of("a", 1, 100)), {"2 more like the last left out"}),
                   with(texts(run_of("b", 1, 100)), {"1 more like the last left out"})),
              texts(run_of("", 1, 1)))},
    };
    for (const Case& c : cases) {
        WarningList list;
        int made = 0;
        for (const Push& p : c.pushes) {
            if (p.kind.empty()) {
                list.push(shown_text(text_of(p)));
            } else {
                list.push_of_kind(p.kind, [&] {
                    ++made;
                    return shown_text(text_of(p));
                });
            }
        }
        EXPECT_EQ(list.lines(), c.expected) << c.name;
        // A counted warning's text is never made.
        int kept = 0;
        for (const std::string& line : c.expected) {
            if (!line.starts_with("plain") && !line.ends_with("left out")) ++kept;
        }
        EXPECT_EQ(made, kept) << c.name;
        EXPECT_EQ(list.take(), c.expected) << c.name;
        EXPECT_TRUE(list.lines().empty()) << c.name;
    }
}

// After take, a kind starts counting again from nothing.
TEST(WarningListTest, TakeStartsAfresh) {
    WarningList list;
    for (int n = 0; n < 150; ++n) list.push_of_kind("a", [] { return WarningText("a"); });
    EXPECT_EQ(list.take().size(), 101u);
    list.push_of_kind("a", [] { return WarningText("again"); });
    EXPECT_EQ(list.lines(), std::vector<std::string>{"again"});
}

// A text given made is kept as it is, and counted like one made when kept.
TEST(WarningListTest, TextGivenIsCountedLikeAMadeOne) {
    WarningList list;
    for (int n = 0; n < 102; ++n) list.push_of_kind("a", "text " + decimal(n));
    ASSERT_EQ(list.lines().size(), 101u);
    EXPECT_EQ(list.lines()[99], "text 99");
    EXPECT_EQ(list.lines()[100], "2 more like the last left out");
}

// A script pushed to a list: list warnings of a kind, or plain ones.
WarningList pushed(const std::vector<Push>& pushes) {
    WarningList list;
    for (const Push& p : pushes) {
        if (p.kind.empty()) {
            list.push(shown_text(text_of(p)));
        } else {
            list.push_of_kind(p.kind, [&] { return shown_text(text_of(p)); });
        }
    }
    return list;
}

// The count is every warning; the lines shown are at most 250, the last of
// them saying what the others leave out, by kind while the line is short.
TEST(WarningListTest, ShownLinesAreBoundedAndTheCountsExact) {
    struct Case {
        const char* name;
        std::vector<Push> first;
        std::vector<Push> second;  // appended to the first
        std::uint64_t count;
        std::size_t lines;          // lines kept, count lines included
        std::string closing;        // the last line shown; empty: all lines shown
    };
    const std::vector<Case> cases = {
        {"250 lines are all shown", joined({run_of("a", 1, 100), run_of("", 1, 150)}), {}, 250, 250, ""},
        {"a kind's count line is a line: 251 lines",
         joined({run_of("a", 1, 101), run_of("", 1, 150)}), {}, 251, 251,
         "2 more warnings not shown (2 other)"},
        {"seven capped kinds: each count line stands for its rest",
         joined({run_of("a", 1, 300), run_of("b", 1, 300), run_of("c", 1, 300), run_of("d", 1, 300),
                 run_of("e", 1, 300), run_of("f", 1, 300), run_of("g", 1, 300)}),
         {}, 2100, 707,
         // a's 100 and its count line, b's 100 and its count line, 47 of c.
         "1453 more warnings not shown (253 c, 300 d, 300 e, 300 f, 300 g)"},
        {"plain warnings past their cap are counted with the rest", run_of("", 1, 1200), {}, 1200, 1000,
         "951 more warnings not shown (951 other)"},
        {"a kind in both lists is kept and counted once", run_of("a", 1, 60), run_of("a", 61, 130), 130, 101,
         ""},
        {"the appended list's counts and lines follow the first's",
         joined({run_of("a", 1, 150), run_of("", 1, 100)}), joined({run_of("b", 1, 120), run_of("", 101, 1100)}), 1370,
         1202, "1072 more warnings not shown (72 b, 1000 other)"},
        {"a long closing line gives the total alone",
         [] {
             std::vector<Push> pushes;
             for (int k = 0; k < 30; ++k) pushes.push_back({"kind number " + std::to_string(k), k});
             return joined({run_of("", 1, 249), pushes});
         }(),
         {}, 279, 279, "30 more warnings not shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarningList list = pushed(c.first);
        if (!c.second.empty()) list.append(pushed(c.second));
        EXPECT_EQ(list.count(), c.count);
        EXPECT_EQ(list.size(), c.lines);
        const std::vector<std::string> shown = list.shown_lines();
        if (c.closing.empty()) {
            EXPECT_EQ(shown, list.lines());
            continue;
        }
        ASSERT_EQ(shown.size(), WarningList::kShownLines);
        EXPECT_EQ(shown.back(), c.closing);
        EXPECT_TRUE(std::equal(shown.begin(), shown.end() - 1, list.lines().begin()));
    }
}

// Joined, a kind's count line follows the hundredth of the kind and holds
// both lists' rest; the texts of the first hundred stay as they were.
TEST(WarningListTest, AppendKeepsTheFirstHundredOfAKindAcrossLists) {
    WarningList list = pushed(run_of("a", 1, 60));
    list.append(pushed(joined({run_of("b", 1, 2), run_of("a", 61, 250)})));
    ASSERT_EQ(list.size(), 103u);
    EXPECT_EQ(list[59], "a 60");
    EXPECT_EQ(list[60], "b 1");
    EXPECT_EQ(list[61], "b 2");
    EXPECT_EQ(list[101], "a 100");
    EXPECT_EQ(list[102], "150 more like the last left out");
    EXPECT_EQ(list.count(), 252u);
}

// A kind given in two parts is the kind of its joined text, however it is
// split, and stands in the closing line as that text.
TEST(WarningListTest, AKindInPartsIsTheKindOfItsJoinedText) {
    WarningList list;
    const WarningKind splits[] = {{"cell block", " listed again"}, {"cell block listed again", ""},
                                  {"", "cell block listed again"}, {"cell", " block listed again"},
                                  WarningKind("cell block listed again")};
    for (int n = 0; n < 300; ++n) {
        // Kinds around it in the order: none may be taken for it.
        list.push_of_kind(splits[n % 5], [&] { return "block " + decimal(n); });
        list.push_of_kind(WarningKind("cell block", " listed"), "shorter");
        list.push_of_kind(WarningKind("cell block", " listed again!"), "longer");
    }
    list.push("plain");
    EXPECT_EQ(list.count(), 901u);
    // The kinds' first hundred interleave; each count line follows its kind's last.
    ASSERT_EQ(list.size(), 304u);
    EXPECT_EQ(list[297], "block 99");
    EXPECT_EQ(list[298], "200 more like the last left out");
    EXPECT_EQ(list[299], "shorter");
    EXPECT_EQ(list[300], "200 more like the last left out");
    EXPECT_EQ(list[301], "longer");
    EXPECT_EQ(list[302], "200 more like the last left out");
    EXPECT_EQ(list.shown_lines().back(),
              "652 more warnings not shown (217 cell block listed again, 217 cell block listed, "
              "217 cell block listed again!, 1 other)");
}

// Whatever a text holds, the warning is one line: what would break or hide
// the line stands as an escape, every other character as it is, and a line
// past the cap is cut where a character or an escape ends.
TEST(WarningLineTest, EscapesWhatWouldBreakOrHideTheLine) {
    struct Case {
        const char* name;
        std::string text;
        std::string line;
    };
    const std::string cap(WarningList::kLineBytes - 3, 'a');
    const Case cases[] = {
        {"plain text stays", "style 4 is listed more than once; left out", "style 4 is listed more than once; left out"},
        {"line feed, carriage return and tab", "a\nb\rc\td", "a\\nb\\rc\\td"},
        {"other C0 controls and DEL", std::string("a\0\x01\x1b\x1f\x7f" "b", 7), "a\\x00\\x01\\x1b\\x1f\\x7fb"},
        {"C1 controls and the separators", "a\xC2\x80\xC2\x85\xC2\x9F\xE2\x80\xA8\xE2\x80\xA9" "b",
         "a\\u0080\\u0085\\u009f\\u2028\\u2029b"},
        {"other characters stay", "caf\xC3\xA9 \xC2\xA0\xE2\x80\x94 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xC2\xA0\xE2\x80\x94 \xF0\x9F\x98\x80"},
        {"bytes of no character", "a\xFF\xC3" "b\xED\xA0\x80", "a\\xff\\xc3b\\xed\\xa0\\x80"},
        {"a backslash stays", "C:\\Links\\n.tif", "C:\\Links\\n.tif"},
        {"a line at the cap stays", cap + "abc", cap + "abc"},
        {"a line past the cap is cut", cap + "abcd", cap + "..."},
        {"a cut never splits a character", cap.substr(1) + "\xC3\xA9\xC3\xA9\xC3\xA9", cap.substr(1) + "..."},
        {"a cut never splits an escape", cap.substr(1) + "\n\n\n", cap.substr(1) + "..."},
        {"escapes past the cap", std::string(2000, '\n'),
         [] {
             std::string line;
             for (std::size_t i = 0; i < (WarningList::kLineBytes - 3) / 2; ++i) line += "\\n";
             return line + "...";
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(warning_line(c.text), c.line);
        // A line made once is made again as it is.
        EXPECT_EQ(warning_line(c.line), c.line);
    }
}

// Document text inside a warning: its first 40 bytes, cut at a
// character's start, escaped, and "..." after a text that was cut.
TEST(WarningLineTest, ShownTextIsCutAndEscaped) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    const std::string forty(40, 'x');
    const Case cases[] = {
        {"short", "Body", "Body"},
        {"40 bytes", forty, forty},
        {"41 bytes", forty + "y", forty + "..."},
        {"cut at a character's start", forty.substr(1) + "\xC3\xA9", forty.substr(1) + "..."},
        {"line feeds escaped after the cut", std::string(50, '\n'),
         [] {
             std::string shown;
             for (int i = 0; i < 40; ++i) shown += "\\n";
             return shown + "...";
         }()},
        {"a Self with a line feed", "di2XMLAttributena\nb", "di2XMLAttributena\\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown_text(c.text).view(), c.shown);
        EXPECT_EQ(("name " + shown_text(c.text)).view(), "name " + c.shown);
    }
}

// What else a warning shows is bounded too: an error's text past 300 bytes
// (the program's own are far shorter, but one could hold a name) and a name
// of the format past 200, each escaped; the parts join in order.
TEST(WarningLineTest, ErrorsAndNamesOfTheFormatAreCutAndEscaped) {
    struct Case {
        const char* name;
        WarningText text;
        std::string shown;
    };
    const std::string cap(300 - 18, 'x');  // "corrupt database: " is 18 bytes
    const Case cases[] = {
        {"the parts in order", "object " + decimal(42u) + " (class " + number_text(hex0x, 0xCAB4) + ") " +
                                   decimal(-1) + ": " + shown_error(Error::corrupt("bad")),
         "object 42 (class 0xcab4) -1: corrupt database: bad"},
        {"an error of 300 bytes", shown_error(Error::corrupt(cap)), "corrupt database: " + cap},
        {"an error past 300 bytes", shown_error(Error::corrupt(cap + "y")), "corrupt database: " + cap + "..."},
        {"an error's line feed", shown_error(Error::corrupt("a\nb")), "corrupt database: a\\nb"},
        {"a name of the format", shown_name("ApplyImageAlignmentToAnchoredObjectSettings"),
         "ApplyImageAlignmentToAnchoredObjectSettings"},
        {"a name past 200 bytes", shown_name(std::string(201, 'n') + "\n"), std::string(200, 'n') + "..."},
        {"a literal alone", "no layer is written", "no layer is written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text.view(), c.shown);
    }
}

// Every way a line is kept keeps it on one line: a plain warning, a kind's
// warning given or made, one taken in by append, and the closing line.
TEST(WarningListTest, EveryKeptLineIsOneLine) {
    WarningList list;
    list.push("plain\nline");
    list.push_of_kind("kind", "given\r\nline");
    list.push_of_kind("kind", [] { return WarningText("made\x1b[2Jline"); });
    WarningList other;
    other.push_of_kind("kind", "appended\nline");
    for (int n = 0; n < 300; ++n) other.push_of_kind("other\nkind", "x");
    list.append(std::move(other));
    EXPECT_EQ(list[0], "plain\\nline");
    EXPECT_EQ(list[1], "given\\r\\nline");
    EXPECT_EQ(list[2], "made\\x1b[2Jline");
    EXPECT_EQ(list[3], "appended\\nline");
    const std::vector<std::string> shown = list.shown_lines(50);
    EXPECT_EQ(shown.back(), "255 more warnings not shown (255 other\\nkind)");
    for (const std::string& line : shown) EXPECT_EQ(line.find_first_of("\n\r"), std::string::npos) << line;
}

}  // namespace
}  // namespace quib

