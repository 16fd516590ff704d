// Timing lists of spreads and items, and the animation settings of items.
// No count is trusted: lists grow entry by entry and every entry takes
// bytes, so a false count runs out of data.
#include "model/media/media.hpp"
#include "model/reader.hpp"
#include "model/records/records.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kAnimationChunk = 0x2055F;

// One target takes 24 bytes: three 32-bit fields, 4 skipped bytes and a 64-bit delay.
Expected<TimingTarget> read_timing_target(Cursor& c) {
    TimingTarget target;
    auto uid = c.read_u32();
    if (!uid) return std::unexpected(uid.error());
    auto role = c.read_u32();
    if (!role) return std::unexpected(role.error());
    auto action = c.read_u32();
    if (!action) return std::unexpected(action.error());
    if (auto ok = c.skip_bytes(4); !ok) return std::unexpected(ok.error());
    auto delay = c.read_f64();
    if (!delay) return std::unexpected(delay.error());
    // The delay is stored last but is the first member of TimingTarget, so the initialiser order
    // differs from the read order. Three of the members share a type, so a swap among them would
    // still compile.
    return TimingTarget{*delay, *uid, *role, *action};
}

// The play count follows the targets, so it can be reached only by reading each of them. A group
// without targets still takes 10 bytes: the target count, the play count and 2 skipped bytes.
Expected<TimingGroup> read_timing_group(Cursor& c) {
    TimingGroup group;
    auto targets = c.read_u32();
    if (!targets) return std::unexpected(targets.error());
    for (std::uint32_t i = 0; i < *targets; ++i) {
        auto target = read_timing_target(c);
        if (!target) return std::unexpected(target.error());
        group.targets.push_back(*target);
    }
    auto plays = c.read_u32();
    if (!plays) return std::unexpected(plays.error());
    group.plays = *plays;
    if (auto ok = c.skip_bytes(2); !ok) return std::unexpected(ok.error());
    return group;
}

// Reads the 32-bit fields in order into the targets.
Expected<void> read_u32s(Cursor& c, std::initializer_list<std::uint32_t*> targets) {
    for (std::uint32_t* target : targets) {
        auto value = c.read_u32();
        if (!value) return std::unexpected(value.error());
        // A null entry in the list stands for a field that is read to advance the cursor and then
        // dropped.
        if (target) *target = *value;
    }
    return {};
}

// The counterpart of read_u32s for doubles, but each pointer must be non-null because it is
// written without a test. Targets filled before a failing read keep their new values.
Expected<void> read_f64s(Cursor& c, std::initializer_list<double*> targets) {
    for (double* target : targets) {
        auto value = c.read_f64();
        if (!value) return std::unexpected(value.error());
        *target = *value;
    }
    return {};
}

// Two counted strings come first, of which only the first is kept. Each value after the count
// takes 16 bytes: the key frame, a dropped 32-bit field and a double.
Expected<PropertyArray> read_property_array(Cursor& c) {
    PropertyArray property;
    auto name = c.read_counted_utf16_string();
    if (!name) return std::unexpected(name.error());
    property.name = std::move(*name);
    if (auto dropped = c.read_counted_utf16_string(); !dropped) {
        return std::unexpected(dropped.error());
    }
    auto values = c.read_u32();
    if (!values) return std::unexpected(values.error());
    for (std::uint32_t i = 0; i < *values; ++i) {
        KeyFrameValue value;
        if (auto ok = read_u32s(c, {&value.key_frame, nullptr}); !ok) {
            return std::unexpected(ok.error());
        }
        if (auto ok = read_f64s(c, {&value.value}); !ok) return std::unexpected(ok.error());
        property.values.push_back(value);
    }
    return property;
}

}  // namespace

// The nesting is lists, then groups, then targets, each level led by its own count. A 4-byte chunk
// holding the count 0 is valid and gives no lists, while an empty chunk fails on that first read.
// Any error discards the lists already built.
Expected<TimingSettings> read_timing_settings(Cursor& c) {
    TimingSettings settings;
    auto lists = c.read_u32();
    if (!lists) return std::unexpected(lists.error());
    for (std::uint32_t i = 0; i < *lists; ++i) {
        TimingList list;
        std::uint32_t groups = 0;
        if (auto ok = read_u32s(c, {&list.trigger_event, &groups}); !ok) {
            return std::unexpected(ok.error());
        }
        for (std::uint32_t g = 0; g < groups; ++g) {
            auto group = read_timing_group(c);
            if (!group) return std::unexpected(group.error());
            list.groups.push_back(std::move(*group));
        }
        settings.lists.push_back(std::move(list));
    }
    // Leftover bytes mean the counts and the data disagree, so the whole result is refused.
    if (auto end = check_no_trailing_bytes(c); !end) return std::unexpected(end.error());
    return settings;
}

// An absent chunk and an unreadable one both return empty settings; only the second also pushes a
// warning. The tag is the caller's choice, which lets spreads and items share this path.
TimingSettings read_object_timing(Reader& reader, std::uint32_t uid, std::uint32_t tag) {
    const auto left_out = [&](const Error& error) {
        reader.push_warning("timing left out", [&] {
            return "object " + decimal(uid) + ": timing left out: " + shown_error(error);
        });
        return TimingSettings{};
    };
    auto chunk = reader.get_chunk(uid, tag);
    if (!chunk) return left_out(chunk.error());
    if (!*chunk) return {};
    Cursor c = reader.cursor(**chunk);
    auto settings = read_timing_settings(c);
    if (!settings) return left_out(settings.error());
    return std::move(*settings);
}


// The fixed part covers 58 bytes: the flag is at offset 2, the preset at 4, the duration at 8, the
// design option at 24, the play count at 32, the ease type at 38 and the two offsets at 42 and 50.
// Three counted lists follow, so the shortest chunk that decodes has 70 bytes, with all three
// counts zero.
Expected<AnimationSettings> read_animation_settings(Cursor& c) {
    AnimationSettings a;
    if (auto ok = c.skip_bytes(2); !ok) return std::unexpected(ok.error());
    auto custom = c.read_u16();
    if (!custom) return std::unexpected(custom.error());
    a.has_custom_settings = *custom == 1;
    if (auto ok = read_u32s(c, {&a.preset}); !ok) return std::unexpected(ok.error());
    if (auto ok = read_f64s(c, {&a.duration}); !ok) return std::unexpected(ok.error());
    if (auto ok = c.skip_bytes(8); !ok) return std::unexpected(ok.error());
    // The null entry drops the 32-bit field at offset 28, between the design option and the play
    // count.
    if (auto ok = read_u32s(c, {&a.design_option, nullptr, &a.plays}); !ok) {
        return std::unexpected(ok.error());
    }
    if (auto ok = c.skip_bytes(2); !ok) return std::unexpected(ok.error());
    if (auto ok = read_u32s(c, {&a.ease_type}); !ok) return std::unexpected(ok.error());
    if (auto ok = read_f64s(c, {&a.transform_offset_x, &a.transform_offset_y}); !ok) {
        return std::unexpected(ok.error());
    }
    // This variable is reused for all three lists. Each count sits directly behind the previous
    // list's last entry, so a wrong entry size in one list would misread every count after it.
    std::uint32_t count = 0;
    if (auto ok = read_u32s(c, {&count}); !ok) return std::unexpected(ok.error());
    for (std::uint32_t i = 0; i < count; ++i) {
        KeyFramePoint point;
        // A motion path entry takes 24 bytes: the key frame, a dropped 32-bit field and two
        // doubles.
        if (auto ok = read_u32s(c, {&point.key_frame, nullptr}); !ok) {
            return std::unexpected(ok.error());
        }
        if (auto ok = read_f64s(c, {&point.x, &point.y}); !ok) return std::unexpected(ok.error());
        a.motion_path.push_back(point);
    }
    if (auto ok = read_u32s(c, {&count}); !ok) return std::unexpected(ok.error());
    for (std::uint32_t i = 0; i < count; ++i) {
        MotionPathPoint point;
        // These entries take 20 bytes, 4 of them skipped before the coordinates, so they cannot
        // share the loop above.
        if (auto ok = c.skip_bytes(4); !ok) return std::unexpected(ok.error());
        if (auto ok = read_f64s(c, {&point.x, &point.y}); !ok) return std::unexpected(ok.error());
        a.motion_path_points.push_back(point);
    }
    if (auto ok = read_u32s(c, {&count}); !ok) return std::unexpected(ok.error());
    for (std::uint32_t i = 0; i < count; ++i) {
        auto property = read_property_array(c);
        if (!property) return std::unexpected(property.error());
        a.property_arrays.push_back(std::move(*property));
    }
    if (auto end = check_no_trailing_bytes(c); !end) return std::unexpected(end.error());
    return a;
}

// None is returned both when there is no animation and when it cannot be read; the warning is what
// tells the two apart.
std::optional<AnimationSettings> read_item_animation(Reader& reader, std::uint32_t uid) {
    const auto left_out = [&](const Error& error) {
        reader.push_warning("animation left out", [&] {
            return "item " + decimal(uid) + ": animation left out: " + shown_error(error);
        });
        return std::optional<AnimationSettings>{};
    };
    auto chunk = reader.get_chunk(uid, kAnimationChunk);
    if (!chunk) return left_out(chunk.error());
    // Frames without an animation carry a 2-byte chunk.
    if (!*chunk || (*chunk)->size() <= 2) return std::nullopt;
    // Chunks of 3 bytes or more get here. One of exactly 3 bytes passes the 2-byte skip, fails on
    // the flag and ends as a warning.
    Cursor c = reader.cursor(**chunk);
    auto settings = read_animation_settings(c);
    if (!settings) return left_out(settings.error());
    return std::move(*settings);
}

}  // namespace quib
