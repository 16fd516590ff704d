// The test a hyperlink source range passes before its story keeps it.
#include <algorithm>

#include "model/hyperlinks/hyperlinks.hpp"
#include "model/hyperlinks/ranges.hpp"
#include "model/reader.hpp"

namespace quib {

namespace {

// Decides whether a hyperlink source's span of story text is kept and, along the way, whether it
// counts as paragraph level. On construction StoryRunLists works out run ends, running counts of
// formatting breaks and an index of non-empty runs by start. Its find method then answers by
// binary search, and check_hyperlink_source weighs that answer against the story's markers, XML
// nodes and anchored items. The vectors of ends and breaks stay parallel to the lists, so one list
// number and one run index address all three.
bool same_paragraph_formatting(const TextRange& a, const TextRange& b) {
    return a.paragraph_style == b.paragraph_style && a.paragraph_attributes.equals(b.paragraph_attributes);
}

// Both bounds are lower bounds, so the interval is half open: for 10 and 15 it covers keys 10 to
// 14, and an entry sitting exactly at the end is outside the span.
template <class Map>
auto in_span(const Map& map, std::uint64_t position, std::uint64_t end) {
    return std::pair{map.lower_bound(position), map.lower_bound(end)};
}

}  // namespace

StoryRunLists::StoryRunLists(std::vector<std::span<const TextRange>> lists)
    : lists_(std::move(lists)) {
    ends_.reserve(lists_.size());
    breaks_.reserve(lists_.size());
    for (std::size_t l = 0; l < lists_.size(); ++l) {
        const std::span<const TextRange> runs = lists_[l];
        std::vector<std::uint64_t>& ends = ends_.emplace_back(range_ends(runs));
        std::vector<std::size_t>& breaks = breaks_.emplace_back();
        breaks.reserve(runs.size());
        for (std::size_t k = 0; k < runs.size(); ++k) {
            // Equal formatting is transitive: checking neighbours checks every run against the first.
            const bool follows = k > 0 && ends[k - 1] == runs[k].start &&
                                 same_paragraph_formatting(runs[k - 1], runs[k]);
            // A count that grows at each break lets find compare two runs without walking between
            // them. Runs [0,5) and [5,9) in one format followed by [9,12) in another give 0, 0, 1.
            breaks.push_back(k == 0 ? 0 : breaks.back() + (follows ? 0 : 1));
            // Empty runs hold no position, and one sharing its start with a real run could hide it
            // from the search. They still take a slot in the ends and breaks, so k stays valid as
            // an index.
            if (ends[k] > runs[k].start) by_start_.push_back({runs[k].start, ends[k], l, k});
        }
    }
    std::stable_sort(by_start_.begin(), by_start_.end(),
                     [](const Run& a, const Run& b) { return a.start < b.start; });
}

std::optional<StoryRunLists::Found> StoryRunLists::find(std::uint64_t position,
                                                         std::uint64_t end) const {
    auto it = std::upper_bound(by_start_.begin(), by_start_.end(), position,
                               [](std::uint64_t value, const Run& run) { return value < run.start; });
    if (it == by_start_.begin()) return std::nullopt;
    const Run& holding = *std::prev(it);
    // The position falls in a gap after the nearest run that starts at or before it.
    if (position >= holding.end) return std::nullopt;
    const std::span<const TextRange> runs = lists_[holding.list];
    const std::vector<std::uint64_t>& ends = ends_[holding.list];
    // The last run of the list starting before the end.
    auto jt = std::upper_bound(runs.begin(), runs.end(), end - 1,
                               [](std::uint64_t value, const TextRange& run) { return value < run.start; });
    // An end that wrapped lies before every run.
    if (jt == runs.begin()) return std::nullopt;
    const std::size_t j = static_cast<std::size_t>(jt - runs.begin()) - 1;
    const std::size_t i = holding.index;
    // With runs [0,5) and [5,9), the span [3,7) gives i = 0 and j = 1, and passes because 7 is not
    // beyond 9. An end in a gap or past the list's last run fails here.
    if (j < i || end > ends[j]) return std::nullopt;
    const std::vector<std::size_t>& breaks = breaks_[holding.list];
    return Found{runs, i, j, breaks[i] == breaks[j]};
}

bool check_hyperlink_source(const HyperlinkSourceContext& context, TextSpan& span) {
    // An empty span is dropped without a warning, unlike the refusals below.
    if (span.length == 0) return false;
    const auto drop = [&](ProgramText why) {
        context.reader.push_warning("hyperlink source left out", [&] {
            return "story " + decimal(context.story_uid) + ": hyperlink source " +
                   decimal(span.uid) + " " + why + "; left out";
        });
        return false;
    };
    const std::uint64_t end = span.position + span.length;
    const std::optional<StoryRunLists::Found> found = context.text_ranges.find(span.position, end);
    if (!found) return drop("spans several text ranges");
    if (!found->one_format) return drop("spans several paragraph style ranges");

    // A failed lookup counts as no cross-reference.
    const auto format = context.reader.get_chunk(span.uid, kCrossReferenceSourceChunk);
    const bool cross_reference = format && *format;
    const bool marked = span.length == 1 && context.marked_characters.contains(span.position);
    // A cross-reference stays below paragraph level only when it covers exactly one marked
    // character inside a single run.
    const bool paragraph_level = found->last > found->first || (cross_reference && !marked);
    if (paragraph_level) span.kind = kParagraphLevelSpan;

    if (paragraph_level) {
        const auto [from, to] = in_span(context.xml_nodes, span.position, end);
        for (auto it = from; it != to; ++it) {
            if (it->second.kind != XmlMarkerKind::Marker) return drop("holds an XML marker");
        }
    } else {
        // Anchored items are looked up only for spans that stay within one run and are not
        // paragraph level.
        const auto [from, to] = in_span(context.anchored_items, span.position, end);
        if (from != to) return drop("holds an anchored object");
    }
    return true;
}

}  // namespace quib
