// Table objects for tests: the anchor, the table object with its run
// records, the cell data object, cell blocks with their runs, row lists and
// cell records, and the content objects of graphic cells.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "indd_builder.hpp"

namespace quib::fixture::tables {

inline constexpr std::uint32_t kTableAnchorClass = 0xB651;
inline constexpr std::uint32_t kTableClass = 0xB608;
inline constexpr std::uint32_t kCellDataClass = 0xB606;
inline constexpr std::uint32_t kTextCellClass = 0xB666;
inline constexpr std::uint32_t kGraphicCellClass = 0x10469;
inline constexpr std::uint32_t kCellContentClass = 0x1046B;

// A column or row run record: how many columns (rows) it covers, its list.
struct RunRecordSpec {
    std::uint32_t length = 1;
    std::vector<AttributeSpec> attributes;
};

// A cell attribute run of a block body. No attributes: the list flag is 0.
struct CellRunSpec {
    std::uint32_t length = 1;
    std::optional<std::vector<AttributeSpec>> attributes;
    std::uint32_t priority = 0;
    std::uint32_t cell_style = 0;
};

// A cell record: its class and payload items (or a whole raw payload).
struct CellRecordSpec {
    std::uint32_t class_id = kTextCellClass;
    std::vector<ByteVec> items;
    std::optional<ByteVec> payload;
};

struct BlockBodySpec {
    std::vector<CellRunSpec> runs;
    std::vector<std::vector<std::uint32_t>> row_lists;  // cell keys
    // Stored count of row lists with records; the number of record lists when absent.
    std::optional<std::uint32_t> record_list_count;
    std::vector<std::vector<CellRecordSpec>> records;  // per row list
    // Stored count of a row list's keys, per row list, when it differs.
    std::vector<std::optional<std::uint32_t>> stored_key_counts;
};

struct TableSpec {
    std::uint32_t anchor_uid = 30;
    std::uint32_t table_uid = 31;
    std::uint32_t cell_data_uid = 32;
    std::uint32_t block_uid = 33;
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
    std::uint32_t header_rows = 0;
    std::uint32_t footer_rows = 0;
    std::optional<std::vector<RunRecordSpec>> column_records;
    std::optional<std::vector<RunRecordSpec>> row_records;
    bool has_cell_data = true;  // the pair of class 0xB606 and the object
    std::uint16_t block_listings = 1;  // entries of the cell data's list, each naming the block
    std::vector<BlockBodySpec> blocks;
    std::optional<std::uint32_t> table_style;
    std::vector<AttributeSpec> attributes;  // chunk 0xB668 when not empty
    std::optional<std::uint16_t> direction;
};

// The anchor, table, cell data and cell block objects.
std::vector<ObjectSpec> table_objects(ByteOrder order, const TableSpec& spec);

// The bytes of one block body.
ByteVec block_body(ByteOrder order, const BlockBodySpec& body);

// The second payload item of a text cell: flags, the has-width word, the
// extra word, 16 unread bytes and the width. `flags` with its low four bits
// set and `extra` with bit 31 set each add four unread bytes.
ByteVec width_item(ByteOrder order, double width, std::uint32_t flags = 0,
                   std::uint32_t extra = 0, std::uint32_t has_width = 1);

// A text cell record whose width item holds the width.
CellRecordSpec text_cell(ByteOrder order, double width);
// A text cell record without items.
CellRecordSpec bare_text_cell();
// A graphic cell record whose first item names the content object (at
// bytes 70-73); `size` sets the item's length.
CellRecordSpec graphic_cell(ByteOrder order, std::uint32_t content, std::size_t size = 74);

// A content object listing the page items.
ObjectSpec cell_content_object(ByteOrder order, std::uint32_t uid,
                               const std::vector<std::uint32_t>& items);

// An attribute entry of 4 bytes (read as an unsigned value) or of 8 (a double).
AttributeSpec u32_entry(ByteOrder order, std::uint32_t id, std::uint32_t value);
AttributeSpec f64_entry(ByteOrder order, std::uint32_t id, double value);

// A block whose row lists hold one text cell per position, keys numbered
// from `first_key` row by row, with no widths and no attribute runs.
BlockBodySpec full_grid(std::uint32_t rows, std::uint32_t columns, std::uint32_t first_key = 1);

}  // namespace quib::fixture::tables
