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

struct Preferences {
    std::vector<PreferenceEntry> entries;
    std::uint8_t ruler_origin = 0;  // 0 spread, 1 page, 2 spine
};

Expected<Preferences> build_preferences(Reader& reader, std::uint32_t version_major,
                                        std::uint32_t version_minor);

}  // namespace quib
