// Paragraph, character, object, table, cell and TOC styles and their groups.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <map>
#include <vector>

namespace quib {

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

}  // namespace quib
