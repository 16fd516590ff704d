#include "model/table.hpp"

namespace quib {

// Cell spans come with the table reader; a table read without cells has none to set.
void build_cell_grid(Table&, const TableStyleLookup&) {}

}  // namespace quib
