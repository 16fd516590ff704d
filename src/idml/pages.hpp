// Page names, page numbers and section ranges over the pages of all spreads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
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
    std::vector<std::uint32_t> by_page;  // the section UID of each page's alternate layout
};

std::vector<SectionPageRange> section_page_ranges(const Document& document);
std::vector<std::string> page_names(const Document& document);
std::vector<PageSectionEntry> page_section_entries(const Document& document);
AlternateLayouts alternate_layout_lengths(const Document& document);

}  // namespace quib
