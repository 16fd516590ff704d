// Page items: frames, shapes, groups, placed graphics and the rest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quib {

struct LabelPair {
    std::string key;
    std::string value;
};

enum class ContentKind : std::uint8_t { Unassigned = 0, Graphic = 1, Text = 2 };

struct PageItem {
    std::uint32_t uid = 0;
    std::uint32_t class_id = 0;
    ContentKind content = ContentKind::Unassigned;
    std::optional<std::uint32_t> story_uid;  // the story a text frame shows
    std::vector<PageItem> children;          // group members
};

struct MotionPreset {
    std::uint32_t uid = 0;
    std::string name;
};

}  // namespace quib
