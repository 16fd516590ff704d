// The test a hyperlink source range passes before its story keeps it.
#include <algorithm>

#include "model/hyperlinks/hyperlinks.hpp"
#include "model/hyperlinks/ranges.hpp"
#include "model/reader.hpp"

namespace quib {

namespace {

struct RunSpan {
    std::size_t first = 0;
    std::size_t last = 0;
};

// Runs i and j of one list: i holds `position`, j holds the last unit before `end`.
std::optional<RunSpan> find_runs(std::span<const TextRange> runs, std::uint64_t position,
                                 std::uint64_t end) {
    const auto by_start = [](std::uint64_t value, const TextRange& run) { return value < run.start; };
    // The last run starting at or before the position.
    auto it = std::upper_bound(runs.begin(), runs.end(), position, by_start);
    if (it == runs.begin()) return std::nullopt;
    const std::size_t i = static_cast<std::size_t>(it - runs.begin()) - 1;
    if (position >= range_end(runs[i])) return std::nullopt;
    // The last run starting before the end.
    auto jt = std::upper_bound(runs.begin(), runs.end(), end - 1, by_start);
    const std::size_t j = static_cast<std::size_t>(jt - runs.begin()) - 1;
    if (j < i || end > range_end(runs[j])) return std::nullopt;
    return RunSpan{i, j};
}

bool same_paragraph_formatting(const TextRange& a, const TextRange& b) {
    return a.paragraph_style == b.paragraph_style &&
           a.paragraph_attributes.kind == b.paragraph_attributes.kind &&
           a.paragraph_attributes.entries == b.paragraph_attributes.entries;
}

bool runs_follow_with_one_format(std::span<const TextRange> runs, RunSpan span) {
    for (std::size_t k = span.first; k <= span.last; ++k) {
        if (k < span.last && range_end(runs[k]) != runs[k + 1].start) return false;
        if (!same_paragraph_formatting(runs[k], runs[span.first])) return false;
    }
    return true;
}

template <class Map>
auto in_span(const Map& map, std::uint64_t position, std::uint64_t end) {
    return std::pair{map.lower_bound(position), map.lower_bound(end)};
}

}  // namespace

bool check_hyperlink_source(const HyperlinkSourceContext& context, TextSpan& span) {
    if (span.length == 0) return false;
    const auto drop = [&](std::string_view why) {
        context.reader.push_warning("hyperlink source left out", [&] {
            return "story " + std::to_string(context.story_uid) + ": hyperlink source " +
                   std::to_string(span.uid) + " " + std::string(why) + "; left out";
        });
        return false;
    };
    const std::uint64_t end = span.position + span.length;
    std::optional<RunSpan> found;
    std::span<const TextRange> runs;
    for (std::span<const TextRange> list : context.text_ranges) {
        found = find_runs(list, span.position, end);
        if (found) {
            runs = list;
            break;
        }
    }
    if (!found) return drop("spans several text ranges");
    if (!runs_follow_with_one_format(runs, *found)) {
        return drop("spans several paragraph style ranges");
    }

    // A failed lookup counts as no cross-reference.
    const auto format = context.reader.get_chunk(span.uid, kCrossReferenceSourceChunk);
    const bool cross_reference = format && *format;
    const bool marked = span.length == 1 && context.marked_characters.contains(span.position);
    const bool paragraph_level = found->last > found->first || (cross_reference && !marked);
    if (paragraph_level) span.kind = kParagraphLevelSpan;

    if (paragraph_level) {
        const auto [from, to] = in_span(context.xml_nodes, span.position, end);
        for (auto it = from; it != to; ++it) {
            if (it->second.kind != XmlMarkerKind::Marker) return drop("holds an XML marker");
        }
    } else {
        const auto [from, to] = in_span(context.anchored_items, span.position, end);
        if (from != to) return drop("holds an anchored object");
    }
    return true;
}

}  // namespace quib
