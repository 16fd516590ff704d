/*
 * Checks build_cell_grid, which gives the cells of a table their row and column spans, and
 * lookup_cell_attribute, which finds the value of an attribute for one cell. The tables are drawn
 * as text by grid(). Lookups take a TableStyleContext made from the cell and table style maps, and
 * StyleChains, which resolves the BasedOn chains, is compared with a plain walk over them. Two
 * tests guard the cost: one measures processor time, the other reads the shared counter
 * style_chain_steps, which has to be set to zero before the work it counts.
 */
#include "model/tables/cell_grid.hpp"
#include "cost_growth.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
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
    return AttributeList(std::move(entries), kind);
}

// A table from row lists drawn as text: "C" a cell, "." an empty position.
// Widths go to the cells in order; every table row exists.
Table grid(std::vector<double> column_widths, std::vector<std::string> rows,
           std::vector<std::optional<double>> widths = {}) {
    Table table;
    table.column_widths = std::move(column_widths);
    table.rows.resize(rows.size());
    // Counts cells over all rows, not positions: in "C..C" the second cell takes widths[1] and key
    // 2. A cell beyond the end of the widths has none.
    std::size_t next = 0;
    for (std::uint32_t r = 0; r < rows.size(); ++r) {
        // The row gets as many entries as its text has characters, which may be more than the
        // table has columns; one of the span cases uses this.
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

// Takes the table by value because build_cell_grid writes the spans into its cells. The result
// follows the order of the cells, row by row.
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
    // The insets count towards the width: 96 + 2 + 2 = 100 matches two columns of 50. The copy
    // with 46 + 2 + 2 = 50 matches one.
    Table insets = grid({50, 50, 50}, {"C.."}, {96});
    insets.attributes = list_of({{kLeftInset, double_value(2)}, {kRightInset, double_value(2)}});
    Table narrow = insets;
    narrow.cells[0].width = 46;
    Table limited = grid({10}, {"C", ".", "."});
    limited.rows.resize(2);  // a row list beyond the row count
    // A width picks the span whose columns come closest to it. In the tie, 15 is 5 away from both
    // 10 and 20, and the smaller span is kept. With a NaN column each distance is NaN, no
    // comparison succeeds and the span stays 1. Column spans have to be known before cells grow
    // down: in "CC" over "C.", the slot below the second cell looks empty but belongs to the span
    // of the third.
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
    // tried, each in constant time, so the row costs about twice one of
    // half the positions. A sum per span tried costs four times.
    const auto built = [](std::size_t n) {
        // Appended, not "C" + std::string: GCC 12's -Wrestrict misreads that operator at -O3.
        std::string row = "C";
        row.append(n - 1, '.');
        Table table = grid(std::vector<double>(n, 1.0), {row}, {5000.0});
        // Times the grid build alone; drawing the table grows with n as well and would blur the
        // ratio.
        const double seconds = fixture::cpu_seconds_of([&] { build_cell_grid(table, {}); });
        // The width 5000 over columns of 1 gives the same span at both sizes, so the two runs
        // differ just in the number of empty positions.
        EXPECT_EQ(table.cells[0].column_span, 5000u);
        return seconds;
    };
    EXPECT_TRUE(fixture::grows_within([&] { return built(100'000); }, [&] { return built(50'000); }));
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

    // Describes a table of two rows and the one cell to look up in it. Results identify their
    // source: 7 is the cell's own record, 9 the table's own attributes, and 101 to 104 are the
    // UIDs of the cell styles that hold the value.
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
    // Entries of a table style that name a cell style for a region: the attribute id picks the
    // region and the value is the UID of the cell style.
    const AttributeEntry header{0x10450, unsigned_value(102)};
    const AttributeEntry body{0x10452, unsigned_value(103)};
    const AttributeEntry left{0x10453, unsigned_value(104)};
    // Style 200 holds the flag as a double, which does not count, so the search goes on to its
    // base 201 and finds the integer 1. The header row then takes the body style, 103.
    std::map<std::uint32_t, NamedStyle> passed_on;
    passed_on[200] = style(200, 201, {header, body, {0x10457, double_value(1)}});
    passed_on[201] = style(201, std::nullopt, {{0x10457, unsigned_value(1)}});
    // Applies where a table names no style: this one is built in, based on nothing and has the
    // expected name.
    std::map<std::uint32_t, NamedStyle> defaults;
    defaults[150] = style(150, std::nullopt, {body}, "[No table style]");
    defaults[150].builtin = true;
    std::map<std::uint32_t, NamedStyle> cycle;
    cycle[200] = style(200, 201, {});
    cycle[201] = style(201, 200, {});

    // Header and footer entries count just for rows inside the header and footer counts, so with a
    // footer count of 0 the last row takes the body style. In the right column, 2 of 3, a missing
    // right style leads to the table's own 9 and not to the body's 103. The cycle of 200 and 201
    // has to end as well and also gives 9.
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
        // Each position holds a cell, so the cell at a row and column is found below at row *
        // columns + column.
        Table table = grid(std::vector<double>(c.columns, 10),
                           std::vector<std::string>(2, std::string(c.columns, 'C')));
        table.attributes = list_of({{kProbe, unsigned_value(9)}});
        table.applied_table_style = c.applied;
        table.header_row_count = c.header_rows;
        table.footer_row_count = c.footer_rows;
        if (c.cell_style) {
            CellAttributeRecord record;
            record.cell_style = *c.cell_style;
            // A cell style of 0 stands for a record with attributes of its own and no style. With
            // another UID the record stays empty, and the value has to come from the chain of that
            // style.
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

// Styles 5 to 8 share the name, but 5 is not built in and 6 is based on another style. Both 7 and
// 8 qualify, and the lower UID is expected.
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

// The walk the chains once took for every lookup: the style, its BasedOn
// style and so on until a missing or repeated UID; the first entry of the
// id that matches wins.
const AttributeValue* walked_chain(const std::map<std::uint32_t, NamedStyle>& styles,
                                   std::uint32_t start, std::uint32_t id, StyleChains::Match match) {
    std::set<std::uint32_t> seen;
    std::optional<std::uint32_t> next = start;
    // insert() reports false for a UID seen before, which ends the walk on a loop; without it,
    // styles based on each other would be followed forever.
    while (next && seen.insert(*next).second) {
        const auto style = styles.find(*next);
        if (style == styles.end()) break;
        const AttributeValue* value = style->second.attributes.find(id);
        // Three stored types count as integers. With Match::integer a double of the same id does
        // not end the walk, and the base style is asked next.
        const bool integer = value && (value->get<AttributeValue::Unsigned>() ||
                                       value->get<AttributeValue::Integer>() ||
                                       value->get<AttributeValue::Short>());
        if (value && (match == StyleChains::Match::any || integer)) return value;
        next = style->second.based_on;
    }
    return nullptr;
}

TEST(CellGrid, StyleChainsResolveAsTheWalk) {
    constexpr std::uint32_t kA = 0x10, kB = 0x11;
    // Entries spread over the chains: an id in some styles only, an integer
    // and a double of one id, so that the integer match passes doubles on.
    const auto entries_of = [](std::uint32_t uid) {
        // The divisors spread the entries out: 77 gets kA and a double for kB, 78 an integer for
        // kB, and 143, a multiple of 11 and 13, both kinds of kB in one list.
        std::vector<AttributeEntry> entries;
        if (uid % 7 == 0) entries.push_back({kA, unsigned_value(uid)});
        if (uid % 11 == 0) entries.push_back({kB, double_value(uid)});
        if (uid % 13 == 0) entries.push_back({kB, unsigned_value(uid)});
        return entries;
    };
    struct Shape {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::optional<std::uint32_t>>> links;  // style, base
    };
    std::vector<Shape> shapes;
    Shape deep{"a chain 600 deep", {}};
    for (std::uint32_t i = 1; i <= 600; ++i) deep.links.emplace_back(i, i > 1 ? std::optional(i - 1) : std::nullopt);
    shapes.push_back(deep);
    // A tail of 40 into a loop of 60, entered at its middle.
    Shape loop{"a tail into a loop", {}};
    // The remainder closes the loop: 59 leads to 60, and 60 to 60 % 60 + 1 = 1. The tail on the
    // next line runs from 100 to 139 and enters at 30.
    for (std::uint32_t i = 1; i <= 60; ++i) loop.links.emplace_back(i, i % 60 + 1);
    for (std::uint32_t i = 100; i < 140; ++i) loop.links.emplace_back(i, i < 139 ? i + 1 : 30);
    shapes.push_back(loop);
    shapes.push_back({"a style based on itself, and one based on it", {{14, 14}, {15, 14}}});
    shapes.push_back({"missing bases end the chain", {{21, 22}, {22, 999}, {26, 27}, {27, 28}}});
    // For kB, a search from 77 with Match::any stops at its own double, while Match::integer goes
    // on to 78.
    shapes.push_back({"a loop of two without entries in one", {{77, 78}, {78, 77}}});

    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::map<std::uint32_t, NamedStyle> styles;
        for (const auto& [uid, base] : shape.links) styles[uid] = style(uid, base, entries_of(uid));
        // Asked from the deepest first and from the shallowest first: the
        // answers kept from one walk serve the next.
        for (const bool deepest_first : {true, false}) {
            // Made anew for each direction, so answers kept from the first round cannot help the
            // second.
            const StyleChains chains(styles);
            std::vector<std::uint32_t> starts;
            for (const auto& [uid, base] : shape.links) starts.push_back(uid);
            starts.push_back(999);  // no such style
            if (deepest_first) std::reverse(starts.begin(), starts.end());
            for (const std::uint32_t start : starts) {
                for (const std::uint32_t id : {kA, kB}) {
                    for (const auto match : {StyleChains::Match::any, StyleChains::Match::integer}) {
                        // Compares pointers, so both have to name the same stored entry and not
                        // just an equal value; null on both sides means nothing was found.
                        EXPECT_EQ(chains.find(start, id, match), walked_chain(styles, start, id, match))
                            << "style " << start << ", id " << id;
                    }
                }
            }
        }
    }
    EXPECT_EQ(StyleChains().find(1, kA), nullptr);
}

TEST(CellGrid, DeepChainsAreResolvedOnce) {
    // 10,000 cells of a table applying a 20,000-deep table style chain and
    // the deepest of a 20,000-deep cell style chain: each style and
    // attribute is resolved once, whatever the depth, so the table takes up
    // the chains' styles as often as one row of it does. A walk of the
    // chains per cell takes them up per cell.
    const auto resolved = [](std::uint32_t depth, std::size_t rows) {
        std::map<std::uint32_t, NamedStyle> cells;
        std::map<std::uint32_t, NamedStyle> tables;
        // Just style 1, the root, holds a value, while the table and the cells name the style at
        // the other end. A lookup therefore depends on the full depth of the chain.
        for (std::uint32_t i = 1; i <= depth; ++i) {
            const std::optional<std::uint32_t> base = i > 1 ? std::optional(i - 1) : std::nullopt;
            cells[i] = style(i, base, i == 1 ? std::vector<AttributeEntry>{{kLeftInset, double_value(3)}}
                                             : std::vector<AttributeEntry>{});
            tables[i] = style(i, base, i == 1 ? std::vector<AttributeEntry>{{kRightInset, double_value(4)}}
                                              : std::vector<AttributeEntry>{});
        }
        Table table = grid(std::vector<double>(100, 10),
                           std::vector<std::string>(rows, std::string(100, 'C')),
                           std::vector<std::optional<double>>(100 * rows, 20.0));
        table.applied_table_style = depth;
        CellAttributeRecord record;
        record.cell_style = depth;
        table.cell_records.push_back(record);
        for (TableCell& cell : table.cells) cell.record = 0;
        const TableStyleContext context = make_table_style_context(cells, tables);
        std::size_t found = 0;
        // Reset after the context is made and before the grid is built, so the count covers the
        // build and the lookups but not the setup.
        style_chain_steps = 0;
        build_cell_grid(table, context);
        for (const TableCell& cell : table.cells) {
            const auto left = lookup_cell_attribute(table, cell, 1, kLeftInset, context);
            const auto right = lookup_cell_attribute(table, cell, 1, kRightInset, context);
            // The null checks come first, as a lookup may find nothing. Adding the bool counts the
            // cells that got both values, 3 from the cell styles and 4 from the table styles.
            found += left && left->get<AttributeValue::Double>()->value == 3 && right &&
                     right->get<AttributeValue::Double>()->value == 4;
        }
        EXPECT_EQ(found, 100 * rows);
        return style_chain_steps;
    };
    // Each style once per attribute asked: twice as many under chains twice as deep.
    const std::uint64_t one_row = resolved(20000, 1);
    // The ratio has to be exactly 2, so the count may hold no fixed share that does not grow with
    // the depth.
    EXPECT_EQ(one_row, 2 * resolved(10000, 1));
    // A hundred times the cells must not add a single step, which holds as long as resolved
    // answers are kept in the context and shared between cells.
    EXPECT_EQ(resolved(20000, 100), one_row);
}

}  // namespace
}  // namespace quib
