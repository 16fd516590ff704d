// Style groups as a tree below the family roots, and the export tag maps of
// styles.
#include <algorithm>

#include "keyed_hash.hpp"
#include "model/reader.hpp"
#include "model/styles/style_readers.hpp"

namespace quib {

// Hands the value back unchanged when it is one of the five roots, so the result is both the test
// and the family.
std::optional<std::uint32_t> style_group_root_family(std::uint32_t value) {
    switch (value) {
        case kCharacterStyleRoot:
        case kParagraphStyleRoot:
        case kCellStyleRoot:
        case kTableStyleRoot:
        case kObjectStyleRoot: return value;
        default: return std::nullopt;
    }
}

// The roots are taken in ascending UID order and worked off a stack, so the
// root with the highest UID keeps a group that two roots list.
void build_style_groups(std::map<std::uint32_t, StyleGroup>& groups, Reader& reader) {
    // A group still to be worked, with its distance from its family root, which stands at 0.
    struct Pending {
        std::uint32_t uid;
        std::size_t depth;
    };
    // Groups already placed. The roots all go in before the walk starts, so a root named as a
    // member is dropped like a repeat, and a group that names itself or one of its ancestors
    // cannot make the walk loop.
    HashSet<std::uint32_t> seen;
    std::vector<Pending> stack;
    for (const auto& [uid, group] : groups) {
        if (!group.root_family) continue;
        seen.insert(uid);
        stack.push_back({uid, 0});
    }
    while (!stack.empty()) {
        const Pending pending = stack.back();
        stack.pop_back();
        StyleGroup& group = groups.at(pending.uid);
        std::vector<std::uint32_t> kept;
        for (const std::uint32_t member : group.members) {
            // A member that is no key of the map is not a group, so it is kept unchecked, even
            // when repeated.
            if (!groups.contains(member)) {
                kept.push_back(member);
            } else if (!seen.insert(member).second) {
                reader.push_warning("style group listed twice", [&] {
                    return "style group " + decimal(member) +
                           " is listed twice; left out of group " + decimal(pending.uid);
                });
            } else if (pending.depth + 1 > kMaxStyleGroupDepth) {
                // The insert above has already marked this member, so a later, shallower listing
                // is dropped as a repeat. A group at depth 100 keeps its styles but loses its
                // subgroups.
                reader.push_warning("style group nested too deep", [&] {
                    return "style group " + decimal(member) + " is nested more than " +
                           decimal(kMaxStyleGroupDepth) + " deep; left out";
                });
            } else {
                kept.push_back(member);
                stack.push_back({member, pending.depth + 1});
            }
        }
        // Replaced after the loop, which iterates over the old list. A group that no root leads to
        // does not get here and keeps its list as read.
        group.members = std::move(kept);
    }
}

Expected<std::string> read_export_tag_string(Cursor& cursor) {
    auto count = cursor.read_u32();
    if (!count) return std::unexpected(count.error());
    if (*count == 0) return std::string{};
    // A count above the bytes left cannot be met, so it is refused before the string read starts.
    if (*count > cursor.remaining()) {
        return corrupt("export tag map string of " + std::to_string(*count));
    }
    return cursor.read_utf16_string(*count);
}

Expected<StyleExportSettings> read_export_tags(ByteOrder order, std::uint8_t string_tag,
                                               Bytes data) {
    Cursor c(data, order, string_tag);
    // Once this read succeeds the data holds at least four bytes, so the subtraction below cannot
    // wrap. With 36 bytes, (36 - 4) / 16 allows 2 maps.
    auto map_count = c.read_u32();
    if (!map_count) return std::unexpected(map_count.error());
    // Every map takes at least 16 bytes: three string counts and an attribute count.
    if (*map_count > (data.size() - 4) / 16) {
        return corrupt(std::to_string(*map_count) + " export tag maps");
    }
    StyleExportSettings settings;
    settings.maps.reserve(*map_count);
    for (std::uint32_t i = 0; i < *map_count; ++i) {
        ExportTagMap map;
        for (std::string* text : {&map.export_type, &map.export_tag, &map.export_class}) {
            auto read = read_export_tag_string(c);
            if (!read) return std::unexpected(read.error());
            *text = std::move(*read);
        }
        auto attribute_count = c.read_u32();
        if (!attribute_count) return std::unexpected(attribute_count.error());
        // An attribute takes at least 8 bytes, the counts of its name and its value, which keeps
        // the reserve below in proportion to the data.
        if (*attribute_count > c.remaining() / 8) {
            return corrupt(std::to_string(*attribute_count) + " export tag attributes");
        }
        map.attributes.reserve(*attribute_count);
        for (std::uint32_t k = 0; k < *attribute_count; ++k) {
            auto name = read_export_tag_string(c);
            if (!name) return std::unexpected(name.error());
            auto value = read_export_tag_string(c);
            if (!value) return std::unexpected(value.error());
            map.attributes.emplace_back(std::move(*name), std::move(*value));
        }
        settings.maps.push_back(std::move(map));
    }
    while (c.remaining() >= 2) settings.trailing_values.push_back(*c.read_u16());
    // A single byte left over after the 16-bit values is ignored.
    return settings;
}

}  // namespace quib
