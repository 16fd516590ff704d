/*
 * Turns a story's table anchor into a Table. The anchor resolves to a table UID, then
 * read_table_object reads the counts and run records, gathers raw cells block by block, holds the
 * counts against those cells and only then builds widths, rows, grid and cells. Errors travel up
 * unchanged until read_story_table turns them into one warning for the story. The reader carries
 * shared state across calls: a cell data object, a block or a cell content object yields its
 * entries only to the first table or cell that names it, so the order in which tables are read
 * decides which one gets them.
 */
#include "model/tables/table_reader.hpp"

#include <algorithm>
#include <string>

#include "database.hpp"
#include "model/items/item_reader.hpp"
#include "model/reader.hpp"
#include "model/stories/story.hpp"
#include "model/styles/style.hpp"
#include "model/tables/cell_grid.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kTableAnchorChunk = 0xB67D;
// The same number serves twice: here as a class compared with find_class_of_uid, and below as the
// tag of the chunk holding the four counts. The two are used in different lookups and do not
// clash.
constexpr std::uint32_t kTableClass = 0xB608;
constexpr std::uint32_t kTableCountsChunk = 0xB608;
constexpr std::uint32_t kColumnRecordsChunk = 0xB617;
constexpr std::uint32_t kRowRecordsChunk = 0xB616;
constexpr std::uint32_t kTablePartsChunk = 0xB6FB;
constexpr std::uint32_t kTableStyleChunk = 0xB6FC;
constexpr std::uint32_t kTableAttributesChunk = 0xB668;
constexpr std::uint32_t kTableDirectionChunk = 0x50F65;
constexpr std::uint32_t kCellDataClass = 0xB606;
constexpr std::uint32_t kCellBlockListChunk = 0x261;
constexpr std::uint32_t kCellBlockChunk = 0x262;
constexpr std::uint32_t kTextCellClass = 0xB666;
constexpr std::uint32_t kGraphicCellClass = 0x10469;
constexpr std::uint32_t kCellContentClass = 0x1046B;
constexpr std::uint32_t kCellContentItemsChunk = 0x10466;
constexpr std::uint32_t kColumnWidth = 0xB60D;
constexpr std::uint32_t kRowHeight = 0xB60C;
constexpr std::uint32_t kMinimumRowHeight = 0xB66E;
// A graphic cell's first item holds its content object's UID at this offset.
constexpr std::uint64_t kContentUidOffset = 70;

// What one cell record of a row list says about its position.
struct CellRecordInfo {
    // Stays Empty for a record of any class other than text or graphic, and read_table_object then
    // makes no TableCell of it. The width is set only for text cells, the content UID only for
    // graphic ones.
    CellKind kind = CellKind::Empty;
    std::optional<double> width;
    std::optional<std::uint32_t> content;
};

// The caller has already taken the count. Both callers go on reading the same cursor straight
// after the entries, so the parse has to consume exactly these entries and no more.
Expected<AttributeList> read_counted_entries(Cursor& cursor, std::uint16_t count,
                                             AttributeListKind kind, SharedTracker tracker) {
    return parse_attribute_list(cursor, count, decode_attribute_value, kind, std::move(tracker));
}

// Class, payload length and payload; the payload's own cursor counts from
// its start.
Expected<CellRecordInfo> read_cell_record(Reader& reader, Cursor& body) {
    auto class_id = body.read_u32();
    if (!class_id) return pass_error(class_id);
    auto length = body.read_u16();
    if (!length) return pass_error(length);
    // Taking the payload whole leaves the block's cursor at the next record, whatever the payload
    // holds inside.
    auto payload = body.read_bytes(*length);
    if (!payload) return pass_error(payload);

    // The first two items are all that is used.
    Bytes first;
    Bytes second;
    // A payload too short for an item count is no error: the cell keeps the kind its class gives
    // it, with both items empty, so it gets neither width nor content.
    if (payload->size() >= 2) {
        Cursor c = reader.cursor(*payload);
        auto count = c.read_u16();
        if (!count) return pass_error(count);
        // Every item is walked although two are kept, so a cut-off third item still fails the
        // record, and with it the table. Each item is four skipped bytes, a 16-bit length and that
        // many bytes.
        for (std::uint32_t i = 0; i < *count; ++i) {
            if (auto skipped = c.skip_bytes(4); !skipped) return pass_error(skipped);
            auto item_length = c.read_u16();
            if (!item_length) return pass_error(item_length);
            auto item = c.read_bytes(*item_length);
            if (!item) return pass_error(item);
            if (i == 0) first = *item;
            if (i == 1) second = *item;
        }
    }

    CellRecordInfo info;
    if (*class_id == kTextCellClass) {
        info.kind = CellKind::Text;
        info.width = read_text_cell_width(second, reader.byte_order());
    } else if (*class_id == kGraphicCellClass) {
        info.kind = CellKind::Graphic;
        // The UID fills bytes 70 to 73, so the item needs at least 74. A shorter one leaves a
        // Graphic cell without content, which ends up with no page items.
        if (first.size() >= kContentUidOffset + 4) {
            info.content = load_u32(first, kContentUidOffset, reader.byte_order());
        }
    }
    return info;
}

// One block body of a cell block object: cell attribute runs, row lists of
// cell keys, cell records.
Expected<void> read_cell_block(Reader& reader, Bytes body, TableCellData& data) {
    Cursor c = reader.cursor(body);
    // A block's positions cannot outnumber its 32-bit words.
    const std::uint64_t map_cap = body.size() / 4;
    // Maps a position in a row list to an index into data.cell_records. The map belongs to this
    // block and every row list of the block is matched from its own position 0, while the indices
    // count over all blocks of the table.
    std::vector<std::size_t> position_map;

    auto runs = c.read_u32();
    if (!runs) return pass_error(runs);
    for (std::uint32_t i = 0; i < *runs; ++i) {
        auto length = c.read_u32();
        if (!length) return pass_error(length);
        auto flag = c.read_u16();
        if (!flag) return pass_error(flag);
        CellAttributeRecord record;
        // With a zero flag neither the entry count nor the entries are stored, and the attributes
        // stay empty. Priority and style follow in both cases.
        if (*flag != 0) {
            auto count = c.read_u16();
            if (!count) return pass_error(count);
            auto list = read_counted_entries(c, *count, AttributeListKind::Cell, reader.tracker());
            if (!list) return pass_error(list);
            record.attributes = std::move(*list);
        }
        auto priority = c.read_u32();
        if (!priority) return pass_error(priority);
        auto style = c.read_u32();
        if (!style) return pass_error(style);
        record.priority = *priority;
        record.cell_style = *style;
        data.cell_records.push_back(std::move(record));
        // Keeps a large stored run length from growing the map without bound. A 40-byte body gives
        // a cap of 10: with 7 positions mapped, a run of 5 adds only 3, and later runs add none.
        // The map never passes the cap, so this subtraction cannot wrap.
        const std::uint64_t room = map_cap - position_map.size();
        const std::uint64_t n = std::min<std::uint64_t>(*length, room);
        position_map.insert(position_map.end(), n, data.cell_records.size() - 1);
    }

    auto list_count = c.read_u32();
    if (!list_count) return pass_error(list_count);
    // All key lists are stored before the first record list, so they are held here until the
    // records can be matched to them by index.
    std::vector<std::vector<std::uint32_t>> keys;
    for (std::uint32_t i = 0; i < *list_count; ++i) {
        auto count = c.read_u32();
        if (!count) return pass_error(count);
        std::vector<std::uint32_t>& list = keys.emplace_back();
        for (std::uint32_t k = 0; k < *count; ++k) {
            auto key = c.read_u32();
            if (!key) return pass_error(key);
            // The list grows key by key, with no reserve from the stored count: an overlong count
            // then ends in a read error at the end of the body instead of a huge allocation.
            list.push_back(*key);
        }
    }

    auto with_records = c.read_u32();
    if (!with_records) return pass_error(with_records);
    // A row list comes out only where both a key list and a record list exist. With 5 key lists
    // and a count of 3, the last two key lists give no rows; with 3 key lists and a count of 5,
    // the last two record lists are not read.
    const std::uint64_t used = std::min<std::uint64_t>(keys.size(), *with_records);
    for (std::uint64_t i = 0; i < used; ++i) {
        auto count = c.read_u16();
        if (!count) return pass_error(count);
        std::vector<CellRecordInfo> records;
        for (std::uint32_t k = 0; k < *count; ++k) {
            auto info = read_cell_record(reader, c);
            if (!info) return pass_error(info);
            records.push_back(*info);
        }
        std::vector<RawCell>& cells = data.row_lists.emplace_back();
        cells.reserve(keys[i].size());
        // The keys set the row's length. With 4 keys and 2 records, positions 2 and 3 stay Empty
        // but keep their keys and, where mapped, their attribute record; records past the last key
        // are dropped.
        for (std::size_t p = 0; p < keys[i].size(); ++p) {
            RawCell cell;
            cell.cell_key = keys[i][p];
            if (p < records.size()) {
                cell.kind = records[p].kind;
                cell.width = records[p].width;
                cell.content = records[p].content;
            }
            if (p < position_map.size()) cell.record = position_map[p];
            cells.push_back(cell);
        }
    }
    return {};
}

// Has three outcomes, which callers test in two steps: an error, no such chunk, or the chunk's
// bytes.
Expected<std::optional<Bytes>> chunk_of(Reader& reader, std::uint32_t uid, std::uint32_t tag) {
    return reader.get_chunk(uid, tag);
}

// The 32-bit (or 16-bit) value at the start of an optional chunk.
Expected<std::optional<std::uint32_t>> leading_u32(Reader& reader, std::uint32_t uid,
                                                   std::uint32_t tag) {
    auto chunk = chunk_of(reader, uid, tag);
    if (!chunk) return pass_error(chunk);
    if (!*chunk) return std::nullopt;
    Cursor c = reader.cursor(**chunk);
    // A missing chunk gives nothing, but one that is present and shorter than four bytes is an
    // error. The 16-bit variant below follows the same rule with two bytes.
    auto value = c.read_u32();
    if (!value) return pass_error(value);
    return *value;
}

Expected<std::optional<std::uint16_t>> leading_u16(Reader& reader, std::uint32_t uid,
                                                   std::uint32_t tag) {
    auto chunk = chunk_of(reader, uid, tag);
    if (!chunk) return pass_error(chunk);
    if (!*chunk) return std::nullopt;
    Cursor c = reader.cursor(**chunk);
    auto value = c.read_u16();
    if (!value) return pass_error(value);
    return *value;
}

// Appends, per run record, its run length of values up to `total`; then the
// last value (or `fill` when there is none) up to `total`.
template <class T, class Make, class Fill>
void fill_by_runs(const TableRunRecords& runs, std::size_t total, std::vector<T>& out, Make make,
                  Fill fill) {
    // Expects an empty output: the size then never passes the total, so the subtraction below
    // cannot wrap. The total must already be checked, since it is reserved in one go. For a total
    // of 5, runs of 3 and 4 give 3 and 2 values, and later runs give none.
    out.reserve(total);
    for (const auto& [length, list] : runs) {
        const std::size_t n = std::min<std::size_t>(length, total - out.size());
        if (n == 0) continue;
        // The value is made once per run and then copied, so all rows of a run hold the same
        // shared attribute list.
        out.push_back(make(list));
        out.insert(out.end(), n - 1, out.back());
    }
    while (out.size() < total) out.push_back(fill(out));
}

Expected<TableRunRecords> read_optional_run_records(Reader& reader, std::uint32_t uid,
                                                    std::uint32_t tag) {
    auto chunk = chunk_of(reader, uid, tag);
    if (!chunk) return pass_error(chunk);
    // No chunk counts as no runs, and fill_by_runs then supplies every value: width 0.0 for
    // columns, a default TableRow for rows.
    if (!*chunk) return TableRunRecords{};
    Cursor c = reader.cursor(**chunk);
    return read_table_run_records(c, reader.tracker());
}

WarningText story_prefix(std::uint32_t uid) { return "story " + decimal(uid) + ": "; }

}  // namespace

// A missing id and a value that is not a number both give none, so a caller cannot tell them
// apart. Column widths turn both into 0.0.
std::optional<double> get_number(const AttributeList& list, std::uint32_t id) {
    const AttributeValue* value = list.find(id);
    return value ? attribute_number(*value) : std::nullopt;
}

Expected<TableRunRecords> read_table_run_records(Cursor& cursor, SharedTracker tracker) {
    TableRunRecords records;
    auto count = cursor.read_u32();
    if (!count) return pass_error(count);
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto length = cursor.read_u32();
        if (!length) return pass_error(length);
        if (auto skipped = cursor.skip_bytes(2); !skipped) return pass_error(skipped);
        auto entries = cursor.read_u16();
        if (!entries) return pass_error(entries);
        // The tracker is copied on each pass because read_counted_entries moves from its own
        // parameter and the next run needs it again.
        auto list = read_counted_entries(cursor, *entries, AttributeListKind::Table, tracker);
        if (!list) return pass_error(list);
        if (auto skipped = cursor.skip_bytes(8); !skipped) return pass_error(skipped);
        records.emplace_back(*length, SharedAttributeList(std::move(*list)));
    }
    return records;
}

std::optional<double> read_text_cell_width(Bytes item, ByteOrder order) {
    Cursor c(item, order, 0);
    auto flags = c.read_u32();
    if (!flags) return std::nullopt;
    auto has_width = c.read_u32();
    if (!has_width || *has_width == 0) return std::nullopt;
    // An extra four-byte word is present only when all four low flag bits are set: flags of 0x1F
    // have it, 0x17 do not. Missing this skip would shift everything after it.
    if ((*flags & 0xF) == 0xF && !c.skip_bytes(4)) return std::nullopt;
    auto extra = c.read_u32();
    if (!extra) return std::nullopt;
    if ((*extra & 0x80000000u) != 0 && !c.skip_bytes(4)) return std::nullopt;
    // With neither optional word the width starts at byte 28 (three words and these 16 bytes),
    // with both at byte 36, so the item must hold 36 to 44 bytes.
    if (!c.skip_bytes(16)) return std::nullopt;
    auto width = c.read_f64();
    if (!width) return std::nullopt;
    return *width;
}

Expected<std::vector<PageItem>> read_cell_items(Reader& reader, std::uint32_t content) {
    std::vector<PageItem> items;
    if (find_class_of_uid(reader.database(), content) != kCellContentClass) return items;
    // Its items are read by the first cell that names it; a later cell would
    // copy the list again only to meet each item as a repeat.
    if (!reader.first_listing("cell content", content)) return items;
    auto uids = reader.get_uid_list_after_header(content, kCellContentItemsChunk);
    if (!uids) return pass_error(uids);
    for (const std::uint32_t uid : *uids) {
        // An item that cannot be read is passed over and the others are kept, whereas a failure to
        // get the UID list fails the whole table.
        if (auto item = read_item(reader, uid, false, 0)) items.push_back(std::move(*item));
    }
    return items;
}

Expected<TableCellData> read_table_rows_and_cells(Reader& reader, std::uint32_t table_uid) {
    TableCellData data;
    auto parts = reader.require_chunk(table_uid, kTablePartsChunk);
    if (!parts) return pass_error(parts);
    Cursor c = reader.cursor(*parts);
    auto pairs = c.read_u32();
    if (!pairs) return pass_error(pairs);
    std::optional<std::uint32_t> cell_data;
    for (std::uint32_t i = 0; i < *pairs; ++i) {
        auto uid = c.read_u32();
        if (!uid) return pass_error(uid);
        auto class_id = c.read_u32();
        if (!class_id) return pass_error(class_id);
        // When several pairs have this class, the last one wins.
        if (*class_id == kCellDataClass) cell_data = *uid;
    }
    // Without cells, the counts check in read_table_object lets the table through only if it
    // claims zero rows and zero columns.
    if (!cell_data) return data;
    // Its block list is walked by the first table that names it. A later
    // one takes no cells, and the counts check leaves it out: walking the
    // list again would only meet every entry as a repeat.
    if (!reader.first_listing("cell data", *cell_data)) return data;

    auto list = chunk_of(reader, *cell_data, kCellBlockListChunk);
    if (!list) return pass_error(list);
    if (!*list) return data;
    Cursor entries = reader.cursor(**list);
    auto count = entries.read_u16();
    if (!count) return pass_error(count);
    for (std::uint32_t i = 0; i < *count; ++i) {
        if (auto skipped = entries.skip_bytes(4); !skipped) return pass_error(skipped);
        auto block_uid = entries.read_u32();
        if (!block_uid) return pass_error(block_uid);
        // A block named twice would give its cells twice.
        if (!reader.first_listing("cell block", *block_uid)) continue;
        auto block = reader.require_chunk(*block_uid, kCellBlockChunk);
        if (!block) return pass_error(block);
        Cursor blocks = reader.cursor(*block);
        if (auto skipped = blocks.skip_bytes(8); !skipped) return pass_error(skipped);
        auto block_count = blocks.read_u16();
        if (!block_count) return pass_error(block_count);
        for (std::uint32_t b = 0; b < *block_count; ++b) {
            auto length = blocks.read_u32();
            if (!length) return pass_error(length);
            // Each body is cut out by its stored length, so bytes that read_cell_block leaves
            // unread do not disturb where the next one starts.
            auto body = blocks.read_bytes(*length);
            if (!body) return pass_error(body);
            // All blocks append to the same data, so rows follow the order of the block list and
            // record indices continue from one block to the next.
            if (auto ok = read_cell_block(reader, *body, data); !ok) return pass_error(ok);
        }
    }
    return data;
}

Expected<std::optional<std::uint32_t>> anchored_table_uid(Reader& reader, std::uint32_t anchor) {
    auto table_uid = leading_u32(reader, anchor, kTableAnchorChunk);
    if (!table_uid) return pass_error(table_uid);
    // Both cases of nothing, no anchor chunk and a UID of another class, make read_story_table
    // return without a warning. Only a failed read or a chunk too short for a UID is an error.
    if (!*table_uid) return std::nullopt;
    if (find_class_of_uid(reader.database(), **table_uid) != kTableClass) return std::nullopt;
    return *table_uid;
}

Expected<Table> read_table_object(Reader& reader, std::uint32_t table_uid) {
    auto counts_chunk = reader.require_chunk(table_uid, kTableCountsChunk);
    if (!counts_chunk) return pass_error(counts_chunk);
    Cursor counts = reader.cursor(*counts_chunk);
    std::uint32_t values[4] = {};
    for (std::uint32_t& value : values) {
        auto read = counts.read_u32();
        if (!read) return pass_error(read);
        value = *read;
    }
    // The names depend on the stored order of the four words: rows, columns, header rows, footer
    // rows.
    const auto [row_count, column_count, header_rows, footer_rows] = values;

    auto column_records = read_optional_run_records(reader, table_uid, kColumnRecordsChunk);
    if (!column_records) return pass_error(column_records);
    auto row_records = read_optional_run_records(reader, table_uid, kRowRecordsChunk);
    if (!row_records) return pass_error(row_records);
    // This call claims the cell data object. Reading the same table again would find no cells and
    // fail the counts check unless its row and column counts are both zero.
    auto data = read_table_rows_and_cells(reader, table_uid);
    if (!data) return pass_error(data);

    // The counts are trusted only as far as the cells read bear them out.
    std::size_t longest = 0;
    for (const auto& list : data->row_lists) longest = std::max(longest, list.size());
    // Only the longest row must reach the column count. Lists of 4, 2 and 4 cells satisfy 3 rows
    // by 4 columns, while two lists do not. Surplus rows and cells pass as well.
    if (data->row_lists.size() < row_count || longest < column_count) {
        return corrupt("table " + std::to_string(table_uid) + " has " + std::to_string(row_count) +
                       " rows and " + std::to_string(column_count) +
                       " columns, but its cells fill " + std::to_string(data->row_lists.size()) +
                       " rows and " + std::to_string(longest) + " columns");
    }

    Table table;
    // Columns past the last run repeat its width: one run of 3 at 72.0 gives all of 5 columns
    // 72.0. Rows, filled next, get a default TableRow there instead, with no height carried over.
    fill_by_runs(
        *column_records, column_count, table.column_widths,
        [](const SharedAttributeList& list) { return get_number(*list, kColumnWidth).value_or(0.0); },
        [](const std::vector<double>& widths) { return widths.empty() ? 0.0 : widths.back(); });
    fill_by_runs(
        *row_records, row_count, table.rows,
        [](const SharedAttributeList& list) {
            return TableRow{get_number(*list, kRowHeight), get_number(*list, kMinimumRowHeight), list};
        },
        [](const std::vector<TableRow>&) { return TableRow{}; });

    // Walks the stored row lists, not the row count, so the grid and a cell's row can go beyond
    // table.rows when there are surplus lists. Check the bounds before using one to index the
    // other.
    for (std::size_t r = 0; r < data->row_lists.size(); ++r) {
        const std::vector<RawCell>& list = data->row_lists[r];
        std::vector<std::optional<std::size_t>>& grid = table.cell_record_grid.emplace_back();
        grid.reserve(list.size());
        for (std::size_t p = 0; p < list.size(); ++p) {
            const RawCell& raw = list[p];
            // Pushed before the Empty test, so that an empty position still shows its attribute
            // record in the grid although it gets no TableCell.
            grid.push_back(raw.record);
            if (raw.kind == CellKind::Empty) continue;
            TableCell cell;
            cell.width = raw.width;
            cell.record = raw.record;
            cell.row = static_cast<std::uint32_t>(r);
            cell.column = static_cast<std::uint32_t>(p);
            cell.cell_key = raw.cell_key;
            cell.kind = raw.kind;
            table.cells.push_back(std::move(cell));
        }
    }
    // Graphic cells' items, in cell order.
    std::size_t next = 0;
    for (const auto& list : data->row_lists) {
        for (const RawCell& raw : list) {
            // This must be the same test as in the pass above, since the index advances once per
            // cell made there. For Empty, Text, Graphic the Graphic cell is cells[1]; a differing
            // test would hand its items to another cell.
            if (raw.kind == CellKind::Empty) continue;
            TableCell& cell = table.cells[next++];
            if (!raw.content) continue;
            auto items = read_cell_items(reader, *raw.content);
            if (!items) return pass_error(items);
            cell.items = std::move(*items);
        }
    }
    table.cell_records = std::move(data->cell_records);

    auto style = leading_u32(reader, table_uid, kTableStyleChunk);
    if (!style) return pass_error(style);
    // A stored style of 0 counts as no applied style, the same as a missing chunk.
    if (*style && **style != 0) table.applied_table_style = **style;
    auto attributes = read_attribute_list(reader, table_uid, kTableAttributesChunk);
    if (!attributes) return pass_error(attributes);
    table.attributes = std::move(*attributes);
    auto direction = leading_u16(reader, table_uid, kTableDirectionChunk);
    if (!direction) return pass_error(direction);
    // Compares optionals, so a missing chunk and any value other than 1 both mean left to right.
    table.right_to_left = *direction == std::optional<std::uint16_t>(1);

    table.uid = table_uid;
    table.header_row_count = header_rows;
    table.footer_row_count = footer_rows;
    return table;
}

// Unlike read_story_table, this neither consults tables_read nor pushes a warning of its own for a
// failed table: the caller gets the error.
Expected<std::optional<Table>> read_table(Reader& reader, std::uint32_t anchor) {
    auto table_uid = anchored_table_uid(reader, anchor);
    if (!table_uid) return pass_error(table_uid);
    if (!*table_uid) return std::nullopt;
    auto table = read_table_object(reader, **table_uid);
    if (!table) return pass_error(table);
    return std::move(*table);
}

void read_story_table(Reader& reader, Story& story, const MarkerEntry& marker) {
    auto table_uid = anchored_table_uid(reader, marker.marker_uid);
    // Starts as an error that each branch reaching the check below overwrites; the other two
    // return before looking at it.
    Expected<Table> table = std::unexpected(Error::corrupt(""));
    if (!table_uid) {
        // A damaged anchor is passed on as if the table itself had failed, so both end in the one
        // warning below.
        table = pass_error(table_uid);
    } else if (!*table_uid) {
        return;
    } else if (!reader.tables_read.first_time(**table_uid)) {
        reader.push_list_warning("table anchored again", [&] {
            return story_prefix(story.uid) + "table " + decimal(**table_uid) +
                   " is anchored more than once; left out";
        });
        return;
    } else {
        // The repeat test comes before this read and nothing here undoes it on failure, so a
        // damaged table is not tried again at a later anchor.
        table = read_table_object(reader, **table_uid);
    }
    if (!table) {
        reader.push_warning("table left out", [&] {
            return story_prefix(story.uid) + "table left out: " + shown_error(table.error());
        });
        return;
    }
    // A later table at the same marker position replaces the earlier one.
    story.tables.insert_or_assign(marker.position, std::move(*table));
}

}  // namespace quib
