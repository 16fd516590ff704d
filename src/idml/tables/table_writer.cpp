/*
 * Writes one table of a story as a Table element: its counts, style and insets first, then its
 * rows and columns, then its cells with their strokes, style, text and page items. A content walk
 * comes in through write_table_at, which finds the table anchored at a position, leaves out one
 * that is already open or too deep, and marks it as entered while write_table runs a TableWriter
 * over it. The table's Self is built on its owner's, and those of its rows, columns and cells on
 * the table's; each is claimed before its element starts, and a refused claim drops that element.
 * Attributes belong to the start tag, so every element sets all of its own before its first child
 * opens.
 */
#include "idml/tables/table_writer.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "idml/attrs/convert.hpp"
#include "idml/attrs/rows.hpp"
#include "idml/attrs/tables.hpp"
#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/spreads/item_writer.hpp"
#include "idml/stories/changes.hpp"
#include "idml/stories/content.hpp"
#include "idml/stories/inline_steps.hpp"
#include "idml/stories/walk.hpp"
#include "idml/style_refs.hpp"
#include "idml/styles/resolved_object_style.hpp"
#include "idml/xml_writer.hpp"
#include "idml/reference_attributes.hpp"
#include "model/document.hpp"
#include "model/stories/story.hpp"
#include "model/tables/cell_grid.hpp"
#include "text.hpp"

namespace quib {

namespace {

using namespace rows;

// Tables, rows, columns and cells carry text insets from this major version on.
constexpr std::uint32_t kFirstMajorWithInsets = 11;
constexpr std::string_view kNoCellStyle = "CellStyle/$ID/[None]";

// Made once: a table writes it per cell.
const AttributeText& no_cell_style() {
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const AttributeText style = fixed_reference(kNoCellStyle);
    return style;
}
// Compared with converted colour text in write_edge_strokes, so it has to match the conversion's
// spelling exactly.
constexpr std::string_view kNoSwatch = "Swatch/None";

// The same five ids are looked up for the table, its rows, its columns and its cells; a row added
// here reaches all four.
constexpr std::array<AttributeDescriptor, 5> kInsetRows = {{
    row("TextTopInset", 0xB62C, kNumber),
    row("TextLeftInset", 0xB62B, kNumber),
    row("TextBottomInset", 0xB62E, kNumber),
    row("TextRightInset", 0xB62D, kNumber),
    row("ClipContentToTextCell", 0xB6DE, kBoolean),
}};

// Edge indexes as the edge-stroke rows hold them.
enum Edge : std::size_t { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };
// These three are positions in cell_edge_stroke_rows(), so they must change together with the
// order of that table.
constexpr std::size_t kWeightRow = 0;
constexpr std::size_t kColourRow = 2;
constexpr std::size_t kPriorityRow = 4;

// Gives nothing in two cases: the value does not convert, or it converts to something other than
// plain attribute text. Callers then leave the attribute out.
std::optional<AttributeText> value_text(const WriterContext& context, const ValueSpec& spec,
                                      const AttributeValue& value) {
    auto converted = convert_attribute_value(context, spec, value);
    if (!converted) return std::nullopt;
    if (const auto* text = std::get_if<AttributeText>(&converted->content)) return *text;
    return std::nullopt;
}

void set_pairs(XmlWriter& writer, const std::vector<AttributePair>& pairs) {
    for (const auto& [name, value] : pairs) writer.set_attribute(name, value);
}

// Serves a single table for a single call of write(). It keeps references to the context, writer,
// story and table, so all of them must outlive it.
class TableWriter {
public:
    TableWriter(const WriterContext& context, XmlWriter& writer, const Story& story,
                const Table& table, std::string_view owner)
        : context_(context),
          writer_(writer),
          story_(story),
          table_(table),
          styles_(package_table_styles(context)),
          self_(std::string(owner) + "i" + hex(table.uid)),
          insets_(context.document.version_major >= kFirstMajorWithInsets) {}

    // When the table's Self is refused, nothing below it is claimed or written either. The rows
    // and columns open the first child elements, so every attribute of the table has to be set
    // before them.
    void write() {
        const AttributeText* self = context_.selves.claim(self_, {kSelfTaken, "table", table_.uid});
        if (!self) return;
        writer_.start_element("Table");
        writer_.set_attribute("Self", *self);
        write_counts();
        if (table_.applied_table_style) {
            const auto it = context_.document.table_styles.find(*table_.applied_table_style);
            // A style the document does not know leaves the attribute out, so no reference to a
            // missing style is written.
            if (it != context_.document.table_styles.end()) {
                writer_.set_attribute("AppliedTableStyle",
                                      format_style_self_id(context_, "TableStyle", it->second));
            }
        }
        writer_.set_attribute("TableDirection", table_.right_to_left ? "RightToLeftDirection"
                                                                     : "LeftToRightDirection");
        set_pairs(writer_, map_table_attributes(context_, table_.attributes, false));
        write_insets(nullptr);
        write_rows_and_columns();
        for (const TableCell& cell : table_.cells) write_cell(cell);
        writer_.end_element();
    }

private:
    void write_counts() {
        const std::uint64_t rows = table_.rows.size();
        // The sum is made in 64 bits so that two large counts cannot wrap round to a small one,
        // then held to the 32-bit maximum.
        const std::uint64_t fixed = std::min<std::uint64_t>(
            std::uint64_t{table_.header_row_count} + table_.footer_row_count,
            std::numeric_limits<std::uint32_t>::max());
        writer_.set_attribute("HeaderRowCount", std::to_string(table_.header_row_count));
        writer_.set_attribute("FooterRowCount", std::to_string(table_.footer_row_count));
        // Body rows are what the header and footer leave over: 10 rows with 2 header and 1 footer
        // rows give 7. When those two claim more rows than there are, the count is 0 instead of an
        // unsigned wrap.
        writer_.set_attribute("BodyRowCount", std::to_string(rows > fixed ? rows - fixed : 0));
        writer_.set_attribute("ColumnCount", std::to_string(table_.column_widths.size()));
    }

    // Table level without a cell, else the cell's own lookup over its span.
    void write_insets(const TableCell* cell) {
        if (!insets_) return;
        for (const AttributeDescriptor& row : kInsetRows) {
            const AttributeValue* value =
                cell ? lookup_cell_attribute(table_, *cell, cell->column_span, row.id, styles_)
                     : lookup_table_attribute(table_, row.id, styles_);
            // An inset found nowhere, or one that does not convert, is left out rather than
            // written with a made-up default.
            if (!value) continue;
            if (auto text = value_text(context_, row.spec, *value)) {
                writer_.set_attribute(row.name(), *text);
            }
        }
    }

    void write_rows_and_columns() {
        // The first cell of every row and column, found in one pass.
        std::vector<const TableCell*> first_in_row(table_.rows.size(), nullptr);
        // First means first in the order of table_.cells, by the cell's own top left position. If
        // one cell at row 0 spans two rows and no other exists, row 1 has no first cell, and
        // write_insets falls back to the table's values for it.
        std::vector<const TableCell*> first_in_column(table_.column_widths.size(), nullptr);
        for (const TableCell& cell : table_.cells) {
            // A cell placed outside the table's rows or columns is passed over here; the test
            // keeps the index within the vector.
            if (cell.row < first_in_row.size() && !first_in_row[cell.row]) {
                first_in_row[cell.row] = &cell;
            }
            if (cell.column < first_in_column.size() && !first_in_column[cell.column]) {
                first_in_column[cell.column] = &cell;
            }
        }
        for (std::size_t i = 0; i < table_.rows.size(); ++i) {
            const TableRow& row = table_.rows[i];
            const AttributeText* self = context_.selves.claim(
                self_ + "Row" + hex(i), {kSelfTaken, "row", static_cast<std::uint32_t>(i), "table", table_.uid});
            // Only this row is left out; the index moves on, so the rows after it keep their own
            // Self and Name.
            if (!self) continue;
            writer_.start_element("Row");
            writer_.set_attribute("Self", *self);
            // Names count from 0, as do the row and column numbers in a cell's Name.
            writer_.set_attribute("Name", std::to_string(i));
            write_insets(first_in_row[i]);
            if (row.single_row_height) {
                writer_.set_attribute("SingleRowHeight", format_number(*row.single_row_height));
            }
            if (row.minimum_height) {
                writer_.set_attribute("MinimumHeight", format_number(*row.minimum_height));
            }
            set_pairs(writer_,
                      map_attributes_by_table(context_, *row.attributes, table_row_attribute_table()));
            writer_.end_element();
        }
        // Columns come after all the rows, with the same claim and the same fallback for insets.
        for (std::size_t i = 0; i < table_.column_widths.size(); ++i) {
            const AttributeText* self = context_.selves.claim(
                self_ + "Column" + hex(i), {kSelfTaken, "column", static_cast<std::uint32_t>(i), "table", table_.uid});
            if (!self) continue;
            writer_.start_element("Column");
            writer_.set_attribute("Self", *self);
            writer_.set_attribute("Name", std::to_string(i));
            write_insets(first_in_column[i]);
            writer_.set_attribute("SingleColumnWidth", format_number(table_.column_widths[i]));
            writer_.end_element();
        }
    }

    // None when the cell has no record or its index lies past the records; callers treat both as a
    // cell without attributes of its own.
    const CellAttributeRecord* own_record(const TableCell& cell) const {
        if (!cell.record || *cell.record >= table_.cell_records.size()) return nullptr;
        return &table_.cell_records[*cell.record];
    }

    const CellAttributeRecord* record_at(std::uint64_t row, std::uint64_t column) const {
        const auto& grid = table_.cell_record_grid;
        // Each grid row is measured by itself, since the rows need not be equally long. A position
        // outside the grid gives no record, just like an empty one.
        if (row >= grid.size() || column >= grid[row].size()) return nullptr;
        const std::optional<std::size_t>& index = grid[row][column];
        if (!index || *index >= table_.cell_records.size()) return nullptr;
        return &table_.cell_records[*index];
    }

    // Calls visit(record) for every position of the edge until it gives false.
    template <class Visit>
    void for_edge(const TableCell& cell, Edge edge, Visit&& visit) const {
        const std::uint64_t top = cell.row;
        // A span of 0 counts as 1, so every edge has at least one position and the subtraction
        // cannot go below the start. The sums are made in 64 bits.
        const std::uint64_t bottom = top + std::max<std::uint32_t>(cell.row_span, 1) - 1;
        const std::uint64_t left = cell.column;
        const std::uint64_t right = left + std::max<std::uint32_t>(cell.column_span, 1) - 1;
        const bool vertical = edge == kLeft || edge == kRight;
        // One coordinate stays fixed and the other runs along the edge. A cell at row 2, column 1
        // spanning 3 rows and 2 columns has top 2, bottom 4, left 1 and right 2; its right edge
        // visits column 2 at rows 2, 3 and 4, its bottom edge row 4 at columns 1 and 2.
        const std::uint64_t fixed = edge == kLeft ? left : edge == kRight ? right
                                  : edge == kTop  ? top
                                                  : bottom;
        const std::uint64_t from = vertical ? top : left;
        const std::uint64_t to = vertical ? bottom : right;
        for (std::uint64_t i = from; i <= to; ++i) {
            const CellAttributeRecord* record = vertical ? record_at(i, fixed) : record_at(fixed, i);
            if (!visit(record)) return;
        }
    }

    // The value every position of the edge holds, when they all hold it alike.
    const AttributeValue* common_edge_value(const TableCell& cell, Edge edge,
                                            std::uint32_t id) const {
        // The first position sets the value the others must equal. Values 1, 1, 2 along an edge
        // give none, and so does a position without a record or without this id; the walk stops at
        // the first such place. The result points into the table's records.
        const AttributeValue* first = nullptr;
        bool common = true;
        for_edge(cell, edge, [&](const CellAttributeRecord* record) {
            const AttributeValue* value = record ? record->attributes.find(id) : nullptr;
            if (!value || (first && !attr_value_eq(*value, *first))) {
                common = false;
                return false;
            }
            if (!first) first = value;
            return true;
        });
        return common ? first : nullptr;
    }

    // Weaker than common_edge_value: one position holding the id is enough, whatever its value,
    // and the walk ends there.
    bool edge_holds(const TableCell& cell, Edge edge, std::uint32_t id) const {
        bool found = false;
        for_edge(cell, edge, [&](const CellAttributeRecord* record) {
            found = record && record->attributes.find(id);
            return !found;
        });
        return found;
    }

    // Priority is read from the cell's own record, while the other stroke attributes must agree
    // along the whole edge. Nothing means that the attribute is not written for this edge.
    std::optional<AttributeText> edge_value(const TableCell& cell, const EdgeStrokeRow& row,
                                          bool priority, Edge edge) const {
        const std::uint32_t id = row.ids[edge];
        const CellAttributeRecord* own = own_record(cell);
        const AttributeValue* value = nullptr;
        if (priority) {
            value = own ? own->attributes.find(id) : nullptr;
            if (!value) {
                // A merged cell's far edges take the priority of any cell it covers.
                const bool merged = (edge == kRight && cell.column_span >= 2) ||
                                    (edge == kBottom && cell.row_span >= 2);
                // The text is a fixed 1, not the priority the covered position holds. Left and top
                // edges never get here, because they start at the cell's own position.
                if (merged && edge_holds(cell, edge, id)) return "1";
                return std::nullopt;
            }
        } else {
            value = common_edge_value(cell, edge, id);
            if (!value) return std::nullopt;
        }
        auto text = value_text(context_, row.spec, *value);
        // Noted against the cell's own record, so a cell without one skips the note even if the
        // edge had a value.
        if (!text && own) note_unconverted_value(own->attributes, id, row.spec.kind, *value);
        return text;
    }

    void write_edge_strokes(const TableCell& cell) {
        const std::span<const EdgeStrokeRow> groups = cell_edge_stroke_rows();
        // One record for each stroke attribute, with a slot for each edge. All are filled before
        // any is changed, because the weight rule below needs the colour of the same edge.
        std::vector<EdgeStrokeRecord> records(groups.size());
        for (std::size_t g = 0; g < groups.size(); ++g) {
            for (const Edge edge : {kLeft, kRight, kTop, kBottom}) {
                records[g].values[edge] = edge_value(cell, groups[g], g == kPriorityRow, edge);
            }
        }
        for (const Edge edge : {kLeft, kRight, kTop, kBottom}) {
            std::optional<AttributeText>& weight = records[kWeightRow].values[edge];
            // An edge without a colour gets no width: weight 1 with Swatch/None becomes 0. An edge
            // without a weight stays without one, so no weight is added where the table holds
            // none.
            if (weight && records[kColourRow].values[edge] == kNoSwatch) weight.emplace(std::string(1, '0'));
        }
        set_pairs(writer_, map_cell_edge_strokes(std::move(records)));
    }

    void write_cell_style(const TableCell& cell) {
        const CellAttributeRecord* own = own_record(cell);
        // A cell without a record still names the empty style, with priority 0, and has no other
        // attributes to map.
        if (!own) {
            writer_.set_attribute("AppliedCellStyle", no_cell_style());
            writer_.set_attribute("AppliedCellStylePriority", "0");
            return;
        }
        set_pairs(writer_, map_cell_attributes(context_, own->attributes));
        // Style 0 stands for no style, but the record's own priority is still written below.
        if (own->cell_style == 0) {
            writer_.set_attribute("AppliedCellStyle", no_cell_style());
        } else {
            const auto it = context_.document.cell_styles.find(own->cell_style);
            // With a style the document lacks, neither the style nor its priority is written; the
            // mapped attributes above are already set and stay.
            if (it == context_.document.cell_styles.end()) return;
            writer_.set_attribute("AppliedCellStyle",
                                  format_style_self_id(context_, "CellStyle", it->second));
        }
        writer_.set_attribute("AppliedCellStylePriority", std::to_string(own->priority));
    }

    // A cell whose key a row list holds again is written where it comes first.
    void write_cell(const TableCell& cell) {
        // The Self is built on the cell key, not on row and column, so a repeated key is caught
        // wherever it is placed.
        const AttributeText* claimed = context_.selves.claim(
            self_ + "i" + hex(cell.cell_key), {"cell listed again", "cell", cell.cell_key, "table", table_.uid});
        if (!claimed) return;
        const std::string& self = claimed->str();
        writer_.start_element("Cell");
        writer_.set_attribute("Self", *claimed);
        // The column comes first: row 2, column 1 is named 1:2.
        writer_.set_attribute("Name", std::to_string(cell.column) + ":" + std::to_string(cell.row));
        writer_.set_attribute("RowSpan", std::to_string(cell.row_span));
        writer_.set_attribute("ColumnSpan", std::to_string(cell.column_span));
        if (insets_) {
            // Every kind except Graphic is written as a text cell.
            writer_.set_attribute("CellType", cell.kind == CellKind::Graphic ? "GraphicTypeCell"
                                                                             : "TextTypeCell");
            write_insets(&cell);
        }
        // Strokes and style are attributes of the Cell, so both must be set before the story
        // content opens child elements.
        write_edge_strokes(cell);
        write_cell_style(cell);
        write_story_content(context_, writer_, cell.text_ranges, story_, self, true);
        // The cell's page items follow its text, inside the same Cell, and start from the identity
        // transform.
        for (const PageItem& item : cell.items) {
            write_page_item(context_, writer_, item, true, kIdentityTransform);
        }
        // The content writer leaves the cell's last paragraph mark out, so
        // the deleted text anchored there follows the cell's content.
        write_deleted_texts(context_, writer_, story_,
                            NestedTextsAt::after_cell(story_, context_.text_nesting, cell.text_ranges), self);
        writer_.end_element();
    }

    const WriterContext& context_;
    XmlWriter& writer_;
    const Story& story_;
    const Table& table_;
    const TableStyleContext& styles_;
    const std::string self_;
    const bool insets_;
};

}  // namespace

void write_table(const WriterContext& context, XmlWriter& writer, const Story& story,
                 const Table& table, std::string_view owner) {
    // The writer object lasts only for this call, which is why it can hold plain references.
    TableWriter(context, writer, story, table, owner).write();
}

// Tells the caller whether a table is anchored at the position, not whether one was written: a
// table left out for either reason below still gives true.
bool write_table_at(ContentWalk& walk, std::uint64_t position) {
    const NestedTextsAt nested(walk, position, kTableMarker);
    const Table* anchored = nested.table();
    if (anchored == nullptr) return false;
    const Table& table = *anchored;
    walk.prepare_element();
    // Tested before the depth, so a table inside itself gets the warning that names it. Without
    // this test, writing the cell would lead back to the same table.
    if (nested.table_open()) {
        push_writer_warning(walk.context, "table anchored in its own cell", [&] {
            return "story " + decimal(walk.story.uid) + ": table " +
                   decimal(table.uid) + " is anchored in its own cell; left out";
        });
        return true;
    }
    if (nested.too_deep()) {
        warn_text_too_deep(walk.context, walk.story.uid);
        return true;
    }
    // The named object lives until the return, so the table counts as entered for all of
    // write_table, and a walk of its cells can see that it is open. An unnamed temporary would end
    // before the call.
    const EnteredText level(walk.nesting, table.uid);
    write_table(walk.context, walk.writer, walk.story, table, walk.owner);
    return true;
}

}  // namespace quib
