/*
 * Turns the document's sections into runs of consecutive pages and works out page numbers, page
 * names and alternate layouts from them. Pages go by a zero-based index counted through the
 * ordinary spreads in order, and the functions here share that index. section_page_ranges gives
 * the sorted runs that the numbering and the layout lengths build on. PageSections computes runs,
 * numbers and layout starts once, in its constructor, and then answers lookups by page from them.
 */
#include "idml/page_sections.hpp"

#include <algorithm>
#include <iterator>

#include "keyed_hash.hpp"
#include "model/document.hpp"
#include "model/strings.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kKanji = 19474;
constexpr std::uint32_t kDoubleLeadingZeros = 19475;
// Has no case of its own in format_page_number: it takes the default branch there, plain decimal
// digits.
constexpr std::uint32_t kArabic = 19477;
constexpr std::uint32_t kUpperRoman = 19478;
constexpr std::uint32_t kLowerRoman = 19479;
constexpr std::uint32_t kLowerLetters = 19481;
constexpr std::uint32_t kSingleLeadingZeros = 19482;

// Above this a roman numeral would run to thousands of letters.
constexpr std::uint32_t kMaxRomanNumber = 999'999;

// A page's position in this list is its page index. Master spreads are left out, so their pages
// have no index.
std::vector<std::uint32_t> document_page_uids(const Document& document) {
    std::vector<std::uint32_t> uids;
    for (const Spread& spread : document.spreads) {
        for (const Page& page : spread.pages) uids.push_back(page.uid);
    }
    return uids;
}

// Greedy, largest value first, with the subtractive pairs in the table: 1994 gives m, cm, xc, iv.
// Zero gives an empty string.
std::string lower_roman(std::uint32_t n) {
    static constexpr std::pair<std::uint32_t, const char*> kPairs[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},   {4, "iv"},  {1, "i"}};
    std::string text;
    for (const auto& [value, letters] : kPairs) {
        while (n >= value) {
            text += letters;
            n -= value;
        }
    }
    return text;
}

// Pads but never cuts: at width 3, 7 becomes 007 and 1234 stays as it is. The size check also
// keeps the unsigned subtraction from wrapping.
std::string padded(std::uint32_t n, std::size_t width) {
    std::string text = std::to_string(n);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

// Replaces decimal digits one for one, with no sign for tens or hundreds: 10 becomes U+4E00
// U+3007.
std::string kanji_digits(std::uint32_t n) {
    static constexpr std::uint32_t kDigits[] = {0x3007, 0x4E00, 0x4E8C, 0x4E09, 0x56DB,
                                                0x4E94, 0x516D, 0x4E03, 0x516B, 0x4E5D};
    std::string text;
    for (char digit : std::to_string(n)) append_utf8(text, kDigits[digit - '0']);
    return text;
}

}  // namespace

std::string format_page_number(std::uint32_t number, std::uint32_t style) {
    switch (style) {
        case kKanji: return kanji_digits(number);
        case kDoubleLeadingZeros: return padded(number, 3);
        case kSingleLeadingZeros: return padded(number, 2);
        case kLowerRoman:
        case kUpperRoman: {
            if (number > kMaxRomanNumber) return std::to_string(number);
            std::string text = lower_roman(number);
            if (style == kUpperRoman) {
                for (char& c : text) c = static_cast<char>(c - 'a' + 'A');
            }
            return text;
        }
        case kLowerLetters:
            // Letters do not run on past z: 26 gives z, while 0 and 27 come out as decimal digits.
            if (number >= 1 && number <= 26) return std::string(1, static_cast<char>('a' + number - 1));
            return std::to_string(number);
        default: return std::to_string(number);
    }
}

// An unknown style gives nullopt here, although format_page_number still writes its numbers in
// decimal.
std::optional<std::string_view> page_number_style_name(std::uint32_t style) {
    switch (style) {
        case kKanji: return "Kanji";
        case kDoubleLeadingZeros: return "DoubleLeadingZeros";
        case kArabic: return "Arabic";
        case kUpperRoman: return "UpperRoman";
        case kLowerRoman: return "LowerRoman";
        case kLowerLetters: return "LowerLetters";
        case kSingleLeadingZeros: return "SingleLeadingZeros";
        default: return std::nullopt;
    }
}

std::vector<SectionPageRange> section_page_ranges(const Document& document) {
    const std::vector<std::uint32_t> pages = document_page_uids(document);
    if (pages.empty()) return {};
    HashMap<std::uint32_t, std::uint64_t> first_index;
    // Walks backwards so that the first place of a repeated UID wins: for pages 5, 7, 5 the entry
    // for 5 ends at index 0.
    for (std::uint64_t i = pages.size(); i-- > 0;) first_index[pages[i]] = i;

    std::vector<SectionPageRange> ranges;
    for (const Section& section : document.sections) {
        // A section without a start page begins at the first page; one whose start page is not in
        // the spreads is dropped.
        std::uint64_t index = 0;
        if (section.start_page_uid) {
            const auto found = first_index.find(*section.start_page_uid);
            if (found == first_index.end()) continue;
            index = found->second;
        }
        ranges.push_back({&section, index, 0});
    }
    // Stable, because unique keeps the first of equal starts: of two sections on one page, the one
    // earlier in the document stays.
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const SectionPageRange& a, const SectionPageRange& b) { return a.first < b.first; });
    ranges.erase(std::unique(ranges.begin(), ranges.end(),
                             [](const SectionPageRange& a, const SectionPageRange& b) {
                                 return a.first == b.first;
                             }),
                 ranges.end());
    // A range ends where the next begins, the last one at the end of the pages: with 10 pages,
    // starts 0 and 4 give lengths 4 and 6. Distinct starts keep the lengths above zero.
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        const std::uint64_t end = k + 1 < ranges.size() ? ranges[k + 1].first : pages.size();
        ranges[k].length = end - ranges[k].first;
    }
    return ranges;
}

std::vector<std::uint32_t> page_numbers(const Document& document) {
    const std::size_t count = document_page_uids(document).size();
    std::vector<std::uint32_t> numbers(count);
    // Pages before the first range keep this plain count from 1.
    for (std::size_t i = 0; i < count; ++i) numbers[i] = static_cast<std::uint32_t>(i + 1);
    const std::vector<SectionPageRange> ranges = section_page_ranges(document);
    std::uint32_t n = 0;
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        const Section& section = *ranges[k].section;
        if (k == 0) {
            // A first range that continues takes up the plain count: starting at index 3, it
            // begins with 4. At index 0 there is nothing to continue, so page_number_start applies
            // whatever the flag says.
            n = ranges[k].first != 0 && section.continue_numbering
                    ? static_cast<std::uint32_t>(ranges[k].first + 1)
                    : section.page_number_start;
        } else if (!section.continue_numbering) {
            // A later section that continues leaves n alone: after three pages numbered from 5, it
            // begins with 8.
            n = section.page_number_start;
        }
        for (std::uint64_t i = ranges[k].first; i < ranges[k].first + ranges[k].length && i < count; ++i) {
            numbers[i] = n++;
        }
    }
    return numbers;
}

bool starts_alternate_layout(const SectionPageRange& range) {
    const std::optional<FlaggedString>& name = range.section->alternate_layout;
    if (!name) return false;
    const std::string text = format_flagged_string(*name);
    // A bare "$ID/" prefix with no name after it counts as no name.
    return !text.empty() && text != "$ID/";
}

AlternateLayouts alternate_layout_lengths(const Document& document) {
    const std::vector<SectionPageRange> ranges = section_page_ranges(document);
    AlternateLayouts result;
    if (ranges.empty()) return result;
    // Ranges are measured up to the end of the pages, also when the first
    // range does not start at page 0.
    const std::uint64_t pages = document_page_uids(document).size();
    std::vector<std::pair<std::uint64_t, std::uint32_t>> starts;
    for (const SectionPageRange& range : ranges) {
        if (starts_alternate_layout(range)) starts.emplace_back(range.first, range.section->uid);
    }
    // Both lists are sorted by first page: one pass finds each next start.
    std::size_t next = 0;
    // One length per range, measured to the next layout start after it, not to the next range.
    // With 10 pages, ranges at 0, 4 and 6 and layouts starting at 0 and 6, the lengths are 6, 2
    // and 4.
    for (const SectionPageRange& range : ranges) {
        while (next < starts.size() && starts[next].first <= range.first) ++next;
        result.lengths.push_back((next < starts.size() ? starts[next].first : pages) - range.first);
    }
    return result;
}

PageSections::PageSections(const Document& document)
    : ranges_(section_page_ranges(document)), numbers_(page_numbers(document)) {
    // Follows the order of ranges_, so layout_starts_ is sorted by page, as the binary search in
    // alternate_layout needs.
    for (const SectionPageRange& range : ranges_) {
        if (starts_alternate_layout(range)) layout_starts_.emplace_back(range.first, range.section->uid);
    }
}

const SectionPageRange* PageSections::range_of(std::uint64_t page) const {
    // Ranges are sorted by first page and follow each other.
    const auto after = std::upper_bound(ranges_.begin(), ranges_.end(), page,
                                        [](std::uint64_t p, const SectionPageRange& r) { return p < r.first; });
    // The range before the first one that starts later is the sole candidate. None exists for a
    // page ahead of the first range.
    if (after == ranges_.begin()) return nullptr;
    const SectionPageRange& range = *std::prev(after);
    if (page - range.first >= range.length || page >= numbers_.size()) return nullptr;
    return &range;
}

std::uint64_t PageSections::number(std::uint64_t page) const {
    return page < numbers_.size() ? numbers_[page] : page + 1;
}

std::string PageSections::name(std::uint64_t page) const {
    const SectionPageRange* range = range_of(page);
    // A non-null range means the page is within numbers_, so the index is good. Zero is written as
    // a plain 0 without prefix, since a roman style would turn it into empty text.
    if (!range || numbers_[page] == 0) return std::to_string(number(page));
    const Section& section = *range->section;
    const std::string number = format_page_number(numbers_[page], section.page_number_style);
    if (!section.include_section_prefix) return number;
    return section.section_prefix + number;
}

std::optional<std::uint32_t> PageSections::alternate_layout(std::uint64_t page) const {
    // The empty check also guards the front() call below.
    if (ranges_.empty() || page >= numbers_.size()) return std::nullopt;
    // Every page, also those before the first range, takes the last start
    // at or before it, and the first range's section before any start.
    const auto after = std::upper_bound(
        layout_starts_.begin(), layout_starts_.end(), page,
        [](std::uint64_t p, const std::pair<std::uint64_t, std::uint32_t>& start) { return p < start.first; });
    if (after == layout_starts_.begin()) return ranges_.front().section->uid;
    return std::prev(after)->second;
}

}  // namespace quib
