// Interactivity records of page items and spreads: movie and sound playback
// settings, button behaviours, timing lists and animation settings, with
// the readers that decode them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bytes.hpp"
#include "error.hpp"
#include "model/cursor.hpp"
#include "model/items/label_pair.hpp"

namespace quib {

class Reader;

// Chunk 0x14004 of a movie or sound.
struct MediaPlayback {
    std::string description;
    std::string controller_skin;
    std::optional<std::string> name;
    bool custom_poster = false;
    bool play_on_page_turn = false;
    bool show_controller = false;
    bool loop = false;
    bool embed_in_pdf = false;
    bool stop_on_page_turn = false;
    bool strings_read = false;  // false: the text part had an unknown layout

    bool operator==(const MediaPlayback&) const = default;
};

Expected<MediaPlayback> read_media_record(ByteOrder order, std::uint8_t string_tag, Bytes chunk);

// The kinds in their stored order; the index is part of the record.
enum class BehaviourKindIndex : std::uint8_t {
    GotoFirstPage,
    GotoNextPage,
    GotoPreviousPage,
    GotoNextView,
    GotoPage,
    GotoAnchor,
    GotoUrl,
    OpenFile,
    SubmitForm,
    ClearForm,
    PrintForm,
    ShowHideFields,
    GotoState,
    GotoNextState,
    GotoPreviousState,
    Movie,
    Sound,
};

struct ShowHideField {
    std::uint32_t uid = 0;
    bool show = false;

    bool operator==(const ShowHideField&) const = default;
};

// A kind with the settings it stores; fields other kinds do not store keep
// their defaults.
struct BehaviourKind {
    BehaviourKindIndex index = BehaviourKindIndex::GotoFirstPage;
    std::uint32_t zoom = 0;
    std::uint32_t page_index = 0;
    std::string file_path;
    std::uint32_t anchor_item = 0;
    std::optional<std::string> url;
    std::vector<ShowHideField> fields;
    std::uint32_t state_object = 0;
    std::uint32_t state = 0;
    std::uint32_t media_item = 0;
    std::uint32_t operation = 0;
    std::optional<std::uint32_t> navigation_point;

    bool operator==(const BehaviourKind&) const = default;
};

struct Behaviour {
    BehaviourKind kind;
    std::vector<LabelPair> labels;
    FlaggedString name;
    std::uint32_t uid = 0;
    std::uint32_t event = 0;
    bool enabled = false;
};

struct BehaviourData {
    FlaggedString name;
    bool enabled = false;
    BehaviourKind kind;
};

struct BehaviourRef {
    std::uint32_t event = 0;
    std::uint32_t uid = 0;

    bool operator==(const BehaviourRef&) const = default;
};

// The element name and data chunk of a behaviour class, or none.
struct BehaviourClassInfo {
    BehaviourKindIndex index;
    std::uint32_t data_chunk;
    const char* element;
};
std::optional<BehaviourClassInfo> behaviour_class_info(std::uint32_t class_id);
const char* behaviour_element_name(BehaviourKindIndex index);

Expected<std::vector<BehaviourRef>> read_behaviour_groups(Cursor& cursor);
Expected<BehaviourData> read_behaviour(Cursor& cursor, std::uint32_t class_id);
// The behaviours of an item in group order; problems become warnings.
std::vector<Behaviour> read_behaviours(Reader& reader, std::uint32_t uid);

struct TimingTarget {
    double delay_seconds = 0;
    std::uint32_t target = 0;
    std::uint32_t role = 0;
    std::uint32_t action = 0;

    bool operator==(const TimingTarget&) const = default;
};

struct TimingGroup {
    std::vector<TimingTarget> targets;
    std::uint32_t plays = 0;

    bool operator==(const TimingGroup&) const = default;
};

struct TimingList {
    std::uint32_t trigger_event = 0;
    std::vector<TimingGroup> groups;

    bool operator==(const TimingList&) const = default;
};

// The timing lists of a spread or an item; empty when there are none.
struct TimingSettings {
    std::vector<TimingList> lists;

    bool operator==(const TimingSettings&) const = default;
};

struct KeyFramePoint {
    std::uint32_t key_frame = 0;
    double x = 0;
    double y = 0;

    bool operator==(const KeyFramePoint&) const = default;
};

struct MotionPathPoint {
    double x = 0;
    double y = 0;

    bool operator==(const MotionPathPoint&) const = default;
};

struct KeyFrameValue {
    std::uint32_t key_frame = 0;
    double value = 0;

    bool operator==(const KeyFrameValue&) const = default;
};

struct PropertyArray {
    std::string name;
    std::vector<KeyFrameValue> values;

    bool operator==(const PropertyArray&) const = default;
};

struct AnimationSettings {
    bool has_custom_settings = false;
    std::uint32_t preset = 0;
    double duration = 0;
    std::uint32_t design_option = 0;
    std::uint32_t plays = 0;
    std::uint32_t ease_type = 0;
    double transform_offset_x = 0;
    double transform_offset_y = 0;
    std::vector<KeyFramePoint> motion_path;
    std::vector<MotionPathPoint> motion_path_points;
    std::vector<PropertyArray> property_arrays;

    bool operator==(const AnimationSettings&) const = default;
};

Expected<TimingSettings> read_timing_settings(Cursor& cursor);
// Chunk 0x2056D of a spread or 0x2056E of an item; problems become warnings.
TimingSettings read_object_timing(Reader& reader, std::uint32_t uid, std::uint32_t tag);
Expected<AnimationSettings> read_animation_settings(Cursor& cursor);
std::optional<AnimationSettings> read_item_animation(Reader& reader, std::uint32_t uid);

}  // namespace quib
