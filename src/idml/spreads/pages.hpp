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

// A page's copy of its section's settings, with the page's number.
struct PageSectionEntry {
    std::string prefix;
    std::string marker;
    std::optional<FlaggedString> alternate_layout;
    std::optional<std::uint32_t> start_page;
    std::uint32_t section_uid = 0;
    std::uint32_t page_number_start = 1;
    std::uint32_t numbering_style = 0;
    bool continue_numbering = false;
    bool include_prefix = false;
    std::uint32_t page_number = 0;
};

struct AlternateLayouts {
    std::vector<std::uint64_t> lengths;  // one per section range
    // The section UID of each page's alternate layout; empty without ranges.
    std::vector<std::uint32_t> by_page;
};

// All page indexes count the pages of the document spreads, in spread order
// and page order, from 0.

// Sorted by first page; sections whose start page is not a page are left
// out, and of several starting at one page only the first listed is kept.
std::vector<SectionPageRange> section_page_ranges(const Document& document);
// One number per page.
std::vector<std::uint32_t> page_numbers(const Document& document);
// One name per page: its number in its section's style, with the prefix.
std::vector<std::string> page_names(const Document& document);
// One entry per page; absent for pages outside every section range.
std::vector<std::optional<PageSectionEntry>> page_section_entries(const Document& document);
AlternateLayouts alternate_layout_lengths(const Document& document);
bool starts_alternate_layout(const SectionPageRange& range);

// The number in a page-number style (19474 Kanji, 19475 three digits, 19478
// upper-case and 19479 lower-case roman, 19481 letters, 19482 two digits;
// any other code decimal). Roman numbers above 999,999 are decimal.
std::string format_page_number(std::uint32_t number, std::uint32_t style);
// The IDML name of a page-number style; none for styles without one.
std::optional<std::string_view> page_number_style_name(std::uint32_t style);

}  // namespace quib
