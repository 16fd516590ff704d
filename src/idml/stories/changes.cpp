/*
 * Writes a story's tracked insertions, deleted texts, notes, footnotes and endnotes as elements
 * within its content. For insertions, plan_insertions has to run before the walk: it selects the
 * ranges that piece borders or hyperlink spans cut and sorts them into story level and paragraph
 * level. The walk then opens and closes these as whole elements, while walk_inline_insertion wraps
 * the remaining insertions character by character and skips the selected ones. ContentWalk carries
 * the shared state: the selection, the stack of open story-level ends and the current inline
 * change. Deleted texts, notes and footnotes re-enter write_story_content, so their depth is
 * checked first.
 */
#include "idml/stories/changes.hpp"

#include <algorithm>
#include <bit>

#include "idml/context.hpp"
#include "idml/designmap/families.hpp"
#include "idml/document_maps.hpp"
#include "idml/format.hpp"
#include "idml/object_refs.hpp"
#include "idml/stories/content.hpp"
#include "idml/stories/endnote_ranges.hpp"
#include "idml/stories/inline_lookups.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "model/stories/story.hpp"

namespace quib {

namespace {

constexpr std::uint8_t kUnknownUserFlag = 2;
constexpr std::string_view kUnknownUserName = "$ID/Unknown User Name";

// The end is exclusive: position 10 with length 5 gives 15.
std::uint64_t end_of(const TrackedChangeRange& range) { return range.position + range.length; }

// The first change range whose position is at least `position`, by binary
// search over ranges in ascending position. Written out, so that a list
// out of order gives a wrong answer, never undefined behaviour.
std::size_t first_change_at_or_after(const std::vector<TrackedChangeRange>& ranges,
                                     std::uint64_t position) {
    // With positions 5, 9, 9, 14, asking for 9 gives index 1, the first of the equal ones, and
    // asking for 15 gives 4, the size of the list.
    std::size_t low = 0;
    std::size_t high = ranges.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (ranges[middle].position < position) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// The largest or smallest of any run of a fixed list of values, each
// asked in constant time after n log n to build.
class RangeExtreme {
public:
    RangeExtreme(std::vector<std::uint64_t> values, bool largest) : largest_(largest) {
        levels_.push_back(std::move(values));
        // Level k holds at index i the extreme of the 2^k values that begin at i. Five values give
        // levels of 5, 4 and 2 entries. An empty list leaves one empty level, which must not be
        // queried.
        for (std::size_t width = 1; 2 * width <= levels_[0].size(); width *= 2) {
            // This reference must not be used after the push_back below, which may move the levels
            // to new storage.
            const std::vector<std::uint64_t>& below = levels_.back();
            std::vector<std::uint64_t> level(below.size() - width);
            for (std::size_t i = 0; i < level.size(); ++i) {
                level[i] = pick(below[i], below[i + width]);
            }
            levels_.push_back(std::move(level));
        }
    }

    // Over [first, last); last > first.
    std::uint64_t over(std::size_t first, std::size_t last) const {
        // Two windows of the largest fitting power of two cover the run; their overlap does no
        // harm to a maximum or minimum. For [1, 6) the width is 4, and the windows are 1 to 4 and
        // 2 to 5.
        const std::size_t level = std::bit_width(last - first) - 1;
        const std::size_t width = std::size_t{1} << level;
        return pick(levels_[level][first], levels_[level][last - width]);
    }

private:
    std::uint64_t pick(std::uint64_t a, std::uint64_t b) const {
        return largest_ ? std::max(a, b) : std::min(a, b);
    }

    std::vector<std::vector<std::uint64_t>> levels_;
    bool largest_;
};

// Whether any value of a sorted list lies strictly between a and b.
bool any_strictly_inside(const std::vector<std::uint64_t>& sorted, std::uint64_t a,
                         std::uint64_t b) {
    // upper_bound passes over values equal to a, and the next value is the smallest candidate, so
    // one comparison settles it. In 5, 10, 15 the pair (5, 10) gives false and (5, 11) gives true.
    const auto it = std::upper_bound(sorted.begin(), sorted.end(), a);
    return it != sorted.end() && *it < b;
}

// Whether any value of a sorted list lies in [a, b).
bool any_in(const std::vector<std::uint64_t>& sorted, std::uint64_t a, std::uint64_t b) {
    // lower_bound lets a itself count, unlike the strict test above: in 5, 10, 15 the range [10,
    // 12) gives true.
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), a);
    return it != sorted.end() && *it < b;
}

// The kind-1 hyperlink spans of the call, arranged for the tests of
// select_range_spanning_insertions.
class CallSpans {
public:
    explicit CallSpans(std::span<const TextSpan* const> spans) {
        for (const TextSpan* span : spans) {
            positions_.push_back(span->position);
            ends_.push_back(span->position + span->length);
        }
        // Spans arrive in ascending position; keep ends in that order for
        // the largest-end query, and sorted for the others.
        largest_end_.emplace(ends_, true);
        std::vector<std::size_t> by_end(spans.size());
        for (std::size_t i = 0; i < by_end.size(); ++i) by_end[i] = i;
        std::stable_sort(by_end.begin(), by_end.end(),
                         [&](std::size_t a, std::size_t b) { return ends_[a] < ends_[b]; });
        // Positions go through the same reordering as the ends, so one index means the same span
        // in sorted_ends_ and smallest_position_.
        std::vector<std::uint64_t> positions_by_end;
        for (const std::size_t i : by_end) {
            sorted_ends_.push_back(ends_[i]);
            positions_by_end.push_back(positions_[i]);
        }
        smallest_position_.emplace(std::move(positions_by_end), false);
    }

    // A span begins or ends strictly inside (a, b).
    bool cuts_inside(std::uint64_t a, std::uint64_t b) const {
        // A span that merely touches a or b does not cut: for (10, 20), a span [10, 20) gives
        // false and [12, 18) gives true.
        return any_strictly_inside(positions_, a, b) || any_strictly_inside(sorted_ends_, a, b);
    }

    // A span overlaps [a, b) partly, or begins at a and is longer.
    bool crosses(std::uint64_t a, std::uint64_t b) const {
        if (positions_.empty()) return false;
        // Beginning in [a, b) and ending after b.
        const auto first = std::lower_bound(positions_.begin(), positions_.end(), a);
        const auto last = std::lower_bound(first, positions_.end(), b);
        // For [10, 20), a span [10, 25) begins inside and its end 25 is past 20, so it crosses;
        // [12, 18) does not. The largest end of the run stands for a test of every span in it.
        if (first != last &&
            largest_end_->over(first - positions_.begin(), last - positions_.begin()) > b) {
            return true;
        }
        // Ending in (a, b) and beginning before a.
        const auto from = std::upper_bound(sorted_ends_.begin(), sorted_ends_.end(), a);
        const auto to = std::lower_bound(from, sorted_ends_.end(), b);
        // For [10, 20), a span [5, 15) ends inside and begins before 10, so it crosses. A span [5,
        // 20) encloses the range without crossing it, since an end equal to b is left out of the
        // run.
        return from != to &&
               smallest_position_->over(from - sorted_ends_.begin(), to - sorted_ends_.begin()) < a;
    }

private:
    std::vector<std::uint64_t> positions_;  // ascending
    std::vector<std::uint64_t> ends_;       // in the order of positions_
    std::vector<std::uint64_t> sorted_ends_;
    std::optional<RangeExtreme> largest_end_;
    std::optional<RangeExtreme> smallest_position_;
};

// What the call's own text holds, for the selection of insertions.
struct CallText {
    // The first three lists run in parallel, one entry per input range. The binary searches over
    // starts need the ranges to arrive in ascending order.
    std::vector<std::uint64_t> starts;         // of every input range
    std::vector<std::uint64_t> ends;           // of every input range
    std::vector<std::size_t> groups;           // paragraph group of every input range
    std::vector<std::uint64_t> blocking;       // positions of U+0016 and U+FFFC
};

CallText read_call_text(std::span<const TextRange> ranges) {
    CallText text;
    std::size_t group = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const TextRange& range = ranges[i];
        if (i > 0 && !same_paragraph_group(ranges[i - 1], range)) ++group;
        text.starts.push_back(range.start);
        text.ends.push_back(range_end(range));
        text.groups.push_back(group);
        std::uint64_t position = range.start;
        const std::string_view bytes = range.text;
        for (std::size_t b = 0; b < bytes.size(); ++b) {
            const auto byte = static_cast<unsigned char>(bytes[b]);
            // U+FFFC is the bytes EF BF BC in UTF-8, so the first byte is tested before the three
            // are compared. Near the end of the text substr gives fewer bytes, which simply do not
            // match.
            if (byte == 0x16 || (byte == 0xEF && bytes.substr(b, 3) == "\uFFFC")) {
                text.blocking.push_back(position);
            }
            // Positions count UTF-16 units while the text is UTF-8. The lead byte of a four-byte
            // character stands for a surrogate pair and adds 2, other lead bytes and ASCII add 1,
            // and continuation bytes add nothing. One ASCII letter, one two-byte letter and one
            // four-byte character thus advance by 4.
            if (byte >= 0xF0) {
                position += 2;
            } else if (byte < 0x80 || byte >= 0xC0) {
                position += 1;
            }
        }
    }
    return text;
}

// Whether the pieces wholly inside [a, b) fall into more than one
// paragraph group. Groups change only where an input range begins.
bool spans_paragraph_groups(const CallText& text, std::uint64_t a, std::uint64_t b) {
    const auto after_a = std::upper_bound(text.starts.begin(), text.starts.end(), a);
    if (after_a == text.starts.begin()) return false;
    // Takes the last range that begins at or before a; if a already lies at or past its end, the
    // next range is the first one concerned.
    std::size_t first = static_cast<std::size_t>(after_a - text.starts.begin()) - 1;
    if (a >= text.ends[first]) ++first;
    const auto at_b = std::lower_bound(text.starts.begin(), text.starts.end(), b);
    if (at_b == text.starts.begin()) return false;
    const std::size_t last = static_cast<std::size_t>(at_b - text.starts.begin()) - 1;
    // With [0, 10) in group 0 and [10, 20) in group 1, the stretch from 5 to 15 gives true and the
    // one from 10 to 20 gives false. Testing first < last beforehand also keeps first within the
    // list, since the step above can move it one past the end.
    return first < last && text.groups[first] != text.groups[last];
}

void write_insertion_attributes(const ContentWalk& walk, std::size_t change_range) {
    const auto entry = first_insertion_entry(walk.context, walk.story, change_range);
    // Without an insertion entry the Change element stays without attributes. Both
    // select_insertions and insertion_range_at test for such an entry before they hand out a
    // range.
    if (!entry) return;
    write_change_attributes(walk.context, walk.writer,
                            walk.story.tracked_changes[change_range].changes[*entry],
                            "InsertedText");
}

// The deletion entries of the change ranges that begin at the position,
// ranges in order and entries in order.
std::vector<const TrackedChange*> deletions_at(const Story& story, std::uint64_t position) {
    std::vector<const TrackedChange*> deletions;
    const auto& ranges = story.tracked_changes;
    // Several ranges may share a position, so the loop goes on from the first of them. The
    // pointers lead into the story's own lists and hold as long as these are not changed.
    for (std::size_t i = first_change_at_or_after(ranges, position);
         i < ranges.size() && ranges[i].position == position; ++i) {
        for (const TrackedChange& change : ranges[i].changes) {
            if (change.change_type == kDeletionChange) deletions.push_back(&change);
        }
    }
    return deletions;
}

}  // namespace

std::pair<std::string, AttributeText> document_user_self_id(const WriterContext& context,
                                                          std::string_view user_name) {
    const auto& users = story_inline_lookups(context).users;
    const auto found = users.find(std::string(user_name));
    // A name that is not among the document's users is kept as text, but refers to no user.
    if (found == users.end()) return {std::string(user_name), "n"};
    const DocumentUser& user = context.document.users[found->second];
    // The flag replaces the shown name alone; the reference still leads to the user that was
    // found.
    std::string name =
        user.name_flag == kUnknownUserFlag ? std::string(kUnknownUserName) : std::string(user_name);
    return {std::move(name), document_user_reference(context, found->second)};
}

void write_change_attributes(const WriterContext& context, XmlWriter& writer,
                             const TrackedChange& change, std::string_view change_type) {
    writer.set_attribute("Date", format_filetime(change.date, xmp_dates_by_day(context)));
    writer.set_attribute("ChangeType", change_type);
    auto [name, self] = document_user_self_id(context, change.user_name);
    writer.set_attribute("UserName", name);
    writer.set_attribute("AppliedDocumentUser", self);
}

std::optional<std::size_t> insertion_range_at(const WriterContext& context, const Story& story,
                                              std::uint64_t position) {
    // The first range that ends after the position, when it begins at or
    // before it.
    const auto& ranges = story.tracked_changes;
    // Searches by end, not by position, which needs ranges in ascending order that do not overlap.
    // A range [10, 15) is found for 10 and 14 but not for 15, and an empty range at 10 is passed
    // over because its end is not after 10.
    std::size_t low = 0;
    std::size_t high = ranges.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (end_of(ranges[middle]) <= position) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // The range found may begin later, when the position lies in a gap between two ranges.
    if (low == ranges.size() || ranges[low].position > position) return std::nullopt;
    if (!first_insertion_entry(context, story, low)) return std::nullopt;
    return low;
}

void open_insertion_change(ContentWalk& walk, std::size_t change_range) {
    walk.writer.start_element("Change");
    write_insertion_attributes(walk, change_range);
}

namespace {

std::vector<std::size_t> select_insertions(const ContentWalk& walk, const CallText& text,
                                           std::span<const TextSpan* const> spans) {
    std::vector<std::size_t> selected;
    if (text.starts.empty()) return selected;
    const CallSpans call_spans(spans);
    const Story& story = walk.story;
    const auto& changes = story.tracked_changes;
    // A range that began before the walk's own range is not reached by this search, and one that
    // runs past its end is dropped below, so a selected Change can open and close within this
    // call.
    for (std::size_t i = first_change_at_or_after(changes, walk.range_start);
         i < changes.size() && changes[i].position < walk.range_end; ++i) {
        const std::uint64_t a = changes[i].position;
        const std::uint64_t b = end_of(changes[i]);
        if (changes[i].length == 0 || b > walk.range_end) continue;
        if (!first_insertion_entry(walk.context, story, i)) continue;
        const bool cut = any_strictly_inside(text.starts, a, b) || call_spans.cuts_inside(a, b);
        // An uncut range is left to walk_inline_insertion, and a crossed one could not be nested
        // with the span's element. For [10, 20), a span [12, 18) cuts without crossing, so the
        // range stays a candidate; a span [15, 25) cuts and crosses, so it is dropped.
        if (!cut || call_spans.crosses(a, b)) continue;
        // The nodes are ordered by position, so the first one at or after a is enough to tell
        // whether one lies in [a, b).
        const auto marker = story.xml_nodes.lower_bound(a);
        if (marker != story.xml_nodes.end() && marker->first < b) continue;
        if (any_in(text.blocking, a, b)) continue;
        // Indexes are added in ascending order, which the binary_search in walk_inline_insertion
        // depends on.
        selected.push_back(i);
    }
    return selected;
}

}  // namespace

std::vector<std::size_t> select_range_spanning_insertions(ContentWalk& walk,
                                                          std::span<const TextRange> ranges,
                                                          std::span<const TextSpan* const> spans) {
    return select_insertions(walk, read_call_text(ranges), spans);
}

void plan_insertions(ContentWalk& walk, std::span<const TextRange> ranges,
                     std::span<const TextSpan* const> spans, StoryLevelPlan& plan) {
    // Read once and used twice: for the selection and for the paragraph groups of each selected
    // range.
    const CallText text = read_call_text(ranges);
    walk.selected_insertions = select_insertions(walk, text, spans);
    if (walk.selected_insertions.empty()) return;
    for (const std::size_t i : walk.selected_insertions) {
        const TrackedChangeRange& range = walk.story.tracked_changes[i];
        const std::uint64_t end = end_of(range);
        const bool story_level = spans_paragraph_groups(text, range.position, end);
        walk.range_insertions.push_back({range.position, end, i, story_level});
        // Both borders become cuts, so that no piece of text reaches across the start or end of
        // the Change element.
        plan.cut_positions.push_back(range.position);
        plan.cut_positions.push_back(end);
        if (story_level) {
            // A Change that encloses several paragraph groups has to sit outside their elements,
            // so the paragraphs must also break at its borders.
            plan.paragraph_breaks.push_back(range.position);
            plan.paragraph_breaks.push_back(end);
        }
    }
    // The list may hold breaks from before this call, so it is sorted as a whole; cut_positions is
    // left in the order of the pushes.
    std::sort(plan.paragraph_breaks.begin(), plan.paragraph_breaks.end());
    // By position; at one position the longest first.
    std::stable_sort(walk.range_insertions.begin(), walk.range_insertions.end(),
                     [](const ContentWalk::Insertion& x, const ContentWalk::Insertion& y) {
                         // The longer insertion must open first to enclose the shorter: of [10,
                         // 20) and [10, 30), the one that ends at 30 comes first.
                         return x.position != y.position ? x.position < y.position : x.end > y.end;
                     });
}

namespace {

// The range insertions that begin at the position.
std::span<const ContentWalk::Insertion> insertions_at(const ContentWalk& walk,
                                                      std::uint64_t position) {
    const auto& all = walk.range_insertions;
    const auto by_position = [](const ContentWalk::Insertion& x, std::uint64_t p) {
        return x.position < p;
    };
    // Relies on the sort at the end of plan_insertions. The span returned points into
    // range_insertions, so nothing may be added to that list while it is in use.
    const auto first = std::lower_bound(all.begin(), all.end(), position, by_position);
    auto last = first;
    while (last != all.end() && last->position == position) ++last;
    return {first, last};
}

}  // namespace

void open_story_level_insertions(ContentWalk& walk, std::uint64_t position) {
    for (const ContentWalk::Insertion& insertion : insertions_at(walk, position)) {
        // Those at paragraph level are reported by paragraph_level_insertions_at instead, so
        // neither function handles the other's.
        if (!insertion.story_level) continue;
        open_insertion_change(walk, insertion.change_range);
        // The ends form a stack that mirrors the open elements, with the innermost at the back.
        walk.story_level_changes.push_back(insertion.end);
    }
}

void close_story_level_insertions(ContentWalk& walk, std::uint64_t end, bool all) {
    // Closes from the innermost outwards and stops at the first one that ends later. With 30 and
    // 20 on the stack, an end of 20 closes one element; `all` closes both, whatever the end.
    while (!walk.story_level_changes.empty() && (all || walk.story_level_changes.back() <= end)) {
        walk.writer.end_element();
        walk.story_level_changes.pop_back();
    }
}

std::vector<std::pair<std::uint64_t, std::size_t>> paragraph_level_insertions_at(
    const ContentWalk& walk, std::uint64_t position) {
    std::vector<std::pair<std::uint64_t, std::size_t>> found;
    for (const ContentWalk::Insertion& insertion : insertions_at(walk, position)) {
        // The pairs hold the end first and the change range second, and keep the order of the
        // plan, longest first.
        if (!insertion.story_level) found.emplace_back(insertion.end, insertion.change_range);
    }
    return found;
}

void write_deleted_texts(const WriterContext& context, XmlWriter& writer, const Story& story,
                         const NestedTextsAt& nested, std::string_view owner) {
    const std::vector<DeletedText>* texts = nested.deleted();
    if (texts == nullptr) return;
    const std::vector<const TrackedChange*> deletions = deletions_at(story, nested.position());
    // Texts and deletion entries are matched by order alone. With three texts and two entries, the
    // third Change gets a ChangeType but no date or user.
    std::size_t paired = 0;
    for (const DeletedText& deleted : *texts) {
        if (nested.too_deep()) {
            warn_text_too_deep(context, story.uid);
            continue;
        }
        // Lives until the end of this iteration, and so spans the nested write_story_content call.
        const EnteredText level(context.text_nesting);
        writer.start_element("Change");
        if (paired < deletions.size()) {
            write_change_attributes(context, writer, *deletions[paired++], "DeletedText");
        } else {
            writer.set_attribute("ChangeType", "DeletedText");
        }
        write_story_content(context, writer, deleted.text_ranges, story, owner, false);
        writer.end_element();
    }
}

void write_change(ContentWalk& walk, std::uint64_t position, char32_t character) {
    // Remembers the position last written, so that a repeated call for the same position does not
    // write its deleted texts twice.
    if (walk.deleted_text_written == position) return;
    const NestedTextsAt nested(walk, position, character);
    if (nested.deleted() == nullptr) return;
    walk.deleted_text_written = position;
    // The open insertion has to end first, or the deleted text's Change would land inside it.
    close_inline_change(walk);
    walk.prepare_element();
    write_deleted_texts(walk.context, walk.writer, walk.story, nested, walk.owner);
}

void walk_inline_insertion(ContentWalk& walk, std::uint64_t position, char32_t character) {
    std::optional<std::size_t> range;
    // At a table or anchor marker, at insertion_before_source or at an XML node the range stays
    // empty, which also closes an inline change still open from the character before.
    if (character != kTableMarker && character != kAnchorMarker &&
        walk.insertion_before_source != position && !walk.story.xml_nodes.contains(position)) {
        range = insertion_range_at(walk.context, walk.story, position);
    }
    // A selected range, or the one in change_around_source, has its Change elsewhere; opening it
    // here would wrap the same text twice.
    if (range && (std::binary_search(walk.selected_insertions.begin(),
                                     walk.selected_insertions.end(), *range) ||
                  walk.change_around_source == range)) {
        range.reset();
    }
    if (!range) {
        close_inline_change(walk);
        return;
    }
    // Neighbouring characters of one range share one element. For [10, 15) it opens at 10, this
    // return keeps it open through 14, and at 15 no range is found and it closes.
    if (walk.inline_change == range) return;
    close_inline_change(walk);
    walk.prepare_element();
    open_insertion_change(walk, *range);
    walk.inline_change = range;
}

bool write_note(ContentWalk& walk, std::uint64_t position, char32_t character) {
    const NestedTextsAt nested(walk, position, character);
    const Note* found = nested.note();
    if (found == nullptr) return false;
    walk.prepare_element();
    if (nested.too_deep()) {
        warn_text_too_deep(walk.context, walk.story.uid);
        // True means that the character is dealt with, even though the note is left out for its
        // depth; false is returned when there is no note here.
        return true;
    }
    const EnteredText level(walk.nesting);
    const Note& note = *found;
    const std::span<const XmpDate> dates = xmp_dates_by_day(walk.context);
    XmlWriter& writer = walk.writer;
    writer.start_element("Note");
    writer.set_attribute("Collapsed", "false");
    writer.set_attribute("CreationDate", format_filetime(note.created, dates));
    writer.set_attribute("ModificationDate", format_filetime(note.modified, dates));
    auto [name, self] = document_user_self_id(walk.context, note.user_name);
    writer.set_attribute("UserName", name);
    writer.set_attribute("AppliedDocumentUser", self);
    write_story_content(walk.context, writer, note.text_ranges, walk.story, walk.owner, false);
    writer.end_element();
    return true;
}

void close_inline_change(ContentWalk& walk) {
    if (!walk.inline_change) return;
    // Pending text belongs inside the Change, so it must be written before the element ends.
    walk.write_pending();
    walk.writer.end_element();
    walk.inline_change.reset();
}

bool write_footnote_or_endnote(ContentWalk& walk, std::uint64_t position) {
    const Story& story = walk.story;
    if (const auto endnote = story.endnotes.find(position); endnote != story.endnotes.end()) {
        // An endnote left out for its range leaves its character as text.
        if (!writes_endnote(walk.context, endnote->second)) return false;
        const AttributeText* self = walk.context.selves.claim(format_object_ref(endnote->second.uid),
                                                              {kSelfTaken, "endnote", endnote->second.uid});
        // Without a Self no element is written, yet the character counts as handled, unlike the
        // endnote above that stays as text.
        if (!self) return true;
        walk.prepare_element();
        walk.writer.start_element("Endnote");
        walk.writer.set_attribute("Self", *self);
        walk.writer.set_attribute(
            "EndnoteTextRange",
            reference_if_in(written_endnotes(walk.context).ranges, endnote->second.endnote_uid).value_or("n"));
        walk.writer.end_element();
        return true;
    }
    // Reached when no endnote is stored at this position. The marker is passed as a constant
    // because this function is not given the character.
    const NestedTextsAt nested(walk, position, kFootnoteMarker);
    const Footnote* footnote = nested.footnote();
    if (footnote == nullptr) return false;
    walk.prepare_element();
    if (nested.too_deep()) {
        warn_text_too_deep(walk.context, story.uid);
        return true;
    }
    const EnteredText level(walk.nesting);
    walk.writer.start_element("Footnote");
    write_story_content(walk.context, walk.writer, footnote->text_ranges, story, walk.owner, false);
    walk.writer.end_element();
    return true;
}

}  // namespace quib
