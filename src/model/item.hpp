// Page items: frames, shapes, groups, placed graphics and the rest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bytes.hpp"
#include "error.hpp"
#include "model/cursor.hpp"

namespace quib {

struct LabelPair {
    std::string key;
    std::string value;

    bool operator==(const LabelPair&) const = default;
};

// The label block that starts `skip` bytes into a chunk.
Expected<std::vector<LabelPair>> decode_label_pairs(ByteOrder order, std::uint8_t string_tag,
                                                    Bytes data, std::uint64_t skip);

enum class ContentKind : std::uint8_t { Unassigned = 0, Graphic = 1, Text = 2 };

struct PageItem {
    std::uint32_t uid = 0;
    std::uint32_t class_id = 0;
    ContentKind content = ContentKind::Unassigned;
    std::optional<std::uint32_t> story_uid;        // the story a text frame shows
    std::vector<PageItem> children;                // group members
    std::vector<std::uint32_t> media_item_uids;    // movies and sounds placed in the item
    std::optional<std::uint32_t> form_field_kind;  // set on form fields; 0 is a button
    std::vector<std::vector<PageItem>> states;     // a form field's states, each a list of items
    std::vector<std::uint32_t> behaviour_uids;
};

struct MotionPreset {
    std::uint32_t uid = 0;
    FlaggedString name;
    std::string contents;
};

}  // namespace quib
