// The page-item tree reader: one item and, recursively, everything in it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bytes.hpp"
#include "error.hpp"
#include "model/items/page_item.hpp"
#include "model/items/paths.hpp"

namespace quib {

class Reader;

// Items nest this deep at most; the next level is left out.
inline constexpr std::size_t kMaxItemDepth = 100;

// Never fails: an object that is not a page item gives none silently; an
// item that cannot be read, contains itself, nests too deep or was read
// before gives none with a warning. `has_layer` and `layer` name the layer
// the whole tree stands on.
std::optional<PageItem> read_item(Reader& reader, std::uint32_t uid, bool has_layer,
                                  std::uint32_t layer);
// As read_item, but builds the item at the end of `items`; true when it is kept.
bool read_item_into(Reader& reader, std::vector<PageItem>& items, std::uint32_t uid, bool has_layer,
                    std::uint32_t layer);

// The first UID of class 0x227 (a text frame object).
std::optional<std::uint32_t> first_frame_object(const Reader& reader,
                                                const std::vector<std::uint32_t>& uids);
// Chunk 0x6204 of at least 6 bytes: marker at 0, shape code at 2.
std::optional<ShapeRecord> read_shape_record(ByteOrder order, Bytes chunk);
// The counted list of chunk 0x21B05; none when absent.
Expected<std::optional<std::vector<std::uint32_t>>> read_group_article_children(
    Reader& reader, std::uint32_t uid);

}  // namespace quib
