// Stories with their text, anchored items and tables; the XML element tree.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "error.hpp"
#include "model/item.hpp"
#include "model/table.hpp"
#include "model/xml/structure.hpp"

namespace quib {

class Reader;

inline constexpr std::uint8_t kOrientationHorizontal = 0;
inline constexpr std::uint8_t kOrientationVertical = 1;
inline constexpr std::uint8_t kOrientationUnknown = 2;

struct Story {
    std::uint32_t uid = 0;
    bool is_endnote_story = false;
    std::uint8_t frame_orientation = kOrientationUnknown;
    // Several items may share one key, while tables holds at most one table per key; both maps
    // iterate in ascending key order.
    std::map<std::uint64_t, std::vector<PageItem>> anchored_items;
    std::map<std::uint64_t, Table> tables;
    std::map<std::uint32_t, std::uint32_t> text_destinations;
};

// Sets the endnote flag by comparing the class found for the UID with the endnote story class;
// both maps and text_destinations come back empty.
Expected<Story> read_story(Reader& reader, std::uint32_t uid);

}  // namespace quib
