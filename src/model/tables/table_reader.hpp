// The table reader: one table object of a story, with its rows, column
// widths, cells, cell attribute records and graphic cell items.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "bytes.hpp"
#include "error.hpp"
#include "model/attrs.hpp"
#include "model/tables/table.hpp"

namespace quib {

class Reader;
struct MarkerEntry;
struct Story;

// One position of a row list as stored.
struct RawCell {
    std::uint32_t cell_key = 0;
    CellKind kind = CellKind::Empty;
    std::optional<double> width;
    std::optional<std::uint32_t> content;  // a graphic cell's content object
    std::optional<std::size_t> record;     // index into the table's cell records
};

struct TableCellData {
    std::vector<std::vector<RawCell>> row_lists;
    std::vector<CellAttributeRecord> cell_records;
};

// The table a table anchor names: nothing when the anchor has no table
// chunk or its UID is not a table object.
Expected<std::optional<std::uint32_t>> anchored_table_uid(Reader& reader, std::uint32_t anchor);

// The table object itself. Fails whole: nothing of a damaged table is kept.
Expected<Table> read_table_object(Reader& reader, std::uint32_t table_uid);

// anchored_table_uid, then read_table_object.
Expected<std::optional<Table>> read_table(Reader& reader, std::uint32_t anchor);

// The row lists of raw cells and the cell attribute records of the table's
// cell data object; none of either when it has none, or when an earlier
// table named the same object (then with a warning).
Expected<TableCellData> read_table_rows_and_cells(Reader& reader, std::uint32_t table_uid);

// One run-record list (column or row records): (run length, attributes),
// each list held by every row or column of its run.
using TableRunRecords = std::vector<std::pair<std::uint32_t, SharedAttributeList>>;
Expected<TableRunRecords> read_table_run_records(
    Cursor& cursor, SharedTracker tracker);

// The content width of a text cell from its width item; none when the item
// says there is none or is too short. Never fails.
std::optional<double> read_text_cell_width(Bytes item, ByteOrder order);

// The page items of a graphic cell's content object; none when it is not one.
Expected<std::vector<PageItem>> read_cell_items(Reader& reader, std::uint32_t content);

// The first entry of the id as a number, when it is a double, a 32-bit
// integer or a 16-bit value.
std::optional<double> get_number(const AttributeList& list, std::uint32_t id);

// The story reader's branch for a table anchor: the table stored at the
// marker's position, or a warning. A table is read once per document.
void read_story_table(Reader& reader, Story& story, const MarkerEntry& marker);

}  // namespace quib
