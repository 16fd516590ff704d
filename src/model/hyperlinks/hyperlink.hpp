// Hyperlinks, their sources and destinations, bookmarks and cross-reference formats.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quib {

enum class DestinationKind { ExternalPage, DocumentPage, Url, Text, Paragraph };

struct HyperlinkDestination {
    DestinationKind kind = DestinationKind::Text;
    std::uint32_t uid = 0;
    std::string name;
    bool hidden = false;
    std::optional<std::uint32_t> unique_key;
    // Page kinds only; the page is not used for an external page.
    std::uint32_t page_uid = 0;
    double zoom = 1;  // a factor, 1 = 100 %
    bool zoom_in_range = false;
    std::uint32_t view_setting = 0;
    std::optional<std::array<double, 4>> view_bounds;  // as stored: left, top, right, bottom
    // External page only.
    std::uint32_t page_index = 0;  // counted from 0
    std::optional<std::uint32_t> link_uid;
    // Shared with every destination naming the same link.
    std::shared_ptr<const std::string> document_file_name;
    // Url only.
    std::string url;
};

struct Hyperlink {
    std::uint32_t uid = 0;
    std::string name;
    std::uint32_t source_uid = 0;
    bool hidden = false;
    std::optional<std::uint32_t> destination_key;  // major version 6 and later
    std::optional<std::uint32_t> destination_uid;  // older documents
    std::uint32_t type_code = 0;
    // Present for the fixed appearance record only: 0 none, 1 invert.
    std::optional<std::uint8_t> highlight;
    bool no_destination = false;
};

struct TocTextAnchor {
    std::uint32_t anchor_kind = 0;
    std::string anchor_name;
    std::uint32_t index_marker_id = 0;
    std::string page_number_text;
    std::uint32_t level = 0;
};

// A text source, or a cross-reference source when it names a format.
struct HyperlinkTextSource {
    std::uint32_t uid = 0;
    std::string name;
    bool hidden = false;
    std::optional<std::uint32_t> character_style_uid;
    std::optional<TocTextAnchor> toc_anchor;
    std::optional<std::uint32_t> cross_reference_format_uid;
};

struct HyperlinkPageItemSource {
    std::string name;
    std::uint32_t uid = 0;
    std::uint32_t page_item_uid = 0;  // the page item the hyperlink starts from
    bool hidden = false;
};

struct Bookmark {
    std::string name;
    std::vector<std::uint32_t> children;
    std::uint32_t uid = 0;
    std::uint32_t parent_uid = 0;  // as stored; trusted only when the parent lists it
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
