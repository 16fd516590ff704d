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
};

Expected<Preferences> build_preferences(Reader& reader, std::uint32_t version_major,
                                        std::uint32_t version_minor);

}  // namespace quib
