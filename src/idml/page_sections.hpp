// Page names, page numbers and section ranges over the pages of all spreads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/cursor.hpp"

namespace quib {

struct Document;
struct Section;

// One section's stretch of pages, by index among the pages of all spreads.
struct SectionPageRange {
    const Section* section = nullptr;
    std::uint64_t first = 0;
    std::uint64_t length = 0;
};

struct AlternateLayouts {
    std::vector<std::uint64_t> lengths;  // one per section range
};

// All page indexes count the pages of the document spreads, in spread order
// and page order, from 0.

// Sorted by first page; sections whose start page is not a page are left
// out, and of several starting at one page only the first listed is kept.
std::vector<SectionPageRange> section_page_ranges(const Document& document);
// One number per page.
std::vector<std::uint32_t> page_numbers(const Document& document);
AlternateLayouts alternate_layout_lengths(const Document& document);
bool starts_alternate_layout(const SectionPageRange& range);

// The section of each page, its number and its name. A section's strings
// stay in the section: a page finds its range by a search over the ranges'
// first pages, and its name is built when it is written.
class PageSections {
public:
    PageSections() = default;
    explicit PageSections(const Document& document);

    std::uint64_t pages() const { return numbers_.size(); }
    // The range holding the page; none outside every range.
    const SectionPageRange* range_of(std::uint64_t page) const;
    // Past the pages, the page's position from 1.
    std::uint64_t number(std::uint64_t page) const;
    // Its number in its section's style, with the prefix.
    std::string name(std::uint64_t page) const;
    // The section UID of the page's alternate layout; none without ranges.
    std::optional<std::uint32_t> alternate_layout(std::uint64_t page) const;

private:
    std::vector<SectionPageRange> ranges_;
    std::vector<std::uint32_t> numbers_;
    // First page and section of each range that starts an alternate layout.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> layout_starts_;
};

// The number in a page-number style (19474 Kanji, 19475 three digits, 19478
// upper-case and 19479 lower-case roman, 19481 letters, 19482 two digits;
// any other code decimal). Roman numbers above 999,999 are decimal.
std::string format_page_number(std::uint32_t number, std::uint32_t style);
// The IDML name of a page-number style; none for styles without one.
std::optional<std::string_view> page_number_style_name(std::uint32_t style);

}  // namespace quib
