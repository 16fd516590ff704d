/*
 * Builds the stored bytes of media and interactivity records for tests. Each function appends a
 * record's fields in stored order to a ByteWriter of the given byte order and returns what take()
 * yields. Lists are written as a 32-bit count taken from the container, then the entries, so count
 * and contents agree. The results are chunk contents only: the caller puts them under a chunk
 * number.
 */
#include "media_fixtures.hpp"

namespace quib::fixture::media {

ByteVec label_block(ByteOrder order, const std::vector<std::pair<std::string, std::string>>& pairs) {
    ByteWriter w(order);
    w.u16(0x7B7B).u32(static_cast<std::uint32_t>(pairs.size()));
    for (const auto& [key, value] : pairs) {
        w.bytes(encode_string(order, key, false)).bytes(encode_string(order, value, false));
    }
    return w.take();
}

ByteVec link_object_chunk(ByteOrder order, std::uint32_t resource) {
    return ByteWriter(order).zeros(8).u32(resource).take();
}

ByteVec link_resource_chunk(ByteOrder order, std::string_view uri) {
    // The zero byte puts the 32-bit length at offset 1 and the text at offset 5.
    return ByteWriter(order).u8(0).u32(static_cast<std::uint32_t>(uri.size())).text(uri).take();
}

ByteVec motion_preset_chunk(ByteOrder order, std::string_view contents, std::string_view name,
                            bool builtin, bool dropped_builtin) {
    ByteWriter w(order);
    w.bytes(encode_counted_text(order, contents)).u32(0);
    // This fixed text comes before the real name, so a reader that takes the first flagged string
    // as the name gets "dropped".
    w.bytes(encode_string(order, "dropped", dropped_builtin));
    w.bytes(encode_string(order, name, builtin));
    return w.take();
}

ByteVec playback_chunk(ByteOrder order,
                       const std::vector<std::pair<std::uint32_t, std::uint16_t>>& settings,
                       std::uint32_t skipped, std::array<std::uint32_t, 4> markers,
                       const std::vector<PlaybackTextSpec>& texts, bool with_text_count) {
    ByteWriter w(order);
    w.u32(static_cast<std::uint32_t>(settings.size()));
    for (const auto& [key, value] : settings) w.u32(key).u16(value);
    // Each entry is 8 zero bytes: `skipped` = 3 writes the count 3, then 24 bytes.
    w.u32(skipped).zeros(std::size_t{skipped} * 8);
    for (std::uint32_t marker : markers) w.u32(marker);
    // Texts are counted even when `with_text_count` is false, since they could not be read back
    // without a count. An empty list with the flag set writes a count of 0.
    if (with_text_count || !texts.empty()) w.u32(static_cast<std::uint32_t>(texts.size()));
    for (const PlaybackTextSpec& t : texts) w.u32(t.key).bytes(encode_string(order, t.text, t.builtin));
    return w.take();
}

ByteVec timing_chunk(ByteOrder order, const std::vector<TimingListSpec>& lists) {
    ByteWriter w(order);
    w.u32(static_cast<std::uint32_t>(lists.size()));
    for (const TimingListSpec& list : lists) {
        w.u32(list.trigger).u32(static_cast<std::uint32_t>(list.groups.size()));
        // A target takes 24 bytes and `plays` follows the last one, so a group of two targets is 4
        // + 48 + 4 + 2 = 58 bytes.
        for (const TimingGroupSpec& group : list.groups) {
            w.u32(static_cast<std::uint32_t>(group.targets.size()));
            for (const TimingTargetSpec& t : group.targets) {
                w.u32(t.target).u32(t.role).u32(t.action).u32(0xDDDDDDDD).f64(t.delay);
            }
            w.u32(group.plays).u16(0xEEEE);
        }
    }
    return w.take();
}

ByteVec animation_chunk(ByteOrder order, const AnimationSpec& a) {
    ByteWriter w(order);
    // The head has a fixed size: 24 bytes here, 18 on the next line and 16 for the offsets, so the
    // path count is at offset 58.
    w.u16(0).u16(a.custom).u32(a.preset).f64(a.duration).zeros(8);
    w.u32(a.design_option).u32(0).u32(a.plays).u16(0).u32(a.ease);
    w.f64(a.offset_x).f64(a.offset_y);
    w.u32(static_cast<std::uint32_t>(a.path.size()));
    for (const auto& [frame, x, y] : a.path) w.u32(frame).u32(0).f64(x).f64(y);
    w.u32(static_cast<std::uint32_t>(a.points.size()));
    // A point has no frame: 20 bytes against 24 for a path entry.
    for (const auto& [x, y] : a.points) w.u32(0).f64(x).f64(y);
    w.u32(static_cast<std::uint32_t>(a.properties.size()));
    for (const PropertySpec& p : a.properties) {
        w.bytes(encode_counted_text(order, p.name)).bytes(encode_counted_text(order, "dropped"));
        w.u32(static_cast<std::uint32_t>(p.values.size()));
        for (const auto& [frame, value] : p.values) w.u32(frame).u32(0).f64(value);
    }
    return w.take();
}

ByteVec behaviour_groups(ByteOrder order,
                         const std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>& groups) {
    ByteWriter w(order);
    w.u32(static_cast<std::uint32_t>(groups.size()));
    for (const auto& [event, uids] : groups) {
        w.u32(event).u32(static_cast<std::uint32_t>(uids.size()));
        for (std::uint32_t uid : uids) w.u32(uid);
    }
    return w.take();
}

ByteVec behaviour_chunk(ByteOrder order, std::string_view name, bool builtin, std::uint16_t enabled,
                        const ByteVec& settings) {
    ByteWriter w(order);
    // The settings get no length of their own; they run to the end of the chunk.
    w.u32(0).u32(0).bytes(encode_string(order, name, builtin)).u16(enabled).bytes(settings);
    return w.take();
}

}  // namespace quib::fixture::media
