/*
 * Checks how sections divide a document's pages and what number, name and alternate layout each
 * page gets from them. The helpers build documents of one-page spreads with predictable UIDs, and
 * the tests add sections that refer to pages by UID. The same document is then viewed through the
 * free functions, which return whole lists, and through PageSections, which answers for one
 * zero-based page position at a time. Page number formatting is also tested on its own, because
 * names combine a section's prefix with its output.
 */
#include "idml/page_sections.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/document.hpp"

namespace quib {
namespace {

constexpr std::uint32_t kArabic = 19477;
constexpr std::uint32_t kUpperRoman = 19478;
constexpr std::uint32_t kLowerRoman = 19479;

// One spread per page, pages numbered 100, 101, ...
Document document_with_pages(std::size_t count) {
    Document document;
    for (std::size_t i = 0; i < count; ++i) {
        Spread spread;
        // Page UIDs are 100 plus the position, so a section starting at 103 starts at position 3.
        // Spread UIDs count from 10 and stay clear of them for the few pages used here.
        spread.uid = static_cast<std::uint32_t>(10 + i);
        Page page;
        page.uid = static_cast<std::uint32_t>(100 + i);
        spread.pages.push_back(page);
        document.spreads.push_back(spread);
    }
    return document;
}

// Each page's name and alternate layout as the writer asks for them.
std::vector<std::string> page_names(const Document& document) {
    const PageSections sections(document);
    std::vector<std::string> names;
    for (std::uint64_t i = 0; i < sections.pages(); ++i) names.push_back(sections.name(i));
    return names;
}

// Pages without a layout are skipped, so the result can be shorter than the page count. A list as
// long as the document therefore shows that each page has one. The values are UIDs of sections.
std::vector<std::uint32_t> layouts_by_page(const Document& document) {
    const PageSections sections(document);
    std::vector<std::uint32_t> layouts;
    for (std::uint64_t i = 0; i < sections.pages(); ++i) {
        if (auto layout = sections.alternate_layout(i)) layouts.push_back(*layout);
    }
    return layouts;
}

// number_start matters only when continue_numbering is false; the tests that continue leave it at
// 1 and still expect the running number.
Section section(std::uint32_t uid, std::optional<std::uint32_t> start_page, std::uint32_t style,
                bool continue_numbering, std::uint32_t number_start = 1) {
    Section s;
    s.uid = uid;
    s.start_page_uid = start_page;
    s.page_number_style = style;
    s.continue_numbering = continue_numbering;
    s.page_number_start = number_start;
    return s;
}

TEST(PageListsTest, NoSectionsNumberPagesByPosition) {
    const Document document = document_with_pages(3);
    EXPECT_TRUE(section_page_ranges(document).empty());
    EXPECT_EQ(page_names(document), (std::vector<std::string>{"1", "2", "3"}));
    const PageSections sections(document);
    EXPECT_EQ(sections.pages(), 3u);
    // Goes one past the last page on purpose: position 3 must give an empty range, not an error.
    for (std::uint64_t i = 0; i < 4; ++i) EXPECT_FALSE(sections.range_of(i)) << i;
    EXPECT_TRUE(alternate_layout_lengths(document).lengths.empty());
    EXPECT_TRUE(layouts_by_page(document).empty());
}

TEST(PageListsTest, TwoSectionsWithPrefixAndRomanNumbers) {
    Document document = document_with_pages(5);
    document.sections.push_back(section(1, 100, kArabic, false, 5));
    Section b = section(2, 103, kLowerRoman, true);
    b.include_section_prefix = true;
    b.section_prefix = "B-";
    document.sections.push_back(b);
    // Section 1 starts at 5 and covers three pages: 5, 6, 7. Section 2 continues with 8 and 9,
    // which its own style and prefix turn into B-viii and B-ix.
    EXPECT_EQ(page_numbers(document), (std::vector<std::uint32_t>{5, 6, 7, 8, 9}));
    EXPECT_EQ(page_names(document), (std::vector<std::string>{"5", "6", "7", "B-viii", "B-ix"}));
    const auto ranges = section_page_ranges(document);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1].first, 3u);
    EXPECT_EQ(ranges[1].length, 2u);
}

TEST(PageListsTest, SectionsAtOnePageAndAtNoPage) {
    Document document = document_with_pages(3);
    document.sections.push_back(section(1, std::nullopt, kArabic, false));
    document.sections.push_back(section(2, 101, kArabic, false, 10));
    document.sections.push_back(section(3, 101, kArabic, false, 20));  // same page: dropped
    document.sections.push_back(section(4, 555, kArabic, false, 30));  // no such page
    const auto ranges = section_page_ranges(document);
    // The section without a start page holds the page before UID 101, so section 2 comes second.
    // It keeps the rest of the document: the last page is 11, not 21, since section 3 was dropped.
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1].section->uid, 2u);
    EXPECT_EQ(page_names(document), (std::vector<std::string>{"1", "10", "11"}));
}

// The first section starts at page 2: the pages before it keep their
// positions, and every list stays indexed by page.
TEST(PageListsTest, FirstSectionAtPageTwo) {
    Document document = document_with_pages(5);
    Section first = section(7, 102, kArabic, true);
    first.alternate_layout = FlaggedString{"iPad H", false};
    document.sections.push_back(first);
    EXPECT_EQ(page_numbers(document), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    const PageSections sections(document);
    ASSERT_EQ(sections.pages(), 5u);
    EXPECT_FALSE(sections.range_of(0) || sections.range_of(1) || sections.range_of(5));
    for (std::uint64_t i = 2; i < 5; ++i) {
        ASSERT_TRUE(sections.range_of(i));
        EXPECT_EQ(sections.range_of(i)->section->uid, 7u);
    }
    // With nothing before it to continue from, the section carries on from the page positions:
    // position 2 is the third page, so its number is 3.
    EXPECT_EQ(sections.number(2), 3u);
    EXPECT_EQ(sections.number(4), 5u);
    EXPECT_EQ(sections.number(5), 6u);  // past the pages: the position
    const AlternateLayouts layouts = alternate_layout_lengths(document);
    // The length counts only the three pages from the section's start, yet the next check expects
    // section 7's layout for all five pages, including the two before it.
    EXPECT_EQ(layouts.lengths, (std::vector<std::uint64_t>{3}));
    EXPECT_EQ(layouts_by_page(document), (std::vector<std::uint32_t>(5, 7)));
}

TEST(PageListsTest, AlternateLayoutLengths) {
    Document document = document_with_pages(6);
    Section a = section(1, 100, kArabic, true);
    a.alternate_layout = FlaggedString{"Tall", false};
    Section b = section(2, 102, kArabic, true);
    b.alternate_layout = FlaggedString{"", true};  // "$ID/" starts nothing
    Section c = section(3, 104, kArabic, true);
    c.alternate_layout = FlaggedString{"Wide", false};
    document.sections = {a, b, c};
    const AlternateLayouts layouts = alternate_layout_lengths(document);
    // Section 1's layout spans four pages because the empty name at page 102 does not end it. The
    // values add up to 8 for 6 pages, so they must not be read as a split of the document.
    EXPECT_EQ(layouts.lengths, (std::vector<std::uint64_t>{4, 2, 2}));
    EXPECT_EQ(layouts_by_page(document), (std::vector<std::uint32_t>{1, 1, 1, 1, 3, 3}));
}

TEST(PageListsTest, PageNumberStyles) {
    struct Case {
        std::uint32_t number;
        std::uint32_t style;
        std::string text;
    };
    // Letters end at z, so 27 falls back to digits. Zero padding sets a minimum width and never
    // cuts: 7 becomes 007, but 1234 stays. 105 is written digit by digit in UTF-8, with a sign for
    // the zero. Roman numerals repeat m for each thousand, so 999,999 has 999 of them before
    // cmxcix; from 1,000,000 on, digits are used. Zero has no Roman form and gives an empty text.
    const Case cases[] = {
        {26, 19481, "z"},
        {27, 19481, "27"},
        {7, 19475, "007"},
        {1234, 19475, "1234"},
        {7, 19482, "07"},
        {105, 19474, "\xE4\xB8\x80\xE3\x80\x87\xE4\xBA\x94"},
        {14, kUpperRoman, "XIV"},
        {4000, kLowerRoman, "mmmm"},
        {999'999, kLowerRoman, std::string(999, 'm') + "cmxcix"},
        {1'000'000, kLowerRoman, "1000000"},
        {1'000'000, kUpperRoman, "1000000"},
        {0, kLowerRoman, ""},
        {12, 19480, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(format_page_number(c.number, c.style), c.text);
    }
}

// Checks the same switch to digits through a section, where the second page passes the limit by
// continued counting.
TEST(PageListsTest, LowerRomanFromAMillionStaysShort) {
    Document document = document_with_pages(2);
    document.sections.push_back(section(1, 100, kLowerRoman, false, 1'000'000));
    EXPECT_EQ(page_names(document), (std::vector<std::string>{"1000000", "1000001"}));
}

TEST(PageListsTest, PageNumberZeroKeepsItsPlainName) {
    Document document = document_with_pages(2);
    Section s = section(1, 100, kUpperRoman, false, 0);
    s.include_section_prefix = true;
    s.section_prefix = "P";
    document.sections.push_back(s);
    // Zero in Roman style formats to nothing, so the name becomes a plain "0" without the prefix.
    // The next page is number 1 and takes both prefix and numeral: PI.
    EXPECT_EQ(page_names(document), (std::vector<std::string>{"0", "PI"}));
}

}  // namespace
}  // namespace quib
