// Page-item and text defaults, default styles, grid data, column rule and
// footnote columns, and the default contour option.
#include "model/prefs/attribute_lists.hpp"
#include "model/prefs/chunks.hpp"
#include "model/prefs/steps.hpp"
#include "model/reader.hpp"

namespace quib {

namespace {

// The class and the chunk tag below share the number 0x6E07 but play different parts: this one is
// looked for in the UID-to-class table, the other is passed to get_chunk.
constexpr std::uint32_t kPageItemDefaultsClass = 0x6E07;
constexpr std::uint32_t kPageItemBaseClass = 0x6E02;
constexpr std::uint32_t kPageItemDefaultsChunk = 0x6E07;
constexpr std::uint32_t kPageItemBaseChunk = 0x6E03;
constexpr std::uint32_t kPageItemReferencesChunk = 0x6E06;
// 16 leading bytes and three pairs of 6 bytes make 34.
constexpr std::uint64_t kPageItemReferencesLength = 34;
constexpr std::uint64_t kPageItemReferencesStart = 16;
constexpr std::uint32_t kDefaultParagraphStyleChunk = 0x28D4;
constexpr std::uint32_t kDefaultCharacterStyleChunk = 0x28D5;
constexpr std::uint32_t kDefaultObjectStylesChunk = 0x1B959;
constexpr std::uint32_t kTextDefaultsChunk = 0x23F;
constexpr std::uint32_t kColumnRuleChunk = 0x22646;
constexpr std::uint32_t kFootnoteColumnsChunk = 0x22608;
constexpr std::uint32_t kContourOptionChunk = 0x373F;
// One more than the index of the last byte read, 17.
constexpr std::uint64_t kContourOptionLength = 18;
constexpr std::uint64_t kIncludeInsideEdgesByte = 17;
// SameAsClipping without inside edges, for a document that stores none.
constexpr ContourOption kContourOptionWhenAbsent{5, 0};

// Ties a chunk tag to the element it is written as. The element name also steers decoding:
// read_grid_data_preference compares it with the story grid's name to decide whether a character
// count size follows, so the spelling here must match the one there.
struct GridRow {
    std::uint32_t tag;
    const char* element;
};
constexpr GridRow kGridRows[] = {
    {0xCD2F, "LayoutGridDataInformation"},
    {0xCD2E, "StoryGridDataInformation"},
};

// The first object of the class in the UID-to-class table's stored order.
std::optional<std::uint32_t> first_object_of_class(const Reader& reader, std::uint32_t class_id) {
    // The scan stops at the first match, so further objects of the same class are not considered.
    for (const auto& [uid, object_class] : reader.database().uid_classes) {
        if (object_class == class_id) return uid;
    }
    return std::nullopt;
}

// Both triple tables and the attribute list between them. A first table that
// does not read is dropped silently, together with what follows it.
StepResult read_default_tables(PrefsStep& step, std::uint32_t owner) {
    auto chunk = step.reader.get_chunk(owner, kPageItemDefaultsChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return {};
    Cursor cursor = step.reader.cursor(**chunk);
    // Both tables append to this one list, the first table's entries first, with nothing to mark
    // where the second begins.
    std::vector<PageItemDefaultTriple>& triples = step.prefs.page_item_default_triples;
    if (!read_u32_triple_table(triples, cursor)) return {};
    auto list = read_prefs_attribute_list_at_cursor(cursor, AttributeListKind::PageItem,
                                                    step.reader.tracker());
    // The list result is handed over with its error, if it has one, so a list that does not decode
    // leaves the setting empty without failing the step.
    step.prefs.page_item_defaults =
        warn_attribute_list_page_item_defaults(step.reader, owner, std::move(list));
    // The second table starts where the list ends, so it can be looked for only after the list has
    // been read. No bytes left means the chunk has no second table, which is not worth a warning.
    if (!step.prefs.page_item_defaults || cursor.remaining() == 0) return {};
    // By now the first table and the list are stored, so a break here costs a warning and the step
    // still succeeds.
    if (!read_u32_triple_table(triples, cursor)) {
        step.reader.push_warning("page item defaults " + decimal(owner) +
                                 ": the second table is not complete");
    }
    return {};
}

// Three (unused 16-bit value, UID) pairs at bytes 16 to 33 of a 34-byte chunk;
// only UIDs the database knows a class for are kept.
StepResult read_default_references(PrefsStep& step, std::uint32_t owner) {
    auto chunk = step.reader.get_chunk(owner, kPageItemReferencesChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk || (*chunk)->size() != kPageItemReferencesLength) return {};
    const Bytes data = **chunk;
    // The pairs start at 16, 22 and 28 and their UIDs at 18, 24 and 30, so the last load ends
    // exactly at byte 34. The exact length test above is what keeps these loads inside the chunk.
    for (std::uint64_t at = kPageItemReferencesStart; at < data.size(); at += 6) {
        const std::uint32_t uid = load_u32(data, at + 2, step.order());
        if (auto class_id = find_class_of_uid(step.reader.database(), uid)) {
            step.prefs.page_item_default_references.push_back({*class_id, uid});
        }
    }
    return {};
}

StepResult read_page_item_base(PrefsStep& step, std::uint32_t owner) {
    auto chunk = step.reader.get_chunk(owner, kPageItemBaseChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return {};
    // Unlike the list in the defaults object, this one starts at byte 0 with its 32-bit count, so
    // no cursor is needed. A decoding error goes to the warning function and does not fail the
    // step; only the chunk lookup can.
    auto list = read_prefs_attribute_list_u32(step.order(), step.reader.string_tag(), **chunk,
                                              AttributeListKind::PageItem, step.reader.tracker());
    step.prefs.page_item_base = warn_attribute_list_page_item_base(step.reader, owner, std::move(list));
    return {};
}

// The outer layer carries a lookup error. The inner optional is empty both for an absent chunk and
// for one shorter than the 12 bytes that a value at byte 8 needs.
Expected<std::optional<std::uint32_t>> read_style_uid(PrefsStep& step, std::uint32_t tag) {
    auto chunk = step.chunk(tag);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return std::optional<std::uint32_t>{};
    return read_chunk_u32_at_8(step.order(), **chunk);
}

}  // namespace

// The defaults object owns two chunks, the tables and the references, and the base object is read
// between them. Either object may be missing without affecting the other. A lookup error ends the
// step at once, but what was stored before it stays in the preferences.
StepResult read_page_item_defaults(PrefsStep& step) {
    const std::optional<std::uint32_t> defaults = first_object_of_class(step.reader, kPageItemDefaultsClass);
    if (defaults) {
        if (auto done = read_default_tables(step, *defaults); !done) return done;
    }
    if (auto base = first_object_of_class(step.reader, kPageItemBaseClass)) {
        if (auto done = read_page_item_base(step, *base); !done) return done;
    }
    if (defaults) return read_default_references(step, *defaults);
    return {};
}

StepResult read_default_styles(PrefsStep& step) {
    auto paragraph = read_style_uid(step, kDefaultParagraphStyleChunk);
    if (!paragraph) return std::unexpected(paragraph.error());
    auto character = read_style_uid(step, kDefaultCharacterStyleChunk);
    if (!character) return std::unexpected(character.error());
    // Both UIDs are read before either is stored, so a lookup error on the character style leaves
    // the pair as it was.
    step.prefs.text_default_styles = {*paragraph, *character};
    auto objects = step.chunk(kDefaultObjectStylesChunk);
    if (!objects) return std::unexpected(objects.error());
    if (*objects) step.prefs.default_object_styles = read_default_object_styles(step.order(), **objects);
    return {};
}

StepResult read_grid_data_preferences(PrefsStep& step) {
    for (const GridRow& row : kGridRows) {
        auto chunk = step.chunk(row.tag);
        if (!chunk) return std::unexpected(chunk.error());
        if (!*chunk) continue;
        Cursor cursor = step.reader.cursor(**chunk);
        // A grid that does not decode is passed over without a warning, and the loop still tries
        // the next row. Entries are stored in table order, layout grid before story grid.
        if (auto grid = read_grid_data_preference(cursor, row.element)) {
            step.prefs.grid_data.push_back(std::move(*grid));
        }
    }
    return {};
}

StepResult read_text_defaults(PrefsStep& step) {
    auto chunk = step.chunk(kTextDefaultsChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk || (*chunk)->size() < 2) return {};
    Cursor cursor = step.reader.cursor(**chunk);
    // The count is 16 bits wide here, and the entries follow directly behind it at byte 2.
    auto count = cursor.read_u16();
    if (!count) return {};
    // Text defaults go through decode_attribute_value with the Style kind, not through the
    // preference list readers used for page items, so the two paths can't be exchanged freely.
    auto list = parse_attribute_list(cursor, *count, decode_attribute_value,
                                     AttributeListKind::Style, step.reader.tracker());
    step.prefs.text_defaults = warn_attribute_list_text_defaults(step.reader, std::move(list));
    return {};
}

StepResult read_column_rule_and_footnote_columns(PrefsStep& step) {
    auto rule = step.chunk(kColumnRuleChunk);
    if (!rule) return std::unexpected(rule.error());
    // An absent chunk leaves the setting untouched, while a chunk under 40 bytes assigns an empty
    // one. The footnote columns below work the same way with a limit of 20 bytes.
    if (*rule) step.prefs.column_rule = read_chunk_u64_u32_at_28(step.order(), **rule);
    auto columns = step.chunk(kFootnoteColumnsChunk);
    if (!columns) return std::unexpected(columns.error());
    if (*columns) step.prefs.footnote_columns = read_chunk_flag_and_two_f64(step.order(), **columns);
    return {};
}

StepResult read_default_contour_option(PrefsStep& step) {
    auto chunk = step.chunk(kContourOptionChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) {
        // Only an absent chunk gets this default; a chunk shorter than 18 bytes sets nothing.
        step.prefs.default_contour_option = kContourOptionWhenAbsent;
        return {};
    }
    const Bytes data = **chunk;
    if (data.size() < kContourOptionLength) return {};
    const std::uint8_t include = data[kIncludeInsideEdgesByte];
    // The option is the 32-bit value at byte 0. The switch byte is kept when it is 0 or 1, and
    // everything above is folded to 2, so a stored 7 becomes 2 and stays distinct from both on and
    // off.
    step.prefs.default_contour_option =
        ContourOption{load_u32(data, 0, step.order()), include <= 1 ? include : std::uint8_t{2}};
    return {};
}

}  // namespace quib
