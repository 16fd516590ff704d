// What a story keeps of the file it was placed from: its link, style
// mappings and the Word or Excel import options.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "error.hpp"
#include "model/items/link.hpp"
#include "model/styles/style.hpp"

namespace quib {

class Reader;

struct WordImportOptions {
    std::array<std::uint32_t, 19> values{};  // in file order
};

struct ExcelImportOptions {
    std::uint32_t table_formatting = 0;
    std::string s1;
    std::string s2;
    std::string s3;
};

// None, Word or Excel.
using ImportOptions = std::variant<std::monostate, WordImportOptions, ExcelImportOptions>;

struct StyleMappingPreferences {
    std::vector<std::string> first_names;
    std::vector<std::string> second_names;
};

// The default value (nothing read) has no link, no mappings and no options.
struct StorySettings {
    std::shared_ptr<const Link> link;  // shared with all that name it; null: none
    StyleMappings style_mappings;
    std::optional<StyleMappingPreferences> style_mapping_preferences;
    ImportOptions import_options;
    std::optional<bool> linked_story_option;  // ApplyStyleMappings
};

// Fails only when the story object's chunks cannot be fetched or its link
// cannot be read; everything else is left out with a warning.
Expected<StorySettings> read_story_settings(Reader& reader, std::uint32_t story_uid);

}  // namespace quib
