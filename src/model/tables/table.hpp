// Tables with their rows, columns, cells and cell attribute records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/attrs.hpp"
#include "model/items/item.hpp"
#include "model/shared.hpp"
#include "model/stories/text_range.hpp"

namespace quib {

enum class CellKind : std::uint8_t { Text = 0, Graphic = 1, Empty = 2 };

struct TableRow {
    std::optional<double> single_row_height;
    std::optional<double> minimum_height;
    // Shared with the other rows of its record; kind "none" for rows no
    // record covers.
    SharedAttributeList attributes;
};

// One cell attribute run of a table: formatting and applied cell style.
struct CellAttributeRecord {
    AttributeList attributes;
    std::uint32_t priority = 0;
    std::uint32_t cell_style = 0;  // UID; 0 for none
};

struct TableCell {
    std::optional<double> width;         // content width of a text cell
    std::optional<std::size_t> record;   // index into Table::cell_records
    std::vector<TextRange> text_ranges;  // filled by the story reader
    std::vector<PageItem> items;         // of a graphic cell
    std::uint32_t row = 0;               // index of the row list
    std::uint32_t column = 0;            // position in the row list; empty positions count
    std::uint32_t row_span = 1;
    std::uint32_t column_span = 1;
    std::uint32_t cell_key = 0;  // names the cell in the story's owner ranges
    CellKind kind = CellKind::Text;
};

struct Table {
    AttributeList attributes;
    std::vector<TableRow> rows;          // as many as the table's row count
    std::vector<double> column_widths;   // as many as its column count
    std::vector<TableCell> cells;        // row-list order, then position order
    std::vector<CellAttributeRecord> cell_records;
    // Per row list, per position (cells and empty positions): the record
    // index of the position's cell attribute run.
    std::vector<std::vector<std::optional<std::size_t>>> cell_record_grid;
    std::optional<std::uint32_t> applied_table_style;
    std::uint32_t uid = 0;
    std::uint32_t header_row_count = 0;
    std::uint32_t footer_row_count = 0;
    bool right_to_left = false;
};

}  // namespace quib
