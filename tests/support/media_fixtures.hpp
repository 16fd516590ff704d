// Stored forms of the media and interactivity records: motion presets,
// playback settings, behaviours, timing lists and animation settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "indd_builder.hpp"

namespace quib::fixture::media {

inline constexpr std::uint32_t kMovieClass = 0x14801;
inline constexpr std::uint32_t kSoundClass = 0x14F01;

// A label block: marker 0x7B7B, the pair count, then each pair as two
// flagged strings.
ByteVec label_block(ByteOrder order, const std::vector<std::pair<std::string, std::string>>& pairs);

// Chunk 0x8C9B of a link object naming its resource, and chunk 0x8C92 of a
// resource holding only the URI (no stored copy of the file).
ByteVec link_object_chunk(ByteOrder order, std::uint32_t resource);
ByteVec link_resource_chunk(ByteOrder order, std::string_view uri);

// Chunk 0x20532: the counted contents, 4 unread bytes, a dropped flagged
// string, then the flagged name.
ByteVec motion_preset_chunk(ByteOrder order, std::string_view contents, std::string_view name,
                            bool builtin, bool dropped_builtin = false);

struct PlaybackTextSpec {
    std::uint32_t key = 0;
    std::string text;
    bool builtin = false;
};

// Chunk 0x14004: settings (key, 16-bit value), `skipped` 8-byte entries,
// the four markers, then the texts (left out when `texts` is empty and
// `with_text_count` is false).
ByteVec playback_chunk(ByteOrder order, const std::vector<std::pair<std::uint32_t, std::uint16_t>>& settings,
                       std::uint32_t skipped, std::array<std::uint32_t, 4> markers,
                       const std::vector<PlaybackTextSpec>& texts, bool with_text_count = true);

struct TimingTargetSpec {
    std::uint32_t target = 0;
    std::uint32_t role = 0;
    std::uint32_t action = 0;
    double delay = 0;
};

struct TimingGroupSpec {
    std::vector<TimingTargetSpec> targets;
    std::uint32_t plays = 0;
};

struct TimingListSpec {
    std::uint32_t trigger = 0;
    std::vector<TimingGroupSpec> groups;
};

// Chunk 0x2056D or 0x2056E.
ByteVec timing_chunk(ByteOrder order, const std::vector<TimingListSpec>& lists);

struct PropertySpec {
    std::string name;
    std::vector<std::pair<std::uint32_t, double>> values;
};

struct AnimationSpec {
    std::uint16_t custom = 1;
    std::uint32_t preset = 0;
    double duration = 1;
    std::uint32_t design_option = 0;
    std::uint32_t plays = 1;
    std::uint32_t ease = 0;
    double offset_x = 0.5;
    double offset_y = 0.5;
    std::vector<std::tuple<std::uint32_t, double, double>> path;
    std::vector<std::pair<double, double>> points;
    std::vector<PropertySpec> properties;
};

// Chunk 0x2055F.
ByteVec animation_chunk(ByteOrder order, const AnimationSpec& spec);

// Chunk 0x15601: groups of (event, behaviour UIDs).
ByteVec behaviour_groups(ByteOrder order,
                         const std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>& groups);

// The common head of a behaviour data chunk, the settings bytes after it.
ByteVec behaviour_chunk(ByteOrder order, std::string_view name, bool builtin, std::uint16_t enabled,
                        const ByteVec& settings);

}  // namespace quib::fixture::media
