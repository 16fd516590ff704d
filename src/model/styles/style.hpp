// Paragraph, character, object, table, cell and TOC styles and their groups.
// The readers live in model/styles/; this header holds the records and the
// entry points the document reader and the table reader call.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "error.hpp"
#include "model/attrs.hpp"
#include "model/colour/colour.hpp"
#include "model/items/export_options.hpp"
#include "model/items/page_item.hpp"
#include "model/prefs/anchored.hpp"
#include "model/records/records.hpp"
#include "model/styles/category_set.hpp"

namespace quib {

class Cursor;
class Reader;

// One export tag map of a style (what a style becomes in HTML or EPUB).
struct ExportTagMap {
    std::string export_type;
    std::string export_tag;
    std::string export_class;
    std::vector<std::pair<std::string, std::string>> attributes;  // (name, value), stored order
};

struct StyleExportSettings {
    std::vector<ExportTagMap> maps;
    // The 16-bit values after the last map: the export option codes.
    std::vector<std::uint16_t> trailing_values;
};

struct StyleKeyboardShortcut {
    std::uint32_t key = 0;
    std::uint16_t modifiers = 0;
};

// A preview colour the style states: an RGB colour, or none when `rgb` is
// absent. A style that does not state one has no PreviewColour at all.
struct PreviewColour {
    std::optional<UiColour> rgb;
};

// A paragraph or character style.
struct TextStyle {
    std::uint32_t uid = 0;
    std::string name;
    bool builtin = false;
    bool is_paragraph = false;
    bool imported = false;
    std::optional<std::uint32_t> next_style{};
    std::optional<std::uint32_t> based_on{};
    std::optional<StyleKeyboardShortcut> keyboard_shortcut{};
    std::optional<PreviewColour> preview_colour{};
    std::optional<std::string> unique_id{};
    AttributeList attributes{};
    std::optional<StyleExportSettings> export_settings{};
};

// The text-frame settings of an object style (chunk 0x1B924). A field the
// chunk's length does not reach is absent; the 16-bit flags hold true only
// for a stored 1.
struct TextFrameSettings {
    std::optional<double> fixed_column_width;
    std::optional<double> column_gutter;
    std::optional<bool> vertical_balance_columns;
    std::optional<std::array<double, 4>> inset_spacing;  // as stored: left, right, top, bottom
    std::optional<std::uint32_t> column_count;
    std::optional<bool> use_fixed_column_width;
    std::optional<std::uint16_t> vertical_justification;
    std::optional<std::uint16_t> first_baseline_offset;
    std::optional<bool> use_custom_baseline_grid;
    std::optional<double> baseline_grid_start;
    std::optional<std::uint16_t> baseline_grid_relative_option;
    std::optional<double> baseline_grid_increment;
    std::optional<std::uint32_t> baseline_grid_colour;  // kept, not written
    std::optional<std::uint16_t> auto_sizing_type;
    std::optional<std::uint16_t> auto_sizing_reference_point;
    std::optional<bool> use_minimum_height;
    std::optional<double> minimum_height;
    std::optional<bool> use_minimum_width;
    std::optional<double> minimum_width;
    std::optional<bool> use_no_line_breaks;
    std::optional<std::uint16_t> footnotes_span_across_columns;
    std::optional<double> footnotes_minimum_spacing;
    std::optional<double> footnotes_space_between;
    std::optional<double> column_rule_stroke_width;
    std::optional<std::uint32_t> column_rule_stroke_colour;  // a swatch UID
    std::optional<double> column_rule_stroke_tint;

    bool operator==(const TextFrameSettings&) const = default;
};

struct ObjectStoryPreference {
    std::uint16_t orientation = 0;
    double optical_margin_size = 0;
    std::uint16_t optical_margin_alignment = 0;
    std::uint16_t frame_type = 0;

    bool operator==(const ObjectStoryPreference&) const = default;
};

struct FlexLayoutSettings {
    double padding_top = 0;
    double padding_right = 0;
    double padding_bottom = 0;
    double padding_left = 0;
    double gap_row = 0;
    double gap_column = 0;

    bool operator==(const FlexLayoutSettings&) const = default;
};

struct ContourOptionSettings {
    std::uint32_t contour_type = 0;
    std::uint8_t include_inside_edges = 0;  // 0 false, 1 true, 2 unknown

    bool operator==(const ContourOptionSettings&) const = default;
};

// Four values of chunk 0x1E234, each present when its flag is 1.
struct TransformAttributeSettings {
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> height;
    std::optional<double> width;

    bool operator==(const TransformAttributeSettings&) const = default;
};

// An object style (class 0x1B901).
struct ObjectStyle {
    std::uint32_t uid = 0;
    std::string name;
    bool builtin = false;
    std::uint32_t based_on = 0;  // 0: none
    std::optional<std::uint32_t> keyboard_shortcut{};
    AttributeList frame_fitting_attributes{};
    AttributeList attributes{};
    AttributeList transparency_attributes{};
    std::optional<TextFrameSettings> text_frame_settings{};
    std::optional<ObjectStoryPreference> story_preference{};
    std::optional<std::uint16_t> story_direction{};
    std::optional<TextWrap> text_wrap{};
    std::optional<FlexLayoutSettings> flex_layout{};
    std::optional<ContourOptionSettings> contour_option{};
    std::optional<CategorySet> enabled_categories{};
    std::optional<std::uint32_t> applied_paragraph_style{};
    std::optional<std::uint16_t> apply_next_paragraph_style{};
    AnchoredObjectSettings anchored_object_setting{};
    KindAndValue applied_named_grid{};
    std::optional<StyleExportSettings> export_settings{};
    std::optional<ObjectExportOptions> export_options{};
    TransformAttributeSettings transform_attributes{};
};

// A table or a cell style.
struct NamedStyle {
    std::uint32_t uid = 0;
    std::string name;
    bool builtin = false;
    std::optional<std::uint32_t> based_on{};
    AttributeList attributes{};
    // Cell styles: the list puts each edge-stroke group's ids, in the order
    // table cells give them to the left, right, top and bottom edges, on the
    // top, bottom, right and left edges instead (chunk 0x20253).
    bool edge_ids_top_first = false;
};

// The root kinds of the five style families: the value of the unnamed group
// that stands at the root of each family.
inline constexpr std::uint32_t kCharacterStyleRoot = 0xCA0D;
inline constexpr std::uint32_t kParagraphStyleRoot = 0xCA0C;
inline constexpr std::uint32_t kCellStyleRoot = 0xB669;
inline constexpr std::uint32_t kTableStyleRoot = 0xB668;
inline constexpr std::uint32_t kObjectStyleRoot = 0x1B924;

struct StyleGroup {
    std::string name;  // empty for the unnamed groups
    std::vector<std::uint32_t> members;  // styles and groups, in stored order
    std::optional<std::uint32_t> root_family;  // the root kind of a family's root group
    std::uint32_t kind = 0;  // 0 a named group, 1 an unnamed group
    std::optional<std::uint32_t> value{};  // unnamed groups: the stored value, as read
    std::uint32_t uid = 0;
};

// The root kind a group's stored value names, if it names one.
std::optional<std::uint32_t> style_group_root_family(std::uint32_t value);

struct TocStyleEntry {
    std::string name;  // the style collected; group names separated by U+E00B
    bool builtin = false;
    std::uint32_t format_style = 0;
    std::uint16_t level = 0;
    std::uint16_t page_number_position = 0;  // 0 after, 1 before, 2 none
    std::uint32_t page_number_style = 0;
    std::string separator{};
    std::uint32_t separator_style = 0;
};

struct TocStyle {
    std::uint32_t uid = 0;
    std::string name;
    bool builtin = false;
    std::string title{};
    std::uint32_t title_style = 0;  // 0: none
    bool include_book_documents = false;
    bool create_bookmarks = false;
    // Story direction, numbered paragraphs, make anchor, remove forced line
    // break, as far as the document's version stores them.
    std::vector<std::uint16_t> options{};
    std::vector<TocStyleEntry> entries{};
};

// How a style of imported or linked text maps onto a style of the document.
struct StyleMapping {
    std::string source_name;
    std::string destination_name;
    std::uint32_t rule = 0;  // 0 style, 1 group, 2 style to group; others kept as read

    bool operator==(const StyleMapping&) const = default;
};

// A style-mapping block: the paragraph and character groups, and the
// number of table and cell mappings, which IDML cannot hold.
struct StyleMappings {
    std::vector<StyleMapping> paragraph;
    std::vector<StyleMapping> character;
    std::uint64_t left_out_count = 0;

    bool operator==(const StyleMappings&) const = default;
};

// Groups and styles nest this deep at most below a family's root group.
inline constexpr std::size_t kMaxStyleGroupDepth = 100;

// Leaves every group reachable once from the family roots: a group met a
// second time, or deeper than kMaxStyleGroupDepth, is dropped from the
// member list that names it, with a warning.
void build_style_groups(std::map<std::uint32_t, StyleGroup>& groups, Reader& reader);

// Every TOC style object of the database, by UID; never fails.
std::vector<TocStyle> read_toc_styles(Reader& reader, std::uint32_t version_major);

// One style-mapping block (of the preference object or of a story) from the
// cursor's position; the cursor is left after the last byte read.
Expected<StyleMappings> read_style_mappings(Cursor& cursor);
// The preference object's block; a block that does not decode is left out
// with a warning.
StyleMappings read_document_style_mappings(Reader& reader);

// The counted attribute list of one chunk of the object: a 16-bit entry
// count, then the entries, as a "table" list. No chunk, or fewer than two
// bytes, gives an empty list; an entry that runs past the chunk is an error.
Expected<AttributeList> read_attribute_list(Reader& reader, std::uint32_t uid,
                                            std::uint32_t tag);

}  // namespace quib
