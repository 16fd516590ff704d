/*
 * Checks that endnotes and endnote ranges are written in matching pairs even though the two halves
 * stand in different stories. Each case puts markers into one story, with_endnote_partners
 * supplies a document that also holds the other halves, and all stories are written through one
 * context. named_by then reads the references back out of the joined XML, and they are followed in
 * both directions. The context gathers the warnings of all the stories, so they are compared once,
 * after the last one is written.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "idml/context.hpp"
#include "inline_fixtures.hpp"
#include "model/document.hpp"
#include "model/stories/story.hpp"

namespace quib {
namespace {

using namespace fixture::stories;

// 16 in decimal. The expected warnings name story 917504 instead, so they concern the story that
// holds the partner.
constexpr std::uint32_t kStory = 0x10;

TextRange text_at(std::string text, std::uint64_t start) {
    TextRange range;
    range.text = std::move(text);
    range.start = start;
    return range;
}

// The value of each `attribute` of the `element` start tags in the XML, by
// their Self.
std::map<std::string, std::string> named_by(const std::string& xml, const std::string& element,
                                            const std::string& attribute) {
    // Self must be the first attribute of the tag. Matching up to Self=" also keeps a search for
    // Endnote from finding EndnoteRange. The map sorts by Self, so the lists compared later are in
    // that order and not in the order of writing.
    std::map<std::string, std::string> found;
    const std::string open = "<" + element + " Self=\"";
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const std::size_t self = at + open.size();
        const std::size_t tag_end = xml.find('>', at);
        const std::string key = " " + attribute + "=\"";
        const std::size_t named = xml.find(key, self);
        // A match behind the end of this tag belongs to a later element. The element is still
        // recorded, with an empty value, so that it counts as written and then fails the partner
        // check.
        if (named == std::string::npos || named > tag_end) {
            found[xml.substr(self, xml.find('"', self) - self)] = "";
            continue;
        }
        const std::size_t value = named + key.size();
        found[xml.substr(self, xml.find('"', self) - self)] = xml.substr(value, xml.find('"', value) - value);
    }
    return found;
}

// An endnote's character and an endnote range's text, each with its
// partner in a story of its own, where the walk that writes the story
// takes or leaves out what they stand on. The endnotes and ranges written
// are those the walk places: each written one names a written partner,
// and one whose partner the walk does not place is left out with its
// warning.
TEST(EndnoteRanges, PlacedWhereTheWalkWritesThem) {
    struct Case {
        const char* name;
        // A std::function, since the cases capture the endnote_at helper and could not be plain
        // function pointers.
        std::function<void(Story&)> fill;
        std::vector<std::string> endnotes;  // Self of each Endnote written, in both stories
        std::vector<std::string> ranges;    // Self of each EndnoteRange written
        std::vector<std::string> warnings;
    };
    // The story's text is "a\x04" "bc\x04": endnotes may stand at 1 and 4.
    const auto endnote_at = [](Story& s, std::uint64_t position, std::uint32_t uid, std::uint32_t range) {
        s.endnotes[position] = EndnoteMarker{uid, range};
    };
    // The uids appear in decimal: 112 is 0x70 and 90 is 0x5a.
    const std::string left_out_range = "story 917504: endnote range 112 names endnote 90, which is not written; left out";
    const std::vector<Case> cases = {
        {"an endnote's character written", [&](Story& s) { endnote_at(s, 1, 0x5a, 0x70); },
         {"u5a"}, {"u70"}, {}},
        {"taken by a note", [&](Story& s) {
             endnote_at(s, 1, 0x5a, 0x70);
             s.notes[1] = Note{{text_at("n", 100)}, "Ann", 0, 0, 0x30};
         },
         {}, {}, {left_out_range}},
        {"taken by a page reference", [&](Story& s) {
             endnote_at(s, 1, 0x5a, 0x70);
             s.page_references[1] = PageReferenceMarker{std::nullopt, 0x31, false};
         },
         {}, {}, {left_out_range}},
        {"taken by a destination", [&](Story& s) {
             endnote_at(s, 1, 0x5a, 0x70);
             HyperlinkDestination destination;
             destination.uid = 0x32;
             destination.name = "d";
             s.text_destinations[1] = {destination};
         },
         {}, {}, {left_out_range}},
        {"taken by an XML marker", [&](Story& s) {
             endnote_at(s, 1, 0x5a, 0x70);
             s.xml_nodes[1] = XmlMarker{};
         },
         {}, {}, {left_out_range}},
        {"one taken, the other written", [&](Story& s) {
             endnote_at(s, 1, 0x5a, 0x70);
             endnote_at(s, 4, 0x5b, 0x71);
             s.notes[1] = Note{{text_at("n", 100)}, "Ann", 0, 0, 0x30};
         },
         {"u5b"}, {"u71"}, {left_out_range}},
        {"a range that begins at a taken character still opens", [&](Story& s) {
             // The range covers positions 1 and 2 and names endnote 0x5a. The note takes the
             // character at 1, but the range is written all the same and so is its endnote.
             s.endnote_ranges = {{1, 2, 0x70, 0x5a}};
             s.notes[1] = Note{{text_at("n", 100)}, "Ann", 0, 0, 0x30};
         },
         {"u5a"}, {"u70"}, {}},
        {"a range in a footnote that is written", [&](Story& s) {
             s.footnotes[1] = Footnote{{text_at("xy", 100)}, 0x33};
             // Text inside a footnote or note is addressed by its own start: the footnote's text
             // begins at 100, so the range covers its "x".
             s.endnote_ranges = {{100, 1, 0x70, 0x5a}};
         },
         {"u5a"}, {"u70"}, {}},
        {"a range in a footnote whose character a note takes", [&](Story& s) {
             s.footnotes[1] = Footnote{{text_at("xy", 100)}, 0x33};
             s.notes[1] = Note{{text_at("n", 200)}, "Ann", 0, 0, 0x30};
             // The note at 1 keeps the footnote from being written, so the range inside it has no
             // place. This time it is the endnote in the partner's story that is left out.
             s.endnote_ranges = {{100, 1, 0x70, 0x5a}};
         },
         {}, {}, {"story 917504: endnote 90 names endnote range 112, which is not written; left out"}},
        {"an endnote in a note that is written", [&](Story& s) {
             s.notes[1] = Note{{text_at("n\x04", 100)}, "Ann", 0, 0, 0x30};
             endnote_at(s, 101, 0x5a, 0x70);
         },
         {"u5a"}, {"u70"}, {}},
        {"an endnote in a note's own taken character", [&](Story& s) {
             s.notes[1] = Note{{text_at("n\x04", 100)}, "Ann", 0, 0, 0x30};
             // The note itself is written, but within its text the XML marker takes the character
             // at 101 where the endnote would stand.
             s.xml_nodes[101] = XmlMarker{};
             endnote_at(s, 101, 0x5a, 0x70);
         },
         {}, {}, {left_out_range}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Story story;
        story.uid = kStory;
        c.fill(story);
        const std::vector<TextRange> text{text_at("a\x04" "bc\x04", 0)};
        // This must follow the case's fill, because the partners are made from the endnotes and
        // ranges that the story already has.
        Document holding = with_endnote_partners(Document{}, story, text);
        holding.users = {{0, "Ann"}};
        const WriterContext context(holding, "doc.indd");
        std::string xml;
        // The stories' XML is joined, since an endnote and the range it names are in different
        // stories and neither half could be checked alone.
        for (const Story& written : holding.stories) xml += written_content(context, written.text_ranges, written);

        const auto endnotes = named_by(xml, "Endnote", "EndnoteTextRange");
        const auto ranges = named_by(xml, "EndnoteRange", "SourceEndnote");
        std::vector<std::string> endnote_selves, range_selves;
        for (const auto& [self, range] : endnotes) {
            endnote_selves.push_back(self);
            // Stops the test before at(), which would throw for a range that was not written.
            ASSERT_TRUE(ranges.contains(range)) << self << " names " << range << "\n" << xml;
            // The reference must lead back to where it began, so two endnotes cannot share one
            // range.
            EXPECT_EQ(ranges.at(range), self) << xml;
        }
        for (const auto& [self, endnote] : ranges) {
            range_selves.push_back(self);
            ASSERT_TRUE(endnotes.contains(endnote)) << self << " names " << endnote << "\n" << xml;
            EXPECT_EQ(endnotes.at(endnote), self) << xml;
        }
        EXPECT_EQ(endnote_selves, c.endnotes) << xml;
        EXPECT_EQ(range_selves, c.ranges) << xml;
        EXPECT_EQ(context.warnings, c.warnings);
    }
}

}  // namespace
}  // namespace quib
