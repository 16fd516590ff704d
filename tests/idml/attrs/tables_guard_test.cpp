// Guards over the static tables as data: the sizes, the ids and the enumeration tables they
// are written with. A failure here is a slip in a table, not in the code that walks it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "idml/attrs/convert.hpp"
#include "idml/attrs/tables.hpp"
#include "idml/attrs/text.hpp"

namespace quib {
namespace {

// One table with the name used in failure messages and the number of rows it must have. The name
// is more than a label: the exception for shared page-item ids is chosen by comparing it with
// "page item".
struct NamedTable {
    const char* name;
    AttributeTable rows;
    std::size_t count;
};

// The tests loop over this list, so a plain table is guarded only once it stands here. The counts
// are written by hand, not taken from the tables, so adding or dropping a row fails RowCounts
// until its number is changed too.
std::vector<NamedTable> plain_tables() {
    return {
        {"table", table_attribute_table(), 33},
        {"graphic cell insets", graphic_cell_inset_table(), 5},
        {"table insets", table_inset_table(), 5},
        {"region cell styles", region_cell_style_table(), 9},
        {"cell", cell_attribute_table(), 17},
        {"page item", page_item_attribute_table(), 31},
        {"page item extras", page_item_extra_table(), 5},
        {"table row", table_row_attribute_table(), 3},
        {"text", text_attribute_table(), 307},
    };
}

// Every spec of every table with where it stands.
std::vector<std::pair<std::string, ValueSpec>> every_spec() {
    std::vector<std::pair<std::string, ValueSpec>> specs;
    for (const NamedTable& t : plain_tables()) {
        for (const AttributeDescriptor& row : t.rows) specs.emplace_back(std::string(row.name()), row.spec);
    }
    // Both names are functions of one type, so the braces make a list of function pointers and
    // each turn calls one of them for its rows.
    for (const auto grouped : {table_border_rows, text_corner_rows}) {
        for (const GroupedDescriptor& row : grouped()) {
            // One spec serves all names of a grouped row, so the first name is enough to find the
            // row when an expectation fails.
            specs.emplace_back(std::string(row.names.front()), row.spec);
        }
    }
    for (const EdgeStrokeRow& row : cell_edge_stroke_rows()) {
        specs.emplace_back(std::string(row.names.front()), row.spec);
    }
    return specs;
}

TEST(AttributeTablesGuard, RowCounts) {
    for (const NamedTable& t : plain_tables()) EXPECT_EQ(t.rows.size(), t.count) << t.name;
    EXPECT_EQ(table_border_rows().size(), 7u);
    EXPECT_EQ(cell_edge_stroke_rows().size(), 9u);
    EXPECT_EQ(text_corner_rows().size(), 4u);
    EXPECT_EQ(text_origin_rows().size(), 2u);
    EXPECT_EQ(text_enumeration_tables().size(), 49u);
    // Both functions must give the very same array, not equal copies. The graphic rows are
    // therefore guarded through the page-item entry of plain_tables.
    EXPECT_EQ(graphic_attribute_table().data(), page_item_attribute_table().data());
}

TEST(AttributeTablesGuard, NoRowTwiceAndNoSharedIdsButTheKnownOnes) {
    // Page-item rows that read one attribute twice: corner radius, corner option, dash list.
    const std::set<std::uint32_t> page_item_shared = {0x6E70, 0x6E6F, 0x5A35};
    for (const NamedTable& t : plain_tables()) {
        std::set<std::pair<std::string_view, std::uint32_t>> seen;
        std::map<std::uint32_t, int> uses;
        for (const AttributeDescriptor& row : t.rows) {
            for (const std::string_view name : row.all_names()) {
                // The pair of name and id must be new within its table. A name may stand beside
                // several ids, but a repeated pair means the same row was entered twice.
                EXPECT_TRUE(seen.emplace(name, row.id).second) << t.name << ": " << name;
            }
            // Counted per row and not per name, so a row with several names uses its id once.
            ++uses[row.id];
        }
        for (const auto& [id, count] : uses) {
            const bool allowed = std::string_view(t.name) == "page item" && page_item_shared.contains(id);
            // An allowed id must occur exactly twice: dropping one of its two rows fails just as a
            // third use does.
            EXPECT_EQ(count, allowed ? 2 : 1) << t.name << ": id 0x" << std::hex << id;
        }
    }
    // One set spans the border and the corner rows, so an id used in both families fails like one
    // repeated within a single row.
    std::set<std::uint32_t> grouped_ids;
    for (const auto grouped : {table_border_rows, text_corner_rows}) {
        for (const GroupedDescriptor& row : grouped()) {
            // Ids and names run in parallel, one name for each id, so a missing or extra entry
            // would leave one without its partner.
            EXPECT_EQ(row.ids.size(), row.names.size()) << row.names.front();
            for (std::uint32_t id : row.ids) EXPECT_TRUE(grouped_ids.insert(id).second) << std::hex << id;
        }
    }
    std::set<std::uint32_t> edge_ids;
    for (const EdgeStrokeRow& row : cell_edge_stroke_rows()) {
        for (std::uint32_t id : row.ids) EXPECT_TRUE(edge_ids.insert(id).second) << std::hex << id;
    }
    // The main text rows, the corners and the origins read different attributes.
    std::set<std::uint32_t> text_ids;
    for (const AttributeDescriptor& row : text_attribute_table()) text_ids.insert(row.id);
    for (const GroupedDescriptor& row : text_corner_rows()) {
        for (std::uint32_t id : row.ids) EXPECT_FALSE(text_ids.contains(id)) << std::hex << id;
    }
    for (const PairedOriginRow& row : text_origin_rows()) {
        EXPECT_FALSE(text_ids.contains(row.top_id));
        EXPECT_FALSE(text_ids.contains(row.bottom_id));
    }
}

TEST(AttributeTablesGuard, EveryTextEnumerationTableIsUsed) {
    std::set<const EnumerationEntry*> used;
    // A table counts as used when a row points at its first entry. The address decides, so a row
    // carrying an equal copy from elsewhere would not count.
    for (const AttributeDescriptor& row : text_attribute_table()) used.insert(row.spec.enumeration.data());
    for (std::size_t i = 0; i < text_enumeration_tables().size(); ++i) {
        const EnumerationTable table = text_enumeration_tables()[i];
        EXPECT_FALSE(table.empty()) << "E" << i + 1;
        EXPECT_TRUE(used.contains(table.data())) << "E" << i + 1 << " is used by no row";
    }
}

TEST(AttributeTablesGuard, SpecsCarryWhatTheirKindsNeed) {
    const EnumerationTable standard = standard_stroke_type_table();
    for (const auto& [where, spec] : every_spec()) {
        EXPECT_LT(static_cast<std::uint32_t>(spec.kind), kValueKindCount) << where;
        switch (spec.kind) {
            case ValueKind::StrokeTypeReference:
                EXPECT_EQ(spec.enumeration.size(), standard.size()) << where;
                // Here the content is compared and not the address, so a row may carry its own
                // copy if it has the length and the entries of the standard table.
                EXPECT_TRUE(enumeration_tables_eq(spec.enumeration, standard, standard.size())) << where;
                EXPECT_EQ(spec.prefix, "StrokeStyle/$ID/") << where;
                break;
            case ValueKind::Enumeration:
            case ValueKind::StringEnumeration:
                EXPECT_FALSE(spec.enumeration.empty()) << where;
                break;
            case ValueKind::NumberOrEnumeration:
                EXPECT_FALSE(spec.enumeration_name.empty()) << where;
                EXPECT_FALSE(spec.type_name.empty()) << where;
                break;
            case ValueKind::Scaled:
                // With a scale of 0 the number read could not come through, whether it multiplies
                // or divides.
                EXPECT_NE(spec.number, 0.0) << where;
                break;
            default:
                // A table on a kind not listed above fails, which catches a row given the wrong
                // kind as well as a leftover table.
                EXPECT_TRUE(spec.enumeration.empty()) << where;
        }
    }
}

}  // namespace
}  // namespace quib
