// The attribute tables of tables, table styles, cells, table rows and page items, and the
// mappers that apply the table and cell tables.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "idml/attrs/spec.hpp"
#include "model/attrs.hpp"

namespace quib {

struct WriterContext;

// Read-only tables, in output order.
AttributeTable table_attribute_table();              // 33 rows: tables and table styles
AttributeTable graphic_cell_inset_table();           // 5 rows: tables and table styles
AttributeTable table_inset_table();                  // 5 rows: tables in stories
AttributeTable region_cell_style_table();            // 9 rows: table styles
std::span<const GroupedDescriptor> table_border_rows();  // 7 rows; the last not for styles
AttributeTable cell_attribute_table();               // 17 rows: cells and cell styles
std::span<const EdgeStrokeRow> cell_edge_stroke_rows();  // 9 rows
AttributeTable page_item_attribute_table();          // 31 rows: stroke and fill of page items
AttributeTable page_item_extra_table();              // 5 rows: page-item defaults
AttributeTable table_row_attribute_table();          // 3 rows: rows of tables in stories

// The page-item stroke and fill table under the name the graphic writers know it by.
inline AttributeTable graphic_attribute_table() { return page_item_attribute_table(); }

// The table rows, the graphic-cell insets, then the region cell styles (`for_style`) or the
// table insets, then the grouped border rows.
std::vector<AttributePair> map_table_attributes(const WriterContext& context,
                                                const AttributeList& list, bool for_style);

// The cell rows; below DOM major 11 the names beginning "Text" are left out.
std::vector<AttributePair> map_cell_attributes(const WriterContext& context,
                                               const AttributeList& list);

// Grouped rows: each is written under all its names when its first attribute and every
// further one are present and equal, each name paying for the resource the value names
// (a refused one and the names after it left out). Lookups found stay noted when a later
// one is missing.
std::vector<AttributePair> map_grouped_rows(const WriterContext& context,
                                            const AttributeList& list,
                                            std::span<const GroupedDescriptor> rows);

// One edge-stroke row's value texts, in the order of the names: left, right, top, bottom.
struct EdgeStrokeRecord {
    std::array<std::optional<AttributeText>, 4> values;
};

// The first 9 records' values grouped by side (left, top, right, bottom), by row within a
// side, each under the row's name for that side.
std::vector<AttributePair> map_cell_edge_strokes(std::vector<EdgeStrokeRecord> records);

}  // namespace quib
