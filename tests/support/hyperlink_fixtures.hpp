// Stored forms of the hyperlink family (destinations, hyperlinks, sources,
// bookmarks, cross-reference formats) and of the index and its sort options.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "indd_builder.hpp"
#include "object.hpp"

namespace quib::fixture::hyperlinks {

// An object as the converter loads it, its chunks in one run.
Object hyperlink_object(ByteOrder order, std::uint32_t uid, std::uint32_t class_id,
                        const std::vector<Chunk>& chunks);

// Hidden flag, one byte, the name and, when given, the unique key.
ByteVec destination_header(ByteOrder order, std::string_view name, bool hidden = false,
                           std::optional<std::uint32_t> key = std::nullopt);

// Page, zoom, view setting, then the bounds (or `tail` bytes of zeros).
ByteVec page_view(ByteOrder order, std::uint32_t page, double zoom, std::uint32_t view,
                  std::optional<std::array<double, 4>> bounds = std::nullopt,
                  std::size_t tail = 0);

// Chunk 0x13502: source, hidden, destination and type in the layout of the version.
ByteVec hyperlink_record(ByteOrder order, std::uint32_t version_major, std::uint32_t source,
                         std::uint32_t destination, std::uint32_t type, std::string_view name,
                         bool hidden = false);

// Chunk 0x13553 of the fixed 18-byte form with a highlight code.
ByteVec appearance(std::uint8_t highlight);

// Hidden flag, five bytes, the name: the head of text and page-item sources.
ByteVec source_header(ByteOrder order, std::string_view name, bool hidden = false);

// Chunk 0x135B7.
ByteVec toc_anchor(ByteOrder order, std::uint32_t kind, std::string_view name,
                   std::uint32_t marker, std::string_view page_number, std::uint32_t level);

// Chunk 0x135A0 naming a cross-reference format.
ByteVec cross_reference_source(ByteOrder order, std::uint32_t format);

// Chunk 0x13547.
ByteVec bookmark_record(ByteOrder order, std::string_view name, std::uint32_t parent,
                        const std::vector<std::uint32_t>& children, std::uint32_t destination);

struct FormatBlockSpec {
    std::uint32_t type = 0;
    bool plain = true;
    std::string text;
    bool builtin = false;
};

// Chunk 0x13593; `count` is stored instead of the number of blocks when given.
ByteVec cross_reference_format(ByteOrder order, std::string_view name, std::uint32_t style,
                               const std::vector<FormatBlockSpec>& blocks,
                               std::optional<std::uint32_t> count = std::nullopt);

struct TopicSpec {
    std::uint16_t level = 1;
    std::string name;
    std::string sort_order;
    std::vector<std::uint32_t> page_references;
    std::uint32_t cross_references = 0;
    std::optional<std::uint32_t> reference_count{};  // stored instead of the number of references
};

// Chunk 0x13007 of an index section, with `trailing` zero bytes after it.
ByteVec index_topics(ByteOrder order, std::uint32_t expected, const std::vector<TopicSpec>& topics,
                     std::size_t trailing = 0);

// Chunk 0x13005 of the index object: the section UIDs.
ByteVec index_sections(ByteOrder order, const std::vector<std::uint32_t>& sections);

struct SortEntrySpec {
    std::string name;
    std::uint32_t sub_entries = 0;
};

struct SortGroupSpec {
    std::string name;
    bool include = true;
    std::uint16_t selected = 0;
    std::vector<SortEntrySpec> entries;
};

// Chunk 0x1307E, with `trailing` zero bytes after it.
ByteVec index_sort_record(ByteOrder order, const std::vector<SortGroupSpec>& groups,
                          std::size_t trailing = 0);

struct RangeNodeSpec {
    std::uint32_t id = 0;
    std::uint32_t parent = 0;
    std::uint32_t first_child = 0;
    std::uint32_t second_child = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::uint32_t source = 0;
};

// Chunk 0x16127: the next object of the chain, `skipped` unread values, one
// record of another type, then the nodes as records of type 0xCA1E.
ByteVec range_tree_chunk(ByteOrder order, std::uint32_t next, const std::vector<RangeNodeSpec>& nodes,
                         std::uint32_t skipped = 2);

}  // namespace quib::fixture::hyperlinks
