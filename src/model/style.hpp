// Paragraph, character, object, table, cell and TOC styles and their groups.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quib {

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

}  // namespace quib
