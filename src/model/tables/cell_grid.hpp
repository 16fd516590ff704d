// Row and column spans of merged cells, and the attribute lookups that
// follow a table's style rules (own record, cell style, region, table).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "model/styles/style.hpp"
#include "model/tables/table.hpp"

namespace quib {

struct Document;

// The first value of an attribute along a style's BasedOn chain: the style,
// its BasedOn style and so on, ending at a missing or repeated UID. Every
// answer is kept, and a style's comes from its base's, so each style and
// attribute is resolved once however deep the chain and however many cells
// ask. Copies share the answers; a default one knows no style.
#ifdef QUIB_TABLE_COUNTS
// The styles the chains' walks took up, for the tests: a walk per ask shows
// there in any build. Only test builds keep it.
inline std::uint64_t style_chain_steps = 0;
#endif

class StyleChains {
public:
    enum class Match {
        any,
        integer,  // the first entry holding an integer; entries of another type pass the search on
    };

    StyleChains() = default;
    explicit StyleChains(const std::map<std::uint32_t, NamedStyle>& styles);

    // None when the chain holds no such entry or `start` is no style.
    const AttributeValue* find(std::uint32_t start, std::uint32_t id, Match match = Match::any) const;

private:
    struct Answers;
    const std::map<std::uint32_t, NamedStyle>* styles_ = nullptr;
    std::shared_ptr<Answers> answers_;
};

// What the lookups borrow of the document.
struct TableStyleContext {
    StyleChains cell_styles;
    StyleChains table_styles;
    // Applies to every table after its own style chain.
    const NamedStyle* default_table_style = nullptr;
};

// The default table style is the first table style, in UID order, named
// "[No table style]", built in and based on nothing.
TableStyleContext make_table_style_context(const std::map<std::uint32_t, NamedStyle>& cell_styles,
                                           const std::map<std::uint32_t, NamedStyle>& table_styles);
TableStyleContext make_table_style_context(const Document& document);

// A double, a signed 32-bit integer or a 16-bit value as a number; none
// for every other form.
std::optional<double> attribute_number(const AttributeValue& value);

// The table's own attributes, then its table style chain.
const AttributeValue* lookup_table_attribute(const Table& table, std::uint32_t id,
                                             const TableStyleContext& context);

// The cell's own record, its cell style chain, the cell style of its region
// in the table style chain, then the table. `span` is the number of columns
// the cell is taken to cover: it decides whether it lies in the right column.
const AttributeValue* lookup_cell_attribute(const Table& table, const TableCell& cell,
                                            std::uint32_t span, std::uint32_t id,
                                            const TableStyleContext& context);

// Sets every cell's column span (content width and insets fitted to the
// column widths, over the empty positions after it) and row span (downwards
// over slots no cell holds or covers). Cannot fail.
void build_cell_grid(Table& table, const TableStyleContext& context);

}  // namespace quib
