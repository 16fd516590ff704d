// Paragraph, character, object, table, cell and TOC styles and their groups.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <map>
#include <vector>

#include "error.hpp"

namespace quib {

class Reader;
class Cursor;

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
    std::string name;
    std::vector<std::uint32_t> members;
    std::optional<std::uint32_t> root_family;
};

struct TocStyle {
    std::uint32_t uid = 0;
    std::string name;
};

struct StyleMapping {
    std::string source;
    std::string destination;
    std::uint32_t rule = 0;
};

struct StyleMappings {
    std::vector<StyleMapping> paragraph;
    std::vector<StyleMapping> character;
    std::uint64_t table_or_cell_count = 0;
};

// Reshapes the groups as read into the tree the writers walk.
void build_style_groups(std::map<std::uint32_t, StyleGroup>& groups);
std::vector<TocStyle> read_toc_styles(Reader& reader, std::uint32_t version_major);
StyleMappings read_document_style_mappings(Reader& reader);
// One style-mapping block, read from the cursor's position.
Expected<StyleMappings> read_style_mappings(Cursor& cursor);

}  // namespace quib
