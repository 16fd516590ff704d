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

namespace quib {

class Reader;

inline constexpr std::uint8_t kOrientationHorizontal = 0;
inline constexpr std::uint8_t kOrientationVertical = 1;
inline constexpr std::uint8_t kOrientationUnknown = 2;

struct Story {
    std::uint32_t uid = 0;
    bool is_endnote_story = false;
    std::uint8_t frame_orientation = kOrientationUnknown;
    std::map<std::uint64_t, std::vector<PageItem>> anchored_items;
    std::map<std::uint64_t, Table> tables;
    std::map<std::uint32_t, std::uint32_t> text_destinations;
};

struct XmlElement {
    std::uint32_t uid = 0;
    std::string tag;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> children;
};

using XmlElementMap = std::map<std::pair<std::uint32_t, std::uint32_t>, XmlElement>;

Expected<Story> read_story(Reader& reader, std::uint32_t uid);

Expected<XmlElementMap> build_xml_elements(
    Reader& reader, const std::unordered_map<std::uint32_t, std::string>& tag_names);

}  // namespace quib
