/*
 * Checks how a story's inline content, such as tracked changes, deleted text, notes, endnotes,
 * text variables, anchored items and XML markers, is written as XML. Small builders make ranges,
 * changes and documents; positions count UTF-16 units, and the maps in Story are keyed by them, so
 * nested text finds what is anchored in it by its own start. Table tests fill a Story, write it
 * through written_content and compare a compact outline of the result, while others search the raw
 * XML for attributes and order. The WriterContext also gathers warnings and the nesting depth,
 * which some tests read after writing. The last test builds random stories and checks them against
 * text worked out alongside.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cost_growth.hpp"
#include "idml/context.hpp"
#include "idml/stories/changes.hpp"
#include "idml/stories/content.hpp"
#include "idml/xml_writer.hpp"
#include "inline_fixtures.hpp"
#include "model/document.hpp"
#include "model/stories/story.hpp"

namespace quib {
namespace {

using namespace fixture::stories;


// 1970-01-01T00:00:00 as a FILETIME.
constexpr std::uint64_t kEpoch = 116444736000000000;
// A FILETIME counts steps of 100 nanoseconds, so one second is ten million of them. Dates in the
// tests are kEpoch plus a multiple of this.
constexpr std::uint64_t kSecond = 10'000'000;

// The start is the position in the story in UTF-16 units, not bytes. It must agree with the keys
// used in the Story maps, or the anchored content is not found.
TextRange range_at(std::string text, std::uint64_t start, std::uint64_t paragraph_index = 0) {
    TextRange range;
    range.text = std::move(text);
    range.start = start;
    range.paragraph_index = paragraph_index;
    return range;
}

// The parameters run position, length, entries, while the struct holds the entries first. Position
// and length have the same type, so swapping them compiles without a word. The range is half open:
// position 1 with length 4 covers 1 to 4 and ends before 5.
TrackedChangeRange change_range(std::uint64_t position, std::uint64_t length,
                                std::vector<TrackedChange> changes) {
    return TrackedChangeRange{std::move(changes), position, length};
}

// The last field tells the kind of entry: 2 comes out as InsertedText, and the 1 used by deletion
// below as DeletedText.
TrackedChange insertion(std::string user = "Ann", std::uint64_t date = kEpoch) {
    return TrackedChange{std::move(user), date, 2};
}
TrackedChange deletion(std::string user, std::uint64_t date) {
    return TrackedChange{std::move(user), date, 1};
}

// The place in this list matters, since AppliedDocumentUser is made from the index: Ann is
// dDocumentUser0 and Nobody dDocumentUser1. Nobody, with 2 in the first field, is written under
// the name for an unknown user. Tests that add users must add them at the end to keep these
// indexes.
Document document_with_users() {
    Document document;
    document.version_major = 16;
    document.users = {{0, "Ann"}, {2, "Nobody"}};
    return document;
}

// A fault in the outline is reported by an EXPECT with the XML beside it, and the shape is still
// returned, so the caller's comparison runs too and both failures show up in one run.
std::string shape_of(const std::vector<TextRange>& ranges, const Story& story,
                     const Document& document = Document{}) {
    const Document holding = with_endnote_partners(document, story, ranges);
    const WriterContext context(holding, "doc.indd");
    const std::string xml = written_content(context, ranges, story);
    const Outline result = outline(xml);
    EXPECT_EQ(result.fault, "") << xml;
    return result.shape;
}

// One row of a shape table. In the expected string P and C are the paragraph and character style
// ranges, ins and del the Change elements, fn, en, er and note the other inline elements, and |
// stands where a carriage return was. Nesting in the string is nesting in the XML, so "C(a
// ins(b))" has the Change inside the character range and "ins(C(b))" has it outside.
struct ShapeCase {
    const char* name;
    std::vector<TextRange> ranges;
    std::function<void(Story&)> fill;
    std::string expected;
};

// Every row gets a fresh Story, so nothing carries over between rows. The uid is set before fill
// runs, which lets a row replace it. A failing row does not stop the ones after it.
void expect_shapes(const std::vector<ShapeCase>& cases) {
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Story story;
        story.uid = 0x10;
        c.fill(story);
        EXPECT_EQ(shape_of(c.ranges, story, document_with_users()), c.expected);
    }
}

// Each change's date takes the zone of the XMP date nearest in the year,
// found among a year's days at most, however many dates the packet holds:
// 4,000 changes over 40,000 dates cost about twice half as many of each,
// where a walk of every date per change is four times.
TEST(InlineContent, ChangeDatesDoNotWalkEveryXmpDate) {
    // Builds and writes a story with the given number of one-character insertions and returns the
    // CPU time of the writing. The dates lie one hour apart with an offset of one hour, so 4,000
    // changes come with 40,000 dates spread over some four and a half years, far more than the
    // year in which a date may be searched for.
    const auto written = [](std::uint64_t changes) {
        Document document = document_with_users();
        for (std::int64_t hour = 0; hour < static_cast<std::int64_t>(10 * changes); ++hour) {
            document.xmp_dates.push_back({hour * 3600, 3600});
        }
        std::vector<TextRange> ranges;
        Story story;
        story.uid = 0x10;
        for (std::uint64_t k = 0; k < changes; ++k) {
            ranges.push_back(range_at("a", k));
            story.tracked_changes.push_back(change_range(k, 1, {insertion("Ann", kEpoch + k * kSecond)}));
        }
        const WriterContext context(document, "doc.indd");
        std::string xml;
        // Only written_content is timed. Filling the document and making the context stay outside,
        // since their cost would blur the growth being measured.
        const double seconds = fixture::cpu_seconds_of([&] { xml = written_content(context, ranges, story); });
        // Counting the Change elements proves that the timed run did the whole work. The changes
        // lie one second apart, so the last of 4,000 falls at 02:06:39 after the one-hour offset,
        // and the searched prefix, which ends in T0, matches each of them.
        std::size_t dates = 0;
        for (std::size_t at = xml.find("<Change Date=\"1970-01-01T0"); at != std::string::npos;
             at = xml.find("<Change Date=\"1970-01-01T0", at + 1)) {
            ++dates;
        }
        EXPECT_EQ(dates, changes);
        // The first change is at midnight in the stored time. Reading 01:00:00 here shows that the
        // offset of the XMP date was applied, so the lookup being timed really took place.
        EXPECT_NE(xml.find("<Change Date=\"1970-01-01T01:00:00\""), std::string::npos);
        return seconds;
    };
    EXPECT_TRUE(fixture::grows_within([&] { return written(4000); }, [&] { return written(2000); }));
}

// Covers where the Change element goes: around whole character or paragraph ranges when the
// insertion is cut inside, or inline within a character range. In the first row the texts start at
// 0, 3 and 6, and the insertion covers 1 to 6, so it takes b, the first carriage return, the
// second paragraph and e. One Change then holds three paragraph ranges, and a and f are split off
// into ranges outside it.
TEST(InlineContent, Insertions) {
    expect_shapes({
        {"across paragraphs: one Change around whole paragraphs",
         consecutive_ranges({"ab\r", "cd\r", "ef"}, 0, true),
         [](Story& s) { s.tracked_changes = {change_range(1, 6, {insertion()})}; },
         "P(C(a)) ins(P(C(b |)) P(C(cd |)) P(C(e))) P(C(f))"},
        {"across paragraphs with a table character: inline Changes around it",
         consecutive_ranges({"ab\r", "c\x16" "d\r", "ef"}, 0, true),
         [](Story& s) { s.tracked_changes = {change_range(1, 6, {insertion()})}; },
         "P(C(a ins(b |))) P(C(ins(c) <?ACE 16?> ins(d |))) P(C(ef))"},
        {"across paragraphs with an anchored-object character",
         consecutive_ranges({"ab\r", "c\uFFFC" "d"}, 0, true),
         [](Story& s) { s.tracked_changes = {change_range(1, 5, {insertion()})}; },
         "P(C(a ins(b |))) P(C(ins(c) \uFFFC ins(d)))"},
        {"across a character style change: one Change around the character ranges",
         [] {
             // The boundary between the two texts lies at 2, inside the insertion from 1 to 3.
             // Attributes on the second range only make it a real style change, and the row needs
             // a lambda called on the spot because the helper takes no attributes.
             auto ranges = consecutive_ranges({"ab", "cd"});
             ranges[1].character_attributes = SharedAttributeList(
                 AttributeList({{0x10, AttributeValue{AttributeValue::Unsigned{1}}}}, AttributeListKind::Text));
             return ranges;
         }(),
         [](Story& s) { s.tracked_changes = {change_range(1, 2, {insertion()})}; },
         "P(C(a) ins(C(b) C(c)) C(d))"},
        {"around a whole kind-1 hyperlink span",
         consecutive_ranges({"abcdef"}),
         [](Story& s) {
             // The span covers 2 to 4 and lies whole inside the insertion from 1 to 5. Its edges
             // cut the single text range into pieces, which is enough for the Change to move
             // outside the character ranges.
             s.hyperlink_sources = {{2, 2, 0x99, 1}};
             s.tracked_changes = {change_range(1, 4, {insertion()})};
         },
         "P(C(a) ins(C(b) C(cd) C(e)) C(f))"},
        {"crossed by a kind-1 hyperlink span: inline",
         consecutive_ranges({"abcdef"}),
         [](Story& s) {
             // The span runs from 3 to 6 but the insertion ends at 5. One Change around whole
             // pieces would have to break the span, so the insertion is written in two inline
             // parts, bc before the span and de in it.
             s.hyperlink_sources = {{3, 3, 0x99, 1}};
             s.tracked_changes = {change_range(1, 4, {insertion()})};
         },
         "P(C(a ins(bc)) C(ins(de) f))"},
        {"a span longer than the insertion at its start: inline",
         consecutive_ranges({"ab", "cdef"}),
         [](Story& s) {
             // Both start at 1, but the span ends at 5 and the insertion at 3. A shared start is
             // not enough for the outer form: the span must also end no later than the insertion,
             // unless it goes around the insertion altogether.
             s.hyperlink_sources = {{1, 4, 0x99, 1}};
             s.tracked_changes = {change_range(1, 2, {insertion()})};
         },
         "P(C(a) C(ins(b)) C(ins(c) de) C(f))"},
        {"within one range: inline; a change range without an insertion entry is none",
         consecutive_ranges({"abcd"}),
         [](Story& s) {
             s.tracked_changes = {change_range(1, 2, {insertion()}),
                                  change_range(3, 1, {deletion("Ann", kEpoch)})};
         },
         "P(C(a ins(bc) d))"},
        {"an XML marker inside keeps the insertion inline; the marker closes it and is consumed",
         consecutive_ranges({"ab\r", "cd"}, 0, true),
         [](Story& s) {
             // Position 3 is the c of the second paragraph. The marker takes that character away,
             // so of the inserted text only b, the carriage return and d are left in the output.
             s.xml_nodes[3] = XmlMarker{};
             s.tracked_changes = {change_range(1, 4, {insertion()})};
         },
         "P(C(a ins(b |))) P(C(ins(d)))"},
    });
}

// Tests the choice between the two forms on its own, without reading XML. The function returns
// indexes into the story's tracked_changes, and each story here has one change, so the answer is
// either index 0 or nothing.
TEST(InlineContent, SelectRangeSpanningInsertions) {
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        TrackedChangeRange change;
        std::vector<TextSpan> spans;  // kind 1
        bool selected;
    };
    // Both ends of a change matter. With texts starting at 0 and 3, a change from 1 to 5 has the
    // start at 3 inside it and is selected; one from 1 to 3 merely ends there, so nothing cuts it
    // and it is not. The same half-open end lets a table character right after the change pass
    // without effect.
    const Case cases[] = {
        {"a range starts inside", {"abc", "def"}, change_range(1, 4, {insertion()}), {}, true},
        {"nothing cuts inside", {"abcdef"}, change_range(1, 4, {insertion()}), {}, false},
        {"a range starts at its end only", {"abc", "def"}, change_range(1, 2, {insertion()}), {},
         false},
        {"empty", {"abc", "def"}, change_range(3, 0, {insertion()}), {}, false},
        {"no insertion entry", {"abc", "def"}, change_range(1, 4, {deletion("Ann", 0)}), {}, false},
        {"reaching past the call", {"abc", "def"}, change_range(1, 6, {insertion()}), {}, false},
        {"a span begins inside", {"abcdef"}, change_range(1, 4, {insertion()}), {{2, 1, 9, 1}},
         true},
        {"a span at its start ends inside", {"abcdef"}, change_range(1, 4, {insertion()}),
         {{1, 2, 9, 1}}, true},
        {"a span crosses its start", {"abcdef"}, change_range(1, 4, {insertion()}),
         {{0, 3, 9, 1}}, false},
        {"a span crosses its end", {"abc", "def"}, change_range(1, 3, {insertion()}),
         {{2, 3, 9, 1}}, false},
        {"a longer span at its start", {"abc", "def"}, change_range(1, 3, {insertion()}),
         {{1, 5, 9, 1}}, false},
        {"a span around it", {"abc", "def"}, change_range(1, 3, {insertion()}), {{0, 6, 9, 1}},
         true},
        {"a table character inside", {"ab\x16", "def"}, change_range(1, 4, {insertion()}), {},
         false},
        {"an anchored-object character inside", {"abc", "d\uFFFC" "f"},
         change_range(1, 4, {insertion()}), {}, false},
        {"a table character just after", {"abc", "d\x16" "f"}, change_range(1, 3, {insertion()}),
         {}, true},
    };
    const Document document;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A context of its own: lookups are kept per story.
        const WriterContext context(document, "doc.indd");
        std::vector<TextRange> ranges;
        std::uint64_t start = 0;
        for (const std::string& text : c.texts) {
            ranges.push_back(range_at(text, start));
            // Starts advance by UTF-16 length and not by size(), because U+FFFC takes three bytes
            // in UTF-8 but one position. Counting bytes would shift every later start.
            start += utf16_length(text);
        }
        Story story;
        story.tracked_changes = {c.change};
        story.hyperlink_sources = c.spans;
        XmlWriter writer;
        ContentWalk walk(context, writer, story, "u1", true);
        // After the loop start holds the total length, so the walk covers the whole text. For two
        // texts of three characters that is 0 to 6, and a change from 1 to 7 reaches past it and
        // is not selected.
        walk.range_start = 0;
        walk.range_end = start;
        // These pointers lead into story.hyperlink_sources, so that vector must not grow or be
        // replaced before the call below.
        std::vector<const TextSpan*> spans;
        for (const TextSpan& span : story.hyperlink_sources) spans.push_back(&span);
        const std::vector<std::size_t> expected =
            c.selected ? std::vector<std::size_t>{0} : std::vector<std::size_t>{};
        EXPECT_EQ(select_range_spanning_insertions(walk, ranges, spans), expected);
    }
    // An XML marker inside.
    const WriterContext context(document, "doc.indd");
    Story story;
    story.tracked_changes = {change_range(1, 4, {insertion()})};
    story.xml_nodes[4] = XmlMarker{};
    XmlWriter writer;
    ContentWalk walk(context, writer, story, "u1", true);
    walk.range_end = 6;
    EXPECT_TRUE(select_range_spanning_insertions(walk, consecutive_ranges({"abc", "def"}), {}).empty());
    // The marker moves from 4, the last position in the change from 1 to 5, to 5, the first one
    // after it, and the change becomes selectable. The walk is the same as before, so this also
    // needs the markers to be read from the story at the time of the call.
    story.xml_nodes = {{5, XmlMarker{}}};
    EXPECT_EQ(select_range_spanning_insertions(walk, consecutive_ranges({"abc", "def"}), {}),
              std::vector<std::size_t>{0});
}

TEST(InlineContent, ChangeAttributes) {
    Document document = document_with_users();
    // The numbers in the names equal the indexes in the list, as Ann and Nobody take 0 and 1.
    // User10 therefore sits at index 10, the first one whose hexadecimal form, a, differs from the
    // decimal one.
    for (int i = 2; i < 11; ++i) document.users.push_back({0, "User" + std::to_string(i)});
    const WriterContext context(document, "doc.indd");
    struct Case {
        const char* name;
        TrackedChange change;
        std::string expected;
    };
    const Case cases[] = {
        {"a known user", insertion("Ann", kEpoch + 90 * kSecond),
         "Date=\"1970-01-01T00:01:30\" ChangeType=\"InsertedText\" UserName=\"Ann\" "
         "AppliedDocumentUser=\"dDocumentUser0\""},
        {"the unknown user", insertion("Nobody"),
         "Date=\"1970-01-01T00:00:00\" ChangeType=\"InsertedText\" "
         "UserName=\"$ID/Unknown User Name\" AppliedDocumentUser=\"dDocumentUser1\""},
        {"a user the document does not list", insertion("Zed"),
         "Date=\"1970-01-01T00:00:00\" ChangeType=\"InsertedText\" UserName=\"Zed\" "
         "AppliedDocumentUser=\"n\""},
        {"the eleventh user: its index in hexadecimal", insertion("User10"),
         "Date=\"1970-01-01T00:00:00\" ChangeType=\"InsertedText\" UserName=\"User10\" "
         "AppliedDocumentUser=\"dDocumentUsera\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Story story;
        // The deletion entry comes first and belongs to another user and date in most rows, so a
        // writer that took the first entry instead of the insertion would fail here. With no
        // deleted text at position 1, the deletion itself produces no element.
        story.tracked_changes = {change_range(1, 1, {deletion("Ann", 0), c.change})};
        const std::string xml =
            written_content(context, consecutive_ranges({"abc"}), story);
        EXPECT_NE(xml.find("<Change " + c.expected + "><Content>b</Content></Change>"),
                  std::string::npos)
            << xml;
    }
}

TEST(InlineContent, DeletedText) {
    // Makes one deleted text of a single range. The starts passed in, 10 and 11, lie beyond the
    // few characters of the host text, so the nested text does not meet the content anchored in
    // its host.
    const auto deleted = [](std::string text, std::uint64_t start) {
        return DeletedText{{range_at(std::move(text), start)}, 0};
    };
    expect_shapes({
        {"two deleted texts paired with two deletion entries",
         consecutive_ranges({"ab\r"}),
         [&](Story& s) {
             s.deleted_text[1] = {deleted("x", 10), deleted("y", 11)};
             s.tracked_changes = {
                 change_range(1, 1, {deletion("Ann", kEpoch), deletion("Nobody", kEpoch)})};
         },
         "P(C(a del(P(C(x))) del(P(C(y))) b))"},
        {"deleted text at the final carriage return is not written", consecutive_ranges({"ab\r"}),
         [&](Story& s) { s.deleted_text[2] = {deleted("x", 10)}; }, "P(C(ab))"},
        {"deleted text closes an inline insertion first", consecutive_ranges({"abcd"}),
         [&](Story& s) {
             // The insertion covers 1 to 4 and the deleted text sits at 2. The open Change is
             // ended after b, the deletion is written, and a second insertion Change takes up the
             // rest, so the two kinds do not nest.
             s.deleted_text[2] = {deleted("x", 10)};
             s.tracked_changes = {change_range(1, 3, {insertion()})};
         },
         "P(C(a ins(b) del(P(C(x))) ins(cd)))"},
    });

    // Attributes: the second deleted text finds no entry left.
    const Document document = document_with_users();
    const WriterContext context(document, "doc.indd");
    Story story;
    story.deleted_text[1] = {deleted("x", 10), deleted("y", 11)};
    story.tracked_changes = {change_range(1, 1, {deletion("Ann", kEpoch + kSecond)})};
    const std::string xml = written_content(context, consecutive_ranges({"ab"}), story);
    EXPECT_NE(xml.find("<Change Date=\"1970-01-01T00:00:01\" ChangeType=\"DeletedText\" "
                       "UserName=\"Ann\" AppliedDocumentUser=\"dDocumentUser0\"><Paragraph"),
              std::string::npos)
        << xml;
    // ChangeType directly after the element name and the bracket directly after its value mean
    // that this matches only a Change with no date and no user. The first deleted text has used up
    // the single entry.
    EXPECT_NE(xml.find("<Change ChangeType=\"DeletedText\"><Paragraph"), std::string::npos) << xml;
}

TEST(InlineContent, NotesFootnotesAndEndnotes) {
    expect_shapes({
        {"a note consumes its character; its final carriage return is not written",
         consecutive_ranges({"ab\uFEFF" "c"}),
         [](Story& s) {
             s.notes[2] = Note{{range_at("hi\r", 10)}, "Ann", kEpoch, kEpoch, 0x30};
         },
         "P(C(ab note(P(C(hi))) c))"},
        {"a footnote at U+0004", consecutive_ranges({"ab\x04" "c"}),
         [](Story& s) { s.footnotes[2] = Footnote{{range_at("x\r", 10)}, 0x31}; },
         "P(C(ab fn(P(C(x))) c))"},
        {"an endnote before a footnote at one position", consecutive_ranges({"a\x04" "b"}),
         [](Story& s) {
             // One U+0004 at position 1 has both a footnote and an endnote. The expected shape has
             // the endnote alone: the character can stand for one of them, and the footnote is not
             // written.
             s.footnotes[1] = Footnote{{range_at("x", 10)}, 0x31};
             s.endnotes[1] = EndnoteMarker{0x5a, 0x70};
         },
         "P(C(a en b))"},
        {"U+0004 with nothing anchored stays text", consecutive_ranges({"a\x04"}),
         [](Story& s) { s.footnotes[0] = Footnote{{range_at("x", 10)}, 0x31}; },
         "P(C(a<?ACE 4?>))"},
        {"an endnote range", consecutive_ranges({"abcde\x04" "f"}),
         [](Story& s) {
             // The fields are start, length, the range's own id and the id of its endnote. The
             // marker in the next line holds the same two ids the other way round, so the range
             // and the endnote point at each other: u70 names u5a as its source, and u5a names u70
             // as its text range.
             s.endnote_ranges = {{1, 2, 0x70, 0x5a}};
             s.endnotes[5] = EndnoteMarker{0x5a, 0x70};
         },
         "P(C(a er(bc) de en f))"},
        {"an endnote range closes at the end of its piece and is not continued",
         consecutive_ranges({"abc\r", "def"}, 0, true),
         [](Story& s) { s.endnote_ranges = {{1, 5, 0x70, 0x5a}}; },
         "P(C(a er(bc |))) P(C(def))"},
        {"adjacent endnote ranges both open", consecutive_ranges({"abcdef"}),
         [](Story& s) { s.endnote_ranges = {{0, 2, 0x70, 0x5a}, {2, 2, 0x71, 0x5b}}; },
         "P(C(er(ab) er(cd) ef))"},
        {"an endnote range closes an inline insertion and holds its own",
         consecutive_ranges({"abcdef"}),
         [](Story& s) {
             // The endnote range covers 2 to 4 within the insertion from 1 to 5. The insertion is
             // cut at both of its edges into b, cd and e, and the middle part is opened again
             // inside the endnote range, which keeps the elements properly nested.
             s.endnote_ranges = {{2, 2, 0x70, 0x5a}};
             s.tracked_changes = {change_range(1, 4, {insertion()})};
         },
         "P(C(a ins(b) er(ins(cd)) ins(e) f))"},
    });

    // The attributes, in their order.
    Story story;
    // The creation and modification times differ by a second so that mixing them up would show in
    // the expected attributes.
    story.notes[1] = Note{{range_at("n", 10)}, "Ann", kEpoch + kSecond, kEpoch + 2 * kSecond, 0x30};
    story.endnote_ranges = {{0, 1, 0x70, 0x5a}};
    story.endnotes[2] = EndnoteMarker{0x5a, 0x70};
    const std::vector<TextRange> ranges = consecutive_ranges({"a\uFEFF\x04"});
    const Document document = with_endnote_partners(document_with_users(), story, ranges);
    const WriterContext context(document, "doc.indd");
    const std::string xml = written_content(context, ranges, story);
    for (const std::string expected : {
             "<EndnoteRange Self=\"u70\" SourceEndnote=\"u5a\"><Content>a</Content></EndnoteRange>",
             "<Note Collapsed=\"false\" CreationDate=\"1970-01-01T00:00:01\" "
             "ModificationDate=\"1970-01-01T00:00:02\" UserName=\"Ann\" "
             "AppliedDocumentUser=\"dDocumentUser0\"><ParagraphStyleRange",
             "<Endnote Self=\"u5a\" EndnoteTextRange=\"u70\" />"}) {
        EXPECT_NE(xml.find(expected), std::string::npos) << expected << "\n" << xml;
    }
}

TEST(InlineContent, TextVariableInstances) {
    // Builds a variable from the four fields that decide the result. The type picks how it is
    // worked out: in the rows below 0xCAA6 gives the document's name, 0xCAA9 the chapter number
    // and 0xCAAA the running header.
    const auto variable = [](std::string name, std::uint32_t type,
                             std::optional<TextVariableSettings> settings, bool defaults) {
        TextVariable v;
        v.name = std::move(name);
        v.variable_type = type;
        v.settings = std::move(settings);
        v.default_settings = defaults;
        return v;
    };
    // The first two strings go before and after the value, so a chapter number of 3 reads "Ch 3.".
    // The second set differs only in its third field, and that is enough for the instance to have
    // no ResultText.
    const TextVariableSettings around{"Ch ", ".", 0, 0, 0};
    const TextVariableSettings roman{"Ch ", ".", 1, 0, 0};
    struct Case {
        const char* name;
        std::string document_name;
        std::string marker;
        bool chapter_entry;
        bool on_master;
        std::string expected;  // the attributes after Self
    };
    const Case cases[] = {
        {"file name without its extension", "Report.indd", "File", false, false,
         "Name=\"File\" ResultText=\"Report\" AssociatedTextVariable=\"dTextVariablenFile\""},
        {"an upper-case extension stays", "Report.INDD", "File", false, false,
         "Name=\"File\" ResultText=\"Report.INDD\" AssociatedTextVariable=\"dTextVariablenFile\""},
        {"a name of four bytes stays", "indd", "File", false, false,
         "Name=\"File\" ResultText=\"indd\" AssociatedTextVariable=\"dTextVariablenFile\""},
        {"the extension alone leaves nothing", ".indd", "File", false, false,
         "Name=\"File\" ResultText=\"\" AssociatedTextVariable=\"dTextVariablenFile\""},
        {"file name with settings of its own: no result", "Report.indd", "Own file", false, false,
         "Name=\"Own file\" AssociatedTextVariable=\"dTextVariablenOwn file\""},
        {"chapter number", "d.indd", "Chapter", true, false,
         "Name=\"Chapter\" ResultText=\"Ch 3.\" AssociatedTextVariable=\"dTextVariablenChapter\""},
        {"chapter number without the preference entry", "d.indd", "Chapter", false, false,
         "Name=\"Chapter\" AssociatedTextVariable=\"dTextVariablenChapter\""},
        {"chapter number in another format", "d.indd", "Roman", true, false,
         "Name=\"Roman\" AssociatedTextVariable=\"dTextVariablenRoman\""},
        {"running header of a story on a master spread", "d.indd", "Header", false, true,
         "Name=\"Header\" ResultText=\"Ch &lt;Header&gt;.\" "
         "AssociatedTextVariable=\"dTextVariablenHeader\""},
        {"running header of a story on document pages only", "d.indd", "Header", false, false,
         "Name=\"Header\" AssociatedTextVariable=\"dTextVariablenHeader\""},
        {"a control character is encoded; the lookup uses the stored name", "Report.indd",
         "F\x01", false, false,
         "Name=\"F&lt;?AID 0001?&gt;\" ResultText=\"Report\" "
         "AssociatedTextVariable=\"dTextVariablenF&lt;?AID 0001?&gt;\""},
        {"an unknown variable is not named", "d.indd", "Missing", false, false, "Name=\"Missing\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document;
        // The last entry repeats the name File with the chapter type. The File rows still expect
        // the document's name as the result, so the first variable of a name has to win; their
        // chapter_entry is false, and the later one would give no result at all.
        document.text_variables = {variable("File", 0xCAA6, std::nullopt, true),
                                   variable("Own file", 0xCAA6, around, false),
                                   variable("Chapter", 0xCAA9, around, false),
                                   variable("Roman", 0xCAA9, roman, false),
                                   variable("Header", 0xCAAA, around, false),
                                   variable("F\x01", 0xCAA6, std::nullopt, true),
                                   variable("File", 0xCAA9, around, false)};
        if (c.chapter_entry) {
            document.preferences.entries.push_back({"ChapterNumberPreference", "ChapterNumber", "3"});
        }
        // The frame sits in a group on a master spread, or on a spread.
        PageItem frame;
        frame.kind = TextFrame{};
        // This link must equal the uid given to the story below, as it is how the story is found
        // to lie on a master spread. The frame is one level down in a group, so looking only at
        // the items directly on the spread would miss it.
        std::get<TextFrame>(frame.kind).link.story = 0x10;
        PageItem group;
        group.children.push_back(std::move(frame));
        Spread spread;
        spread.items.push_back(std::move(group));
        (c.on_master ? document.master_spreads : document.spreads).push_back(std::move(spread));
        const WriterContext context(document, c.document_name);
        Story story;
        story.uid = 0x10;
        // The marker stands at position 1, the first U+0018. The second one, at position 3, has no
        // marker and is expected to stay in the text as a processing instruction.
        story.text_variables[1] = TextVariableMarker{c.marker, 0x30};
        const std::string xml =
            written_content(context, consecutive_ranges({"a\x18" "b\x18"}), story);
        EXPECT_EQ(xml, "<ParagraphStyleRange AppliedParagraphStyle=\"ParagraphStyle/$ID/"
                       "NormalParagraphStyle\"><CharacterStyleRange AppliedCharacterStyle=\""
                       "CharacterStyle/$ID/[No character style]\"><Content>a</Content>"
                       "<TextVariableInstance Self=\"u30\" " +
                           c.expected +
                           " /><Content>b<?ACE 18?></Content></CharacterStyleRange>"
                           "</ParagraphStyleRange>");
        // Written or not, the variable is decided by the same claims
        // designmap.xml's variables make; one left out is warned of.
        const bool named = c.expected.find("AssociatedTextVariable") != std::string::npos;
        const std::vector<std::string> warnings = context.warnings.take_lines();
        // The instance id is hexadecimal in the XML and decimal in the warning, so 0x30 appears as
        // u30 there and as 48 here. Of the rows above only the one for Missing expects the
        // warning.
        EXPECT_EQ(std::ranges::count(warnings, "text variable instance 48: text variable dTextVariablen" + c.marker +
                                                   " is not written; left out"),
                  named ? 0 : 1)
            << ::testing::PrintToString(warnings);
    }
}

TEST(InlineContent, AnchoredItems) {
    Document document;
    document.version_major = 16;
    const WriterContext context(document, "doc.indd");
    Story story;
    PageItem first;
    first.uid = 0x50;
    first.class_id = 0x6201;
    first.kind = Shape{};
    PageItem second = first;
    second.uid = 0x51;
    // Two items share the one character at position 1 and must come out in list order between the
    // texts a and b. The second U+FFFC, at position 3, has no items and stays in the content.
    story.anchored_items[1] = {first, second};
    const std::string xml =
        written_content(context, consecutive_ranges({"a\uFFFC" "b\uFFFC"}), story);
    const std::size_t a = xml.find("<Content>a</Content>");
    const std::size_t item = xml.find("Self=\"u50\"");
    const std::size_t next = xml.find("Self=\"u51\"");
    const std::size_t b = xml.find("<Content>b\uFFFC</Content>");
    ASSERT_NE(a, std::string::npos) << xml;
    EXPECT_LT(a, item);
    EXPECT_LT(item, next);
    EXPECT_LT(next, b);
    // npos is the largest value of its type, so the comparison just above would also hold if b
    // were not found, and this check closes that gap. A missing item needs none, since no position
    // is greater than npos and its own comparison fails.
    EXPECT_EQ(b == std::string::npos, false) << xml;
    EXPECT_EQ(outline(xml).fault, "");
}

// A chain of footnotes, notes and deleted texts, each holding the next:
// one warning where the limit is reached, and the output stays whole.
TEST(InlineContent, NestingLimit) {
    constexpr std::uint64_t kLevels = 150;
    // Level k sits at position k: a footnote, a note or a deleted text by
    // k modulo 3, anchored at the one character of the text before it.
    const auto anchor = [](std::uint64_t k) { return k % 3 == 0 ? "\x04" : "y"; };
    Story story;
    story.uid = 0x42;
    const std::vector<TextRange> top{range_at(anchor(0), 0)};
    // Level k is keyed by position k and holds one character at position k + 1, where the next
    // level is anchored. Level 0 is a footnote in the top text, level 1 a note inside it, level 2
    // a deleted text inside the note, level 3 a footnote again. The chain has 150 links, well past
    // the limit of 100.
    for (std::uint64_t k = 0; k < kLevels; ++k) {
        std::vector<TextRange> inner{range_at(anchor(k + 1), k + 1)};
        switch (k % 3) {
            case 0: story.footnotes[k] = Footnote{std::move(inner), 0}; break;
            case 1: story.notes[k] = Note{std::move(inner), "", 0, 0, 0}; break;
            default: story.deleted_text[k] = {DeletedText{std::move(inner), 0}}; break;
        }
    }
    const Document document;
    const WriterContext context(document, "doc.indd");
    const std::string xml = written_content(context, top, story);
    EXPECT_EQ(outline(xml).fault, "");
    // The whole list is compared, so a second warning on the way back out would fail the test. The
    // uid 0x42 is 66 in decimal.
    EXPECT_EQ(context.warnings,
              std::vector<std::string>{"story 66: text nested more than 100 deep; left out"});
    // Each level that was entered must also have been left, including where the limit stopped the
    // descent; otherwise a later text written with this context would start too deep.
    EXPECT_EQ(context.text_nesting.depth, 0u);
    // Counts opening tags of the three kinds; a closing tag starts with a slash and does not
    // match. The sum must be exactly the limit, so neither one level too few nor one too many is
    // written.
    std::size_t nested = 0;
    for (const std::string tag : {"<Footnote>", "<Note ", "<Change "}) {
        for (std::size_t at = xml.find(tag); at != std::string::npos; at = xml.find(tag, at + 1)) {
            ++nested;
        }
    }
    EXPECT_EQ(nested, kMaxTextNesting);
}

constexpr XmlMarkerKind kXmlKinds[] = {XmlMarkerKind::ElementStart, XmlMarkerKind::ElementEnd,
                                       XmlMarkerKind::Element, XmlMarkerKind::Marker};

// Random stories with everything this writer handles, XML markup among
// them: the output is well-formed and holds the story's text, less the
// characters that the inline elements and markers stand for and the final
// carriage return. The stories name one endnote, item, endnote range and
// XML element from many places: each is written once, every later one left
// out with the one warning that says so, and no Self comes twice.
TEST(InlineContent, RandomStoriesKeepTheirText) {
    // The fixed seed gives the same stories on each run, so the round number in the trace is
    // enough to find a failing one again. The remainder in pick keeps the draws alike across
    // standard libraries, which a distribution class would not promise; its argument must not be
    // zero.
    std::mt19937 random(20261214);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    // The mix covers a paragraph end, characters of two and four UTF-8 bytes, and one that XML
    // must escape. The emoji takes two UTF-16 units, so positions run ahead of character indexes.
    const std::vector<std::string> letters{"a", "b", "\r", "\u00e9", "\U0001F600", "<"};
    PageItem item;
    item.uid = 0x50;
    item.class_id = 0x6201;
    item.kind = Shape{};
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Story story;
        story.uid = 0x10;
        // Characters with their positions; some stand for something anchored.
        std::vector<std::string> characters;
        std::vector<std::uint64_t> positions;
        std::vector<bool> consumed;
        std::uint64_t position = 0;
        const std::size_t length = 5 + pick(40);
        for (std::size_t i = 0; i < length; ++i) {
            std::string c = letters[pick(letters.size())];
            bool gone = false;
            // A story has at most 44 characters of up to two units, so its own positions stay
            // within 88. Starting nested text at 1000 or above keeps it away from everything
            // anchored in the story.
            const std::vector<TextRange> nested{range_at("n\rm\r", 1000 + position)};
            switch (pick(12)) {
                case 0: c = "\x04"; story.footnotes[position] = Footnote{nested, 1}; gone = true; break;
                case 1: c = "\x04"; story.endnotes[position] = EndnoteMarker{2, 3}; gone = true; break;
                case 2: story.notes[position] = Note{nested, "Ann", kEpoch, kEpoch, 4}; gone = true; break;
                case 3: c = "\uFFFC"; story.anchored_items[position] = {item}; gone = true; break;
                // Six of the twelve draws anchor something. Five of them mark the character as
                // gone, the note doing so for whatever letter was drawn; deleted text takes no
                // character, so its letter stays in the expected text.
                case 4: story.deleted_text[position].push_back(DeletedText{nested, 5}); break;
                case 5:
                    // XML markers of every kind, key 4 naming no element.
                    c = "\uFEFF";
                    story.xml_nodes[position] =
                        XmlMarker{kXmlKinds[pick(4)], {1, static_cast<std::uint32_t>(1 + pick(4))}};
                    gone = true;
                    break;
                default: break;
            }
            characters.push_back(c);
            positions.push_back(position);
            consumed.push_back(gone);
            position += utf16_length(c);
        }
        // One more entry than there are characters: the end of the story. It lets a range reach
        // the last character, as its length is the difference of two entries.
        positions.push_back(position);
        // Change ranges, endnote ranges and kind-1 spans at character starts.
        for (std::size_t i = pick(4); i + 1 < positions.size(); i += 1 + pick(6)) {
            const std::size_t j = std::min(positions.size() - 1, i + 1 + pick(8));
            std::vector<TrackedChange> entries;
            if (pick(4) != 0) entries.push_back(insertion());
            if (pick(2) == 0) entries.push_back(deletion("Nobody", kEpoch));
            story.tracked_changes.push_back(change_range(positions[i], positions[j] - positions[i], entries));
            i = j;
        }
        // Here i is not moved to the end of the range, so endnote ranges may overlap: one from
        // index 2 to 6 can be followed by one that starts at 3. The hyperlink spans below are
        // drawn the same way, and the writer has to cope with both.
        for (std::size_t i = pick(5); i + 1 < positions.size(); i += 1 + pick(9)) {
            const std::size_t j = std::min(positions.size() - 1, i + 1 + pick(5));
            story.endnote_ranges.push_back({positions[i], positions[j] - positions[i], 6, 7});
        }
        for (std::size_t i = pick(6); i + 1 < positions.size(); i += 1 + pick(12)) {
            const std::size_t j = std::min(positions.size() - 1, i + 1 + pick(6));
            story.hyperlink_sources.push_back({positions[i], positions[j] - positions[i], 8, 1});
        }
        // Ranges of one to five characters, paragraphs changing now and then.
        std::vector<TextRange> ranges;
        std::string expected;
        std::uint64_t paragraph = 0;
        // Cuts the characters into ranges and gathers the expected text in the same pass, leaving
        // out the consumed ones. Cuts fall between whole characters, so the emoji's two units are
        // not split. The text of notes, footnotes and deleted text is not added, and so must not
        // be in the outline's text.
        for (std::size_t i = 0; i < characters.size();) {
            const std::size_t n = std::min(characters.size() - i, 1 + pick(5));
            TextRange range = range_at("", positions[i], paragraph);
            for (std::size_t k = i; k < i + n; ++k) {
                range.text += characters[k];
                if (!consumed[k]) expected += characters[k];
            }
            // Raised after the range took its index, so the change applies from the next range on.
            // It does not depend on carriage returns, which may thus also stand in the middle of a
            // paragraph's ranges.
            if (pick(3) == 0) ++paragraph;
            ranges.push_back(std::move(range));
            i += n;
        }
        // The final carriage return is not written. Removing one byte is right because the last
        // character was appended last and is a single byte; if it was consumed, it is not in the
        // expected text to begin with.
        if (characters.back() == "\r" && !consumed.back()) expected.pop_back();
        Document document = document_with_users();
        document.xml_tags.push_back({"t", std::nullopt, 0});
        // The markers draw keys from 1 to 4, so these three elements leave key 4 without one.
        for (std::uint32_t key = 1; key <= 3; ++key) {
            document.xml_elements[{1, key}] = XmlElement{"di" + std::to_string(key), "t", {}, {}};
        }
        const Document holding = with_endnote_partners(document, story, ranges);
        const WriterContext context(holding, "doc.indd");
        const std::string xml = written_content(context, ranges, story);
        const Outline result = outline("<Story>" + xml + "</Story>");
        EXPECT_EQ(result.fault, "") << xml;
        EXPECT_EQ(result.text, expected) << xml;
        // Repeats have to be left out with a warning, and a long run of them may be summed up in
        // one line. A warning of another form fails the test, so a marker whose key names no
        // element must pass without one of its own.
        for (const std::string& warning : context.warnings) {
            EXPECT_TRUE(warning.ends_with(" is listed more than once; left out") ||
                        warning.ends_with(" more like the last left out"))
                << warning;
        }
        std::set<std::string> selves;
        for (std::size_t at = xml.find(" Self=\""); at != std::string::npos; at = xml.find(" Self=\"", at + 1)) {
            // The searched text is seven characters long, so the value starts right after its
            // quote and runs to the next one. Inserting into the set fails for a value already
            // seen, which is how a repeated Self is caught.
            const std::size_t start = at + 7;
            EXPECT_TRUE(selves.insert(xml.substr(start, xml.find('"', start) - start)).second) << xml;
        }
    }
}

}  // namespace
}  // namespace quib
