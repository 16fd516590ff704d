// What the item readers read once per document and keep by UID. A content
// object, text path object, thread or owner step can be named by any number
// of entries, items and frames; each is read the first time and every later
// name takes the kept result, an error included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "error.hpp"
#include "keyed_hash.hpp"
#include "model/items/page_item.hpp"
#include "model/reader.hpp"
#include "model/seen_uids.hpp"

namespace quib {

// The frame objects that a text-frame content object lists: the first of a
// text frame (class 0x227) and the first of a text path (class 0xB318).
struct FrameContentScan {
    std::optional<std::uint32_t> text_frame_object;
    std::optional<std::uint32_t> path_frame_object;
};

// A thread's story and the page items of its frames in thread order, runs
// of one item collapsed, with the first place of each item.
struct ThreadFrames {
    std::optional<std::uint32_t> story;
    std::vector<std::uint32_t> owners;
    HashMap<std::uint32_t, std::size_t> first_place;
};

// What a wrap takes from its contour object: its paths, none when the
// contour gives none, or the error that left them unread.
struct ContourPaths {
    std::optional<Shared<PathGeometry>> paths;
    std::optional<Error> unread;
};

struct ItemReadCache {
    // A content object's own frame settings, without the frame's insets.
    HashMap<std::uint32_t, Expected<std::optional<TextFramePreferences>>>
        content_preferences;
    HashMap<std::uint32_t, Expected<FrameContentScan>> content_scans;
    // The path frame object that a text path object leads to.
    HashMap<std::uint32_t, Expected<std::optional<std::uint32_t>>> path_frames;
    // Text path objects taken by an item: the package writes each under its
    // own Self, so only the first item to name one keeps it.
    SeenUids text_paths_taken;
    // Wrap contours by UID.
    HashMap<std::uint32_t, Expected<ContourPaths>> contours;
    // None for a thread object without its frame list.
    HashMap<std::uint32_t, Expected<std::optional<ThreadFrames>>> threads;
    // One step up an owner chain: the owner at bytes 4..8 of chunk 0x15B.
    HashMap<std::uint32_t, Expected<std::optional<std::uint32_t>>> owners;
    // Link objects by UID, shared by the graphics and media that name them.
    HashMap<std::uint32_t, Expected<SharedLink>> links;
    // The decoded file name of a link's path, shared by the external page
    // destinations that name the link; none for a link without one.
    HashMap<std::uint32_t, std::shared_ptr<const std::string>> link_file_names;
};

inline ItemReadCache& item_read_cache(Reader& reader) {
    if (!reader.item_cache) reader.item_cache = std::make_shared<ItemReadCache>();
    return *reader.item_cache;
}

}  // namespace quib
