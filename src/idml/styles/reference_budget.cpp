#include "idml/styles/reference_budget.hpp"

#include <map>

#include "idml/lookup.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// Estimated references by style UID, for the styles whose names cost bytes.
using ReferenceCounts = std::map<std::uint32_t, std::uint64_t>;

// The cost of one reference to each style that has one, by family.
struct CostlyStyles {
    std::map<std::uint32_t, std::size_t> text;
    std::map<std::uint32_t, std::size_t> table;
    std::map<std::uint32_t, std::size_t> cell;
    std::map<std::uint32_t, std::size_t> object;

    bool empty() const { return text.empty() && table.empty() && cell.empty() && object.empty(); }
};

template <class Map>
void add_costly(const StyleGroupPaths& paths, const PathsLeftOut& left_out, const Map& styles,
                std::map<std::uint32_t, std::size_t>& costly) {
    for (const auto& [uid, style] : styles) {
        if (left_out.contains(uid)) continue;
        const std::size_t cost = reference_name_cost(
            escaped_qualified_name_bytes(paths, uid, style.name, style.builtin));
        if (cost != 0) costly.emplace(uid, cost);
    }
}

void count_in(const std::map<std::uint32_t, std::size_t>& costly, std::optional<std::uint32_t> uid,
              ReferenceCounts& counts) {
    if (uid && costly.contains(*uid)) ++counts[*uid];
}

void count_ranges(const Document& document, const CostlyStyles& costly,
                  const std::vector<TextRange>& ranges, ReferenceCounts& counts) {
    for (const TextRange& range : ranges) {
        for (const auto& [uid, paragraph] :
             {std::pair{range.paragraph_style, true}, std::pair{range.character_style, false}}) {
            if (!uid || !costly.text.contains(*uid)) continue;
            // A UID of the other kind names the default, which costs nothing.
            if (document.text_styles.at(*uid).is_paragraph == paragraph) ++counts[*uid];
        }
    }
}

void count_story(const Document& document, const CostlyStyles& costly, const Story& story,
                 ReferenceCounts& counts) {
    for_each_range_list(story, [&](const std::vector<TextRange>& ranges) {
        count_ranges(document, costly, ranges, counts);
    });
    for (const auto& [at, table] : story.tables) {
        count_in(costly.table, table.applied_table_style, counts);
        for (const TableCell& cell : table.cells) {
            if (cell.record && *cell.record < table.cell_records.size()) {
                count_in(costly.cell, table.cell_records[*cell.record].cell_style, counts);
            }
        }
    }
}

void count_page_items(const Document& document, const CostlyStyles& costly, ReferenceCounts& counts) {
    if (costly.object.empty()) return;
    for_each_written_item(document, [&](const PageItem& item) {
        count_in(costly.object, item.applied_object_style, counts);
        for (const PlacedGraphic& graphic : item.graphics) {
            count_in(costly.object, graphic.applied_object_style, counts);
        }
        for (const MediaItem& media : item.media) count_in(costly.object, media.applied_object_style, counts);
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

UidSet styles_past_reference_budget(const Document& document, const StyleGroupPaths& paths,
                                    const PathsLeftOut& left_out, PathBudget budget) {
    CostlyStyles costly;
    add_costly(paths, left_out, document.text_styles, costly.text);
    add_costly(paths, left_out, document.table_styles, costly.table);
    add_costly(paths, left_out, document.cell_styles, costly.cell);
    add_costly(paths, left_out, document.object_styles, costly.object);
    UidSet past;
    if (costly.empty()) return past;
    ReferenceCounts counts;
    for (const Story& story : document.stories) count_story(document, costly, story, counts);
    count_page_items(document, costly, counts);
    for (const auto* family : {&costly.text, &costly.table, &costly.cell, &costly.object}) {
        for (const auto& [uid, cost] : *family) {
            const auto found = counts.find(uid);
            // At most a few billion references of at most 4 KiB: no overflow in 64 bits.
            if (found != counts.end() && !budget.take(found->second * cost)) past.insert(uid);
        }
    }
    return past;
}

}  // namespace quib
