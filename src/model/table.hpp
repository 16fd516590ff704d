// Tables with their rows, columns and cells.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "model/item.hpp"
#include "model/stories/text_range.hpp"
#include "model/style.hpp"

namespace quib {

struct TableCell {
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    std::uint32_t row_span = 1;
    std::uint32_t column_span = 1;
    std::vector<PageItem> items;
    std::uint32_t cell_key = 0;  // names the cell in the story's owner ranges
    std::vector<TextRange> text_ranges;
};

struct Table {
    std::uint32_t uid = 0;
    std::vector<TableCell> cells;
};

// The table and cell styles that the cell grid consults, by UID.
struct TableStyleLookup {
    const std::map<std::uint32_t, NamedStyle>* table_styles = nullptr;
    const std::map<std::uint32_t, NamedStyle>* cell_styles = nullptr;
};

// Sets the row and column spans of the table's cells; cannot fail.
void build_cell_grid(Table& table, const TableStyleLookup& styles);

}  // namespace quib
