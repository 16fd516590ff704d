/*
 * Works out how many columns and rows each table cell covers, and resolves the attributes that
 * this depends on. build_cell_grid marks where cells start, has column_span_of fit each cell's
 * width to the column widths, and then grows the cells downwards over free slots. The fitting
 * needs the cell's insets, which lookup_cell_attribute seeks from the cell's own record outwards
 * to the table's styles. StyleChains follows the BasedOn links and keeps its answers, which copies
 * of a context share. Those answers point into the style maps, so the maps must outlive the
 * context and stay unchanged while it is in use.
 */
#include "model/tables/cell_grid.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "keyed_hash.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// The five region ids hold the UID of a cell style; the four SameAsBody ids hold a flag whose
// value 1 sends the region to the body's cell style. Both kinds are looked up in the table styles,
// not in the cell.
constexpr std::uint32_t kHeaderRegionCellStyle = 0x10450;
constexpr std::uint32_t kFooterRegionCellStyle = 0x10451;
constexpr std::uint32_t kBodyRegionCellStyle = 0x10452;
constexpr std::uint32_t kLeftColumnRegionCellStyle = 0x10453;
constexpr std::uint32_t kRightColumnRegionCellStyle = 0x10454;
constexpr std::uint32_t kHeaderSameAsBody = 0x10457;
constexpr std::uint32_t kFooterSameAsBody = 0x10458;
constexpr std::uint32_t kLeftColumnSameAsBody = 0x10459;
constexpr std::uint32_t kRightColumnSameAsBody = 0x1045A;
constexpr std::uint32_t kLeftInset = 0xB62B;
constexpr std::uint32_t kRightInset = 0xB62D;
using Match = StyleChains::Match;

// A UID or a flag: unsigned 32-bit, the bits of a 32-bit integer, or 16 bits.
std::optional<std::uint32_t> integer_of(const AttributeValue& value) {
    if (const auto* v = value.get<AttributeValue::Unsigned>()) return v->value;
    if (const auto* v = value.get<AttributeValue::Integer>()) {
        // The cast keeps the bits, so -1 becomes 0xFFFFFFFF.
        return static_cast<std::uint32_t>(v->value);
    }
    if (const auto* v = value.get<AttributeValue::Short>()) return v->value;
    return std::nullopt;
}

// A missing value and one that is no number both count as 0, so a cell without insets is fitted by
// its bare width.
double number_of(const AttributeValue* value) {
    return value ? attribute_number(*value).value_or(0) : 0;
}

// The style's own entry of the id, if it matches.
const AttributeValue* own_entry(const NamedStyle& style, std::uint32_t id, Match match) {
    const AttributeValue* value = style.attributes.find(id);
    // An entry of another type counts as absent here, which lets the search go on to the base
    // style instead of stopping at a value the caller cannot use.
    if (value && match == Match::integer && !integer_of(*value)) return nullptr;
    return value;
}

// The table's style chain, then the default table style (which ends any
// chain that holds it, having no base).
const AttributeValue* find_in_table_styles(const Table& table, std::uint32_t id, Match match,
                                           const TableStyleContext& context) {
    const AttributeValue* value =
        table.applied_table_style ? context.table_styles.find(*table.applied_table_style, id, match)
                                  : nullptr;
    // Looks at the default style's own entries alone. That is enough because
    // make_table_style_context picks only a style without a base.
    if (!value && context.default_table_style) value = own_entry(*context.default_table_style, id, match);
    return value;
}

std::optional<std::uint32_t> table_style_integer(const Table& table, std::uint32_t id,
                                                 const TableStyleContext& context) {
    const AttributeValue* value = find_in_table_styles(table, id, Match::integer, context);
    return value ? integer_of(*value) : std::nullopt;
}

// The grids of build_cell_grid: one flag per position of every row list.
using FlagGrid = std::vector<std::vector<std::uint8_t>>;

// How many columns the cell spans: its content width and insets fitted to
// the column widths, or every empty position after it when it has no width.
std::uint32_t column_span_of(const Table& table, const TableCell& cell,
                             const std::vector<std::uint8_t>& origins,
                             const TableStyleContext& context) {
    // Counts the cell itself and the positions after it up to the next cell or the end of the row
    // list: origins 1 0 0 1 give 3 for the cell at column 0. The result cannot pass the row's end,
    // which build_cell_grid relies on when it fills the span.
    std::uint32_t widest = 1;
    for (std::size_t c = std::size_t{cell.column} + 1; c < origins.size() && origins[c] == 0; ++c) {
        ++widest;
    }
    // Written as a negated comparison so that a NaN width is caught along with zero and negative
    // ones.
    if (!cell.width || !(*cell.width > 0)) return widest;

    // The insets depend on the span only through the right-column test.
    struct Insets {
        double left = 0;
        double right = 0;
        bool known = false;
    };
    // Slot 1 is for spans that reach the last column, slot 0 for the others, so each inset is
    // looked up at most twice per cell however many spans are tried.
    Insets insets[2];
    const std::uint64_t column_count = table.column_widths.size();
    const double width = *cell.width;
    std::uint32_t best = 1;
    double best_distance = std::numeric_limits<double>::infinity();
    double sum = 0;
    // Tries each span and keeps the one whose columns come closest to the content width plus
    // insets. With columns of 50, 60 and 70, a width of 100 and insets of 4 and 4, the sums 50,
    // 110 and 180 miss 108 by 58, 2 and 72, so the span is 2.
    for (std::uint32_t j = 1; j <= widest; ++j) {
        const std::uint64_t column = std::uint64_t{cell.column} + j - 1;
        // Positions past the known column widths add nothing to the sum.
        if (column < column_count) sum += table.column_widths[column];
        // Must stay the same test as the right-column one in lookup_cell_attribute, or a cached
        // inset would be used for the wrong region.
        Insets& own = insets[std::uint64_t{cell.column} + j >= column_count ? 1 : 0];
        if (!own.known) {
            own.left = number_of(lookup_cell_attribute(table, cell, j, kLeftInset, context));
            own.right = number_of(lookup_cell_attribute(table, cell, j, kRightInset, context));
            own.known = true;
        }
        const double distance = std::fabs(sum - ((own.left + width) + own.right));
        // The strict comparison gives a tie to the smaller span. A NaN distance never wins, so the
        // span then stays at 1.
        if (distance < best_distance) {
            best = j;
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace

std::optional<double> attribute_number(const AttributeValue& value) {
    if (const auto* v = value.get<AttributeValue::Double>()) return v->value;
    if (const auto* v = value.get<AttributeValue::Integer>()) return v->value;
    if (const auto* v = value.get<AttributeValue::Short>()) return v->value;
    return std::nullopt;
}

TableStyleContext make_table_style_context(const std::map<std::uint32_t, NamedStyle>& cell_styles,
                                           const std::map<std::uint32_t, NamedStyle>& table_styles) {
    TableStyleContext context{StyleChains(cell_styles), StyleChains(table_styles), nullptr};
    for (const auto& [uid, style] : table_styles) {
        if (style.name == "[No table style]" && style.builtin && !style.based_on) {
            context.default_table_style = &style;
            break;
        }
    }
    return context;
}

TableStyleContext make_table_style_context(const Document& document) {
    return make_table_style_context(document.cell_styles, document.table_styles);
}

// A null answer is stored as well and means that the chain is known to hold no such entry.
struct StyleChains::Answers {
    // By the style's UID << 32 | the attribute id, one map per match.
    HashMap<std::uint64_t, const AttributeValue*> found[2];
};

StyleChains::StyleChains(const std::map<std::uint32_t, NamedStyle>& styles)
    : styles_(&styles), answers_(std::make_shared<Answers>()) {}

const AttributeValue* StyleChains::find(std::uint32_t start, std::uint32_t id, Match match) const {
    // A default-constructed object has no answers_ either, so this return must come before they
    // are used.
    if (!styles_) return nullptr;
    // The two matches need separate maps: where a style holds a non-integer entry, one returns it
    // and the other passes on to the base.
    auto& found = answers_->found[match == Match::integer ? 1 : 0];
    const auto key = [id](std::uint32_t uid) { return std::uint64_t{uid} << 32 | id; };
    if (const auto known = found.find(key(start)); known != found.end()) return known->second;

    // Walk to a style already answered, the chain's end or a repeat.
    std::vector<std::pair<std::uint32_t, const NamedStyle*>> path;
    HashMap<std::uint32_t, std::size_t> place;  // of each style on the path
    const AttributeValue* after = nullptr;                // the answer past the path
    std::optional<std::size_t> repeated;                  // place of the style met again
    std::optional<std::uint32_t> next = start;
    // Each round either adds a new style to the path or leaves the loop, so a chain that runs in a
    // circle ends too.
    while (next) {
        const auto style = styles_->find(*next);
        if (style == styles_->end()) break;
        if (const auto known = found.find(key(*next)); known != found.end()) {
            after = known->second;
            break;
        }
        if (const auto [at, fresh] = place.emplace(*next, path.size()); !fresh) {
            repeated = at->second;
            break;
        }
        path.emplace_back(*next, &style->second);
#ifdef QUIB_TABLE_COUNTS
        ++style_chain_steps;
#endif
        next = style->second.based_on;
    }
    // A style of the loop from the repeated one on goes round it once: the
    // last goes on with the loop's first answer.
    if (repeated) {
        // For a chain A, B, C and back to B, this takes B's own entry or else C's. The loop below
        // then gives C its own entry or this one, and the same for B and A.
        for (std::size_t i = *repeated; i < path.size() && !after; ++i) {
            after = own_entry(*path[i].second, id, match);
        }
    }
    // Goes from the far end back to the start, so that a style's own entry replaces the one
    // inherited. The last answer is that of `start`; if `start` is no style, the path is empty and
    // nothing is stored.
    for (std::size_t i = path.size(); i-- > 0;) {
        if (const AttributeValue* value = own_entry(*path[i].second, id, match)) after = value;
        found.emplace(key(path[i].first), after);
    }
    return after;
}

const AttributeValue* lookup_table_attribute(const Table& table, std::uint32_t id,
                                             const TableStyleContext& context) {
    if (const AttributeValue* value = table.attributes.find(id)) return value;
    return find_in_table_styles(table, id, Match::any, context);
}

const AttributeValue* lookup_cell_attribute(const Table& table, const TableCell& cell,
                                            std::uint32_t span, std::uint32_t id,
                                            const TableStyleContext& context) {
    // A record index out of range is treated like no record, and the search goes on with the
    // region.
    if (cell.record && *cell.record < table.cell_records.size()) {
        const CellAttributeRecord& record = table.cell_records[*cell.record];
        if (const AttributeValue* value = record.attributes.find(id)) return value;
        if (record.cell_style != 0) {
            const AttributeValue* value = context.cell_styles.find(record.cell_style, id);
            if (value) return value;
        }
    }

    const std::uint64_t row_count = table.rows.size();
    const std::uint64_t column_count = table.column_widths.size();
    std::optional<std::uint32_t> flag;
    std::uint32_t region_style = kBodyRegionCellStyle;
    // The order of the tests settles the corners: a header cell in column 0 takes the header's
    // style, and in a one-column table the left column wins over the right. With 10 rows and 2
    // footer rows, rows 8 and 9 are the footer. The sums are made in 64 bits so that large values
    // cannot wrap.
    if (cell.row < table.header_row_count) {
        flag = kHeaderSameAsBody;
        region_style = kHeaderRegionCellStyle;
    } else if (table.footer_row_count > 0 &&
               std::uint64_t{cell.row} + table.footer_row_count >= row_count) {
        flag = kFooterSameAsBody;
        region_style = kFooterRegionCellStyle;
    } else if (cell.column == 0) {
        flag = kLeftColumnSameAsBody;
        region_style = kLeftColumnRegionCellStyle;
    } else if (std::uint64_t{cell.column} + span >= column_count) {
        // Goes by the `span` argument, not cell.column_span, because column_span_of asks about
        // trial spans before that field is set.
        flag = kRightColumnSameAsBody;
        region_style = kRightColumnRegionCellStyle;
    }
    if (flag && table_style_integer(table, *flag, context) == 1u) {
        region_style = kBodyRegionCellStyle;
    }
    // An unset or zero style, or one whose chain lacks the attribute, falls through to the table.
    if (auto style = table_style_integer(table, region_style, context); style && *style != 0) {
        if (const AttributeValue* value = context.cell_styles.find(*style, id)) return value;
    }
    return lookup_table_attribute(table, id, context);
}

void build_cell_grid(Table& table, const TableStyleContext& context) {
    // Growth downwards stops at the shorter of the row lists and the table's rows.
    const std::size_t limit = std::min(table.cell_record_grid.size(), table.rows.size());
    FlagGrid origins(table.cell_record_grid.size());
    for (std::size_t r = 0; r < origins.size(); ++r) {
        origins[r].assign(table.cell_record_grid[r].size(), 0);
    }
    for (const TableCell& cell : table.cells) {
        if (cell.row < origins.size() && cell.column < origins[cell.row].size()) {
            origins[cell.row][cell.column] = 1;
        }
    }
    // `origins` stays as it is, since the spans are measured against it; `taken` also collects the
    // positions that spans cover.
    FlagGrid taken = origins;

    std::vector<std::uint32_t> spans;
    spans.reserve(table.cells.size());
    // All column spans are marked before any cell grows downwards. Otherwise a cell could grow
    // into a slot that a wide cell in a lower row covers.
    for (const TableCell& cell : table.cells) {
        if (cell.row >= origins.size() || cell.column >= origins[cell.row].size()) {
            spans.push_back(1);
            continue;
        }
        const std::uint32_t span =
            column_span_of(table, cell, origins[cell.row], context);
        std::fill_n(taken[cell.row].begin() + cell.column, span, 1);
        spans.push_back(span);
    }

    for (std::size_t i = 0; i < table.cells.size(); ++i) {
        TableCell& cell = table.cells[i];
        const std::uint32_t span = spans[i];
        cell.column_span = span;
        cell.row_span = 1;
        const std::size_t from = cell.column;
        const std::size_t to = from + span;
        // Takes one row at a time while all the columns of the span exist and are free there. If
        // column 0 holds a cell in row 0 and empty positions in rows 1 and 2 of three, that cell's
        // row span becomes 3.
        for (std::size_t r = std::size_t{cell.row} + 1; r < limit && taken[r].size() >= to; ++r) {
            auto first = taken[r].begin() + static_cast<std::ptrdiff_t>(from);
            auto last = taken[r].begin() + static_cast<std::ptrdiff_t>(to);
            if (std::find(first, last, 1) != last) break;
            // Marks the slots at once, so a cell later in the list cannot claim them too.
            std::fill(first, last, 1);
            ++cell.row_span;
        }
    }
}

}  // namespace quib
