/*
 * Places the XML elements marked in a story among the paragraph and character ranges being
 * written, at one of three levels chosen beforehand. plan_xml_elements pairs start and end
 * markers, finds the elements that cross paragraph groups and adds cuts at their edges.
 * classify_xml_elements then uses the resulting pieces to tell paragraph level from character
 * level. During writing, open_story_level_xml handles the story level at piece starts and
 * write_xml_marker the other two. Each level has its own stack of open elements in walk.xml, which
 * keeps the end tags matched.
 */
#include "idml/xml/story_markup.hpp"

#include <algorithm>

#include "idml/context.hpp"
#include "idml/lookup.hpp"
#include "idml/stories/content.hpp"
#include "idml/stories/story_services.hpp"
#include "idml/xml_writer.hpp"
#include "idml/xml/xml_element.hpp"
#include "model/document.hpp"
#include "model/stories/story.hpp"

namespace quib {

namespace {

// The UTF-8 form of the marker character U+FEFF.
constexpr std::string_view kMarkerCharacter = "\xEF\xBB\xBF";
// Up to this version, point elements of stories end character ranges.
constexpr std::uint32_t kLastStoryPointVersion = 10;

const XmlElement* find_element(const ContentWalk& walk, const XmlElementKey& key) {
    const XmlElementMap& elements = walk.context.document.xml_elements;
    auto it = elements.find(key);
    return it == elements.end() ? nullptr : &it->second;
}

bool is_story_element(const XmlElement* element) {
    return element != nullptr && element->content &&
           element->content->kind == XmlContentKind::Story;
}

// Only markers inside the walk's half-open range count; one at range_end gives null even when the
// story has it.
const XmlMarker* marker_at(const ContentWalk& walk, std::uint64_t position) {
    if (position < walk.range_start || position >= walk.range_end) return nullptr;
    auto it = walk.story.xml_nodes.find(position);
    return it == walk.story.xml_nodes.end() ? nullptr : &it->second;
}

// Index of the last item whose start is at or before the position; the
// items are sorted by start. None when every item starts after it.
template <class Items, class Start>
std::optional<std::size_t> index_at(const Items& items, std::uint64_t position, Start start) {
    // The search finds the first item that starts after the position, and the one before it is the
    // answer: with starts 0, 10 and 20, position 10 stops at index 2 and gives 1.
    auto after = std::upper_bound(items.begin(), items.end(), position,
                                  [&](std::uint64_t p, const auto& item) { return p < start(item); });
    if (after == items.begin()) return std::nullopt;
    return static_cast<std::size_t>(after - items.begin()) - 1;
}

// The CharacterStyleRange closed with the character-level elements inside it.
void close_character_range(ContentWalk& walk) {
    if (!walk.character_range_open) return;
    // Character-level elements were opened inside the range, so their end tags must come before
    // the range's own. An end marker met later for one of them no longer matches the stack and
    // writes nothing.
    close_character_level_xml_elements(walk);
    walk.writer.end_element();
    walk.character_range_open = false;
}

}  // namespace

// Runs before the pieces are made, since it supplies the positions to cut at. Both lists are
// appended to without sorting, while classify_xml_elements searches the paragraph breaks by
// halving, so they must be in ascending order by then.
void plan_xml_elements(ContentWalk& walk, std::span<const TextRange> ranges,
                       std::vector<std::uint64_t>& cut_positions,
                       std::vector<std::uint64_t>& paragraph_breaks) {
    XmlMarkupState& state = walk.xml;
    const auto& markers = walk.story.xml_nodes;
    HashMap<XmlElementKey, std::uint64_t> starts;
    // Counted once for the call, not per marker.
    const std::vector<std::uint64_t> ends = range_ends(ranges);
    for (auto it = markers.lower_bound(walk.range_start);
         it != markers.end() && it->first < walk.range_end; ++it) {
        const auto& [position, marker] = *it;
        if (!range_holding(ranges, ends, position)) continue;
        if (marker.kind == XmlMarkerKind::ElementStart) {
            // A start whose key the document does not know is not recorded, so its end marker
            // finds no partner and yields no range.
            if (find_element(walk, marker.key) != nullptr) starts[marker.key] = position;
        } else if (marker.kind == XmlMarkerKind::ElementEnd) {
            if (auto start = starts.find(marker.key); start != starts.end()) {
                state.ranges.push_back({marker.key, start->second, position, false});
            }
        }
    }
    // Ranges were added in the order of their end markers, so an inner element came before the one
    // around it; sorting puts them in start order.
    std::stable_sort(state.ranges.begin(), state.ranges.end(),
                     [](const auto& a, const auto& b) { return a.start < b.start; });

    // Paragraph group of each input range.
    std::vector<std::size_t> groups(ranges.size(), 0);
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        // Numbers rise by one at each group change: four ranges whose third begins a new group get
        // 0, 0, 1, 1.
        groups[i] = groups[i - 1] + (same_paragraph_group(ranges[i - 1], ranges[i]) ? 0 : 1);
    }
    const auto group_at = [&](std::uint64_t position) {
        auto i = index_at(ranges, position, [](const TextRange& r) { return r.start; });
        return i ? groups[*i] : 0;
    };
    for (auto& range : state.ranges) {
        // With the end marker right after the start marker there is no content that could cross a
        // group.
        if (range.end <= range.start + 1) continue;
        // The last position before the end marker decides. For markers at 10 and 20 with a new
        // group starting at 20, positions 10 and 19 share a group, so the element does not span.
        if (group_at(range.start) == group_at(range.end - 1)) continue;
        range.spans_groups = true;
        state.paragraph_level[range.key] = false;
        state.story_level_opens[range.start + 1] = {range.key, range.end};
        // Pieces must begin exactly at these positions, because open_story_level_xml compares them
        // with piece starts. Markers at 10 and 50 give cuts at 11 and 50.
        for (auto* list : {&cut_positions, &paragraph_breaks}) {
            list->push_back(range.start + 1);
            list->push_back(range.end);
        }
    }
}

void classify_xml_elements(ContentWalk& walk, std::span<const ContentPiece> pieces,
                           std::span<const std::uint64_t> paragraph_breaks) {
    XmlMarkupState& state = walk.xml;
    if (state.ranges.empty()) return;

    // Intervals from a story's point element over the end markers that
    // follow it directly; their ends grow with their starts.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> intervals;
    if (walk.context.document.version_major <= kLastStoryPointVersion) {
        const auto& markers = walk.story.xml_nodes;
        for (auto it = markers.lower_bound(walk.range_start);
             it != markers.end() && it->first < walk.range_end; ++it) {
            if (it->second.kind != XmlMarkerKind::Element) continue;
            if (!is_story_element(find_element(walk, it->second.key))) continue;
            std::uint64_t end = it->first + 1;
            auto next = std::next(it);
            // Takes in end markers without a gap: a point element at 30 with end markers at 31 and
            // 32 gives the interval 30 to 33.
            while (next != markers.end() && next->first == end &&
                   next->second.kind == XmlMarkerKind::ElementEnd) {
                ++end;
                ++next;
            }
            intervals.emplace_back(it->first, end);
        }
    }
    const auto piece_at = [&](std::uint64_t position) {
        return index_at(pieces, position, [](const ContentPiece& p) { return p.start; });
    };
    for (const auto& range : state.ranges) {
        if (range.spans_groups) continue;
        // An element that reaches into another piece cannot stay inside one character range, so it
        // has to go around them.
        bool paragraph_level = piece_at(range.start) != piece_at(range.end - 1);
        // The first interval starting after the range's start ends soonest.
        auto first = std::upper_bound(intervals.begin(), intervals.end(), range.start,
                                      [](std::uint64_t p, const auto& i) { return p < i.first; });
        // Writing the story's point element closes the character range, so an element with more
        // content after it must enclose that range. With the interval 30 to 33, an element ending
        // at 40 is raised to paragraph level, but one ending at 32 is not.
        if (first != intervals.end() && first->first < range.end && first->second < range.end) {
            paragraph_level = true;
        }
        if (paragraph_level) state.paragraph_level[range.key] = true;
    }

    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const ContentPiece& piece = pieces[i];
        if (piece.text != kMarkerCharacter) continue;
        const XmlMarker* marker = marker_at(walk, piece.start);
        if (marker == nullptr || marker->kind != XmlMarkerKind::ElementEnd) continue;
        auto flag = state.paragraph_level.find(marker->key);
        // Only the value false, meaning story level, goes on; a missing key is character level and
        // true is paragraph level.
        if (flag == state.paragraph_level.end() || flag->second) continue;
        // The end tag is written when this piece is reached, so the marker alone has nothing left
        // to add if a paragraph break or the end of the pieces follows.
        if (i + 1 == pieces.size() ||
            std::binary_search(paragraph_breaks.begin(), paragraph_breaks.end(),
                               pieces[i + 1].start)) {
            state.skipped_pieces.insert(piece.start);
        }
    }
}

// Must be called for skipped pieces too, as the stack changes before the result is known; false
// means that the piece itself is not to be written.
bool open_story_level_xml(ContentWalk& walk, const ContentPiece& piece) {
    XmlMarkupState& state = walk.xml;
    // Closing comes before opening, so an element that begins where another ends becomes its
    // sibling and not its child.
    if (!state.story_stack.empty() && state.story_stack.back().end == piece.start) {
        walk.writer.end_element();
        state.story_stack.pop_back();
    }
    if (auto open = state.story_level_opens.find(piece.start);
        open != state.story_level_opens.end()) {
        if (const XmlElement* element = find_element(walk, open->second.key);
            element && write_xml_element(walk.context, walk.writer, *element, cached_xml_content_ids(walk.context))) {
            // Pushed only when the element was written, so that each entry on the stack stands for
            // one end tag still owed.
            state.story_stack.push_back(open->second);
        }
    }
    return !state.skipped_pieces.contains(piece.start);
}

void close_story_level_xml(ContentWalk& walk) {
    for (; !walk.xml.story_stack.empty(); walk.xml.story_stack.pop_back()) {
        walk.writer.end_element();
    }
}

void close_paragraph_level_xml_elements(ContentWalk& walk) {
    for (; !walk.xml.paragraph_stack.empty(); walk.xml.paragraph_stack.pop_back()) {
        walk.writer.end_element();
    }
}

void close_character_level_xml_elements(ContentWalk& walk) {
    for (; !walk.xml.character_stack.empty(); walk.xml.character_stack.pop_back()) {
        walk.writer.end_element();
    }
}

bool has_xml_marker(const ContentWalk& walk, std::uint64_t position) {
    return marker_at(walk, position) != nullptr;
}

bool piece_starts_with_xml_end_marker(const ContentWalk& walk, const ContentPiece& piece) {
    // The character alone is not enough, since U+FEFF can stand in the text without a marker;
    // unlike in the skip test, more text may follow it.
    if (!piece.text.starts_with(kMarkerCharacter)) return false;
    const XmlMarker* marker = marker_at(walk, piece.start);
    return marker != nullptr && marker->kind == XmlMarkerKind::ElementEnd;
}

void write_xml_marker(ContentWalk& walk, std::uint64_t position) {
    const XmlMarker* marker = marker_at(walk, position);
    if (marker == nullptr) return;
    // Pending output goes first, so that it keeps its place ahead of the tags written below.
    walk.write_pending();
    XmlMarkupState& state = walk.xml;
    const XmlElementKey& key = marker->key;
    switch (marker->kind) {
    case XmlMarkerKind::ElementStart: {
        const XmlElement* element = find_element(walk, key);
        if (element == nullptr) return;
        auto flag = state.paragraph_level.find(key);
        walk.open_character_range();
        // No entry means character level, with the tag inside the character range. At paragraph
        // level the range is closed first, so the tag lands outside it. A story-level start writes
        // no tag here, as open_story_level_xml does that at the next position.
        if (flag == state.paragraph_level.end()) {
            if (write_xml_element(walk.context, walk.writer, *element, cached_xml_content_ids(walk.context))) state.character_stack.push_back(key);
        } else if (flag->second) {
            close_character_range(walk);
            if (write_xml_element(walk.context, walk.writer, *element, cached_xml_content_ids(walk.context))) state.paragraph_stack.push_back(key);
        }
        return;
    }
    case XmlMarkerKind::ElementEnd:
        // Only the innermost open element of a level can be ended. End markers of story-level
        // elements, or of elements that were not written, match neither stack and write nothing.
        if (!state.character_stack.empty() && state.character_stack.back() == key) {
            walk.writer.end_element();
            state.character_stack.pop_back();
        } else if (!state.paragraph_stack.empty() && state.paragraph_stack.back() == key) {
            close_character_range(walk);
            walk.writer.end_element();
            state.paragraph_stack.pop_back();
        }
        return;
    case XmlMarkerKind::Element: {
        const XmlElement* element = find_element(walk, key);
        if (element == nullptr) return;
        walk.open_character_range();
        if (write_xml_element(walk.context, walk.writer, *element, cached_xml_content_ids(walk.context))) walk.writer.end_element();
        // This is the break that the intervals in classify_xml_elements foresee; the two
        // conditions must stay the same, or a character-level element would be cut short here.
        if (walk.context.document.version_major <= kLastStoryPointVersion &&
            is_story_element(element)) {
            close_character_range(walk);
        }
        return;
    }
    case XmlMarkerKind::Marker:
        return;
    }
}

// The element must point back to this story by uid, otherwise nothing is written. On true an
// element is open, and the caller has to end it after the story's content.
bool open_story_xml_element(const WriterContext& context, XmlWriter& writer, const Story& story) {
    if (!story.xml_element_key) return false;
    const XmlElementMap& elements = context.document.xml_elements;
    auto it = elements.find(*story.xml_element_key);
    if (it == elements.end() || !it->second.content || it->second.content->uid != story.uid) {
        return false;
    }
    return write_xml_element(context, writer, it->second, cached_xml_content_ids(context));
}

}  // namespace quib
