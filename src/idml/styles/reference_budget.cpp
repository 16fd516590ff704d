/*
 * Estimates, before the package is written, how often each style with a costly name is referenced,
 * and picks out the styles whose references the budget cannot pay for. Weighing comes first and
 * keeps just the styles whose names cost something; the counting passes over stories and page
 * items then look up those weights and ignore other UIDs. The last step multiplies count by cost
 * and draws on the budget style by style. A document without costly names skips the counting
 * altogether.
 */
#include "idml/styles/reference_budget.hpp"

#include <algorithm>
#include <map>

#include "idml/lookup.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// Estimated references by style UID, for the styles whose names cost bytes.
using ReferenceCounts = std::map<std::uint32_t, std::uint64_t>;
using Weights = StyleReferenceWeights::Weights;

// Stores the full name length, not the cost, so whoever charges for a reference has to pass it
// through reference_name_cost again. Styles in left_out get no weight and so are never counted.
template <class Map>
void weigh_styles(const StyleGroupPaths& paths, const PathsLeftOut& left_out, const Map& styles, Weights& weights) {
    for (const auto& [uid, style] : styles) {
        if (left_out.contains(uid)) continue;
        const std::size_t bytes = escaped_qualified_name_bytes(paths, uid, style.name, style.builtin);
        if (reference_name_cost(bytes) != 0) weights.emplace(uid, bytes);
    }
}

// An unset UID or one without a weight is ignored, which keeps the counts down to the costly
// styles.
void count_in(const Weights& costly, std::optional<std::uint32_t> uid, ReferenceCounts& counts) {
    if (uid && costly.contains(*uid)) ++counts[*uid];
}

void count_ranges(const Document& document, const Weights& costly, const std::vector<TextRange>& ranges,
                  ReferenceCounts& counts) {
    for (const TextRange& range : ranges) {
        // Paragraph and character styles share one map, so each UID travels with the kind its
        // field expects, true for paragraph.
        for (const auto& [uid, paragraph] :
             {std::pair{range.paragraph_style, true}, std::pair{range.character_style, false}}) {
            // The weights are drawn from document.text_styles, so a UID that passes this test is
            // found by the at() below.
            if (!uid || !costly.contains(*uid)) continue;
            // A UID of the other kind names the default, which costs nothing.
            if (document.text_styles.at(*uid).is_paragraph == paragraph) ++counts[*uid];
        }
    }
}

// Text inside table cells is already reached through for_each_range_list; the table loop adds just
// the table style and the cell styles.
void count_story(const Document& document, const StyleReferenceWeights& weights, const Story& story,
                 ReferenceCounts& counts) {
    for_each_range_list(story, [&](const std::vector<TextRange>& ranges) {
        count_ranges(document, weights.of(StyleKind::text), ranges, counts);
    });
    for (const auto& [at, table] : story.tables) {
        count_in(weights.of(StyleKind::table), table.applied_table_style, counts);
        for (const TableCell& cell : table.cells) {
            // A cell points into the table's cell_records by index, and an index past the end is
            // skipped. Cells that share a record count once each: 500 cells on one record add 500.
            if (cell.record && *cell.record < table.cell_records.size()) {
                count_in(weights.of(StyleKind::cell), table.cell_records[*cell.record].cell_style, counts);
            }
        }
    }
}

void count_page_items(const Document& document, const Weights& costly, ReferenceCounts& counts) {
    // With no costly object style the walk over the page items could count nothing.
    if (costly.empty()) return;
    for_each_written_item(document, [&](const PageItem& item) {
        count_in(costly, item.applied_object_style, counts);
        for (const PlacedGraphic& graphic : item.graphics) count_in(costly, graphic.applied_object_style, counts);
        for (const MediaItem& media : item.media) count_in(costly, media.applied_object_style, counts);
    });
}

}  // namespace

void for_each_range_list(const Story& story,
                         const std::function<void(const std::vector<TextRange>&)>& visit) {
    visit(story.text_ranges);
    for (const auto& [at, footnote] : story.footnotes) visit(footnote.text_ranges);
    for (const auto& [at, note] : story.notes) visit(note.text_ranges);
    for (const auto& [at, texts] : story.deleted_text) {
        for (const DeletedText& deleted : texts) visit(deleted.text_ranges);
    }
    for (const auto& [at, table] : story.tables) {
        for (const TableCell& cell : table.cells) visit(cell.text_ranges);
    }
}

// Adds up written lengths without building the name. For a style that is not built in, with groups
// of 5 and 7 written bytes and a name of 10, the sum is 5 + 3 + 7 + 3 + 10 = 28; a built-in one
// would add 4. A UID without a path has no group part.
std::size_t escaped_qualified_name_bytes(const StyleGroupPaths& paths, std::uint32_t uid,
                                         std::string_view name, bool builtin) {
    constexpr std::size_t kBuiltInPrefix = 4;  // "$ID/"
    constexpr std::size_t kJoiner = 3;         // ":" as "%3a"
    std::size_t bytes = builtin ? kBuiltInPrefix : 0;
    if (const auto path = paths.find(uid); path != paths.end()) {
        for (const std::string& group : path->second) bytes += written_path_name_bytes(group) + kJoiner;
    }
    return bytes + written_path_name_bytes(name);
}

StyleReferenceWeights::StyleReferenceWeights(const Document& document, const StyleGroupPaths& paths,
                                             const PathsLeftOut& left_out) {
    // The enum value is the index into kinds_, so a new StyleKind also needs a larger array.
    const auto weigh = [&](StyleKind kind, const auto& styles) {
        weigh_styles(paths, left_out, styles, kinds_[static_cast<std::size_t>(kind)]);
    };
    weigh(StyleKind::text, document.text_styles);
    weigh(StyleKind::table, document.table_styles);
    weigh(StyleKind::cell, document.cell_styles);
    weigh(StyleKind::object, document.object_styles);
}

bool StyleReferenceWeights::empty() const {
    return std::all_of(kinds_.begin(), kinds_.end(), [](const Weights& weights) { return weights.empty(); });
}

UidSet styles_past_reference_budget(const Document& document, const StyleReferenceWeights& weights,
                                    PathBudget budget) {
    UidSet past;
    if (weights.empty()) return past;
    // One map serves all four kinds, so the estimate needs a UID to belong to a single kind.
    ReferenceCounts counts;
    for (const Story& story : document.stories) count_story(document, weights, story, counts);
    if (document.xml_story) count_story(document, weights, *document.xml_story, counts);
    count_page_items(document, weights.of(StyleKind::object), counts);
    // The order decides who is paid: text styles draw on the budget first and object styles last.
    for (const StyleKind kind : {StyleKind::text, StyleKind::table, StyleKind::cell, StyleKind::object}) {
        for (const auto& [uid, bytes] : weights.of(kind)) {
            // All the estimated references of a style are asked for in one go: 1000 uses at a cost
            // of 50 each take 50000, or the style is refused as a whole. A costly style that
            // nothing applies is neither charged nor returned.
            const auto found = counts.find(uid);
            // At most a few billion references of at most 4 KiB: no overflow in 64 bits.
            if (found != counts.end() && !budget.take(found->second * reference_name_cost(bytes))) {
                past.insert(uid);
            }
        }
    }
    return past;
}

}  // namespace quib
