// Paragraph, character, object, table, cell and TOC styles and their groups.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "error.hpp"

namespace quib {

class Cursor;
class Reader;

struct TextStyle {
    std::uint32_t uid = 0;
    std::string name;
};

struct ObjectStyle {
    std::uint32_t uid = 0;
    std::string name;
};

// A table or a cell style.
struct NamedStyle {
    std::uint32_t uid = 0;
    std::string name;
};

struct StyleGroup {
    std::string name;  // empty for a nested group
    std::vector<std::uint32_t> members;  // styles and groups, in stored order
    std::optional<std::uint32_t> root_family;
    std::uint32_t kind = 0;  // 0 a root group, 1 a nested group
    std::optional<std::uint32_t> value{};  // nested groups: the stored value, as read
    std::uint32_t uid = 0;
};

struct TocStyle {
    std::uint32_t uid = 0;
    std::string name;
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


// Reshapes the groups as read into the tree the writers walk.
void build_style_groups(std::map<std::uint32_t, StyleGroup>& groups);
std::vector<TocStyle> read_toc_styles(Reader& reader, std::uint32_t version_major);
// One style-mapping block (of the preference object or of a story) from the
// cursor's position; the cursor is left after the last byte read.
Expected<StyleMappings> read_style_mappings(Cursor& cursor);
// The preference object's block; a block that does not decode is left out
// with a warning.
StyleMappings read_document_style_mappings(Reader& reader);

}  // namespace quib
