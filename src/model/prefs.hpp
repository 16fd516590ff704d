// The document's preferences, already named in IDML terms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "error.hpp"

namespace quib {

class Reader;

struct PreferenceEntry {
    std::string element;
    std::string attribute;
    std::string value;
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
    std::uint8_t ruler_origin = 0;  // 0 spread, 1 page, 2 spine
    // Filled by the preferences reader; empty until it reads them.
    std::vector<PageItemDefaultTriple> page_item_default_triples;
    std::vector<PageItemDefaultReference> page_item_default_references;
};

Expected<Preferences> build_preferences(Reader& reader, std::uint32_t version_major,
                                        std::uint32_t version_minor);

}  // namespace quib
