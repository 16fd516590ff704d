#include "model/tables/cell_grid.hpp"
#include "cpu_timer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quib {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::uint32_t kLeftInset = 0xB62B;
constexpr std::uint32_t kRightInset = 0xB62D;
constexpr std::uint32_t kProbe = 0xB645;  // any cell attribute

AttributeValue unsigned_value(std::uint32_t v) { return {AttributeValue::Unsigned{v}}; }
AttributeValue double_value(double v) { return {AttributeValue::Double{v}}; }

AttributeList list_of(std::vector<AttributeEntry> entries,
                      AttributeListKind kind = AttributeListKind::Table) {
    AttributeList list;
    list.entries = std::move(entries);
    list.kind = kind;
    return list;
}

// A table from row lists drawn as text: "C" a cell, "." an empty position.
// Widths go to the cells in order; every table row exists.
Table grid(std::vector<double> column_widths, std::vector<std::string> rows,
           std::vector<std::optional<double>> widths = {}) {
    Table table;
    table.column_widths = std::move(column_widths);
    table.rows.resize(rows.size());
    std::size_t next = 0;
    for (std::uint32_t r = 0; r < rows.size(); ++r) {
        table.cell_record_grid.emplace_back(rows[r].size());
        for (std::uint32_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c] != 'C') continue;
            TableCell cell;
            cell.row = r;
            cell.column = c;
            cell.cell_key = static_cast<std::uint32_t>(next + 1);
            if (next < widths.size()) cell.width = widths[next];
            ++next;
            table.cells.push_back(std::move(cell));
        }
    }
    return table;
}

struct Span {
    std::uint32_t rows = 1;
    std::uint32_t columns = 1;
    bool operator==(const Span&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Span& s) {
    return out << s.rows << "x" << s.columns;
}

std::vector<Span> spans_of(Table table, const TableStyleContext& context = {}) {
    build_cell_grid(table, context);
    std::vector<Span> spans;
    for (const TableCell& cell : table.cells) spans.push_back({cell.row_span, cell.column_span});
    return spans;
}

TEST(CellGrid, Spans) {
    struct Case {
        const char* name;
        Table table;
        std::vector<Span> spans;
    };
    Table insets = grid({50, 50, 50}, {"C.."}, {96});
    insets.attributes = list_of({{kLeftInset, double_value(2)}, {kRightInset, double_value(2)}});
    Table narrow = insets;
    narrow.cells[0].width = 46;
    Table limited = grid({10}, {"C", ".", "."});
    limited.rows.resize(2);  // a row list beyond the row count
    const Case cases[] = {
        {"a cell without a width spans the empty positions after it",
         grid({10, 10, 10, 10}, {"C..C"}), {{1, 3}, {1, 1}}},
        {"a NaN width counts as none", grid({10, 10}, {"C."}, {kNaN}), {{1, 2}}},
        {"96 plus insets 2 and 2 fits two columns of 50", insets, {{1, 2}}},
        {"46 plus insets fits one", narrow, {{1, 1}}},
        {"a tie goes to the narrower span", grid({10, 10}, {"C."}, {15}), {{1, 1}}},
        {"a NaN distance never wins", grid({kNaN, 10}, {"C."}, {10}), {{1, 1}}},
        {"empty positions past the column count add nothing", grid({10}, {"C.."}, {10}), {{1, 1}}},
        {"a cell grows down over free slots and stops at a held one",
         grid({10, 10}, {"C.", "..", "C."}), {{2, 2}, {1, 2}}},
        {"a slot covered by a column span blocks a row span",
         grid({10, 10}, {"CC", "C."}, {std::nullopt, std::nullopt, std::nullopt}),
         {{1, 1}, {1, 1}, {1, 2}}},
        {"a cell grows over every free row below",
         grid({10, 10}, {"C.", "..", ".."}), {{3, 2}}},
        {"the last row keeps a row span of 1", grid({10}, {"C"}), {{1, 1}}},
        {"rows stop at the row count", limited, {{2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(spans_of(c.table), c.spans);
    }
}

TEST(CellGrid, StaysLinearOnAWideEmptyRow) {
    // One cell with a width before 100,000 empty positions: every span is
    // tried, each in constant time.
    const std::size_t n = 100'000;
    Table table = grid(std::vector<double>(n, 1.0), {"C" + std::string(n - 1, '.')}, {5000.0});
    const fixture::CpuTimer timer;
    build_cell_grid(table, {});
    const auto elapsed = timer.elapsed();
    EXPECT_EQ(table.cells[0].column_span, 5000u);
    EXPECT_LT(elapsed, std::chrono::seconds(2));
}

NamedStyle style(std::uint32_t uid, std::optional<std::uint32_t> based_on,
                 std::vector<AttributeEntry> entries, std::string name = "s") {
    NamedStyle s;
    s.uid = uid;
    s.name = std::move(name);
    s.based_on = based_on;
    s.attributes = list_of(std::move(entries));
    return s;
}

TEST(CellGrid, Lookups) {
    // Cell styles 100 (based on 101), 102 (header), 103 (body), 104 (left).
    std::map<std::uint32_t, NamedStyle> cell_styles;
    cell_styles[100] = style(100, 101, {});
    cell_styles[101] = style(101, std::nullopt, {{kProbe, unsigned_value(101)}});
    cell_styles[102] = style(102, std::nullopt, {{kProbe, unsigned_value(102)}});
    cell_styles[103] = style(103, std::nullopt, {{kProbe, unsigned_value(103)}});
    cell_styles[104] = style(104, std::nullopt, {{kProbe, unsigned_value(104)}});

    struct Case {
        const char* name;
        std::map<std::uint32_t, NamedStyle> table_styles;
        std::optional<std::uint32_t> applied;
        std::optional<std::uint32_t> cell_style;  // gives the cell a record
        std::uint32_t header_rows;
        std::uint32_t footer_rows;
        std::uint32_t row;
        std::uint32_t column;
        std::uint32_t columns;
        std::optional<std::uint32_t> expected;
    };
    const auto regions = [](std::vector<AttributeEntry> entries) {
        std::map<std::uint32_t, NamedStyle> styles;
        styles[200] = style(200, std::nullopt, std::move(entries));
        return styles;
    };
    const AttributeEntry header{0x10450, unsigned_value(102)};
    const AttributeEntry body{0x10452, unsigned_value(103)};
    const AttributeEntry left{0x10453, unsigned_value(104)};
    std::map<std::uint32_t, NamedStyle> passed_on;
    passed_on[200] = style(200, 201, {header, body, {0x10457, double_value(1)}});
    passed_on[201] = style(201, std::nullopt, {{0x10457, unsigned_value(1)}});
    std::map<std::uint32_t, NamedStyle> defaults;
    defaults[150] = style(150, std::nullopt, {body}, "[No table style]");
    defaults[150].builtin = true;
    std::map<std::uint32_t, NamedStyle> cycle;
    cycle[200] = style(200, 201, {});
    cycle[201] = style(201, 200, {});

    const Case cases[] = {
        {"the cell's own record", {}, std::nullopt, 0, 0, 0, 1, 1, 3, 7},
        {"the cell style chain", {}, std::nullopt, 100, 0, 0, 1, 1, 3, 101},
        {"the header region", regions({header, body}), 200, std::nullopt, 1, 0, 0, 1, 3, 102},
        {"the header same as body", regions({header, body, {0x10457, unsigned_value(1)}}), 200,
         std::nullopt, 1, 0, 0, 1, 3, 103},
        {"a flag of the wrong type passes the search on", passed_on, 200, std::nullopt, 1, 0, 0,
         1, 3, 103},
        {"no footer without a footer count", regions({body, {0x10451, unsigned_value(102)}}),
         200, std::nullopt, 0, 0, 1, 1, 3, 103},
        {"a footer row", regions({body, {0x10451, unsigned_value(102)}}), 200, std::nullopt, 0,
         1, 1, 1, 3, 102},
        {"column 0 is the left column", regions({body, left}), 200, std::nullopt, 0, 0, 1, 0, 3,
         104},
        {"a single column is the left column", regions({body, left}), 200, std::nullopt, 0, 0,
         1, 0, 1, 104},
        {"the right column without a right style falls to the table", regions({body, left}),
         200, std::nullopt, 0, 0, 1, 2, 3, 9},
        {"the default table style", defaults, std::nullopt, std::nullopt, 0, 0, 1, 1, 3, 103},
        {"a based-on cycle ends the chain", cycle, 200, std::nullopt, 0, 0, 1, 1, 3, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table table = grid(std::vector<double>(c.columns, 10),
                           std::vector<std::string>(2, std::string(c.columns, 'C')));
        table.attributes = list_of({{kProbe, unsigned_value(9)}});
        table.applied_table_style = c.applied;
        table.header_row_count = c.header_rows;
        table.footer_row_count = c.footer_rows;
        if (c.cell_style) {
            CellAttributeRecord record;
            record.cell_style = *c.cell_style;
            if (*c.cell_style == 0) {
                record.attributes = list_of({{kProbe, unsigned_value(7)}}, AttributeListKind::Cell);
            }
            table.cell_records.push_back(record);
            for (TableCell& cell : table.cells) cell.record = 0;
        }
        const TableStyleContext context = make_table_style_context(cell_styles, c.table_styles);
        const TableCell& cell = table.cells.at(c.row * c.columns + c.column);
        const AttributeValue* value = lookup_cell_attribute(table, cell, 1, kProbe, context);
        ASSERT_EQ(value != nullptr, c.expected.has_value());
        if (value) {
            EXPECT_EQ(*value, unsigned_value(*c.expected));
        }
    }
}

TEST(CellGrid, DefaultTableStyle) {
    std::map<std::uint32_t, NamedStyle> tables;
    tables[5] = style(5, std::nullopt, {}, "[No table style]");  // not built in
    tables[6] = style(6, 5, {}, "[No table style]");
    tables[6].builtin = true;  // based on another
    tables[7] = style(7, std::nullopt, {}, "[No table style]");
    tables[7].builtin = true;
    tables[8] = tables[7];
    tables[8].uid = 8;
    const std::map<std::uint32_t, NamedStyle> cells;
    const TableStyleContext context = make_table_style_context(cells, tables);
    ASSERT_NE(context.default_table_style, nullptr);
    EXPECT_EQ(context.default_table_style->uid, 7u);
}

TEST(CellGrid, StyleChainEndsAtARepeat) {
    // A long loop: chains past the short scan use a set.
    std::map<std::uint32_t, NamedStyle> styles;
    for (std::uint32_t i = 0; i < 100; ++i) styles[i] = style(i, (i + 1) % 100, {});
    EXPECT_EQ(style_chain(&styles, true, 0).size(), 100u);
    EXPECT_EQ(style_chain(&styles, true, 3).front()->uid, 3u);
    EXPECT_TRUE(style_chain(&styles, false, 0).empty());
    EXPECT_TRUE(style_chain(&styles, true, 1000).empty());
}

}  // namespace
}  // namespace quib
