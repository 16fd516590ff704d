/*
 * Reads the settings that page items share, each from a chunk found by the item's UID and a chunk
 * tag. read_item_common calls the smaller readers in turn and gathers their results in one
 * ItemCommon. An absent chunk is not an error, but a failed fetch ends the read, as does a name,
 * override list or change-count list that cannot be parsed. The export settings are more lenient:
 * a list that cannot be parsed there only leaves the custom size type unset.
 */
#include "model/items/common.hpp"

#include <bit>

#include "database.hpp"
#include "model/reader.hpp"
#include "text.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kGroupClass = 0x401;
constexpr std::uint32_t kMasterSpreadClass = 0x1401;
constexpr std::uint32_t kSpreadLayerObjectClass = 0x301;
constexpr std::uint32_t kLayerClass = 0x302;

constexpr std::uint32_t kNameChunk = 0x2C10;
constexpr std::uint32_t kGroupNameChunk = 0x418;
constexpr std::uint32_t kOverrideChunk = 0x1424;
constexpr std::uint32_t kContentListChunk = 0x15B;
constexpr std::uint32_t kStateOwnerChunk = 0x14526;
constexpr std::uint32_t kNoOverrideChunk = 0x142D;
constexpr std::uint32_t kHiddenChunk = 0x2C32;
constexpr std::uint32_t kLockedChunk = 0x2C2D;
constexpr std::uint32_t kLayoutConstraintChunk = 0x22228;
constexpr std::uint32_t kParentChangeCountChunk = 0x21D4E;
constexpr std::uint32_t kTargetChangeCountChunk = 0x21D50;
constexpr std::uint32_t kLastUpdatedChangeCountChunk = 0x21D53;
constexpr std::uint32_t kGraphicContentChunk = 0x1623;
constexpr std::uint32_t kBeforeGroupingChunk = 0x324;
constexpr std::uint32_t kLayerOfSpreadLayerChunk = 0x302;
constexpr std::uint32_t kAltTextCropChunk = 0x1E261;
constexpr std::uint32_t kAltTextErrorChunk = 0x1E260;
constexpr std::uint32_t kAltTextGeneratedChunk = 0x1E262;
constexpr std::uint32_t kExportSettingsChunk = 0x1E22B;

using Chunk = std::optional<Bytes>;

// A 16-bit value at 0 equal to `value`, on a chunk of at least 2 bytes.
bool u16_equals(ByteOrder order, const Chunk& chunk, std::uint16_t value) {
    // An absent or short chunk gives false whatever `value` is, so a caller that tests for 0 does
    // not mistake a missing chunk for a stored zero.
    return chunk && chunk->size() >= 2 && load_u16(*chunk, 0, order) == value;
}

// The result has three states: none when the item's owner is not a master spread, otherwise true
// or false from the item's own flag.
Expected<std::optional<bool>> read_allow_overrides(Reader& reader, std::uint32_t uid) {
    auto owner = reader.get_chunk(uid, kContentListChunk);
    if (!owner) return failed(owner.error());
    // The second chunk is tried only when the first is absent. A first chunk that is present but
    // too short gives no owner at all.
    if (!*owner) {
        owner = reader.get_chunk(uid, kStateOwnerChunk);
        if (!owner) return failed(owner.error());
    }
    const auto first = take_chunk_uid(reader.byte_order(), *owner);
    if (!first || find_class_of_uid(reader.database(), *first) != kMasterSpreadClass) {
        return std::optional<bool>{};
    }
    auto forbid = reader.get_chunk(uid, kNoOverrideChunk);
    if (!forbid) return failed(forbid.error());
    // An absent flag compares as different from 1, so overrides are allowed unless the chunk says
    // otherwise.
    return std::optional<bool>{take_chunk_uid(reader.byte_order(), *forbid) != 1u};
}

}  // namespace

std::optional<std::uint32_t> take_chunk_uid(ByteOrder order, const Chunk& chunk) {
    if (!chunk || chunk->size() < 4) return std::nullopt;
    return load_u32(*chunk, 0, order);
}

// The pairs are returned flat, so the list has twice as many values as the stored count and its
// length is even.
Expected<std::vector<std::uint32_t>> read_change_count_pairs(Reader& reader, std::uint32_t uid,
                                                             std::uint32_t tag) {
    auto chunk = reader.get_chunk(uid, tag);
    if (!chunk) return failed(chunk.error());
    if (!*chunk) return std::vector<std::uint32_t>{};
    Cursor c = reader.cursor(**chunk);
    auto count = c.read_u32();
    if (!count) return failed(count.error());
    // Each pair takes 8 bytes, so this refuses an absurd count before the loop starts. In a
    // 20-byte chunk 2 pairs pass and 3 are refused. The count's own 4 bytes are not subtracted: 2
    // pairs in 16 bytes pass here, and the reads below then run out of data.
    if (*count > (*chunk)->size() / 8) {
        return corrupt("item " + std::to_string(uid) + ": " + std::to_string(*count) +
                       " change counts");
    }
    std::vector<std::uint32_t> values;
    // The count is doubled in 64 bits, where a large 32-bit count cannot wrap.
    for (std::uint64_t i = 0; i < 2ull * *count; ++i) {
        auto value = c.read_u32();
        if (!value) return failed(value.error());
        values.push_back(*value);
    }
    return values;
}

// The chunk may name a layer directly or name a spread layer object, which takes one more step to
// reach its layer. A UID of 0 at either step means none.
Expected<std::optional<std::uint32_t>> read_before_grouping_layer(Reader& reader,
                                                                  std::uint32_t uid) {
    auto chunk = reader.get_chunk(uid, kBeforeGroupingChunk);
    if (!chunk) return failed(chunk.error());
    std::optional<std::uint32_t> layer = take_chunk_uid(reader.byte_order(), *chunk);
    if (!layer || *layer == 0) return std::optional<std::uint32_t>{};
    if (find_class_of_uid(reader.database(), *layer) == kSpreadLayerObjectClass) {
        auto named = reader.get_chunk(*layer, kLayerOfSpreadLayerChunk);
        if (!named) return failed(named.error());
        layer = take_chunk_uid(reader.byte_order(), *named);
        if (!layer || *layer == 0) return std::optional<std::uint32_t>{};
    }
    // This tests the UID from both routes, so whatever is returned has the layer class.
    if (find_class_of_uid(reader.database(), *layer) != kLayerClass) {
        return std::optional<std::uint32_t>{};
    }
    return layer;
}

Expected<AltTextSettings> read_alt_text_settings(Reader& reader, std::uint32_t uid) {
    AltTextSettings settings;
    auto crop = reader.get_chunk(uid, kAltTextCropChunk);
    if (!crop) return failed(crop.error());
    // The rectangle is four 8-byte doubles, 32 bytes in all. One made up only of zeros is treated
    // as not set, and negative zero counts as zero too.
    if (*crop && (*crop)->size() >= 32) {
        std::array<double, 4> rect{};
        bool any = false;
        for (std::size_t i = 0; i < 4; ++i) {
            // The value is loaded as an integer to apply the document's byte order, and its bits
            // are then taken as a double.
            rect[i] = std::bit_cast<double>(load_u64(**crop, 8 * i, reader.byte_order()));
            if (!(rect[i] == 0)) any = true;  // NaN counts as not zero
        }
        if (any) settings.crop_sync_rect = rect;
    }
    auto error = reader.get_chunk(uid, kAltTextErrorChunk);
    if (!error) return failed(error.error());
    settings.generation_error = u16_equals(reader.byte_order(), *error, 1);
    auto generated = reader.get_chunk(uid, kAltTextGeneratedChunk);
    if (!generated) return failed(generated.error());
    settings.ai_generated = u16_equals(reader.byte_order(), *generated, 1);
    return settings;
}

// Each entry is a name length, a UTF-16 name, 3 skipped bytes and a 16-bit value count. Each value
// is a size byte, 1 skipped byte and that many bytes, so at most 255. The entry count is not
// checked up front: an entry takes at least 9 bytes, so a false count ends in a failed read, and
// nothing is reserved from it.
Expected<std::vector<NamedTextList>> read_named_byte_lists(Cursor& c) {
    auto count = c.read_u32();
    if (!count) return failed(count.error());
    std::vector<NamedTextList> entries;
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto length = c.read_u32();
        if (!length) return failed(length.error());
        auto name = c.read_utf16_string(*length);
        if (!name) return failed(name.error());
        if (auto gap = c.skip_bytes(3); !gap) return failed(gap.error());
        auto values = c.read_u16();
        if (!values) return failed(values.error());
        NamedTextList entry{std::move(*name), {}};
        for (std::uint16_t k = 0; k < *values; ++k) {
            auto size = c.read_u8();
            if (!size) return failed(size.error());
            if (auto gap = c.skip_bytes(1); !gap) return failed(gap.error());
            auto text = c.read_bytes(*size);
            if (!text) return failed(text.error());
            entry.second.emplace_back(text->begin(), text->end());
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The first entry of that name decides alone. If it has no values the answer is none, even when a
// later entry of the same name has some.
std::optional<std::uint32_t> find_custom_size_type(const std::vector<NamedTextList>& entries) {
    for (const auto& [name, values] : entries) {
        if (name != "CustomSizeType") continue;
        if (values.empty()) return std::nullopt;
        return parse_u32_decimal(values.front());
    }
    return std::nullopt;
}

Expected<ItemCommon> read_item_common(Reader& reader, std::uint32_t uid) {
    const ByteOrder order = reader.byte_order();
    ItemCommon common;

    // Groups keep their name under a different chunk tag, so the class has to be known before the
    // name is fetched.
    const bool group = find_class_of_uid(reader.database(), uid) == kGroupClass;
    auto name = reader.get_chunk(uid, group ? kGroupNameChunk : kNameChunk);
    if (!name) return failed(name.error());
    if (*name) {
        Cursor c = reader.cursor(**name);
        auto text = c.read_flag_and_string();
        if (!text) return failed(text.error());
        common.name = std::move(*text);
    }

    auto overrides = reader.get_chunk(uid, kOverrideChunk);
    if (!overrides) return failed(overrides.error());
    if (*overrides) {
        Cursor c = reader.cursor(**overrides);
        auto marker = c.read_u32();
        if (!marker) return failed(marker.error());
        auto props = c.read_u32_list();
        if (!props) return failed(props.error());
        common.override_marker = *marker;
        common.overridden_props = std::move(*props);
    }

    auto allow = read_allow_overrides(reader, uid);
    if (!allow) return failed(allow.error());
    common.allow_overrides = *allow;

    auto hidden = reader.get_chunk(uid, kHiddenChunk);
    if (!hidden) return failed(hidden.error());
    // The stored value runs the other way from the field: 0 means hidden. An item without the
    // chunk is therefore not hidden.
    common.hidden = u16_equals(order, *hidden, 0);
    auto locked = reader.get_chunk(uid, kLockedChunk);
    if (!locked) return failed(locked.error());
    // This flag is tested as a 32-bit value, so a 2-byte chunk, enough for the hidden flag, would
    // read as not locked.
    common.locked = take_chunk_uid(order, *locked) == 1u;

    auto constraints = reader.get_chunk(uid, kLayoutConstraintChunk);
    if (!constraints) return failed(constraints.error());
    if (*constraints && !(*constraints)->empty()) common.layout_constraints = (**constraints)[0];

    auto parent = read_change_count_pairs(reader, uid, kParentChangeCountChunk);
    if (!parent) return failed(parent.error());
    common.parent_interface_change_counts = std::move(*parent);
    auto target = read_change_count_pairs(reader, uid, kTargetChangeCountChunk);
    if (!target) return failed(target.error());
    common.target_interface_change_counts = std::move(*target);
    auto updated = read_change_count_pairs(reader, uid, kLastUpdatedChangeCountChunk);
    if (!updated) return failed(updated.error());
    common.last_updated_interface_change_counts = std::move(*updated);

    auto graphic = reader.get_chunk(uid, kGraphicContentChunk);
    if (!graphic) return failed(graphic.error());
    common.graphic_content = u16_equals(order, *graphic, 1);

    auto grouping = reader.get_chunk(uid, kBeforeGroupingChunk);
    if (!grouping) return failed(grouping.error());
    // The chunk holds the layer's UID at 0 and the position at 4. With 4 to 7 bytes the position
    // stays unset, while the layer, read from the same chunk just below, can still be found.
    if (*grouping && (*grouping)->size() >= 8) {
        common.before_grouping_layer_position = load_u32(**grouping, 4, order);
    }
    auto layer = read_before_grouping_layer(reader, uid);
    if (!layer) return failed(layer.error());
    common.before_grouping_layer = *layer;

    auto alt_text = read_alt_text_settings(reader, uid);
    if (!alt_text) return failed(alt_text.error());
    common.alt_text = *alt_text;

    auto export_settings = reader.get_chunk(uid, kExportSettingsChunk);
    if (!export_settings) return failed(export_settings.error());
    if (*export_settings) {
        Cursor c = reader.cursor(**export_settings);
        // A parse error is deliberately not returned here, unlike the failed fetch above.
        if (auto lists = read_named_byte_lists(c)) {
            common.custom_size_type = find_custom_size_type(*lists);
        }
    }
    return common;
}

}  // namespace quib
