/*
 * Holds the constant tables that tie model attribute ids to IDML attributes of tables, cells, rows
 * and page items, and the functions that run attribute lists through them. Simple rows go to
 * append_attributes_by_table, while grouped rows are handled here because they need several
 * attributes to agree. Cell edge strokes arrive as records that are already converted, and are
 * matched to their names by position. The accessors lend the tables to other writers. Nothing here
 * keeps state between calls, so results depend on the arguments and the order of the rows.
 */
#include "idml/attrs/tables.hpp"

#include <algorithm>

#include "idml/attrs/convert.hpp"
#include "idml/attrs/rows.hpp"
#include "idml/context.hpp"

namespace quib {
namespace {

using namespace rows;

// Just code 0 has a name here; a lookup of any other code finds no entry. kOneIsTrue is the mirror
// image, and kFalseOrTrue names both, so choosing among the three decides which codes can be
// written.
constexpr std::array<EnumerationEntry, 1> kZeroIsFalse = {{{0, "false"}}};
constexpr std::array<EnumerationEntry, 1> kBreakHeadersValues = {{{2, "OncePerPage"}}};
constexpr std::array<EnumerationEntry, 2> kFalseOrTrue = {{{0, "false"}, {1, "true"}}};
constexpr std::array<EnumerationEntry, 1> kOneIsTrue = {{{1, "true"}}};
constexpr std::array<EnumerationEntry, 4> kVerticalJustificationValues = {{{0, "TopAlign"}, {1, "CenterAlign"}, {2, "BottomAlign"}, {3, "JustifyAlign"}}};
// Code 2 has no entry: the list goes from 1, AscentOffset, straight to 3, EmboxHeight. The codes
// are matched by value, so the position of an entry carries no meaning.
constexpr std::array<EnumerationEntry, 3> kFirstBaselineOffsetValues = {{{0, "LeadingOffset"}, {1, "AscentOffset"}, {3, "EmboxHeight"}}};
// Code 0 stands for no corner effect, while the named shapes start at 0x5A15. The same table
// serves the general CornerOption and the four single corners.
constexpr std::array<EnumerationEntry, 6> kCornerOptionValues = {{{0, "None"}, {0x5A15, "RoundedCorner"}, {0x5A16, "InverseRoundedCorner"}, {0x5A17, "InsetCorner"}, {0x5A18, "BevelCorner"}, {0x5A19, "FancyCorner"}}};
constexpr std::array<EnumerationEntry, 3> kStrokeAlignmentValues = {{{0, "CenterAlignment"}, {1, "InsideAlignment"}, {2, "OutsideAlignment"}}};
constexpr std::array<EnumerationEntry, 3> kEndCapValues = {{{0, "ButtEndCap"}, {1, "RoundEndCap"}, {2, "ProjectingEndCap"}}};
constexpr std::array<EnumerationEntry, 3> kEndJoinValues = {{{0, "MiterEndJoin"}, {1, "RoundEndJoin"}, {2, "BevelEndJoin"}}};
// The codes skip 0x5A0B, so an arrowhead with that code finds no name. Both ends of a line share
// this table.
constexpr std::array<EnumerationEntry, 11> kLineEndValues = {{{0, "None"}, {0x5A03, "SimpleArrowHead"}, {0x5A04, "SimpleWideArrowHead"}, {0x5A05, "TriangleArrowHead"}, {0x5A06, "TriangleWideArrowHead"}, {0x5A07, "BarbedArrowHead"}, {0x5A08, "CurvedArrowHead"}, {0x5A09, "CircleArrowHead"}, {0x5A0A, "CircleSolidArrowHead"}, {0x5A0C, "SquareSolidArrowHead"}, {0x5A0D, "BarArrowHead"}}};
constexpr std::array<EnumerationEntry, 2> kArrowHeadAlignmentValues = {{{0, "InsidePath"}, {1, "OutsidePath"}}};
// Codes 0 and 2 are named and 1 is not, so a row holding 1 finds no entry for StartRow.
constexpr std::array<EnumerationEntry, 2> kStartRowValues = {{{0, "Anywhere"}, {2, "NextColumn"}}};

// The size in the type has to follow the number of rows. Too many rows fail to compile, but too
// few leave empty rows at the end, with id 0 and no name, and the compiler accepts them. The types
// of the column strokes are absent here because they are written as a pair by kTableBorderRows.
constexpr std::array<AttributeDescriptor, 33> kTableRows = {{
    row("SpaceBefore", 0xB662, kNumber),
    row("SpaceAfter", 0xB663, kNumber),
    row("StartRowStrokeCount", 0xB686, kLong),
    row("EndRowStrokeCount", 0xB687, kLong),
    row("StartColumnStrokeCount", 0xB68C, kLong),
    row("EndColumnStrokeCount", 0xB68D, kLong),
    row("StartRowFillCount", 0xB67D, kLong),
    row("EndRowFillCount", 0xB67E, kLong),
    row("StartRowStrokeColor", 0xB684, kSelfIdReference),
    row("EndRowStrokeColor", 0xB685, kSelfIdReference),
    row("StartColumnStrokeColor", 0xB68A, kSelfIdReference),
    row("EndColumnStrokeColor", 0xB68B, kSelfIdReference),
    row("StartRowStrokeWeight", 0xB690, kNumber),
    row("EndRowStrokeWeight", 0xB691, kNumber),
    row("StartColumnStrokeWeight", 0xB692, kNumber),
    row("EndColumnStrokeWeight", 0xB693, kNumber),
    row("StartRowStrokeType", 0xB688, kStrokeStyleReference),
    row("EndRowStrokeType", 0xB689, kStrokeStyleReference),
    row("StartRowStrokeTint", 0xB6B4, kNumber),
    row("EndRowStrokeTint", 0xB6B5, kNumber),
    row("StartColumnStrokeTint", 0xB6B6, kNumber),
    row("EndColumnStrokeTint", 0xB6B7, kNumber),
    row("ColumnFillsPriority", 0xB683, enumeration(kZeroIsFalse)),
    row("StartRowFillColor", 0xB67B, kSelfIdReference),
    row("EndRowFillColor", 0xB67C, kSelfIdReference),
    row("StartColumnFillColor", 0xB67F, kSelfIdReference),
    row("EndColumnFillColor", 0xB680, kSelfIdReference),
    row("StartRowFillTint", 0xB6B0, kNumber),
    row("EndRowFillTint", 0xB6B1, kNumber),
    row("StartColumnFillTint", 0xB6B2, kNumber),
    row("EndColumnFillTint", 0xB6B3, kNumber),
    row("SkipFirstAlternatingFillRows", 0xB695, kLong),
    row("SkipFirstAlternatingStrokeRows", 0xB6E2, kLong),
}};

// Tables and table styles both use these rows. The four inset ids appear again in kCellRows, so a
// change of id has to be made in both places.
constexpr std::array<AttributeDescriptor, 5> kGraphicCellInsetRows = {{
    row("GraphicLeftInset", 0x10470, kNumber),
    row("GraphicTopInset", 0x10471, kNumber),
    row("GraphicRightInset", 0x10472, kNumber),
    row("GraphicBottomInset", 0x10473, kNumber),
    row("ClipContentToGraphicCell", 0x10478, enumeration(kZeroIsFalse)),
}};

// Used for tables but not for table styles. The four inset ids are the same ones that feed the
// two-name rows of kCellRows.
constexpr std::array<AttributeDescriptor, 5> kTableInsetRows = {{
    row("LeftInset", 0xB62B, kNumber),
    row("TopInset", 0xB62C, kNumber),
    row("RightInset", 0xB62D, kNumber),
    row("BottomInset", 0xB62E, kNumber),
    row("BreakHeaders", 0x10408, enumeration(kBreakHeadersValues)),
}};

// Used for table styles but not for tables: map_table_attributes picks either this table or
// kTableInsetRows. The last four rows name both 0 and 1, so an explicit "false" can be written as
// well as "true".
constexpr std::array<AttributeDescriptor, 9> kRegionCellStyleRows = {{
    row("HeaderRegionCellStyle", 0x10450, kCellStyleReference),
    row("FooterRegionCellStyle", 0x10451, kCellStyleReference),
    row("BodyRegionCellStyle", 0x10452, kCellStyleReference),
    row("LeftColumnRegionCellStyle", 0x10453, kCellStyleReference),
    row("RightColumnRegionCellStyle", 0x10454, kCellStyleReference),
    row("HeaderRegionSameAsBodyRegion", 0x10457, enumeration(kFalseOrTrue)),
    row("FooterRegionSameAsBodyRegion", 0x10458, enumeration(kFalseOrTrue)),
    row("LeftColumnRegionSameAsBodyRegion", 0x10459, enumeration(kFalseOrTrue)),
    row("RightColumnRegionSameAsBodyRegion", 0x1045A, enumeration(kFalseOrTrue)),
}};

// Ids and names are parallel arrays in the order top, left, bottom, right, which differs from the
// left, right, top, bottom order of kEdgeStrokeRows. They are named constants because
// GroupedDescriptor holds just spans, and the storage behind those must outlive the table.
constexpr std::array<std::uint32_t, 4> kBorderIds1 = {0xB653, 0xB656, 0xB659, 0xB65C};
constexpr std::array<std::string_view, 4> kBorderNames1 = {"TopBorderStrokeWeight", "LeftBorderStrokeWeight", "BottomBorderStrokeWeight", "RightBorderStrokeWeight"};
constexpr std::array<std::uint32_t, 4> kBorderIds2 = {0xB654, 0xB657, 0xB65A, 0xB65D};
constexpr std::array<std::string_view, 4> kBorderNames2 = {"TopBorderStrokeColor", "LeftBorderStrokeColor", "BottomBorderStrokeColor", "RightBorderStrokeColor"};
constexpr std::array<std::uint32_t, 4> kBorderIds3 = {0xB655, 0xB658, 0xB65B, 0xB65E};
constexpr std::array<std::string_view, 4> kBorderNames3 = {"TopBorderStrokeType", "LeftBorderStrokeType", "BottomBorderStrokeType", "RightBorderStrokeType"};
constexpr std::array<std::uint32_t, 4> kBorderIds4 = {0xB6AC, 0xB6AD, 0xB6AE, 0xB6AF};
constexpr std::array<std::string_view, 4> kBorderNames4 = {"TopBorderStrokeTint", "LeftBorderStrokeTint", "BottomBorderStrokeTint", "RightBorderStrokeTint"};
constexpr std::array<std::uint32_t, 4> kBorderIds5 = {0x10429, 0x1042A, 0x1042B, 0x1042C};
constexpr std::array<std::string_view, 4> kBorderNames5 = {"TopBorderStrokeGapColor", "LeftBorderStrokeGapColor", "BottomBorderStrokeGapColor", "RightBorderStrokeGapColor"};
// A group of two rather than four: start and end column must hold equal stroke types, or neither
// name is written.
constexpr std::array<std::uint32_t, 2> kBorderIds6 = {0xB68E, 0xB68F};
constexpr std::array<std::string_view, 2> kBorderNames6 = {"StartColumnStrokeType", "EndColumnLineStyle"};
constexpr std::array<std::uint32_t, 2> kBorderIds7 = {0x1040A, 0x1040B};
constexpr std::array<std::string_view, 2> kBorderNames7 = {"SkipFirstHeader", "SkipLastFooter"};
// The header and footer row must stay last, because map_table_attributes drops the last row for
// styles. A border row added after it would be lost from styles, and SkipFirstHeader and
// SkipLastFooter would appear there instead.
constexpr std::array<GroupedDescriptor, 7> kTableBorderRows = {{
    {kBorderIds1, kBorderNames1, kNumber},
    {kBorderIds2, kBorderNames2, kSelfIdReference},
    {kBorderIds3, kBorderNames3, kStrokeStyleReference},
    {kBorderIds4, kBorderNames4, kNumber},
    {kBorderIds5, kBorderNames5, kSelfIdReference},
    {kBorderIds6, kBorderNames6, kStrokeStyleReference},
    {kBorderIds7, kBorderNames7, enumeration(kOneIsTrue)},
}};

// The first four rows write one value under two names. Their first names are the only ones in the
// table that begin with "Text", the prefix map_cell_attributes passes for older documents, so take
// care when naming a new row that way.
constexpr std::array<AttributeDescriptor, 17> kCellRows = {{
    row2("TextTopInset", "TopInset", 0xB62C, kNumber),
    row2("TextLeftInset", "LeftInset", 0xB62B, kNumber),
    row2("TextBottomInset", "BottomInset", 0xB62E, kNumber),
    row2("TextRightInset", "RightInset", 0xB62D, kNumber),
    row("GraphicLeftInset", 0x10470, kNumber),
    row("GraphicTopInset", 0x10471, kNumber),
    row("GraphicRightInset", 0x10472, kNumber),
    row("GraphicBottomInset", 0x10473, kNumber),
    row("FillColor", 0xB63D, kSelfIdReference),
    row("FillTint", 0xB63E, kNumber),
    row("OverprintFill", 0xB639, enumeration(kZeroIsFalse)),
    row("VerticalJustification", 0xB677, enumeration(kVerticalJustificationValues)),
    row("FirstBaselineOffset", 0xB676, enumeration(kFirstBaselineOffsetValues)),
    row("WritingDirection", 0xB6E1, enumeration(kOneIsTrue)),
    row("RotationAngle", 0xB675, kNumber),
    row("ClipContentToCell", 0xB6DE, enumeration(kZeroIsFalse)),
    row("DiagonalLineStrokeOverprint", 0xB6DC, enumeration(kZeroIsFalse)),
}};

// The position of a row is part of the contract with map_cell_edge_strokes: record 0 takes the
// weight names, record 1 the type names, and so on to record 8. Reordering or inserting rows means
// changing the code that builds the records in the same way.
constexpr std::array<EdgeStrokeRow, 9> kEdgeStrokeRows = {{
    {{"LeftEdgeStrokeWeight", "RightEdgeStrokeWeight", "TopEdgeStrokeWeight", "BottomEdgeStrokeWeight"},
     {0xB645, 0xB646, 0xB647, 0xB648},
     kNumber},
    {{"LeftEdgeStrokeType", "RightEdgeStrokeType", "TopEdgeStrokeType", "BottomEdgeStrokeType"},
     {0xB64D, 0xB64E, 0xB64F, 0xB650},
     kStrokeStyleReference},
    {{"LeftEdgeStrokeColor", "RightEdgeStrokeColor", "TopEdgeStrokeColor", "BottomEdgeStrokeColor"},
     {0xB649, 0xB64B, 0xB64A, 0xB64C},
     kSelfIdReference},
    {{"LeftEdgeStrokeTint", "RightEdgeStrokeTint", "TopEdgeStrokeTint", "BottomEdgeStrokeTint"},
     {0xB6A8, 0xB6A9, 0xB6AA, 0xB6AB},
     kMinusOneAsHundred},
    {{"LeftEdgeStrokePriority", "RightEdgeStrokePriority", "TopEdgeStrokePriority", "BottomEdgeStrokePriority"},
     {0xB6F9, 0xB6FA, 0xB6FB, 0xB6FC},
     kLong},
    {{"LeftEdgeStrokeGapTint", "RightEdgeStrokeGapTint", "TopEdgeStrokeGapTint", "BottomEdgeStrokeGapTint"},
     {0x1040F, 0x10410, 0x10411, 0x10412},
     kMinusOneAsHundred},
    {{"LeftEdgeStrokeGapColor", "RightEdgeStrokeGapColor", "TopEdgeStrokeGapColor", "BottomEdgeStrokeGapColor"},
     {0x10420, 0x10421, 0x10422, 0x10423},
     kSelfIdReference},
    {{"LeftEdgeStrokeOverprint", "RightEdgeStrokeOverprint", "TopEdgeStrokeOverprint", "BottomEdgeStrokeOverprint"},
     {0xB6BA, 0xB6BB, 0xB6BC, 0xB6BD},
     enumeration(kZeroIsFalse)},
    {{"LeftEdgeStrokeGapOverprint", "RightEdgeStrokeGapOverprint", "TopEdgeStrokeGapOverprint", "BottomEdgeStrokeGapOverprint"},
     {0x10431, 0x10432, 0x10433, 0x10434},
     enumeration(kZeroIsFalse)},
}};

// Some ids feed more than one row. 0x6E70 gives both CornerRadius and TopLeftCornerRadius, 0x6E6F
// does the same for the corner options, and 0x5A35 is converted twice by different kinds, into
// StrokeDashAndGap and StrokeCornerAdjustment. A lookup by id must therefore not stop at the first
// match.
constexpr std::array<AttributeDescriptor, 31> kPageItemRows = {{
    row("FillColor", 0x6E68, kSelfIdReference),
    row("FillTint", 0x6E69, kHundredAsMinusOne),
    row("StrokeColor", 0x6E64, kSelfIdReference),
    row("StrokeWeight", 0x6E65, kNumber),
    row("MiterLimit", 0x6E6D, kNumber),
    row("CornerOption", 0x6E6F, enumeration(kCornerOptionValues)),
    row("CornerRadius", 0x6E70, kNumber),
    row("TopLeftCornerRadius", 0x6E70, kNumber),
    row("TopRightCornerRadius", 0x6E94, kNumber),
    row("BottomLeftCornerRadius", 0x6E92, kNumber),
    row("BottomRightCornerRadius", 0x6E93, kNumber),
    row("TopLeftCornerOption", 0x6E6F, enumeration(kCornerOptionValues)),
    row("TopRightCornerOption", 0x6E91, enumeration(kCornerOptionValues)),
    row("BottomLeftCornerOption", 0x6E8F, enumeration(kCornerOptionValues)),
    row("BottomRightCornerOption", 0x6E90, enumeration(kCornerOptionValues)),
    row("GradientFillLength", 0x551F, kNumber),
    row("GradientFillStart", 0x5520, kPoint),
    row("GradientStrokeLength", 0x5525, kNumber),
    row("GradientStrokeStart", 0x5526, kPoint),
    row("StrokeType", 0x6E6E, stroke_type()),
    row("StrokeAlignment", 0x6E8C, enumeration(kStrokeAlignmentValues)),
    row("StrokeTint", 0x6E66, kHundredAsMinusOne),
    row("StrokeDashAndGap", 0x5A35, kNumberList),
    row("StrokeCornerAdjustment", 0x5A35, kDashesAndGaps),
    row("GapColor", 0x6E89, kSelfIdReference),
    row("GapTint", 0x6E8A, kHundredAsMinusOne),
    row("EndCap", 0x6E6B, enumeration(kEndCapValues)),
    row("EndJoin", 0x6E6C, enumeration(kEndJoinValues)),
    row("LeftLineEnd", 0x6E71, enumeration(kLineEndValues)),
    row("RightLineEnd", 0x6E72, enumeration(kLineEndValues)),
    row("ArrowHeadAlignment", 0x6E84, enumeration(kArrowHeadAlignmentValues)),
}};

// Kept apart from kPageItemRows and reached through its own accessor, so a writer that wants these
// attributes has to ask for both tables.
constexpr std::array<AttributeDescriptor, 5> kPageItemExtraRows = {{
    row("GradientFillAngle", 0x551E, kNumber),
    row("GradientStrokeAngle", 0x5524, kNumber),
    row("Nonprinting", 0x6E78, kBoolean),
    row("LeftArrowHeadScale", 0x6E95, kNumber),
    row("RightArrowHeadScale", 0x6E96, kNumber),
}};

// The two enumerations here are partial: StartRow names 0 and 2, KeepWithNextRow names just 0.
// AutoGrow goes through the Boolean kind instead and needs no table.
constexpr std::array<AttributeDescriptor, 3> kTableRowRows = {{
    row("AutoGrow", 0xB69F, kBoolean),
    row("StartRow", 0x10407, enumeration(kStartRowValues)),
    row("KeepWithNextRow", 0xB6A1, enumeration(kZeroIsFalse)),
}};

// Cells of documents before DOM 11 have no text insets of their own.
constexpr std::uint32_t kFirstMajorWithTextInsets = 11;
// Taken from the table itself, so the limit follows when a row is added; with the present rows it
// is 9.
constexpr std::size_t kMaxEdgeStrokeRecords = kEdgeStrokeRows.size();

}  // namespace

// This accessor and those after it return views of constant arrays with static storage, so the
// result costs no copy and stays valid for the whole run of the program.
AttributeTable table_attribute_table() { return kTableRows; }
AttributeTable graphic_cell_inset_table() { return kGraphicCellInsetRows; }
AttributeTable table_inset_table() { return kTableInsetRows; }
AttributeTable region_cell_style_table() { return kRegionCellStyleRows; }
std::span<const GroupedDescriptor> table_border_rows() { return kTableBorderRows; }
AttributeTable cell_attribute_table() { return kCellRows; }
std::span<const EdgeStrokeRow> cell_edge_stroke_rows() { return kEdgeStrokeRows; }
AttributeTable page_item_attribute_table() { return kPageItemRows; }
AttributeTable page_item_extra_table() { return kPageItemExtraRows; }
AttributeTable table_row_attribute_table() { return kTableRowRows; }

// Writes a row's names only if every id of the row is present with an equal value. Four border
// weights of 1 give four pairs; if the left one is 2 or missing, the row gives none and the next
// row is tried. Since the values are equal, the first one stands for the group.
std::vector<AttributePair> map_grouped_rows(const WriterContext& context,
                                            const AttributeList& list,
                                            std::span<const GroupedDescriptor> rows) {
    std::vector<AttributePair> pairs;
    for (const GroupedDescriptor& row : rows) {
        // A row needs at least one id, as front() on an empty span is undefined.
        const AttributeValue* first = list.find(row.ids.front());
        if (!first) continue;
        // The comparison starts at the second id, because the first is the value compared with. A
        // row with a single id passes without any comparison.
        const bool all_equal = std::all_of(row.ids.begin() + 1, row.ids.end(), [&](std::uint32_t id) {
            const AttributeValue* other = list.find(id);
            return other && attr_value_eq(*other, *first);
        });
        if (!all_equal) continue;
        // Each name written repeats the value, and pays for what it names:
        // the value is made once for each, no more copies than names. One
        // the budget refuses leaves out the names from there on.
        for (const std::string_view name : row.names) {
            auto converted = convert_attribute_value(context, row.spec, *first);
            // Null in two cases: the conversion gave nothing, or it gave content other than text,
            // which cannot be stored as an attribute pair.
            auto* text = converted ? std::get_if<AttributeText>(&converted->content) : nullptr;
            if (!text) {
                // A failure is noted just once per row, on the first name and only if the
                // conversion gave nothing. If the third of four names is refused, the first two
                // pairs stay, the fourth is not tried and no note is made, since the value itself
                // did convert.
                if (!converted && name == row.names.front()) {
                    note_unconverted_value(list, row.ids.front(), row.spec.kind, *first);
                }
                break;
            }
            // The text can be moved out because each turn of the loop converts the value afresh.
            pairs.emplace_back(name, std::move(*text));
        }
    }
    return pairs;
}

// Appends in a fixed sequence: the general rows, the graphic insets, then the region styles or the
// text insets, and the grouped borders last. The flag for_style changes the third and the last
// step; the other two are the same for tables and styles.
std::vector<AttributePair> map_table_attributes(const WriterContext& context,
                                                const AttributeList& list, bool for_style) {
    std::vector<AttributePair> pairs;
    append_attributes_by_table(context, list, kTableRows, pairs);
    append_attributes_by_table(context, list, kGraphicCellInsetRows, pairs);
    // The two arrays differ in size and so in type. The conversion to AttributeTable gives both
    // branches of the conditional a common type.
    append_attributes_by_table(context, list, for_style ? AttributeTable(kRegionCellStyleRows)
                                                        : AttributeTable(kTableInsetRows),
                               pairs);
    // Styles have no header and footer of their own to skip.
    const std::span<const GroupedDescriptor> borders =
        for_style ? std::span(kTableBorderRows).first(kTableBorderRows.size() - 1)
                  : std::span(kTableBorderRows);
    // Grouped rows come back in a vector of their own, and their strings are then moved, not
    // copied, to the end of pairs.
    auto grouped = map_grouped_rows(context, list, borders);
    pairs.insert(pairs.end(), std::make_move_iterator(grouped.begin()),
                 std::make_move_iterator(grouped.end()));
    return pairs;
}

// Covers the attributes of the cell itself; its edge strokes go through map_cell_edge_strokes.
std::vector<AttributePair> map_cell_attributes(const WriterContext& context,
                                               const AttributeList& list) {
    std::vector<AttributePair> pairs;
    // With DOM 10 the prefix passed below is "Text", which matches TextTopInset but not TopInset,
    // the other name of the same row. From DOM 11 on the prefix is empty.
    const bool text_insets = context.element_defaults.dom_major() >= kFirstMajorWithTextInsets;
    append_attributes_by_table(context, list, kCellRows, pairs, text_insets ? "" : "Text");
    return pairs;
}

// Turns records, one per stroke attribute with four sides each, into pairs grouped by side. Two
// full records give the left weight and type, then top, right and bottom in the same way. The
// records are taken by value because their texts are moved into the result.
std::vector<AttributePair> map_cell_edge_strokes(std::vector<EdgeStrokeRecord> records) {
    // Records past the last row of kEdgeStrokeRows have no names, so they are cut off here;
    // otherwise the index i below would run past the table.
    if (records.size() > kMaxEdgeStrokeRecords) records.resize(kMaxEdgeStrokeRecords);
    std::vector<AttributePair> pairs;
    // Sides in output order, as indexes into a record's values (left, right, top, bottom).
    constexpr std::array<std::size_t, 4> kSides = {0, 2, 1, 3};
    for (const std::size_t side : kSides) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            // A reference, so that the move below takes the text out of the record. A side without
            // a value is skipped and does not shift the names of the others, as these depend on i
            // and side alone.
            std::optional<AttributeText>& value = records[i].values[side];
            if (value) pairs.emplace_back(kEdgeStrokeRows[i].names[side], std::move(*value));
        }
    }
    return pairs;
}

}  // namespace quib
