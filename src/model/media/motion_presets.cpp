// The document's motion presets: listed by the preference object, each a
// counted description and a flagged name.

#include "keyed_hash.hpp"
#include "model/reader.hpp"
#include "model/records/records.hpp"
#include "model/records/settings.hpp"
#include "model/items/spread.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kPresetListChunk = 0x2053E;
constexpr std::uint32_t kMotionPresetClass = 0x20517;
constexpr std::uint32_t kMotionPresetChunk = 0x20532;

// Fields are consumed in stored order: the description, 4 skipped bytes, a flagged string that is
// read only to get past it, then the name. Bytes left over after the name fail the preset, so a
// layout that differs is rejected instead of half read.
Expected<MotionPreset> decode_motion_preset(const Reader& reader, std::uint32_t uid, Bytes chunk) {
    Cursor c = reader.cursor(chunk);
    auto contents = c.read_counted_utf16_string();
    if (!contents) return std::unexpected(contents.error());
    if (auto skipped = c.skip_bytes(4); !skipped) return std::unexpected(skipped.error());
    if (auto dropped = c.read_flag_and_string(); !dropped) return std::unexpected(dropped.error());
    auto name = c.read_flag_and_string();
    if (!name) return std::unexpected(name.error());
    if (auto end = check_no_trailing_bytes(c); !end) return std::unexpected(end.error());
    return MotionPreset{uid, std::move(*name), std::move(*contents)};
}

WarningText preset_left_out(std::uint32_t uid, const Error& error) {
    return "motion preset " + decimal(uid) + " left out: " + shown_error(error);
}

}  // namespace

// A missing preference object gives an empty list silently, and an unreadable UID list gives an
// empty list with a warning. After that each problem costs one preset only, and the rest keep
// their listed order.
std::vector<MotionPreset> read_motion_presets(Reader& reader) {
    std::vector<MotionPreset> presets;
    const std::optional<std::uint32_t> owner = find_preference_object(reader);
    if (!owner) return presets;
    auto uids = reader.get_uid_list(*owner, kPresetListChunk);
    if (!uids) {
        reader.push_warning("motion presets left out: " + shown_error(uids.error()));
        return presets;
    }
    HashSet<std::uint32_t> read;
    for (std::uint32_t uid : *uids) {
        if (find_class_of_uid(reader.database(), uid) != kMotionPresetClass) {
            reader.push_list_warning("motion preset left out", [&] {
                return preset_left_out(uid, Error::corrupt("not a motion preset"));
            });
            continue;
        }
        // A preset listed twice would be written twice under one Self.
        if (!read.insert(uid).second) {
            reader.push_listed_again("motion preset", uid);
            continue;
        }
        auto chunk = reader.require_chunk(uid, kMotionPresetChunk);
        // A failed fetch is folded into the same Expected as a failed decode, so one branch below
        // reports both.
        auto preset = chunk ? decode_motion_preset(reader, uid, *chunk)
                            : Expected<MotionPreset>(std::unexpected(chunk.error()));
        if (!preset) {
            reader.push_list_warning("motion preset left out",
                                     [&] { return preset_left_out(uid, preset.error()); });
            continue;
        }
        presets.push_back(std::move(*preset));
    }
    return presets;
}

}  // namespace quib
