/*
 * Feeds text ranges and a story's markers to the content writer and checks the markup, the pieces
 * or the warnings that result. The table tests go through content_of and compare exact XML, while
 * the hyperlink and nesting tests drive a ContentWalk directly. The random tests write a whole
 * Story element, read it back with flatten and compare the text with expected_text, which works
 * from the input alone. Range starts, hyperlink spans and marker keys share one count of UTF-16
 * units, so ranges must be built with starts that follow each other.
 */
#include "idml/stories/content.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "idml/context.hpp"
#include "idml/stories/inline_steps.hpp"
#include "idml/xml_writer.hpp"
#include "inline_fixtures.hpp"
#include "model/document.hpp"
#include "story_markup.hpp"

namespace quib {
namespace {

using namespace fixture::stories;


// Expected for a text that is just "\r": dropping the final carriage return leaves nothing to
// write, but the paragraph still holds one self-closed character range.
constexpr std::string_view kEmptyCharacter =
    "<CharacterStyleRange AppliedCharacterStyle=\"CharacterStyle/$ID/[No character style]\" />";

TextRange range(std::string text, std::uint64_t start, std::uint64_t paragraph_index = 0) {
    TextRange r;
    r.text = std::move(text);
    r.start = start;
    r.paragraph_index = paragraph_index;
    return r;
}

// Ranges that follow each other from 0.
std::vector<TextRange> ranges_of(std::initializer_list<std::string> texts) {
    // Starts advance by UTF-16 units, not by the bytes of the UTF-8 strings. For {"a\U0001F600b",
    // "cd"} the second range starts at 4, because the character outside the basic plane counts as
    // two.
    std::vector<TextRange> out;
    std::uint64_t start = 0;
    for (const std::string& text : texts) {
        out.push_back(range(text, start));
        start += utf16_length(text);
    }
    return out;
}

// What the content writer puts inside an element, without the line breaks
// and indentation between elements.
std::string content_of(const std::vector<TextRange>& ranges, const Story& story = Story{},
                       const WriterContext* context = nullptr) {
    // The local document and context serve when the caller passes none. They are built in either
    // case and live until written_content has returned, so the reference chosen below stays valid
    // during the write.
    Document document;
    document.version_major = 16;
    const WriterContext own(document, "doc.indd");
    return written_content(context ? *context : own, ranges, story);
}

TEST(StoryContent, Characters) {
    struct Case {
        const char* name;
        std::vector<TextRange> ranges;
        std::string expected;
    };
    // Just the last carriage return of the whole text is dropped; earlier ones become Br. With
    // "ab\r" and "\r" the second range is left empty and gets no character range, while the Br of
    // the first stays. The literal "a\x17" "b\x17" is split because b is a hex digit and would
    // otherwise join the escape before it.
    const Case cases[] = {
        {"no ranges", {}, ""},
        {"a lone carriage return", ranges_of({"\r"}),
         paragraph(std::string(kEmptyCharacter))},
        {"a final carriage return is not written", ranges_of({"a\rb\r"}),
         paragraph(character(content("a") + "<Br />" + content("b")))},
        {"without a final carriage return", ranges_of({"a\rb"}),
         paragraph(character(content("a") + "<Br />" + content("b")))},
        {"a last range emptied by its carriage return is dropped", ranges_of({"ab\r", "\r"}),
         paragraph(character(content("ab") + "<Br />"))},
        {"line feeds become line separators in Content", ranges_of({"a\nb"}),
         paragraph(character(content("a\u2028b")))},
        {"U+0017 leaves no trace", ranges_of({"a\x17" "b\x17"}), paragraph(character(content("ab")))},
        {"control characters as processing instructions", ranges_of({"\x01\x1f\tx"}),
         paragraph(character(content("<?ACE 1?><?ACE 1f?>\tx")))},
        {"marker characters with nothing anchored stay text",
         ranges_of({"\x04\x16\x18\uFFFC"}),
         paragraph(character(content("<?ACE 4?><?ACE 16?><?ACE 18?>\uFFFC")))},
        {"escaping", ranges_of({"a<&>"}), paragraph(character(content("a&lt;&amp;&gt;")))},
        {"a text of U+FFFF alone makes no Content", ranges_of({"\uFFFF\r", "b"}),
         paragraph(character("<Br />") + character(content("b")))},
        {"two ranges of one paragraph group share a ParagraphStyleRange", ranges_of({"ab", "cd"}),
         paragraph(character(content("ab")) + character(content("cd")))},
        {"a carriage return between ranges", ranges_of({"a\r", "b"}),
         paragraph(character(content("a") + "<Br />") + character(content("b")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(content_of(c.ranges), c.expected);
    }
}

// Each case compares two neighbouring ranges twice: through same_paragraph_group, and through the
// number of ParagraphStyleRange elements written for them. The predicate and the writer must agree
// on where a new group begins.
TEST(StoryContent, ParagraphGroups) {
    const auto list = [](double value, AttributeListKind kind = AttributeListKind::Text) {
        return AttributeList({{0x10, AttributeValue{AttributeValue::Double{value}}}}, kind);
    };
    const AttributeList one = list(1.5);
    const AttributeList other = list(2.5);
    // Holds the same entry as the first list, so the kind alone sets the two apart.
    const AttributeList other_kind = list(1.5, AttributeListKind::Cell);
    const AttributeList nan = list(std::nan(""));

    struct Case {
        const char* name;
        // Alters the second range after its attribute list is set; the case with one entry more
        // reads that list and would have nothing to extend otherwise.
        void (*change)(TextRange&);
        AttributeList list;
        bool same;
    };
    const Case cases[] = {
        {"equal", [](TextRange&) {}, one, true},
        {"another paragraph index", [](TextRange& r) { r.paragraph_index = 1; }, one, false},
        {"another paragraph style", [](TextRange& r) { r.paragraph_style = 5; }, one, false},
        {"another value", [](TextRange&) {}, other, false},
        {"another list kind", [](TextRange&) {}, other_kind, false},
        {"one entry more",
         [](TextRange& r) {
             std::vector<AttributeEntry> entries = r.paragraph_attributes->entries();
             entries.push_back({0x11, AttributeValue{AttributeValue::Short{1}}});
             // The extended entries go into a new list of the same kind, so the extra entry is the
             // one difference from the first range.
             r.paragraph_attributes = SharedAttributeList(AttributeList(std::move(entries), r.paragraph_attributes->kind()));
         },
         one, false},
        {"a character style alone", [](TextRange& r) { r.character_style = 9; }, one, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextRange a = range("ab", 0);
        a.paragraph_attributes = SharedAttributeList(one);
        TextRange b = range("cd", 2);
        b.paragraph_attributes = SharedAttributeList(c.list);
        c.change(b);
        EXPECT_EQ(same_paragraph_group(a, b), c.same);
        const std::string xml = content_of({a, b});
        std::size_t count = 0;
        // Searching on from one past the last match counts each start tag once. End tags begin
        // with "</" and do not match.
        for (std::size_t at = xml.find("<ParagraphStyleRange"); at != std::string::npos;
             at = xml.find("<ParagraphStyleRange", at + 1)) {
            ++count;
        }
        EXPECT_EQ(count, c.same ? 1u : 2u);
    }
    // A NaN equals nothing, not even itself.
    TextRange a = range("ab", 0);
    a.paragraph_attributes = SharedAttributeList(nan);
    // The range is compared with itself, so both sides hold the very same list. The result must
    // come from comparing values: a shortcut that takes one shared list as equal would return true
    // here.
    EXPECT_FALSE(same_paragraph_group(a, a));
}

TEST(StoryContent, HyperlinkSpansCutTheRunsInsideThem) {
    const std::vector<TextRange> ranges = ranges_of({"a\U0001F600b", "cd"});
    const Document document;
    const WriterContext context(document, "doc.indd");
    XmlWriter writer;
    // Each call makes a new walk, so no state of one story's walk reaches the next. The ranges are
    // shared between the calls because the pieces point into them.
    const auto pieces_of = [&](const Story& story) {
        ContentWalk walk(context, writer, story, "u42", false);
        return walked_pieces(walk, ranges);
    };
    // The spans' ends cut at 0 and 4 (a range's start: not inside), at 2
    // (inside the pair), twice at 5 and at 9, which lies outside.
    Story story;
    story.hyperlink_sources = {{0, 9, 0x97, 1}, {2, 3, 0x98, 1}, {4, 1, 0x99, 1}};
    const std::vector<ContentPiece> pieces = pieces_of(story);
    ASSERT_EQ(pieces.size(), 4u);
    const struct {
        std::string text;
        std::uint64_t start;
        // Compared as an address: a piece must refer to the caller's own range, not to a copy of
        // it.
        const TextRange* range;
    } expected[] = {
        {"a\uFFFD", 0, &ranges[0]}, {"\uFFFDb", 2, &ranges[0]}, {"c", 4, &ranges[1]}, {"d", 5, &ranges[1]}};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].text, expected[i].text) << i;
        EXPECT_EQ(pieces[i].start, expected[i].start) << i;
        EXPECT_EQ(pieces[i].range, expected[i].range) << i;
    }
    // Without spans there is nothing to cut at, so each range comes out as one piece.
    EXPECT_EQ(pieces_of(Story{}).size(), 2u);
}

TEST(StoryContent, InlineHyperlinkSpansCutTheText) {
    Story story;
    // In "a\U0001F600bc" the pair takes positions 1 and 2. This span cuts at 2 and 3, which gives
    // the three texts expected: each half of the pair becomes U+FFFD, the first one staying with
    // "a", and "bc" follows.
    story.hyperlink_sources.push_back({2, 1, 0x99, 1});  // inside the pair
    // If this span counted, its start at 1 would part "a" from the first half of the pair and make
    // a fourth character range.
    story.hyperlink_sources.push_back({1, 2, 0x98, 0});  // not an inline source
    EXPECT_EQ(content_of(ranges_of({"a\U0001F600bc"}), story),
              paragraph(character(content("a\uFFFD")) + character(content("\uFFFD")) +
                        character(content("bc"))));
}

// Recurses through one note that is found again at each level, until the walk reports that it is
// too deep. Checked are the number of levels entered, the depth left behind and a single warning.
TEST(StoryContent, NestingStopsAtTheLimit) {
    Document document;
    const WriterContext context(document, "doc.indd");
    Story story;
    story.uid = 0x42;
    story.notes[0] = Note{};
    XmlWriter writer;
    const ContentWalk walk(context, writer, story, "u42", false);
    std::uint32_t entered = 0;
    // Each level holds the next, as notes in notes would.
    const auto nest = [&](auto& self, std::uint32_t level) -> void {
        // The lookup is at position 0, where the story holds its note, so each level finds a note
        // whatever the depth.
        const NestedTextsAt nested(walk, 0, U'a');
        ASSERT_NE(nested.note(), nullptr);
        if (nested.too_deep()) {
            warn_text_too_deep(context, story.uid);
            return;
        }
        // Holds the level for the rest of this scope, the recursive call included, and gives it
        // back when the scope ends. The depth of 0 checked at the end depends on that.
        const EnteredText entering(walk.nesting);
        ++entered;
        // The bound of 150 lies above the limit, so the recursion has to end through too_deep. If
        // the limit did not work, levels 0 to 150 would all be entered and the count would be 151.
        if (level < 150) self(self, level + 1);
    };
    nest(nest, 0);
    EXPECT_EQ(entered, kMaxTextNesting);
    EXPECT_EQ(context.text_nesting.depth, 0u);
    EXPECT_EQ(context.warnings,
              std::vector<std::string>{"story 66: text nested more than 100 deep; left out"});
}

// The Content texts (entities resolved, processing instructions kept as
// written) with each Br as a carriage return, after checking that every
// element is closed, no ParagraphStyleRange holds another and no Content
// is empty.
struct Flattened {
    std::string text;
    // Empty when the XML passes the checks; a later fault overwrites an earlier one.
    std::string fault;
};

// A small scanner for the writer's own output, not a general XML parser. It keeps a stack of open
// element names, gathers the text of the current Content and adds it to the result when that
// Content closes.
Flattened flatten(const std::string& xml) {
    Flattened out;
    std::vector<std::string> open;
    std::string content;
    // Skips the XML declaration, which would otherwise be taken for an instruction outside
    // Content.
    std::size_t i = xml.find("?>") + 2;
    while (i < xml.size()) {
        if (xml[i] != '<') {
            const std::size_t next = xml.find('<', i);
            // Text between other elements is indentation and line breaks, so it is passed over.
            if (!open.empty() && open.back() == "Content") {
                content += unescape_xml_text(xml.substr(i, next - i));
            }
            i = next;
            continue;
        }
        const std::size_t close = xml.find('>', i);
        const std::string tag = xml.substr(i, close - i + 1);
        i = close + 1;
        if (tag.starts_with("<?")) {
            if (open.empty() || open.back() != "Content") out.fault = "instruction outside Content";
            // The instruction is kept as markup, which is the form expected_text builds. It also
            // makes a Content that holds nothing else count as filled.
            content += tag;
        } else if (tag.starts_with("</")) {
            // Takes off "</" and ">": for "</Content>", ten characters long, the seven from index
            // 2 on are the name.
            const std::string name = tag.substr(2, tag.size() - 3);
            if (open.empty() || open.back() != name) out.fault = "unbalanced " + name;
            if (!open.empty()) open.pop_back();
            if (name == "Content") {
                if (content.empty()) out.fault = "empty Content";
                out.text += content;
                content.clear();
            }
        } else {
            // The name ends at the first space, slash or bracket, so "<Br />" gives "Br" and
            // "<Content>" gives "Content".
            const std::string name = tag.substr(1, tag.find_first_of(" />", 1) - 1);
            const bool empty = tag.ends_with("/>");
            if (name == "ParagraphStyleRange" &&
                std::find(open.begin(), open.end(), name) != open.end()) {
                out.fault = "nested ParagraphStyleRange";
            }
            if (name == "Content" && empty) out.fault = "empty Content";
            if (name == "Br") out.text += "\r";
            // A self-closed element has no end tag to take it off the stack again.
            if (!empty) open.push_back(name);
        }
    }
    if (!open.empty()) out.fault = "unclosed " + open.back();
    return out;
}

// What the writer must make of a text: no final carriage return, no
// U+0017 and no U+FFFF, line feeds as U+2028, control characters as
// instructions.
std::string expected_text(std::string text) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    for (std::size_t at = text.find("\uFFFF"); at != std::string::npos; at = text.find("\uFFFF")) {
        // U+FFFF takes three bytes in UTF-8.
        text.erase(at, 3);
    }
    std::string out;
    for (const char c : text) {
        // As unsigned values the bytes of multi-byte characters are 0x80 or more, so they are
        // copied unchanged. With a signed char they would be negative and pass for control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\x17') continue;
        if (c == '\n') {
            out += "\u2028";
        } else if (byte < 0x20 && c != '\t' && c != '\r') {
            static const char* digits = "0123456789abcdef";
            out += "<?ACE ";
            // The number has no leading zero: 0x1f is written as "1f", but 0x01 as "1".
            if (byte >= 16) out.push_back(digits[byte >> 4]);
            out.push_back(digits[byte & 15]);
            out += "?>";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

TEST(StoryContent, RandomRangesKeepTheirText) {
    // The fixed seed gives the same sequence on each run, so a round named in a failure can be
    // repeated.
    std::mt19937 random(20240611);
    const std::vector<std::string> alphabet{
        "a", "b", "Z", " ", "\r", "\r", "\n", "\t", "\x17", "\x01", "\x04", "\x16", "\x18", "\x1f",
        "&", "<", "\u00e9", "\u4e2d", "\uFFFC", "\uFFFF", "\U0001F600", "\U00010348"};
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<TextRange> ranges;
        std::string whole;
        std::uint64_t start = 0;
        const int count = 1 + static_cast<int>(random() % 8);
        for (int k = 0; k < count; ++k) {
            std::string text;
            const int length = 1 + static_cast<int>(random() % 6);
            for (int n = 0; n < length; ++n) text += alphabet[random() % alphabet.size()];
            TextRange r = range(text, start, random() % 3);
            if (random() % 2) r.paragraph_style = 0x100 + random() % 2;
            if (random() % 2) r.character_style = 0x200 + random() % 2;
            if (random() % 2) {
                r.paragraph_attributes = SharedAttributeList(AttributeList(
                    {{0x10, AttributeValue{AttributeValue::Unsigned{static_cast<std::uint32_t>(random() % 2)}}}},
                    AttributeListKind::Text));
            }
            start += utf16_length(text);
            whole += text;
            ranges.push_back(std::move(r));
        }
        Story story;
        // The span may start at the very end of the text, have length 0 or reach past the end; the
        // markup must stay well nested in each case.
        if (random() % 2) story.hyperlink_sources.push_back({random() % (start + 1), random() % 4, 9, 1});
        Document document;
        const WriterContext context(document, "doc.indd");
        XmlWriter writer;
        writer.start_element("Story");
        write_story_content(context, writer, ranges, story, "u1", true);
        const Flattened flat = flatten(writer.finish_xml());
        EXPECT_EQ(flat.fault, "");
        // A cut inside a pair leaves U+FFFD on both sides, so compare only
        // when no span can cut one.
        if (story.hyperlink_sources.empty()) {
            EXPECT_EQ(flat.text, expected_text(whole));
        }
    }
}

// XML markers on random texts: whatever level each element lands at, the
// output stays well nested and only the marker characters leave the text.
TEST(StoryContent, RandomXmlMarkupKeepsTheText) {
    std::mt19937 random(20261214);
    const std::vector<std::string> alphabet{"a", "b", " ", "\r", "\r", "\n", "\x17", "\x04",
                                            "&", "\u00e9", "\uFFFC", "\U0001F600", "\uFEFF",
                                            "\uFEFF", "\uFEFF", "\uFEFF"};
    const XmlMarkerKind kinds[] = {XmlMarkerKind::ElementStart, XmlMarkerKind::ElementStart,
                                   XmlMarkerKind::ElementEnd, XmlMarkerKind::ElementEnd,
                                   XmlMarkerKind::Element, XmlMarkerKind::Marker};
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Document document;
        // Both document versions take the same checks, so the expected text must not depend on the
        // version.
        document.version_major = random() % 2 ? 10 : 16;
        for (std::uint32_t b = 1; b <= 4; ++b) {
            std::optional<XmlContent> held;
            // The fourth element alone has content of its own, which lets markers meet elements
            // with and without it.
            if (b == 4) held = XmlContent{XmlContentKind::Story, 0x50};
            document.xml_elements[{1, b}] = XmlElement{"di" + std::to_string(b), "t", {}, held};
        }
        std::vector<TextRange> ranges;
        std::string whole;
        Story story;
        std::uint64_t start = 0;
        const int count = 1 + static_cast<int>(random() % 8);
        for (int k = 0; k < count; ++k) {
            TextRange r = range("", start, random() % 3);
            if (random() % 2) r.character_style = 0x200 + random() % 2;
            const int length = 1 + static_cast<int>(random() % 6);
            for (int n = 0; n < length; ++n) {
                const std::string& c = alphabet[random() % alphabet.size()];
                // Every marker character of the text holds a marker; keys
                // 1 to 5, of which 5 names no element.
                if (c == "\uFEFF") {
                    // The key is the position of the marker character itself, so it is taken
                    // before the character is appended. With start 5 and "a\U0001F600" gathered so
                    // far, the marker stands at 5 + 3 = 8.
                    story.xml_nodes[start + utf16_length(r.text)] =
                        XmlMarker{kinds[random() % 6], {1, static_cast<std::uint32_t>(1 + random() % 5)}};
                }
                r.text += c;
            }
            start += utf16_length(r.text);
            whole += r.text;
            ranges.push_back(std::move(r));
        }
        const WriterContext context(document, "doc.indd");
        XmlWriter writer;
        writer.start_element("Story");
        write_story_content(context, writer, ranges, story, "u1", random() % 4 != 0);
        // Every element opened for a marker must be closed by now, leaving just Story. This is
        // checked before finish_xml, which closes what is still open and would hide a leftover.
        EXPECT_EQ(writer.depth(), 1u);
        const Flattened flat = flatten(writer.finish_xml());
        EXPECT_EQ(flat.fault, "");
        std::string expected = expected_text(whole);
        // The marker characters go after expected_text has dropped the final carriage return, so
        // one that stands before a trailing marker is kept.
        for (std::size_t at = expected.find("\uFEFF"); at != std::string::npos;
             at = expected.find("\uFEFF")) {
            expected.erase(at, 3);
        }
        EXPECT_EQ(flat.text, expected);
    }
}

}  // namespace
}  // namespace quib
