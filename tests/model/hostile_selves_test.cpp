// A package holds each Self once as its parts carry it: names that differ
// only in a character an attribute value drops are one Self, written for the
// first, and what names either names the one written. And a fixed Self that
// the defaults name is written wherever the package names it, in a document
// without styles and in one of the oldest version.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converted_fixture.hpp"
#include "expect_error.hpp"
#include "hostile_name_fixtures.hpp"
#include "hostile_written_self_fixtures.hpp"
#include "idml/reference_attributes.hpp"
#include "link_fixtures.hpp"
#include "package_references.hpp"
#include "schema_tool.hpp"

namespace quib {
namespace hostile_selves_test {
namespace {

using fixture::hostile_written_selves::NamedKind;

constexpr std::string_view kControl = "\x01";
constexpr std::string_view kNoncharacter = "\xEF\xBF\xBE";  // U+FFFE

// A text the part holds so many times.
struct Held {
    std::string part;
    std::string text;
    std::size_t times = 1;
};

std::string_view apart_name(std::string_view apart) { return apart == kControl ? "U+0001" : "U+FFFE"; }

// The package is sound (every reference resolves, no Self repeats), and
// each of the parts is valid against its schema.
void expect_sound(const fixture::ConvertedFixture& converted, const std::vector<std::string>& parts) {
    const fixture::PackageReferences references = fixture::check_package_references(converted.package);
    EXPECT_TRUE(references.sound()) << fixture::describe(references);
    for (const std::string& part : parts) {
        const auto found = converted.parts.find(part);
        ASSERT_NE(found, converted.parts.end()) << part;
        fixture::expect_part_valid(part, found->second);
    }
}

TEST(HostileSelves, NamesApartByADroppedCharacterAreOneSelf) {
    struct Case {
        NamedKind kind;
        // The characters that set the names apart, each giving the same package.
        std::vector<std::string_view> aparts;
        std::string warning;  // once; none where the names stay apart
        std::vector<Held> held;
    };
    const std::string tags = "XML/Tags.xml";
    const std::string graphic = "Resources/Graphic.xml";
    const std::string styles = "Resources/Styles.xml";
    const std::string story = "Stories/Story_u100.xml";
    const std::string designmap = "designmap.xml";
    const std::vector<std::string_view> dropped = {kControl, kNoncharacter};
    const std::vector<Case> cases = {
        // Tags are written in the order of their names: "item" first.
        {NamedKind::xml_tag, dropped, "XML tag 4096 has the same name as XML tag 4097; left out",
         {{tags, "<XMLTag Self=\"XMLTag/item\" Name=\"item\""},
          {tags, "<XMLTag ", 1},
          // The element of the tag left out names the one written.
          {"XML/BackingStory.xml", "<XMLElement Self=\"di2\" MarkupTag=\"XMLTag/item\""}}},
        {NamedKind::stroke_style, dropped, "stroke style 4097 has the same name as stroke style 4096; left out",
         {{graphic, "<DashedStrokeStyle Self=\"DashedStrokeStyle/Twin\""}, {graphic, "<DashedStrokeStyle ", 1}}},
        {NamedKind::colour, dropped, "colour 4097 has the same name as colour 4096; left out",
         {{graphic, "<Color Self=\"Color/Blue\""}, {styles, "FillColor=\"Color/Blue\""}}},
        {NamedKind::character_style, dropped, "style 4097 has the same name as style 4096; left out",
         {{styles, "<CharacterStyle Self=\"CharacterStyle/Em\""}, {story, "AppliedCharacterStyle=\"CharacterStyle/Em\""}}},
        // A text variable's Self keeps a control character, encoded; not U+FFFE.
        // Of variables named alike the first by name is written: "V" sorts first.
        {NamedKind::text_variable, {kControl}, "",
         {{designmap, "<TextVariable Self=\"dTextVariablenV\""},
          {designmap, "<TextVariable Self=\"dTextVariablenV&lt;?AID 0001?&gt;\""},
          {story, "AssociatedTextVariable=\"dTextVariablenV&lt;?AID 0001?&gt;\""}}},
        {NamedKind::text_variable, {kNoncharacter}, "text variable 4096 has the same name as text variable 4097; left out",
         {{designmap, "<TextVariable Self=\"dTextVariablenV\""},
          {designmap, "<TextVariable ", 1},
          {story, "AssociatedTextVariable=\"dTextVariablenV\""}}},
    };
    const auto name_of = [](NamedKind kind) -> std::string_view {
        switch (kind) {
            case NamedKind::xml_tag: return "item";
            case NamedKind::stroke_style: return "Twin";
            case NamedKind::colour: return "Blue";
            case NamedKind::character_style: return "Em";
            case NamedKind::text_variable: return "V";
        }
        return "";
    };
    for (const Case& c : cases) {
        const auto convert = [&](std::string_view apart) {
            return fixture::convert_fixture(fixture::hostile_written_selves::named_apart_by(c.kind, name_of(c.kind), apart));
        };
        SCOPED_TRACE(std::string(fixture::hostile_written_selves::kind_name(c.kind)) + " apart by " +
                     std::string(apart_name(c.aparts.front())));
        auto converted = convert(c.aparts.front());
        ASSERT_TRUE(converted) << fixture::error_text(converted);
        const auto taken = std::ranges::count_if(converted->warnings, [](const std::string& warning) {
            return warning.find("has the same name as") != std::string::npos;
        });
        EXPECT_EQ(taken, c.warning.empty() ? 0 : 1) << ::testing::PrintToString(converted->warnings);
        if (!c.warning.empty()) {
            EXPECT_EQ(std::ranges::count(converted->warnings, c.warning), 1) << c.warning;
        }
        for (const Held& held : c.held) {
            const auto part = converted->parts.find(held.part);
            ASSERT_NE(part, converted->parts.end()) << held.part;
            EXPECT_EQ(fixture::links::occurrences(part->second, held.text), held.times)
                << held.text << "\n" << part->second << "\n" << ::testing::PrintToString(converted->warnings);
        }
        // The part of the kind's Selfs; where they name one, the part that does.
        std::vector<std::string> parts{c.held.front().part};
        if (c.held.back().part != parts.front()) parts.push_back(c.held.back().part);
        expect_sound(*converted, parts);
        for (std::size_t i = 1; i < c.aparts.size(); ++i) {
            SCOPED_TRACE(std::string("the same apart by ") + std::string(apart_name(c.aparts[i])));
            auto again = convert(c.aparts[i]);
            ASSERT_TRUE(again) << fixture::error_text(again);
            EXPECT_EQ(again->warnings, converted->warnings);
            EXPECT_TRUE(again->parts == converted->parts);
        }
    }
}

// Two top-level topics whose ids a part carries alike, the same name and
// apart by a dropped character, the later holding a sub-topic that a page
// reference lists: the later is left out with its sub-topic as the ids are
// made, and that page reference is written without a topic. Every apart
// gives the same package, sound and valid.
TEST(HostileSelves, TopicsNamedAlikeLeaveNoPageReferenceDangling) {
    const std::string designmap = "designmap.xml";
    const std::string story = "Stories/Story_u100.xml";
    std::optional<fixture::ConvertedFixture> first;
    for (const std::string_view apart : {std::string_view(), kControl, kNoncharacter}) {
        SCOPED_TRACE(apart.empty() ? "the same name" : std::string("apart by ") + std::string(apart_name(apart)));
        auto converted = fixture::convert_fixture(fixture::hostile_names::topics_named_alike(apart));
        ASSERT_TRUE(converted) << fixture::error_text(converted);
        // The later topic is named as a warning shows names: a control character escaped.
        const std::string shown = apart == kControl ? "a\\x01" : "a" + std::string(apart);
        EXPECT_EQ(std::ranges::count(converted->warnings,
                                     "topic " + shown + " of index 2 has the Self of an earlier topic; left out"),
                  1)
            << ::testing::PrintToString(converted->warnings);
        const std::string& index = converted->parts.at(designmap);
        const std::string& text = converted->parts.at(story);
        EXPECT_EQ(fixture::links::occurrences(index, "<Topic "), 2u) << index;
        EXPECT_EQ(fixture::links::occurrences(index, "<Topic Self=\"u2Topicna\""), 1u);
        EXPECT_EQ(fixture::links::occurrences(index, "<Topic Self=\"u2Topicnc\""), 1u);
        // Each page reference is written; those of the topics written name them.
        EXPECT_EQ(fixture::links::occurrences(text, "<PageReference "), 4u) << text;
        EXPECT_EQ(fixture::links::occurrences(text, "ReferencedTopic=\"u2Topicna\""), 1u);
        EXPECT_EQ(fixture::links::occurrences(text, "ReferencedTopic=\"u2Topicnc\""), 1u);
        EXPECT_EQ(fixture::links::occurrences(text, "ReferencedTopic="), 2u);
        expect_sound(*converted, {designmap, story});
        if (first) {
            EXPECT_TRUE(converted->parts == first->parts);
        } else {
            first = std::move(*converted);
        }
    }
}

// Without a style of its own, or in a version without trap presets, a
// package writes each fixed Self it names, once: the styles from the
// defaults, the trap preset where the version has one; the default object
// styles of frames and grids, which no document here holds, it names nowhere.
TEST(HostileSelves, DocumentsWithoutStylesWriteEveryFixedSelfTheyName) {
    struct Case {
        std::uint32_t major;
        std::uint32_t minor;
        bool trap_preset;  // written, and named by the page
    };
    for (const Case& c : {Case{16, 0, true}, Case{5, 0, false}}) {
        SCOPED_TRACE("version " + std::to_string(c.major) + "." + std::to_string(c.minor));
        auto converted = fixture::convert_fixture(fixture::hostile_written_selves::without_styles(c.major, c.minor));
        ASSERT_TRUE(converted) << fixture::error_text(converted);
        const auto count = [&](const std::string& text) {
            std::size_t n = 0;
            for (const auto& [path, part] : converted->parts) n += fixture::links::occurrences(part, text);
            return n;
        };
        // Written once wherever named; whether written, and whether named.
        const auto expect_written = [&](std::string_view self, bool written, bool named) {
            SCOPED_TRACE(self);
            const std::size_t selves = count(" Self=\"" + std::string(self) + "\"");
            const std::size_t named_by =
                count("=\"" + std::string(self) + "\"") - selves + count(">" + std::string(self) + "<");
            EXPECT_EQ(selves, written ? 1u : 0u);
            if (named_by != 0) {
                EXPECT_EQ(selves, 1u);
            }
            EXPECT_EQ(named_by != 0, named) << named_by;
        };
        // The document has no table: nothing names the table styles.
        for (const std::string_view self : kAlwaysWritten) expect_written(self, true, !self.starts_with("TableStyle/"));
        for (const std::string_view self : kWrittenWhereGiven) {
            const bool trap_preset = self.starts_with("TrapPreset/") && c.trap_preset;
            expect_written(self, trap_preset, trap_preset);
        }
        // The styles written from the defaults, and the parts naming fixed Selfs.
        expect_sound(*converted, {"Resources/Styles.xml", "Resources/Preferences.xml", "Spreads/Spread_u3.xml"});
    }
}

}  // namespace
}  // namespace hostile_selves_test
}  // namespace quib
