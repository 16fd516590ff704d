// Hyperlinks, their sources and destinations, bookmarks and cross-reference formats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quib {

struct Hyperlink {
    std::string name;
    std::uint32_t uid = 0;
};

struct HyperlinkTextSource {
    std::uint32_t uid = 0;
};

struct HyperlinkPageItemSource {
    std::string name;
    std::uint32_t uid = 0;
    std::uint32_t item_uid = 0;
    bool hidden = false;
};

struct HyperlinkDestination {
    std::string name;
    std::uint32_t uid = 0;
};

struct Bookmark {
    std::string name;
    std::vector<std::uint32_t> children;
    std::uint32_t uid = 0;
    std::uint32_t parent_uid = 0;
    std::uint32_t destination_uid = 0;
};

struct CrossReferenceFormat {
    std::string name;
    std::uint32_t uid = 0;
};

}  // namespace quib
