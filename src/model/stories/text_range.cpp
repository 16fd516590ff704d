/*
 * Measures UTF-8 text in UTF-16 units and answers which text range covers a position. range_ends
 * counts each text once, and range_holding then finds its answer by binary search over starts plus
 * one look at the matching end.
 */
#include "model/stories/text_range.hpp"

#include <algorithm>

namespace quib {

std::uint64_t utf16_length(std::string_view utf8) {
    std::uint64_t units = 0;
    for (const char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0xF0) {
            // A four-byte character takes a surrogate pair, so a text of one-, two- and four-byte
            // characters counts 1 + 1 + 2 = 4 units.
            units += 2;
        } else if (byte < 0x80 || byte >= 0xC0) {
            ++units;
        }
    }
    return units;
}

std::vector<std::uint64_t> range_ends(std::span<const TextRange> ranges) {
    std::vector<std::uint64_t> ends;
    ends.reserve(ranges.size());
    for (const TextRange& range : ranges) ends.push_back(range_end(range));
    return ends;
}

std::optional<std::size_t> range_holding(std::span<const TextRange> ranges,
                                         std::span<const std::uint64_t> ends,
                                         std::uint64_t position) {
    const auto after = std::upper_bound(ranges.begin(), ranges.end(), position,
                                        [](std::uint64_t p, const TextRange& r) { return p < r.start; });
    if (after == ranges.begin()) return std::nullopt;
    const auto i = static_cast<std::size_t>(after - ranges.begin()) - 1;
    // Ranges may leave gaps: with ranges 0 to 5 and 10 to 12, position 7 finds the first but lies
    // past its end.
    if (i >= ends.size() || position >= ends[i]) return std::nullopt;
    return i;
}

}  // namespace quib
