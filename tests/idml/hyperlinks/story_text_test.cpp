// Hyperlink sources, destinations and page references in story text, and
// the set of sources designmap.xml may name.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/hyperlinks/hyperlinks.hpp"
#include "idml/stories/content.hpp"
#include "model/document.hpp"
#include "inline_fixtures.hpp"
#include "story_markup.hpp"

namespace quib {
namespace {

using namespace fixture::stories;


// The start tag expected for source 0x80 of hyperlink_document; its name and UID must stay in step
// with the record made there.
constexpr std::string_view kLink =
    "<HyperlinkTextSource Self=\"u80\" Name=\"Link\" Hidden=\"false\" AppliedCharacterStyle=\"n\">";
constexpr std::string_view kEndLink = "</HyperlinkTextSource>";
// The start tag for source 0x82, used where two sources meet in one text. It is closed with
// kEndLink too.
constexpr std::string_view kOther =
    "<HyperlinkTextSource Self=\"u82\" Name=\"Other\" Hidden=\"false\" AppliedCharacterStyle=\"n\">";

std::string link(const std::string& inside) { return std::string(kLink) + inside + std::string(kEndLink); }

// Each string becomes one range, and positions run on from one to the next: {"ab", "cd"} gives
// ranges that start at 0 and 2. Where one string ends matters, because an inline source closes at
// the end of its piece.
std::vector<TextRange> ranges_of(std::initializer_list<std::string> texts) {
    return consecutive_ranges(texts);
}

// Sets the UID and the name and leaves the rest at its defaults. The caller files the record under
// the same UID, which is how a span finds it.
HyperlinkTextSource source(std::uint32_t uid, std::string name) {
    HyperlinkTextSource s;
    s.uid = uid;
    s.name = std::move(name);
    return s;
}

// The records shared by the tests below. Sources 0x80 to 0x84 exist, while 0x98 and 0x99 are left
// without a record on purpose, so that spans naming them open nothing.
Document hyperlink_document() {
    Document document;
    document.version_major = 16;
    document.hyperlink_text_sources[0x80] = source(0x80, "Link");
    HyperlinkTextSource xref = source(0x81, "Xref");
    xref.hidden = true;
    // The format UID is what turns this source into a CrossReferenceSource with an AppliedFormat
    // attribute.
    xref.cross_reference_format_uid = 0x70;
    document.hyperlink_text_sources[0x81] = xref;
    document.cross_reference_formats[0x70].name = "Page";
    document.hyperlink_text_sources[0x82] = source(0x82, "Other");
    HyperlinkTextSource toc = source(0x83, "Toc");
    // The quotation marks, the tab and the control character are there for the escaping: the page
    // number string is expected as 1, an AID 0009 instruction, 2 and an AID 0001 instruction.
    toc.toc_anchor = TocTextAnchor{2, "Anchor \"1\"", 5, "1\t2\x01", 3};
    document.hyperlink_text_sources[0x83] = toc;
    // A copy that differs from the TOC source in UID and anchor kind alone, so a missing
    // AlternativeDestination can only come from the kind.
    HyperlinkTextSource not_toc = toc;
    not_toc.uid = 0x84;
    not_toc.toc_anchor->anchor_kind = 1;
    document.hyperlink_text_sources[0x84] = not_toc;
    IndexTopic topic;
    topic.name = "Topic";
    // Page reference 0x91 belongs to this topic and is written with ReferencedTopic; 0x90 is in no
    // topic and is written without it.
    topic.page_references = {0x91};
    document.index = Index{0x60, {topic}};
    return document;
}

// The written markup inside the story element, without line breaks and indentation.
std::string written(const Document& document, const std::vector<TextRange>& ranges, const Story& story) {
    // The ranges are passed apart from the story, so the first tests can keep the text out of the
    // story and the document.
    return written_content(WriterContext(document, "doc.indd"), ranges, story);
}

HyperlinkDestination destination(DestinationKind kind, std::string name, bool hidden = false,
                                 std::optional<std::uint32_t> key = std::nullopt) {
    HyperlinkDestination d;
    d.kind = kind;
    // Every destination made here shares UID 0x50. The expected Self is formed from the name, so
    // tests that tell destinations apart by UID use destination_named instead.
    d.uid = 0x50;
    d.name = std::move(name);
    d.hidden = hidden;
    d.unique_key = key;
    return d;
}

// Compares the exact markup for spans given as position, length, source UID and kind, where kind 0
// is an inline source and kind 1 one at paragraph level.
TEST(StoryHypertext, SourcesInTheText) {
    struct Case {
        const char* name;
        std::vector<TextRange> ranges;
        std::vector<TextSpan> spans;
        std::string expected;
    };
    const std::string end_link(kEndLink);
    // An inline source stands inside a character range and a paragraph-level one around whole
    // ranges. Span {1, 2} on "abcd" covers b and c. A paragraph-level span without a record still
    // cuts the text at its ends, into a, bc and d. The emoji takes two UTF-16 units, positions 1
    // and 2, so a span of length 2 from 0 ends between them and is closed after the whole
    // character. Length 9 from position 1 runs past the text and is cut at its end.
    const Case cases[] = {
        {"inline", ranges_of({"abcd"}), {{1, 2, 0x80, 0}},
         paragraph(character(content("a") + link(content("bc")) + content("d")))},
        {"cross-reference",
         ranges_of({"ab"}),
         {{0, 1, 0x81, 0}},
         paragraph(character(
             "<CrossReferenceSource Self=\"u81\" AppliedFormat=\"u70\" Name=\"Xref\" Hidden=\"true\" "
             "AppliedCharacterStyle=\"n\">" +
             content("a") + "</CrossReferenceSource>" + content("b")))},
        {"no record opens nothing", ranges_of({"abcd"}), {{1, 2, 0x99, 1}, {1, 2, 0x98, 0}},
         paragraph(character(content("a")) + character(content("bc")) + character(content("d")))},
        {"paragraph level", ranges_of({"abcd"}), {{0, 2, 0x80, 1}},
         paragraph(link(character(content("ab"))) + character(content("cd")))},
        {"paragraph level, larger end outside", ranges_of({"abcdef"}), {{0, 2, 0x82, 1}, {0, 4, 0x80, 1}},
         paragraph(std::string(kLink) + std::string(kOther) + character(content("ab")) + end_link +
                   character(content("cd")) + end_link + character(content("ef")))},
        {"paragraph level beyond the text", ranges_of({"abc\r"}), {{1, 9, 0x80, 1}},
         paragraph(character(content("a")) + link(character(content("bc")))) },
        {"inline, closed at its piece's end", ranges_of({"ab", "cd"}), {{1, 2, 0x80, 0}},
         paragraph(character(content("a") + link(content("b"))) + character(content("cd")))},
        {"an open source keeps others out", ranges_of({"abcd"}), {{0, 3, 0x80, 0}, {1, 1, 0x82, 0}},
         paragraph(character(link(content("abc")) + content("d")))},
        {"only the first inline span of a position", ranges_of({"abcd"}), {{1, 1, 0x80, 0}, {1, 2, 0x82, 0}},
         paragraph(character(content("a") + link(content("b")) + content("cd")))},
        {"one after another", ranges_of({"abcd"}), {{0, 1, 0x80, 0}, {1, 2, 0x82, 0}},
         paragraph(character(link(content("a")) + std::string(kOther) + content("bc") + end_link + content("d")))},
        {"an end inside a pair closes after it", ranges_of({"a\U0001F600b"}), {{0, 2, 0x80, 0}},
         paragraph(character(link(content("a\U0001F600")) + content("b")))},
        {"a paragraph mark inside", ranges_of({"ab\rcd"}), {{1, 3, 0x80, 0}},
         paragraph(character(content("a") + link(content("b") + "<Br />" + content("c")) + content("d")))},
        {"TOC entry",
         ranges_of({"ab"}),
         {{0, 1, 0x83, 0}},
         paragraph(character(
             "<HyperlinkTextSource Self=\"u83\" Name=\"Toc\" Hidden=\"false\" AppliedCharacterStyle=\"n\">"
             "<Properties><AlternativeDestination Type=\"TocTextAnchor\" IndexMarkerId=\"5\" "
             "TextAnchorName=\"Anchor &quot;1&quot;\" "
             "TocEntryPageNumberString=\"1&lt;?AID 0009?&gt;2&lt;?AID 0001?&gt;\" TocEntryLevel=\"3\" />"
             "</Properties>" +
             content("a") + end_link + content("b")))},
        {"other anchors write no properties",
         ranges_of({"ab"}),
         {{0, 1, 0x84, 0}},
         paragraph(character(
             "<HyperlinkTextSource Self=\"u84\" Name=\"Toc\" Hidden=\"false\" AppliedCharacterStyle=\"n\">" +
             content("a") + end_link + content("b")))},
    };
    const Document document = hyperlink_document();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Story story;
        story.hyperlink_sources = c.spans;
        EXPECT_EQ(written(document, c.ranges, story), c.expected);
    }
}

// Covers what happens when a destination, a page reference or an XML marker stands on a character:
// it takes that character's place in the text.
TEST(StoryHypertext, DestinationsAndPageReferences) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<TextSpan> spans;
        // Keyed by text position, like the two maps below. A position can hold several
        // destinations, which are written in their stored order.
        std::map<std::uint64_t, std::vector<HyperlinkDestination>> destinations;
        std::map<std::uint64_t, PageReferenceMarker> references;
        std::map<std::uint64_t, XmlMarker> xml_nodes;
        std::string expected;
    };
    const std::string text_destination =
        "<HyperlinkTextDestination Self=\"HyperlinkTextDestination/T\" Name=\"T\" Hidden=\"false\" "
        "DestinationUniqueKey=\"7\" />";
    const std::string paragraph_destination =
        "<ParagraphDestination Self=\"ParagraphDestination/P\" Name=\"P\" Hidden=\"true\" />";
    // Destinations at position 1 of "abcd" replace b. A source that starts there opens before a
    // text destination but after a paragraph destination, so the link holds the first and not the
    // second. At an XML marker no source opens, which leaves a and cd. A page reference on U+FEFF
    // is written, unless an XML marker stands on the same position; then neither the reference nor
    // the character appears.
    const Case cases[] = {
        {"two destinations take the character's place",
         "abcd", {},
         {{1, {destination(DestinationKind::Text, "T", false, 7), destination(DestinationKind::Paragraph, "P", true)}}},
         {}, {},
         paragraph(character(content("a") + text_destination + paragraph_destination + content("cd")))},
        {"a source at a paragraph destination opens after it",
         "abcd", {{1, 2, 0x80, 0}},
         {{1, {destination(DestinationKind::Paragraph, "P", true)}}}, {}, {},
         paragraph(character(content("a") + paragraph_destination + link(content("c")) + content("d")))},
        {"a source at a text destination opens before it",
         "abcd", {{1, 2, 0x80, 0}},
         {{1, {destination(DestinationKind::Text, "T", false, 7)}}}, {}, {},
         paragraph(character(content("a") + link(text_destination + content("c")) + content("d")))},
        {"no source opens at an XML marker, which takes the character",
         "abcd", {{1, 2, 0x80, 0}}, {}, {}, {{1, {XmlMarkerKind::Marker, {}}}},
         paragraph(character(content("a") + content("cd")))},
        {"a page reference without topic",
         "abcd", {}, {}, {{2, {std::nullopt, 0x90, false}}}, {},
         paragraph(character(content("ab") + "<PageReference Self=\"u90\" />" + content("d")))},
        {"a page reference of the current page in a topic",
         "abcd", {}, {}, {{0, {5, 0x91, true}}}, {},
         paragraph(character("<PageReference Self=\"u91\" PageReferenceType=\"CurrentPage\" "
                             "ReferencedTopic=\"u60TopicnTopic\" Id=\"5\" />" + content("bcd")))},
        {"a page reference on U+FEFF at an XML marker is not written",
         "a\uFEFFb", {}, {}, {{1, {std::nullopt, 0x90, false}}}, {{1, {XmlMarkerKind::Marker, {}}}},
         paragraph(character(content("a") + content("b")))},
        {"a page reference on U+FEFF elsewhere",
         "a\uFEFFb", {}, {}, {{1, {std::nullopt, 0x90, false}}}, {},
         paragraph(character(content("a") + "<PageReference Self=\"u90\" />" + content("b")))},
    };
    const Document document = hyperlink_document();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Story story;
        story.hyperlink_sources = c.spans;
        story.text_destinations = c.destinations;
        story.page_references = c.references;
        story.xml_nodes = c.xml_nodes;
        EXPECT_EQ(written(document, ranges_of({c.text}), story), c.expected);
    }
}

// Checks how sources nest with tracked insertions and endnote ranges. These can overlap without
// one holding the other, and XML cannot express that, so one of them has to be split or closed
// early.
TEST(StoryHypertext, SourcesAmongInsertions) {
    struct Case {
        const char* name;
        std::vector<TextRange> ranges;
        std::vector<TextSpan> spans;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> insertions;  // position, length
        std::vector<EndnoteRange> endnote_ranges;
        std::string expected;
    };
    // In the shapes, P is a paragraph, C a character range, ins a Change and er an endnote range.
    // Insertion {1, 2} on "abcdef" covers b and c, and source {2, 3} covers c to e. They overlap
    // at c alone, so the Change closes after b and a second one opens around c inside the source.
    // With insertion {1, 4} the source {2, 2} fits inside, and a single Change holds it.
    const Case cases[] = {
        {"inside an insertion: inside its Change", ranges_of({"abcdef"}), {{2, 2, 0x80, 0}}, {{1, 4}}, {},
         "P(C(a ins(b HyperlinkTextSource(cd) e) f))"},
        {"ending with the insertion: the Change closes with it", ranges_of({"abcdef"}), {{2, 2, 0x80, 0}},
         {{1, 3}}, {}, "P(C(a ins(b HyperlinkTextSource(cd)) ef))"},
        {"at the insertion's start: the Change opens around it", ranges_of({"abcdef"}), {{1, 2, 0x80, 0}},
         {{1, 3}}, {}, "P(C(a ins(HyperlinkTextSource(bc) d) ef))"},
        {"ending after the insertion: the Change closes first", ranges_of({"abcdef"}), {{2, 3, 0x80, 0}},
         {{1, 2}}, {}, "P(C(a ins(b) HyperlinkTextSource(ins(c) de) f))"},
        {"longer than an insertion at its start: an empty Change before it", ranges_of({"abcdef"}),
         {{2, 3, 0x80, 0}}, {{2, 2}}, {}, "P(C(ab ins() HyperlinkTextSource(c ins(d) e) f))"},
        {"holding a table character: no Change around it", ranges_of({"ab\x16" "def"}), {{1, 3, 0x80, 0}},
         {{1, 4}}, {}, "P(C(a HyperlinkTextSource(ins(b) <?ACE 16?> ins(d)) ins(e) f))"},
        {"inside an insertion written around whole ranges: no Change of its own", ranges_of({"abc", "def"}),
         {{1, 1, 0x80, 0}}, {{1, 4}}, {}, "P(C(a) ins(C(HyperlinkTextSource(b) c) C(de)) C(f))"},
        {"an endnote range inside closes it with its Change", ranges_of({"abcdef"}), {{1, 3, 0x80, 0}},
         {{0, 6}}, {{2, 2, 0x30, 0x31}}, "P(C(ins(a HyperlinkTextSource(b)) er(ins(cd)) ins(ef)))"},
        {"paragraph level, an insertion shorter at its start: an empty Change in a range of its own",
         ranges_of({"abcdef"}), {{1, 3, 0x80, 1}}, {{1, 2}}, {},
         "P(C(a) C(ins()) HyperlinkTextSource(C(b ins(c) d)) C(ef))"},
        {"paragraph level inside an insertion", ranges_of({"abcdef"}), {{2, 2, 0x80, 1}}, {{1, 4}}, {},
         "P(C(a) ins(C(b) HyperlinkTextSource(C(cd)) C(e)) C(f))"},
    };
    const Document document = hyperlink_document();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Story story;
        story.hyperlink_sources = c.spans;
        for (const auto& [position, length] : c.insertions) {
            // The 2 in the change record marks an insertion; the random test below uses 1 for its
            // deletions.
            story.tracked_changes.push_back({{{"Ann", 0, 2}}, position, length});
        }
        story.endnote_ranges = c.endnote_ranges;
        // An endnote range is written only if its partner is, so the document is completed with
        // partners before the story is written.
        const Document holding = with_endnote_partners(document, story, c.ranges);
        const WriterContext context(holding, "doc.indd");
        const Outline outline = fixture::stories::outline(written_content(context, c.ranges, story));
        // Checked apart from the shape, so that broken nesting shows up as its own message.
        EXPECT_EQ(outline.fault, "");
        EXPECT_EQ(outline.shape, c.expected);
    }
}

// Lists the spans for failure messages: position 1, length 2, source 0x80 and kind 0 read as "
// 1+2:u80/0".
std::string spans_text(const std::vector<TextSpan>& spans) {
    std::string out;
    for (const TextSpan& span : spans) {
        out += ' ' + std::to_string(span.position) + "+" + std::to_string(span.length) + ":" +
               format_object_ref(span.uid) + "/" + std::to_string(span.kind);
    }
    return out;
}

// The elements of flat markup closed in order, no text outside Content,
// and the Self of every source element.
struct Parsed {
    // Empty when the markup is well nested.
    std::string fault;
    // A set, so a source written twice would show only once here.
    std::set<std::string> sources;
};

// A small reader that walks the markup tag by tag with a stack of open elements. It needs no XML
// library, but relies on flat markup with escaped attribute values.
Parsed parse(std::string_view xml) {
    Parsed parsed;
    std::vector<std::string> open;
    std::size_t i = 0;
    while (i < xml.size()) {
        if (xml[i] != '<') {
            const std::size_t next = xml.find('<', i);
            // Text is allowed directly inside Content and nowhere else. Reading goes on after this
            // fault, so the sources further along are still collected.
            if (open.empty() || open.back() != "Content") parsed.fault = "text outside Content";
            // When no tag follows, next is npos, which is larger than the size and so ends the
            // loop.
            i = next;
            continue;
        }
        // Taking the first closing bracket works because attribute values hold it as an entity, as
        // in the page number string of the TOC source.
        const std::size_t end = xml.find('>', i);
        if (end == std::string_view::npos) return {"unclosed tag", {}};
        std::string_view tag = xml.substr(i + 1, end - i - 1);
        i = end + 1;
        // The processing instructions that stand for control characters.
        if (tag.starts_with('?')) continue;
        if (tag.starts_with('/')) {
            // A closing tag must name the innermost open element; checking the stack for emptiness
            // first keeps back() from being called on an empty vector.
            if (open.empty() || open.back() != tag.substr(1)) return {"mismatched close", {}};
            open.pop_back();
            continue;
        }
        // A self-closing element has no closing tag to come, so it must not go on the stack.
        const bool empty = tag.ends_with('/');
        const std::string name(tag.substr(0, tag.find_first_of(" /")));
        if (name == "HyperlinkTextSource" || name == "CrossReferenceSource") {
            // The 6 skips Self=" up to the first character of the value.
            const std::size_t self = tag.find("Self=\"") + 6;
            parsed.sources.emplace(tag.substr(self, tag.find('"', self) - self));
        }
        if (!empty) open.push_back(name);
    }
    // Whatever is left on the stack was never closed; the innermost element is named.
    if (!open.empty()) parsed.fault = "unclosed " + open.back();
    return parsed;
}

// Builds 600 small stories and checks three things for each: the tags nest, no text is lost or
// added, and the sources collected for designmap.xml are those in the markup.
TEST(StoryHypertext, RandomSpansDestinationsAndReferencesKeepTheMarkupWhole) {
    // A fixed seed makes a failing round come back in the next run.
    std::mt19937 random(19);
    // Each entry is one UTF-16 unit, so an index into characters is also a position in the story,
    // which the check of the expected text relies on. Two entries need escaping in XML, and the
    // paragraph mark is listed twice to come up more often.
    const std::vector<std::string> alphabet{"a", "b", " ", "\r", "\r", "\t", "&", "<", "\u00e9", "\u4e2d", "\uFEFF"};
    // The last UID has no record, so about one span in five should open nothing.
    const std::uint32_t uids[] = {0x80, 0x81, 0x82, 0x83, 0x99};
    const XmlElementKey keys[] = {{1, 1}, {1, 2}, {1, 3}};  // the last is not an element
    Document base = hyperlink_document();
    base.xml_elements[keys[0]] = XmlElement{"di1", "a", {}, std::nullopt};
    base.xml_elements[keys[1]] = XmlElement{"di2", "b", {}, std::nullopt};
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Story story;
        std::vector<std::string> characters;
        std::uint64_t start = 0;
        const int count = 1 + static_cast<int>(random() % 6);
        for (int k = 0; k < count; ++k) {
            TextRange range;
            range.start = start;
            range.paragraph_index = random() % 2;
            const int length = 1 + static_cast<int>(random() % 6);
            for (int n = 0; n < length; ++n) {
                characters.push_back(alphabet[random() % alphabet.size()]);
                range.text += characters.back();
            }
            // Positions count UTF-16 units, not the bytes of the UTF-8 text.
            start += utf16_length(range.text);
            story.text_ranges.push_back(std::move(range));
        }
        // Runs from 0 to start inclusive, so it can also give the position just past the last
        // character.
        const auto position = [&] { return random() % (start + 1); };
        for (int k = static_cast<int>(random() % 9); k > 0; --k) {
            // A length of 1 to 5 from any position lets spans overlap, nest and run past the end
            // of the text.
            story.hyperlink_sources.push_back({position(), 1 + random() % 5, uids[random() % 5],
                                               static_cast<std::uint8_t>(random() % 2)});
        }
        // Ascending positions, with equal ones kept in the order they were added. That order
        // counts, because only the first inline span of a position may open.
        std::stable_sort(story.hyperlink_sources.begin(), story.hyperlink_sources.end(),
                         [](const TextSpan& a, const TextSpan& b) { return a.position < b.position; });
        for (int k = static_cast<int>(random() % 3); k > 0; --k) {
            story.text_destinations[position()].push_back(
                destination(random() % 2 ? DestinationKind::Text : DestinationKind::Paragraph, "D"));
        }
        for (int k = static_cast<int>(random() % 3); k > 0; --k) {
            // Assignment rather than appending: a second draw of the same position replaces the
            // first.
            story.page_references[position()] = {std::nullopt, 0x91, false};
        }
        // XML markers: bare ones, and elements from a start to an end marker.
        for (int k = static_cast<int>(random() % 4); k > 0; --k) {
            const std::uint64_t at = position();
            if (random() % 2 != 0) {
                // A marker with no element behind it, which still takes its character.
                story.xml_nodes[at] = {};
                continue;
            }
            const XmlElementKey key = keys[random() % 3];
            story.xml_nodes[at] = {XmlMarkerKind::ElementStart, key};
            // The end marker follows its start by 1 to 6 positions. It can land past the text or
            // replace a marker set earlier, so elements left without an end occur as well.
            story.xml_nodes[at + 1 + random() % 6] = {XmlMarkerKind::ElementEnd, key};
        }
        // Tracked changes in ascending position: insertions, and deletions
        // whose text lies outside the story's positions.
        for (std::uint64_t at = random() % 3; at < start && random() % 4 != 0; at += 1 + random() % 3) {
            const std::uint64_t length = 1 + random() % 5;
            if (random() % 3 != 0) {
                story.tracked_changes.push_back({{{"Ann", 0, 2}}, at, length});
                // Moving past the inserted text, with at least 1 more added by the loop, keeps the
                // changes ascending and apart.
                at += length;
                continue;
            }
            // A deletion has length 0, since its text is kept in deleted_text under the same
            // position.
            story.tracked_changes.push_back({{{"Ann", 0, 1}}, at, 0});
            TextRange deleted;
            deleted.text = "x";
            // A story here has at most 6 ranges of 6 characters, so position 1000 is out of reach
            // of the spans, destinations and markers drawn above.
            deleted.start = 1000;
            story.deleted_text[at].push_back({{deleted}, 0});
        }
        for (int k = static_cast<int>(random() % 3); k > 0; --k) {
            story.endnote_ranges.push_back({position(), 1 + random() % 4, 0x30, 0x31});
        }
        std::stable_sort(story.endnote_ranges.begin(), story.endnote_ranges.end(),
                         [](const EndnoteRange& a, const EndnoteRange& b) { return a.position < b.position; });

        Document document = base;
        // The story goes in without with_endnote_partners, so no partners are supplied for its
        // endnote ranges.
        document.stories.push_back(story);
        const std::string markup = written(document, story.text_ranges, story);
        const Parsed parsed = parse(markup);
        // The two readers complement each other: parse yields the Self values of the sources,
        // outline the text that the markup holds.
        const Outline outline = fixture::stories::outline(markup);
        EXPECT_EQ(parsed.fault, "");
        EXPECT_EQ(outline.fault, "") << markup;
        // The text apart from the characters that destinations, page
        // references and XML markers stand on, and the last paragraph mark.
        std::string expected;
        for (std::size_t p = 0; p < characters.size(); ++p) {
            // A paragraph mark that ends the story is not expected in the text; one anywhere
            // before it is.
            const bool last_mark = p + 1 == characters.size() && characters[p] == "\r";
            if (!last_mark && !story.page_references.contains(p) && !story.text_destinations.contains(p) &&
                !story.xml_nodes.contains(p)) {
                // A position taken by a reference, a destination or a marker loses its character
                // in the markup, so it is left out here too.
                expected += characters[p];
            }
        }
        EXPECT_EQ(outline.text, expected) << markup;
        // designmap.xml names exactly the sources that are written.
        const WriterContext context(document, "doc.indd");
        std::set<std::string> named;
        for (std::uint32_t uid : collect_story_source_ids(context)) named.insert(format_object_ref(uid));
        // Equality catches both errors: a source that designmap.xml would name although no story
        // holds it, and a written source that it would miss.
        EXPECT_EQ(named, parsed.sources) << markup << " spans " << spans_text(story.hyperlink_sources);
    }
}

// Pins the collected UIDs case by case. A link whose source is not in this set must not be named
// in designmap.xml.
TEST(StoryHypertext, SourcesDesignmapMayName) {
    struct Case {
        const char* name;
        std::vector<TextSpan> spans;
        std::map<std::uint64_t, XmlMarker> xml_nodes;
        std::vector<std::uint32_t> expected;
        // Has a default so that rows without endnote ranges can leave it out.
        std::vector<EndnoteRange> endnote_ranges = {};
    };
    // The text puts a to e at 0 to 4, f to j at 5 to 9 and the last paragraph mark at 10. In
    // "after its piece ends", 0x80 starts at 3 and would reach 8, but closes where the first range
    // ends, at 5. So 0x82 can open at 6; it runs to 9, which keeps 0x83 at 7 from opening. In the
    // paragraph-level cut, 0x81 ends at 2 and closes 0x80 there, so 0x82 opens at 2.
    const Case cases[] = {
        {"inline and paragraph level", {{0, 2, 0x80, 0}, {3, 4, 0x81, 1}}, {}, {0x80, 0x81}},
        {"no record", {{0, 2, 0x99, 0}, {3, 4, 0x98, 1}}, {}, {}},
        {"the second of a position", {{1, 2, 0x80, 0}, {1, 1, 0x82, 0}}, {}, {0x80}},
        {"the first has no record", {{1, 2, 0x99, 0}, {1, 1, 0x82, 0}}, {}, {}},
        {"a paragraph-level span does not count as first", {{1, 2, 0x81, 1}, {1, 1, 0x82, 0}}, {}, {0x81, 0x82}},
        {"inside an open source", {{0, 4, 0x80, 0}, {2, 1, 0x82, 0}}, {}, {0x80}},
        {"after its piece ends", {{3, 5, 0x80, 0}, {6, 3, 0x82, 0}, {7, 1, 0x83, 0}}, {}, {0x80, 0x82}},
        {"after a paragraph-level cut ends it", {{0, 2, 0x81, 1}, {1, 3, 0x80, 0}, {2, 1, 0x82, 0}}, {}, {0x81, 0x80, 0x82}},
        {"at an XML marker", {{1, 2, 0x80, 0}}, {{1, {}}}, {}},
        {"at the last paragraph mark", {{10, 1, 0x80, 0}, {10, 1, 0x81, 1}}, {}, {}},
        {"outside the story's text", {{12, 1, 0x80, 0}}, {}, {}},
        {"after an XML marker closed the open one", {{0, 5, 0x80, 0}, {3, 1, 0x82, 0}}, {{2, {}}}, {0x80, 0x82}},
        {"where an endnote range begins", {{2, 1, 0x80, 0}}, {}, {}, {{2, 2, 0x30, 0x31}}},
        {"after an endnote range closed the open one", {{0, 5, 0x80, 0}, {3, 1, 0x82, 0}}, {}, {0x80, 0x82},
         {{2, 1, 0x30, 0x31}}},
        {"inside another within an endnote range", {{1, 5, 0x80, 0}, {3, 1, 0x82, 0}}, {}, {0x80},
         {{0, 4, 0x30, 0x31}}},
    };
    Document document = hyperlink_document();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Story story;
        story.text_ranges = ranges_of({"abcde", "fghij\r"});
        story.hyperlink_sources = c.spans;
        story.xml_nodes = c.xml_nodes;
        story.endnote_ranges = c.endnote_ranges;
        // The document is carried from case to case, so the previous story has to go or its
        // sources would be collected again.
        document.stories.clear();
        document = with_endnote_partners(std::move(document), story, story.text_ranges);
        const UidSet ids = collect_story_source_ids(WriterContext(document, "doc.indd"));
        // An exact comparison, in which the order of the UIDs in the table plays no part.
        EXPECT_EQ(ids, UidSet(c.expected.begin(), c.expected.end()));
        const Parsed parsed = parse(written(document, story.text_ranges, story));
        // Checks that the expected sources are in the markup; the exact match in both directions
        // is left to the other tests.
        for (std::uint32_t uid : c.expected) EXPECT_TRUE(parsed.sources.contains(format_object_ref(uid)));
    }
}

// Sources where the walk that writes the story meets XML markers,
// EndnoteRanges and paragraph destinations, in the story's text and in a
// footnote: designmap.xml names exactly the sources the story part holds.
TEST(StoryHypertext, SourcesNamedWhereTheWalkWritesThem) {
    struct Case {
        const char* name;
        std::vector<TextSpan> spans;
        // Runs after the default text and spans are set, so a case can add to the story or replace
        // its text altogether.
        std::function<void(Story&)> setup;
        std::set<std::string> written;  // Self of each source the story part holds
        bool partners = true;           // the endnote ranges' partners are written
    };
    // Returns a function that sets a bare marker. The position is captured by value because that
    // function is called long after this one has returned.
    const auto marker = [](std::uint64_t at) { return [=](Story& s) { s.xml_nodes[at] = {}; }; };
    const auto paragraph_at = [](Story& s, std::uint64_t at) {
        s.text_destinations[at].push_back(destination(DestinationKind::Paragraph, "P"));
    };
    // Also returns a function, so a row can use it directly as its setup or call it inside a
    // larger one.
    const auto range = [](std::uint64_t at, std::uint64_t length) {
        return [=](Story& s) { s.endnote_ranges.push_back({at, length, 0x30, 0x31}); };
    };
    // Range (1, 2) covers positions 1 and 2. It closes 0x80, opened at 0, and 0x82 can then open
    // at 3, where the range ends. A source that starts where a written range begins is not opened
    // at all. A paragraph destination changes the outcome at a marker, since the source then opens
    // after the destination, but it does not help where an endnote range begins.
    const Case cases[] = {
        {"nothing opens at an XML marker", {{2, 2, 0x80, 0}}, marker(2), {}},
        {"at a paragraph destination and an XML marker: opens after the destinations",
         {{2, 2, 0x80, 0}}, [&](Story& s) { marker(2)(s); paragraph_at(s, 2); }, {"u80"}},
        {"an XML marker closes the open one; one opens after it",
         {{0, 5, 0x80, 0}, {3, 1, 0x82, 0}}, marker(2), {"u80", "u82"}},
        {"a paragraph destination inside an open source opens nothing",
         {{0, 4, 0x80, 0}, {2, 1, 0x82, 0}}, [&](Story& s) { paragraph_at(s, 2); }, {"u80"}},
        {"a text destination opens before it",
         {{2, 1, 0x82, 0}}, [](Story& s) { s.text_destinations[2] = {destination(DestinationKind::Text, "T")}; },
         {"u82"}},
        {"nothing opens where a written EndnoteRange begins", {{2, 1, 0x80, 0}}, range(2, 2), {}},
        {"an EndnoteRange that is not written keeps nothing from opening", {{2, 1, 0x80, 0}}, range(2, 2),
         {"u80"}, false},
        {"nor at a paragraph destination where it begins", {{2, 1, 0x80, 0}},
         [&](Story& s) { range(2, 2)(s); paragraph_at(s, 2); }, {}},
        {"an EndnoteRange closes the open one; one opens where it ends",
         {{0, 5, 0x80, 0}, {3, 1, 0x82, 0}}, range(1, 2), {"u80", "u82"}},
        {"at a paragraph destination inside an EndnoteRange that closed the open one",
         {{0, 5, 0x80, 0}, {2, 1, 0x82, 0}}, [&](Story& s) { range(1, 3)(s); paragraph_at(s, 2); },
         {"u80", "u82"}},
        {"in a footnote: at an EndnoteRange, then a paragraph destination and an XML marker",
         {{100, 1, 0x80, 0}, {101, 1, 0x82, 0}},
         [&](Story& s) {
             // The string is split after \x04 because c, d and e are hexadecimal digits and would
             // otherwise become part of the escape. The character stands at position 1, where the
             // footnote is anchored.
             s.text_ranges = ranges_of({"a\x04" "cde", "fghij\r"});
             // The footnote's text takes positions 100 to 102, clear of the story's own, so the
             // spans at 100 and 101 lie in the footnote.
             s.footnotes[1] = Footnote{fixture::stories::consecutive_ranges({"xyz"}, 100), 0x70};
             range(100, 1)(s);
             marker(101)(s);
             paragraph_at(s, 101);
         },
         {"u82"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Story story;
        story.text_ranges = ranges_of({"abcde", "fghij\r"});
        story.hyperlink_sources = c.spans;
        c.setup(story);
        Document document = hyperlink_document();
        if (c.partners) {
            document = with_endnote_partners(std::move(document), story, story.text_ranges);
        } else {
            // Stored without partners, so the endnote range is not written and has no effect on
            // the source.
            document.stories = {story};
        }
        const WriterContext context(document, "doc.indd");
        std::set<std::string> named;
        for (std::uint32_t uid : collect_story_source_ids(context)) named.insert(format_object_ref(uid));
        // Writes the story held by the document, the same one collect_story_source_ids has walked.
        const std::string markup = written_content(context, story.text_ranges, document.stories.front());
        const Parsed parsed = parse(markup);
        EXPECT_EQ(parsed.fault, "") << markup;
        EXPECT_EQ(named, parsed.sources) << markup;
        // The comparison above would also pass if both sides were wrong in the same way; this one
        // holds the markup to the table.
        EXPECT_EQ(parsed.sources, c.written) << markup;
    }
}

// Puts the UID in the name as well, as the written Self carries the name and not the UID. For 0x50
// the name is D80, and written_destination_uids reads the 80 back.
HyperlinkDestination destination_named(std::uint32_t uid) {
    HyperlinkDestination d = destination(DestinationKind::Text, "D" + std::to_string(uid));
    d.uid = uid;
    return d;
}

// The UIDs of the destinations in written story markup, by their names.
std::set<std::uint32_t> written_destination_uids(std::string_view markup) {
    std::set<std::uint32_t> uids;
    constexpr std::string_view kSelf = "Self=\"HyperlinkTextDestination/D";
    for (std::size_t at = markup.find(kSelf); at != std::string_view::npos;
         at = markup.find(kSelf, at + 1)) {
        // stoul stops at the first character that is not a digit, here the closing quotation mark,
        // so the end of the number need not be searched for.
        uids.insert(static_cast<std::uint32_t>(std::stoul(std::string(markup.substr(at + kSelf.size())))));
    }
    return uids;
}

// designmap.xml names a destination or a source only when the story part
// holds it: the writer walks the story's text and the nested texts it
// reaches, all but each one's last paragraph mark.
TEST(StoryHypertext, DestinationsAndSourcesDesignmapMayName) {
    // The smallest table that can be written: one row, one column and one cell holding the given
    // range.
    const auto cell_table = [](std::uint32_t uid, TextRange cell_text) {
        Table table;
        table.uid = uid;
        table.rows.resize(1);
        table.column_widths = {10};
        TableCell cell;
        cell.text_ranges = {std::move(cell_text)};
        table.cells.push_back(cell);
        return table;
    };
    // The start position gives the deleted text positions of its own, apart from those of the text
    // it was deleted from.
    const auto deleted = [](std::initializer_list<std::string> texts, std::uint64_t start) {
        return DeletedText{fixture::stories::consecutive_ranges(texts, start), 0};
    };
    struct Case {
        const char* name;
        std::vector<TextRange> text;
        std::function<void(Story&)> setup;
        // The index is added to 0x50, so a UID in expected tells which of these positions was
        // reached: 0x52 stands for the third.
        std::vector<std::uint64_t> at;  // a destination at each, UID 0x50 + index
        UidSet expected;
    };
    // Footnote text at 18 to 21 ends with the mark at 21, which is not walked, while the mark at
    // 19 is. In the last case the cell covers 5 to 7. Deleted text at its final mark, 7, is still
    // written, unlike deleted text at the story's final mark. Inside that deleted text, 102 is
    // again a last mark, so neither 102 nor the text deleted there, at 120, is reached. That
    // leaves 5, 100, 101 and 110.
    const Case cases[] = {
        {"walked positions, not the last paragraph mark", ranges_of({"ab", "c\r"}), [](Story&) {},
         {1, 2, 3}, {0x50, 0x51}},
        {"a footnote's text, not its last paragraph mark", ranges_of({"a\x04", "c\r"}),
         [](Story& s) { s.footnotes[1] = Footnote{fixture::stories::consecutive_ranges({"n\r", "m\r"}, 18), 0x70}; },
         {19, 21}, {0x50}},
        {"a footnote anchored on another character is not written", ranges_of({"abc\r"}),
         [](Story& s) { s.footnotes[1] = Footnote{fixture::stories::consecutive_ranges({"n"}, 18), 0x70}; },
         {18}, {}},
        {"a footnote whose character a page reference takes", ranges_of({"a\x04" "c\r"}),
         [](Story& s) {
             s.footnotes[1] = Footnote{fixture::stories::consecutive_ranges({"n"}, 18), 0x70};
             // Takes the character the footnote is anchored on, so the footnote's text is not
             // reached.
             s.page_references[1] = {std::nullopt, 0x90, false};
         },
         {18}, {}},
        {"a position no text holds", ranges_of({"ab\r"}), [](Story&) {}, {9}, {}},
        {"deleted text inside the text, and at the last paragraph mark", ranges_of({"ab\r"}),
         [&](Story& s) {
             s.deleted_text[1] = {deleted({"x"}, 10)};
             s.deleted_text[2] = {deleted({"y"}, 20)};
         },
         {10, 20}, {0x50}},
        {"a cell's text, and deleted text in it and at its last paragraph mark",
         ranges_of({"a\x16" "b\r"}),
         [&](Story& s) {
             s.tables[1] = cell_table(2, fixture::stories::consecutive_ranges({"ab\r"}, 5).front());
             s.deleted_text[6] = {deleted({"x"}, 100)};
             s.deleted_text[7] = {deleted({"y\r"}, 101), deleted({"z"}, 110)};
             s.deleted_text[102] = {deleted({"w"}, 120)};
         },
         {5, 7, 100, 101, 102, 110, 120}, {0x50, 0x52, 0x53, 0x55}},
    };
    // Source records from earlier cases stay in the document. They do no harm, because a source is
    // collected through the spans of the current story.
    Document document = hyperlink_document();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Story story;
        story.text_ranges = c.text;
        c.setup(story);
        // At each position a destination and a source of one character,
        // under the same UID.
        for (std::size_t i = 0; i < c.at.size(); ++i) {
            const auto uid = 0x50 + static_cast<std::uint32_t>(i);
            story.text_destinations[c.at[i]].push_back(destination_named(uid));
            story.hyperlink_sources.push_back({c.at[i], 1, uid, 0});
            // Without a record the span would open nothing, and the sources could not match the
            // destinations.
            document.hyperlink_text_sources[uid] = source(uid, "S");
        }
        document.stories = {story};
        const WriterContext context(document, "doc.indd");
        const UidSet named = collect_story_destination_ids(context);
        EXPECT_EQ(named, c.expected);
        const std::string markup = written(document, story.text_ranges, story);
        EXPECT_EQ(std::set<std::uint32_t>(named.begin(), named.end()),
                  written_destination_uids(markup))
            << markup;
        // The same expected set serves both, since a source of one character at a text destination
        // opens exactly where the destination is written.
        EXPECT_EQ(collect_story_source_ids(context), c.expected);
        std::set<std::string> expected_sources;
        for (std::uint32_t uid : c.expected) expected_sources.insert(format_object_ref(uid));
        EXPECT_EQ(parse(markup).sources, expected_sources) << markup;
    }
}

// Random stories whose texts hold footnotes, notes, deleted text and tables
// in each other, with destinations and hyperlink sources anywhere:
// designmap.xml names exactly the destinations and the sources that the
// story part holds (of the sources, those the document has).
TEST(StoryHypertext, RandomNestedTextsNameTheirWrittenDestinationsAndSources) {
    // Both seeds are fixed, so a failing round can be run again.
    std::mt19937 random(20261215);
    std::mt19937 span_random(8);
    const std::uint32_t span_uids[] = {0x80, 0x81, 0x82, 0x83, 0x99};
    int nested_sources = 0;
    // Gives an index from 0 to n - 1; n must not be 0.
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    // \x04 can anchor a footnote and \x16 a table. Each entry is one UTF-16 unit.
    const std::vector<std::string> letters{"a", "\r", "\x04", "\x16", "\uFEFF"};
    const Document base = hyperlink_document();
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Story story;
        // Texts get blocks of 100 positions. A text has at most 3 ranges of 4 characters, so 12
        // positions, and two texts can never share one.
        std::uint64_t next_block = 0;
        std::uint32_t next_uid = 0x100;
        std::vector<std::uint64_t> positions;  // every position of every text
        // A text of its own block of positions; anchors in it may hold
        // nested texts down to depth 3.
        std::function<std::vector<TextRange>(int)> make_text = [&](int depth) {
            // Read before any nested call moves next_block on. The story's own text is made first
            // and gets block 0, so a position of 100 or more lies in a nested text.
            const std::uint64_t start = next_block;
            next_block += 100;
            std::vector<TextRange> ranges;
            std::uint64_t position = start;
            const std::size_t count = 1 + pick(3);
            for (std::size_t r = 0; r < count; ++r) {
                TextRange range;
                range.start = position;
                range.paragraph_index = r;
                for (std::size_t n = 1 + pick(4); n > 0; --n) {
                    const std::string c = letters[pick(letters.size())];
                    positions.push_back(position);
                    // Texts at depth 3 hold no further ones, which ends the recursion.
                    if (depth < 3) {
                        if (c == "\x04" && pick(2) == 0) {
                            story.footnotes[position] = Footnote{make_text(depth + 1), 1};
                        } else if (c == "\x16" && pick(2) == 0) {
                            Table table;
                            table.uid = next_uid++;
                            table.rows.resize(1);
                            table.column_widths = {10, 10};
                            for (std::uint32_t k = 0; k < 2; ++k) {
                                TableCell cell;
                                // Column and key both follow k, so the two cells fill the single
                                // row of the two-column table.
                                cell.column = k;
                                cell.cell_key = k;
                                cell.text_ranges = make_text(depth + 1);
                                table.cells.push_back(std::move(cell));
                            }
                            story.tables[position] = std::move(table);
                        } else if (pick(8) == 0) {
                            // Reached also by an anchor character that was given no footnote or
                            // table, so a note can stand on those as well.
                            story.notes[position] = Note{make_text(depth + 1), "Ann", 0, 0, 2};
                        }
                        if (pick(5) == 0) {
                            story.deleted_text[position].push_back(DeletedText{make_text(depth + 1), 3});
                        }
                    }
                    // May fall on an anchor character. The page reference then takes that
                    // character, and a nested text anchored there is in the story but not in the
                    // markup.
                    if (pick(12) == 0) story.page_references[position] = {std::nullopt, 0x90, false};
                    if (pick(12) == 0) story.xml_nodes[position] = {};
                    range.text += c;
                    position += utf16_length(c);
                }
                ranges.push_back(std::move(range));
            }
            // Deleted text at the last paragraph mark, written only in a cell.
            positions.push_back(position - 1);
            if (depth < 3 && pick(3) == 0) {
                story.deleted_text[position - 1].push_back(DeletedText{make_text(depth + 1), 4});
            }
            return ranges;
        };
        story.text_ranges = make_text(0);
        // Positions of no text at all get destinations too.
        for (std::size_t k = 0; k < 3; ++k) positions.push_back(next_block + k);
        std::uint32_t uid = 1;
        for (const std::uint64_t at : positions) {
            // Counting up gives every destination a UID and name of its own, so the sets compared
            // below lose nothing to duplicates.
            if (pick(3) == 0) story.text_destinations[at].push_back(destination_named(uid++));
        }
        // Sources of both kinds, from a generator of their own so that the
        // stories above stay as they were; 0x99 has no record.
        for (const std::uint64_t at : positions) {
            if (span_random() % 3 != 0) continue;
            // The same few UIDs are used at many positions, so a source is often named again in
            // another text of the story.
            story.hyperlink_sources.push_back({at, 1 + span_random() % 4, span_uids[span_random() % 5],
                                               static_cast<std::uint8_t>(span_random() % 2)});
        }
        // The positions were collected in the order the texts were made, nested ones before the
        // end of their parent, so the spans have to be put in ascending order.
        std::stable_sort(story.hyperlink_sources.begin(), story.hyperlink_sources.end(),
                         [](const TextSpan& a, const TextSpan& b) { return a.position < b.position; });
        Document document = base;
        document.stories = {story};
        const WriterContext context(document, "doc.indd");
        const UidSet named = collect_story_destination_ids(context);
        const std::string markup = written(document, story.text_ranges, story);
        EXPECT_EQ(std::set<std::uint32_t>(named.begin(), named.end()),
                  written_destination_uids(markup))
            << markup;
        const Parsed parsed = parse(markup);
        EXPECT_EQ(parsed.fault, "") << markup;
        std::set<std::string> sources;
        for (std::uint32_t source : collect_story_source_ids(context)) sources.insert(format_object_ref(source));
        EXPECT_EQ(sources, parsed.sources) << markup << " spans " << spans_text(story.hyperlink_sources);
        // Counts the spans that lie in a nested block: from 100, where the first nested text
        // starts, up to the end of the last block used.
        nested_sources += static_cast<int>(std::count_if(
            story.hyperlink_sources.begin(), story.hyperlink_sources.end(),
            [&](const TextSpan& span) { return span.position >= 100 && span.position < next_block; }));
    }
    // Sources in nested texts, not only in the story's own.
    EXPECT_GT(nested_sources, 150);
}

}  // namespace
}  // namespace quib
