// The document's preferences, already named in IDML terms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "error.hpp"
#include "model/color.hpp"
#include "model/records.hpp"

namespace quib {

class Reader;

struct PreferenceEntry {
    std::string element;
    std::string attribute;
    std::string value;
};

// A setting written as a UI colour inside the element's Properties.
struct PreferenceColourEntry {
    std::string element;
    std::string attribute;
    UiColour colour;
};

// The default layout or story grid, under its IDML element name.
struct GridDataPreference {
    std::string element;
    GridData grid;
    std::optional<double> character_count_size;  // story grids only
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
};

// A page-item default as stored: a class id, then two UIDs of that class.
struct PageItemDefaultTriple {
    std::uint32_t class_id = 0;
    std::uint32_t first_uid = 0;
    std::uint32_t second_uid = 0;
};

// An object the page-item defaults refer to, with its class.
struct PageItemDefaultReference {
    std::uint32_t class_id = 0;
    std::uint32_t uid = 0;
};

struct Preferences {
    std::vector<PreferenceEntry> entries;
    std::vector<PreferenceColourEntry> colour_entries;
    std::vector<GridDataPreference> grid_data;
    std::optional<EndnoteOptions> endnote_options;
    std::optional<std::uint32_t> layout_adjustment;  // the layout-adjustment code, when stored
    // Filled by the preferences reader; empty until it reads them.
    std::vector<PageItemDefaultTriple> page_item_default_triples;
    std::vector<PageItemDefaultReference> page_item_default_references;
};

Expected<Preferences> build_preferences(Reader& reader, std::uint32_t version_major,
                                        std::uint32_t version_minor);

}  // namespace quib
