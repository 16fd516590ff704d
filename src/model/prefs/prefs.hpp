// The document's preferences: the settings of the preference object, read
// chunk by chunk in a fixed order and already named in IDML terms, and the
// few records the writers need in decoded form.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "error.hpp"
#include "model/attrs.hpp"
#include "model/colour/colour.hpp"
#include "model/prefs/anchored.hpp"
#include "model/records/records.hpp"

namespace quib {

class Reader;

// One setting: (IDML element, IDML attribute, value text). The element
// "Document" marks attributes of designmap.xml's Document element.
struct PreferenceEntry {
    std::string element;
    std::string attribute;
    std::string value;

    bool operator==(const PreferenceEntry&) const = default;
};

// A setting written as a UI colour under the element's Properties.
struct PreferenceColourEntry {
    std::string element;
    std::string attribute;
    UiColour colour;
};

using PreferencePairs = std::vector<std::pair<std::string, std::string>>;

// A node of a nested Properties value: its attributes and child nodes.
struct PreferenceNode {
    std::string name;
    PreferencePairs attributes;
    std::vector<PreferenceNode> children;

    bool operator==(const PreferenceNode&) const = default;
};

// A value text with its IDML type name ("string", "enumeration", ...).
struct PreferenceTypedText {
    std::string text;
    std::string type;

    bool operator==(const PreferenceTypedText&) const = default;
};

// A setting written as a child of the element's Properties: a typed text, a
// record of attributes, or a list of nodes.
struct PreferencePropertyEntry {
    std::string element;
    std::string name;
    std::variant<PreferenceTypedText, PreferencePairs, std::vector<PreferenceNode>> value;

    bool operator==(const PreferencePropertyEntry&) const = default;
};

// A setting held as raw bytes, written in Base64.
struct PreferenceData {
    std::string element;
    std::string name;
    std::vector<std::uint8_t> bytes;

    bool operator==(const PreferenceData&) const = default;
};

// What the document's last version record says; several defaults follow it.
enum class VersionHint : std::uint8_t { NoRecord, Is257, Other };

// The colour of the baseline frame grid: none, an RGB UI colour, or one of
// two named colours.
struct BaselineFrameGridColour {
    enum class Kind : std::uint8_t { None, Rgb, Charcoal, LightBlue };
    Kind kind = Kind::None;
    UiColour rgb;  // for Rgb
};

// A class id and two UIDs of the page-item default tables.
struct PageItemDefaultTriple {
    std::uint32_t class_id = 0;
    std::uint32_t first_uid = 0;
    std::uint32_t second_uid = 0;

    bool operator==(const PageItemDefaultTriple&) const = default;
};

// A (class id, UID) object reference of the page-item defaults.
struct PageItemDefaultReference {
    std::uint32_t class_id = 0;
    std::uint32_t uid = 0;

    bool operator==(const PageItemDefaultReference&) const = default;
};

// The default layout or story grid, under its IDML element name
// ("LayoutGridDataInformation" or "StoryGridDataInformation").
struct GridDataPreference {
    std::string element;
    GridData grid;
    std::optional<double> character_count_size;  // story grids only
};

// Column-rule stroke width and colour UID of chunk 0x22646.
struct ColumnRuleSettings {
    double stroke_width = 0;
    std::uint32_t stroke_colour = 0;
};

// Footnote column settings of chunk 0x22608.
struct FootnoteColumnSettings {
    bool span_across_columns = false;
    double minimum_spacing = 0;
    double space_between = 0;
};

// Default paragraph and character style UIDs for new text.
struct TextDefaultStyles {
    std::optional<std::uint32_t> paragraph_style;
    std::optional<std::uint32_t> character_style;
};

// Default object styles for new graphic, text and grid frames.
struct DefaultObjectStyles {
    bool present = false;
    std::uint32_t graphic = 0;
    std::uint32_t text = 0;
    std::uint32_t grid = 0;
};

// Print booklet margins of chunk 0xAF0, in points.
struct BookletMargins {
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;
};

// One separator rule of the footnote options.
struct FootnoteRule {
    bool on = false;
    std::uint32_t stroke_type = 0;
    std::uint32_t colour = 0;  // swatch UID
    double line_weight = 0;
    double tint = 0;
    std::uint32_t gap_colour = 0;  // swatch UID
    double gap_tint = 0;
    double left_indent = 0;
    double width = 0;
    double offset = 0;

    bool operator==(const FootnoteRule&) const = default;
};

// The rule block that follows the footnote texts, known only in two lengths.
struct FootnoteRuleSettings {
    bool no_splitting = false;
    double minimum_first_baseline_offset = 0;
    std::optional<bool> enable_straddling;  // only in the longer block
    FootnoteRule rule;
    FootnoteRule continuing_rule;

    bool operator==(const FootnoteRuleSettings&) const = default;
};

// The document's footnote options; codes are kept as stored, named or not.
struct FootnoteOptions {
    std::uint32_t marker_style = 0;  // character style UID
    std::uint32_t text_style = 0;    // paragraph style UID
    std::uint32_t numbering_style = 0;
    std::uint32_t start_at = 0;
    std::uint16_t restart_numbering = 0;
    std::uint16_t superscript_marker = 0;
    std::uint16_t ruby_marker = 0;
    double space_between = 0;
    double spacer = 0;
    std::uint16_t eos_placement = 0;
    std::uint16_t show_prefix_suffix = 0;
    std::string prefix;
    std::string suffix;
    std::string separator_text;
    std::optional<FootnoteRuleSettings> rule_settings;

    bool operator==(const FootnoteOptions&) const = default;
};

// The options of the generated index; styles are kept by name.
struct IndexOptions {
    std::string title;
    std::string title_style;
    // Following topic, between page numbers, between entries, before cross
    // reference, page range, entry end.
    std::array<std::string, 6> separators;
    // Levels 1 to 4, section heading, page number, cross reference,
    // cross-reference topic.
    std::array<std::string, 8> styles;
    bool replace_existing_index = false;
    bool include_book_documents = false;
    bool include_section_headings = false;

    bool operator==(const IndexOptions&) const = default;
};

struct EndnoteOptions {
    std::string title;
    std::uint32_t title_style = 0;
    std::uint32_t numbering_style = 0;
    std::uint32_t start_at = 0;
    std::uint32_t restart_numbering = 0;
    std::uint32_t marker_positioning = 0;
    std::uint32_t marker_style = 0;
    std::uint32_t text_style = 0;
    std::string separator_text;
    std::uint32_t extra_code_1 = 0;
    std::uint32_t extra_code_2 = 0;
    std::string extra_text_1;
    std::string extra_text_2;
    std::uint32_t extra_code_3 = 0;

    bool operator==(const EndnoteOptions&) const = default;
};

// The contour type code and include-inside-edges code (0, 1 or 2).
struct ContourOption {
    std::uint32_t type = 0;
    std::uint8_t include_inside_edges = 0;
};

struct Preferences {
    std::vector<PreferenceEntry> entries;
    std::vector<PreferenceColourEntry> colour_entries;
    std::vector<PreferencePropertyEntry> property_entries;
    std::vector<PreferenceData> data_entries;
    std::vector<GridDataPreference> grid_data;
    std::vector<PageItemDefaultTriple> page_item_default_triples;
    std::vector<PageItemDefaultReference> page_item_default_references;
    std::optional<AttributeList> page_item_defaults;  // chunk 0x6E07
    std::optional<AttributeList> page_item_base;      // chunk 0x6E03
    std::optional<AttributeList> text_defaults;       // chunk 0x23F
    // Present for every document read from a preference object.
    std::optional<AnchoredObjectSettings> anchored_object_settings;
    BaselineFrameGridColour baseline_frame_grid_colour;
    std::optional<ColumnRuleSettings> column_rule;
    std::optional<FootnoteColumnSettings> footnote_columns;
    std::optional<FootnoteOptions> footnote_options;
    std::optional<EndnoteOptions> endnote_options;
    std::optional<IndexOptions> index_options;
    TextDefaultStyles text_default_styles;
    DefaultObjectStyles default_object_styles;
    std::optional<ContourOption> default_contour_option;
    std::uint8_t ruler_origin = 0;  // 0 spread, 1 page, 2 spine
    // A layout-adjustment code no preference chunk holds: it stays absent.
    std::optional<std::uint32_t> layout_adjustment;

    // The value of the first entry of that element and attribute.
    const std::string* find_entry(std::string_view element, std::string_view attribute) const;
};

// The document's default contour as the page-item writers take it: the
// stored pair, or the include code 255 ("none") when the preferences hold
// none. A document without chunk 0x373F has the pair (5, 0).
constexpr std::uint8_t kNoContourOption = 255;
inline ContourOption document_contour_default(const Preferences& prefs) {
    return prefs.default_contour_option.value_or(ContourOption{0, kNoContourOption});
}

// Reads the document's preference object. Documents older than major 7,
// big-endian documents and documents without one get the all-defaults
// record. A lookup error, and the short reads the chunk layouts call fatal,
// end the read; warnings go to the reader.
Expected<Preferences> build_preferences(Reader& reader, std::uint32_t version_major,
                                        std::uint32_t version_minor);

}  // namespace quib
