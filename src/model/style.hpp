// Paragraph, character, object, table, cell and TOC styles and their groups.
// The readers live in model/styles/; this header holds the records and the
// entry points the document reader and the table reader call.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "error.hpp"
#include "model/attrs.hpp"
#include "model/color.hpp"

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

struct ObjectStyle {
    std::uint32_t uid = 0;
    std::string name;
    bool builtin = false;
};

// A table or a cell style.
struct NamedStyle {
    std::uint32_t uid = 0;
    std::string name;
    bool builtin = false;
    std::optional<std::uint32_t> based_on{};
    AttributeList attributes{};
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
