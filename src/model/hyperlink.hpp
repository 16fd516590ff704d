// Hyperlinks, their sources and destinations, bookmarks and cross-reference formats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quib {

// Plain records that own their strings and lists but refer to other objects by 32-bit uid. A
// bookmark is therefore one node of a tree: its children are listed by uid, and parent_uid points
// back up. Following such a link means looking the uid up elsewhere, since no record holds another
// object.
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

struct BuildingBlock {
    std::uint32_t block_type = 0;
    bool plain = false;  // no character style and no delimiter
    std::string custom_text;
    bool custom_text_builtin = false;
};

struct CrossReferenceFormat {
    std::string name;
    std::uint32_t uid = 0;
    std::uint32_t character_style_uid = 0;  // 0 for none
    std::vector<BuildingBlock> building_blocks;
};

}  // namespace quib
