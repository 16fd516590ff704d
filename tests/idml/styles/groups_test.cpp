/*
 * Writes the styles part for a document whose groups list two styles under one name and one style
 * twice, then compares the writer's warnings and counts each Self in the XML. paragraph_named
 * supplies the style records, and times_in does the counting on the raw text.
 */
#include <gtest/gtest.h>

#include "idml/context.hpp"
#include "idml/styles/styles_part.hpp"
#include "style_fixtures.hpp"

namespace quib {
namespace {

fixture::styles::TextStyleRecordSpec paragraph_named(std::string name, bool builtin = false) {
    fixture::styles::TextStyleRecordSpec spec;
    spec.name = std::move(name);
    spec.builtin = builtin;
    return spec;
}

// Moves on by one character after a match, so overlapping matches count as well.
std::size_t times_in(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Two styles whose names give one Self are each listed once: the second is
// left out as a name clash, naming the first; a style listed again is a
// repeat. Either way one element carries the Self.
TEST(StyleGroupWriterTest, NameClashesAndRepeatsAreToldApart) {
    fixture::styles::StyleObjects o(ByteOrder::Little);
    o.text_style(9, paragraph_named("[No paragraph style]", true));
    o.text_style(10, paragraph_named("Body"));
    o.text_style(11, paragraph_named("Head"));
    o.text_style(12, paragraph_named("Sub"));
    o.text_style(13, paragraph_named("Head"));
    o.text_style(14, paragraph_named("Body"));
    // Style 14 clashes with 10 inside this group. Group 110 is nested as the last entry, and its
    // name Book goes in front of the names of its styles.
    o.root_group(101, kParagraphStyleRoot, {9, 10, 14, 110});
    o.named_group(110, "Book", {11, 12, 12, 13});
    std::vector<std::string> read_warnings;
    auto document = fixture::styles::read_style_document(ByteOrder::Little, o.take(), &read_warnings);
    ASSERT_TRUE(document) << display_error(document.error());
    EXPECT_TRUE(read_warnings.empty());
    const WriterContext context(*document, "clash");
    const std::string xml = write_styles_xml(context);
    // The style listed first keeps its place: 10 stays and 14 goes, 11 stays and 13 goes. The
    // order of the warnings is checked too, group 101 before 110.
    EXPECT_EQ(context.warnings, (std::vector<std::string>{
                                    "style 14 has the same name as style 10; left out of group 101",
                                    "style 12 is listed twice; left out of group 110",
                                    "style 13 has the same name as style 11; left out of group 110",
                                }));
    // The closing quote in the pattern stops a longer name that starts with Body from counting.
    EXPECT_EQ(times_in(xml, "Self=\"ParagraphStyle/Body\""), 1u);
    EXPECT_EQ(times_in(xml, "Self=\"ParagraphStyle/Book%3aHead\""), 1u);
    EXPECT_EQ(times_in(xml, "Self=\"ParagraphStyle/Book%3aSub\""), 1u);
}

}  // namespace
}  // namespace quib
