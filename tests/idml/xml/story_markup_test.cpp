// XML markup in story text: elements at story, paragraph, character and
// point level, written around and inside the style ranges they tag.
#include <gtest/gtest.h>

#include "idml/context.hpp"
#include "idml/stories/content.hpp"
#include "idml/stories/story_services.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {
namespace {

// One UTF-16 unit, so each marker character moves the offsets behind it by exactly one.
constexpr std::string_view kMark = "\uFEFF";
constexpr XmlElementKey kA{7, 2};
constexpr XmlElementKey kB{7, 3};
constexpr XmlElementKey kStoryElement{7, 4};
// Never entered in the document's xml_elements, so markers with this key refer to nothing.
constexpr XmlElementKey kUnknown{7, 9};

std::string pr() {
    return "<ParagraphStyleRange AppliedParagraphStyle=\"ParagraphStyle/$ID/NormalParagraphStyle\">";
}
// Style 0 stands for no character style. Other numbers must match a style that write() registers,
// which are 1 and 2, since the expected name "c1" or "c2" comes from there.
std::string cr(int style = 0) {
    return "<CharacterStyleRange AppliedCharacterStyle=\"CharacterStyle/" +
           std::string(style == 0 ? "$ID/[No character style]" : std::string("c").append(std::to_string(style))) + "\">";
}
// The self-closed form, expected where a paragraph range is opened for a start marker but no text
// follows before the element begins.
std::string empty_cr() {
    return "<CharacterStyleRange AppliedCharacterStyle=\"CharacterStyle/$ID/[No character style]\" />";
}
const std::string kEndPr = "</ParagraphStyleRange>";
const std::string kEndCr = "</CharacterStyleRange>";
const std::string kEndX = "</XMLElement>";
std::string text(std::string_view t) { return "<Content>" + std::string(t) + "</Content>"; }
std::string x_open(std::string_view self, std::string_view tag = "t") {
    return "<XMLElement Self=\"" + std::string(self) + "\" MarkupTag=\"XMLTag/" + std::string(tag) + "\">";
}

// Input of one write() call. Marker keys are UTF-16 offsets counted through all ranges, not within
// one: after "#ab\r" (offsets 0 to 3), the final marker of "cd#" lies at 6.
struct Markup {
    std::vector<TextRange> ranges;
    std::map<std::uint64_t, XmlMarker> markers;
    // False stands for text nested in a story, such as a footnote, where elements are not lifted
    // to story level.
    bool top_level = true;
    std::uint32_t version_major = 16;
};

// The ranges follow each other from 0; each names its paragraph and its
// character style (0: none), which a CharacterStyle of that UID names "c<n>".
TextRange range(std::string t, std::uint64_t paragraph = 0, std::uint32_t style = 0) {
    // The start offset stays unset here, because only write() knows the lengths of the ranges
    // before this one.
    TextRange r;
    r.text = std::move(t);
    r.paragraph_index = paragraph;
    // Style 0 leaves the field empty instead of storing a UID of 0.
    if (style != 0) r.character_style = style;
    return r;
}

// Builds a document with the three known elements, writes the ranges through write_story_content
// and returns the markup without line breaks and indentation, so that expected strings can be
// joined from the small helpers above. Takes the markup by value because it fills in the range
// starts.
std::string write(Markup m) {
    Document document;
    document.version_major = m.version_major;
    for (const char* tag : {"t", "s"}) document.xml_tags.push_back({tag, std::nullopt, 0});
    document.xml_elements[kA] = XmlElement{"di2", "t", {}, std::nullopt};
    // The only element with an attribute, so an XMLAttribute child is expected wherever di3 opens.
    document.xml_elements[kB] = XmlElement{"di3", "t", {{"id", "b"}}, std::nullopt};
    document.xml_elements[kStoryElement] =
        XmlElement{"di4", "s", {}, XmlContent{XmlContentKind::Story, 0x99}};
    document.stories.emplace_back().uid = 0x99;  // what di4 holds
    // Registers the names c1 and c2 that cr() expects for styles 1 and 2.
    for (std::uint32_t uid : {1u, 2u}) {
        TextStyle style;
        style.uid = uid;
        style.name = std::string("c").append(std::to_string(uid));
        document.text_styles[uid] = style;
    }
    // Lays the ranges end to end in UTF-16 units, the unit of the marker keys. Byte lengths would
    // go wrong, as a marker character takes three bytes in UTF-8 but counts as one unit.
    std::uint64_t start = 0;
    for (TextRange& r : m.ranges) {
        r.start = start;
        start += utf16_length(r.text);
    }
    Story story;
    story.xml_nodes = m.markers;
    const WriterContext context(document, "doc.indd");
    XmlWriter writer;
    // A throwaway parent for the ranges, cut off again below.
    writer.start_element("Root");
    write_story_content(context, writer, m.ranges, story, "u1", m.top_level);
    const std::string xml = writer.finish_xml();
    std::string flat;
    // Starts at the root, which skips the XML declaration, then drops each line break with the
    // tabs after it. Spaces stay, so attribute spacing is still compared.
    for (std::size_t i = xml.find("<Root"); i < xml.size(); ++i) {
        if (xml[i] != '\n') {
            flat.push_back(xml[i]);
            continue;
        }
        while (i + 1 < xml.size() && xml[i + 1] == '\t') ++i;
    }
    // Keeps what lies between the root's start tag and its last end tag.
    const std::size_t open = flat.find('>') + 1;
    return flat.substr(open, flat.rfind("</Root>") - open);
}

// These three build the values of Markup::markers; the offset is the map key and is not part of
// the marker.
XmlMarker start(XmlElementKey key) { return {XmlMarkerKind::ElementStart, key}; }
XmlMarker end(XmlElementKey key) { return {XmlMarkerKind::ElementEnd, key}; }
XmlMarker point(XmlElementKey key) { return {XmlMarkerKind::Element, key}; }

// The text with each '#' a marker character.
std::string m(std::string_view text) {
    // Each '#' becomes one unit, so in ASCII text its index in the literal is its offset: in
    // "a#b#c#d" the markers sit at 1, 3 and 5.
    std::string out;
    for (const char c : text) out += c == '#' ? std::string(kMark) : std::string(1, c);
    return out;
}

// The level follows from what an element covers. Whole paragraphs put it around paragraph ranges,
// a phrase crossing character styles puts it around character ranges, and a stretch within one
// character range puts it inside that range.
TEST(StoryMarkupTest, FourLevels) {
    struct Case {
        const char* name;
        Markup markup;
        std::string expected;
    };
    // In the phrase case "ab#cd" takes offsets 0 to 4 and "ef#gh" 5 to 9, so the markers at 2 and
    // 7 split both ranges, and each style is opened twice, once outside and once inside di2. In
    // the case of crossed ends, the end of kA at 6 is passed over while di3 is innermost, yet
    // still splits "cd" from "e"; di3 closes at 8, and di2 only when its character range ends. In
    // the footnote case di2 likewise closes with the first paragraph and is not reopened in the
    // second.
    const std::vector<Case> cases = {
        {"story level: two whole paragraphs, the lone end marker left out",
         {{range(m("#ab\r")), range(m("cd#"), 1)}, {{0, start(kA)}, {6, end(kA)}}},
         pr() + empty_cr() + kEndPr + x_open("di2") + pr() + cr() + text("ab") + "<Br />" + kEndCr +
             kEndPr + pr() + cr() + text("cd") + kEndCr + kEndPr + kEndX},
        {"story level, followed by a paragraph: the end marker opens no character range",
         {{range(m("#ab\r")), range(m("cd#e"), 1)}, {{0, start(kA)}, {6, end(kA)}}},
         pr() + empty_cr() + kEndPr + x_open("di2") + pr() + cr() + text("ab") + "<Br />" + kEndCr +
             kEndPr + pr() + cr() + text("cd") + kEndCr + kEndPr + kEndX + pr() + cr() + text("e") +
             kEndCr + kEndPr},
        {"character level: a word inside a paragraph",
         {{range(m("ab#cd#ef"))}, {{2, start(kA)}, {5, end(kA)}}},
         pr() + cr() + text("ab") + x_open("di2") + text("cd") + kEndX + text("ef") + kEndCr + kEndPr},
        {"paragraph level: a phrase across a change of character style",
         {{range(m("ab#cd"), 0, 1), range(m("ef#gh"), 0, 2)}, {{2, start(kA)}, {7, end(kA)}}},
         pr() + cr(1) + text("ab") + kEndCr + x_open("di2") + cr(1) + text("cd") + kEndCr + cr(2) +
             text("ef") + kEndCr + kEndX + cr(2) + text("gh") + kEndCr + kEndPr},
        {"a point element with an attribute, closed at once",
         {{range(m("ab#cd"))}, {{2, point(kB)}}},
         pr() + cr() + text("ab") + "<XMLElement Self=\"di3\" MarkupTag=\"XMLTag/t\">" +
             "<XMLAttribute Self=\"di3XMLAttributenid\" Name=\"id\" Value=\"b\" />" + kEndX +
             text("cd") + kEndCr + kEndPr},
        {"an end marker of an element not innermost writes nothing",
         {{range(m("a#b#cd#e#f"))},
          {{1, start(kA)}, {3, start(kB)}, {6, end(kA)}, {8, end(kB)}}},
         pr() + cr() + text("a") + x_open("di2") + text("b") + x_open("di3") +
             "<XMLAttribute Self=\"di3XMLAttributenid\" Name=\"id\" Value=\"b\" />" + text("cd") +
             text("e") + kEndX + text("f") + kEndX + kEndCr + kEndPr},
        {"unknown elements and bare markers write nothing, their characters consumed",
         {{range(m("a#b#c#d"))},
          {{1, start(kUnknown)}, {3, end(kUnknown)}, {5, XmlMarker{}}}},
         pr() + cr() + text("a") + text("b") + text("c") + text("d") + kEndCr + kEndPr},
        {"a marker character without a marker stays text",
         {{range(m("a#b"))}, {}},
         pr() + cr() + text(m("a#b")) + kEndCr + kEndPr},
        {"in a footnote's text, two paragraphs are tagged at character level",
         {{range(m("#ab\r")), range(m("cd#"), 1)}, {{0, start(kA)}, {6, end(kA)}}, false},
         pr() + cr() + x_open("di2") + text("ab") + "<Br />" + kEndX + kEndCr + kEndPr + pr() + cr() +
             text("cd") + kEndCr + kEndPr},
        {"up to version 10 a story's point element ends the character range",
         {{range(m("ab#cd"))}, {{2, point(kStoryElement)}}, true, 10},
         pr() + cr() + text("ab") +
             "<XMLElement Self=\"di4\" MarkupTag=\"XMLTag/s\" XMLContent=\"u99\" />" + kEndCr + cr() +
             text("cd") + kEndCr + kEndPr},
        {"later versions keep the character range open",
         {{range(m("ab#cd"))}, {{2, point(kStoryElement)}}, true, 11},
         pr() + cr() + text("ab") +
             "<XMLElement Self=\"di4\" MarkupTag=\"XMLTag/s\" XMLContent=\"u99\" />" + text("cd") +
             kEndCr + kEndPr},
        {"up to version 10 a story's point element inside a range makes it paragraph level",
         {{range(m("a#b#c#d"))},
          {{1, start(kA)}, {3, point(kStoryElement)}, {5, end(kA)}}, true, 10},
         pr() + cr() + text("a") + kEndCr + x_open("di2") + cr() + text("b") +
             "<XMLElement Self=\"di4\" MarkupTag=\"XMLTag/s\" XMLContent=\"u99\" />" + kEndCr + cr() +
             text("c") + kEndCr + kEndX + cr() + text("d") + kEndCr + kEndPr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the whole markup, so a stray empty range or a missing end tag fails as well as
        // wrong text.
        EXPECT_EQ(write(c.markup), c.expected);
    }
}

// The wrapping element is opened only if the story names an element, that element exists, and its
// content is this very story. The return value tells whether an element was left open.
TEST(StoryMarkupTest, StoryElementAroundItsStory) {
    Document document;
    // kA holds story 0x40, while kB exists but holds nothing, which separates an element without
    // content from a missing one.
    document.xml_elements[kA] = XmlElement{"di2", "t", {}, XmlContent{XmlContentKind::Story, 0x40}};
    document.xml_elements[kB] = XmlElement{"di3", "t", {}, std::nullopt};
    const WriterContext context(document, "doc.indd");
    struct Case {
        const char* name;
        std::optional<XmlElementKey> key;
        std::uint32_t uid;
        bool opened;
    };
    // The second row keeps the key and changes only the story's UID, so naming an element is not
    // enough: the element must point back to the story.
    const Case cases[] = {
        {"the element holds the story", kA, 0x40, true},
        {"the element holds another story", kA, 0x41, false},
        {"the element holds nothing", kB, 0x40, false},
        {"no such element", kUnknown, 0x40, false},
        {"the story names no element", std::nullopt, 0x40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Story story;
        story.uid = c.uid;
        story.xml_element_key = c.key;
        XmlWriter writer;
        writer.start_element("Story");
        EXPECT_EQ(open_story_xml_element(context, writer, story), c.opened);
        // Depth 1 is the Story element alone. Depth 2 shows that the XML element is still open, so
        // that the story's content can be written inside it and the caller has to close it.
        EXPECT_EQ(writer.depth(), c.opened ? 2u : 1u);
    }
}

}  // namespace
}  // namespace quib
