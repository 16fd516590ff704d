// The story reader's hyperlink steps: spans from the range trees of the
// strands and, in old documents, from marker pairs; then endnote ranges
// split off, each object placed once per document, both lists sorted and
// every source tested.
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "database.hpp"
#include "keyed_hash.hpp"
#include "model/colour/colour_readers.hpp"
#include "model/hyperlinks/hyperlinks.hpp"
#include "model/hyperlinks/ranges.hpp"
#include "model/reader.hpp"
#include "model/stories/inline_content.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kRangeTreeRootChunk = 0x16126;
constexpr std::uint32_t kSourceMarkersChunk = 0x13524;
constexpr std::uint32_t kEndnoteOfRangeChunk = 0x2261A;
constexpr std::uint32_t kStartMarkerClass = 0x13508;
constexpr std::uint32_t kEndMarkerClass = 0x1353B;
constexpr std::uint32_t kEndnoteRangeClass = 0x2804;

using SourceIndex = HashMap<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>>;

// Start-marker UID to (source UID, end-marker UID), from every source object.
Expected<SourceIndex> build_source_index(Reader& reader) {
    // Maps each start marker to its source object and end marker, so that markers met in a story
    // can be resolved without searching the database. The map is returned only when the whole
    // table has been walked; an error on the way drops it.
    SourceIndex index;
    std::optional<std::uint32_t> previous;
    // The table is sorted by UID; an object listed twice is read once.
    for (const auto& [uid, class_id] : reader.database().uid_classes) {
        if (class_id != kHyperlinkTextSourceClass || previous == uid) continue;
        previous = uid;
        auto record = check_record(reader.database(), uid);
        if (!record) return failed(record.error());
        // A check that returns an error ends the build, while one that answers false only skips
        // this object.
        if (!*record) continue;
        auto chunk = reader.get_chunk(uid, kSourceMarkersChunk);
        if (!chunk) return failed(chunk.error());
        // The start marker's UID stands at offset 0 and the end marker's at offset 4, so fewer
        // than 8 bytes cannot name a pair.
        if (!*chunk || (*chunk)->size() < 8) continue;
        const ByteOrder order = reader.byte_order();
        // When two sources name the same start marker, the later one in the table replaces the
        // earlier, which is the one with the higher UID.
        index.insert_or_assign(load_u32(**chunk, 0, order), std::pair{uid, load_u32(**chunk, 4, order)});
    }
    return index;
}

// The last run starting at or before the position, when it reaches past `end`.
bool within_one_run(std::span<const TextRange> runs, std::span<const std::uint64_t> ends,
                    std::uint64_t position, std::uint64_t end) {
    // The runs must be sorted by start, and ends[i] must belong to runs[i]. With runs starting at
    // 0, 10 and 20 and position 12, the search stops at the run of 20, so the run at index 1 is
    // tested. An `end` equal to that run's end still passes.
    auto it = std::upper_bound(runs.begin(), runs.end(), position,
                               [](std::uint64_t value, const TextRange& run) { return value < run.start; });
    // The first test covers a position before the first run and an empty list, where index -1
    // would otherwise be read.
    return it != runs.begin() && ends[static_cast<std::size_t>(it - runs.begin()) - 1] >= end;
}

// The stable sort leaves entries at the same position in the order they were collected.
void by_position(auto& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.position < b.position; });
}

}  // namespace

// Asking is also claiming: the first call for a UID records it in the reader, which outlives the
// story, and a second call for the same UID returns false with a warning. Call it only when the
// object is really about to be placed.
bool place_in_text_once(Reader& reader, std::uint32_t story_uid, ProgramText what,
                        std::uint32_t uid) {
    if (reader.placed_in_text.first_time(uid)) return true;
    reader.push_warning(WarningKind(what.view(), " named again"), [&] {
        return "story " + decimal(story_uid) + ": " + what + " " +
               decimal(uid) + " is named again; left out";
    });
    return false;
}

Expected<void> collect_strand_hyperlink_spans(Reader& reader, std::uint32_t story_uid,
                                              std::uint32_t strand_uid,
                                              std::vector<TextSpan>& spans) {
    auto chunk = reader.get_chunk(strand_uid, kRangeTreeRootChunk);
    if (!chunk) return failed(chunk.error());
    // A strand without the chunk, or with one too short for the root value, simply has no
    // hyperlinks.
    if (!*chunk || (*chunk)->size() < 4) return {};
    const std::uint32_t root = load_u32(**chunk, 0, reader.byte_order());
    auto built = build_hyperlink_ranges(reader.byte_order(), reader.string_tag(), root, reader);
    // Ranges that cannot be built cost this strand its spans and leave a warning, but the story is
    // still read. Only a failed chunk fetch is passed up as an error. Nothing has been added to
    // `spans` at this point, so no partial result stays behind.
    if (!built) {
        reader.push_warning("story hyperlink sources left out", [&] {
            return "story " + decimal(story_uid) + ": hyperlink sources left out: " +
                   shown_error(built.error());
        });
        return {};
    }
    spans.insert(spans.end(), built->begin(), built->end());
    return {};
}

// GCC 12 warns falsely (-Wfree-nonheap-object) on destroying the index's Expected below.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
Expected<void> collect_marker_hyperlink_spans(Reader& reader,
                                              const std::vector<MarkerEntry>& markers,
                                              std::vector<TextSpan>& spans) {
    // End markers are gathered in a pass of their own, so a pair is found whatever the order of
    // its two markers in the list. If an end marker is listed twice, the last position counts.
    HashMap<std::uint32_t, std::uint64_t> ends;
    for (const MarkerEntry& marker : markers) {
        if (marker.marker_class == kEndMarkerClass) ends[marker.marker_uid] = marker.position;
    }
    for (const MarkerEntry& marker : markers) {
        if (marker.marker_class != kStartMarkerClass) continue;
        // Built once per document; a failed build is tried again by the next story.
        if (!reader.marker_object_index) {
            auto index = build_source_index(reader);
            if (!index) return failed(index.error());
            reader.marker_object_index = std::move(*index);
        }
        const auto source = reader.marker_object_index->find(marker.marker_uid);
        if (source == reader.marker_object_index->end()) continue;
        const auto end = ends.find(source->second.second);
        // A pair is dropped when its end marker is not in this list or stands before the start,
        // where the unsigned subtraction below would wrap.
        if (end == ends.end() || end->second < marker.position) continue;
        // Both marker positions belong to the span, hence the 1: markers at 10 and 14 give length
        // 5, and two at the same position give length 1.
        spans.push_back({marker.position, end->second - marker.position + 1, source->second.first, 0});
    }
    return {};
}
#pragma GCC diagnostic pop

// The order of `spans` decides which of several spans for one object is kept, because claims are
// made before sorting. The story's text ranges, tables, footnotes, notes and deleted text are read
// here and must be filled in first. Both result lists are assigned at the very end, so an error
// return leaves them as they were.
Expected<void> finish_hyperlink_ranges(Reader& reader, Story& story, std::vector<TextSpan> spans) {
    std::vector<TextSpan> sources;
    std::vector<EndnoteRange> endnotes;
    const auto prefix = [&] { return "story " + decimal(story.uid) + ": "; };
    // Counted at the first endnote range, once for all of them.
    std::optional<std::vector<std::uint64_t>> story_ends;
    for (const TextSpan& span : spans) {
        const bool endnote_range =
            find_class_of_uid(reader.database(), span.uid) == kEndnoteRangeClass;
        // Of the spans that name one object, in this story or any story read
        // before, the first is kept: a later one would write its Self again.
        // A span of length 0 places nothing and so claims nothing.
        if (span.length != 0 &&
            !place_in_text_once(reader, story.uid, endnote_range ? ProgramText("endnote range") : ProgramText("text source"),
                                span.uid)) {
            continue;
        }
        if (!endnote_range) {
            sources.push_back(span);
            continue;
        }
        auto chunk = reader.get_chunk(span.uid, kEndnoteOfRangeChunk);
        if (!chunk) return failed(chunk.error());
        // An absent or short chunk gives 0, which is treated below as naming no endnote.
        const std::uint32_t endnote =
            *chunk && (*chunk)->size() >= 4 ? load_u32(**chunk, 0, reader.byte_order()) : 0;
        // This condition repeats the first two tests below, so `story_ends` holds a value whenever
        // it is dereferenced there.
        if (span.length != 0 && endnote != 0 && !story_ends) story_ends = range_ends(story.text_ranges);
        if (span.length == 0 || endnote == 0 ||
            !within_one_run(story.text_ranges, *story_ends, span.position,
                            span.position + span.length)) {
            reader.push_warning("endnote range left out", [&] {
                return prefix() + "endnote range " + decimal(span.uid) +
                       " spans several text ranges; left out";
            });
            continue;
        }
        endnotes.push_back({span.position, span.length, span.uid, endnote});
    }
    by_position(endnotes);
    by_position(sources);

    std::vector<TextSpan> kept;
    if (!sources.empty()) {
        // The lists are views into the story's own vectors, so those must not change while the
        // context is in use.
        std::vector<std::span<const TextRange>> lists{story.text_ranges};
        for (const auto& [position, table] : story.tables) {
            for (const TableCell& cell : table.cells) lists.push_back(cell.text_ranges);
        }
        for (const auto& [position, footnote] : story.footnotes) lists.push_back(footnote.text_ranges);
        for (const auto& [position, note] : story.notes) lists.push_back(note.text_ranges);
        for (const auto& [position, deleted] : story.deleted_text) {
            for (const DeletedText& text : deleted) lists.push_back(text.text_ranges);
        }
        const HyperlinkSourceContext context{reader, story.uid, StoryRunLists(std::move(lists)),
                                             story.text_variables, story.xml_nodes,
                                             story.anchored_items};
        for (TextSpan& span : sources) {
            if (check_hyperlink_source(context, span)) kept.push_back(span);
        }
    }
    story.hyperlink_sources = std::move(kept);
    story.endnote_ranges = std::move(endnotes);
    return {};
}

}  // namespace quib
