/*
 * Decodes two chunk formats that fail in different ways. read_graphic_layers reports a broken list
 * as an error that its caller can show, while read_image_properties gives back nothing for a list
 * that breaks off but tolerates single unusable values. Both walk their entries with a Cursor and
 * check each read in the loop, so a count that is too high ends where the bytes do.
 */
#include "model/graphics/graphic_lists.hpp"

#include <string>

#include "model/cursor.hpp"

namespace quib {

namespace {

// The five 32-bit words of a layer, 5 * 4 = 20, before any bytes of its name. A 100-byte chunk can
// thus claim at most 5 layers.
constexpr std::uint64_t kLeastLayerBytes = 20;

constexpr std::uint32_t kColourSpaceKey = 0x67;
constexpr std::uint32_t kHorizontalResolutionKey = 0x6C;
constexpr std::uint32_t kVerticalResolutionKey = 0x6D;
constexpr std::uint32_t kIndexedKey = 0x6F;
constexpr std::uint32_t kClippingPathNameKey = 0x7D;

std::optional<double> fixed_16_16(Bytes value, ByteOrder order) {
    // An unsigned number with 16 fraction bits: 0x00480000 is 72.0 and 0x00008000 is 0.5.
    if (value.size() < 4) return std::nullopt;
    return load_u32(value, 0, order) / 65536.0;
}

// A length byte n and n printable ASCII bytes, 0 < n <= size - 1.
std::optional<std::string> path_name(Bytes value) {
    // Ruling out an empty value first keeps size() - 1 from wrapping. Bytes 3, a, b, c give "abc";
    // a length of 4 there gives none.
    if (value.empty()) return std::nullopt;
    const std::size_t n = value[0];
    if (n == 0 || n > value.size() - 1) return std::nullopt;
    std::string name;
    for (std::size_t i = 1; i <= n; ++i) {
        if (value[i] < 0x20 || value[i] > 0x7E) return std::nullopt;
        name.push_back(static_cast<char>(value[i]));
    }
    return name;
}

}  // namespace

Expected<GraphicLayers> read_graphic_layers(ByteOrder order, std::uint8_t string_tag, Bytes chunk) {
    Cursor c(chunk, order, string_tag);
    auto leading = c.read_u16();
    if (!leading) return pass_error(leading);
    if (auto skipped = c.skip_bytes(8); !skipped) return pass_error(skipped);
    auto count = c.read_u32();
    if (!count) return pass_error(count);
    if (*count > chunk.size() / kLeastLayerBytes) {
        return corrupt(std::to_string(*count) + " graphic layers");
    }
    GraphicLayers layers;
    layers.layer_options_set = *leading == 1;
    for (std::uint32_t i = 0; i < *count; ++i) {
        GraphicLayer layer;
        auto name = c.read_flag_and_string();
        if (!name) return pass_error(name);
        layer.name = std::move(*name);
        std::uint32_t words[5] = {};
        for (std::uint32_t& word : words) {
            auto value = c.read_u32();
            if (!value) return pass_error(value);
            word = *value;
        }
        layer.id = words[0];
        // Visible means exactly 1; any other value reads as hidden.
        layer.original_visible = words[1] == 1;
        layer.current_visible = words[2] == 1;
        layer.parent_id = words[3];
        layer.flags = words[4];
        layers.entries.push_back(std::move(layer));
    }
    return layers;
}

std::optional<ImageProperties> read_image_properties(ByteOrder order, Bytes chunk) {
    if (chunk.size() < 4) return std::nullopt;
    Cursor c(chunk, order, 0);
    // The size check above guarantees that this read succeeds.
    const std::uint32_t count = *c.read_u32();
    ImageProperties properties;
    std::optional<double> horizontal;
    std::optional<double> vertical;
    for (std::uint32_t i = 0; i < count; ++i) {
        auto key = c.read_u32();
        if (!key) return std::nullopt;
        auto length = c.read_u32();
        if (!length) return std::nullopt;
        // One byte lies between length and value and is not counted in the length.
        if (!c.skip_bytes(1)) return std::nullopt;
        auto value = c.read_bytes(*length);
        if (!value) return std::nullopt;
        switch (*key) {
            case kColourSpaceKey:
                // Cleared first, so that a repeated key with a short value does not leave the
                // earlier one standing.
                properties.colour_space.reset();
                if (value->size() >= 4) properties.colour_space = load_u32(*value, 0, order);
                break;
            case kHorizontalResolutionKey: horizontal = fixed_16_16(*value, order); break;
            case kVerticalResolutionKey: vertical = fixed_16_16(*value, order); break;
            case kIndexedKey: properties.indexed = true; break;
            case kClippingPathNameKey: properties.clipping_path_name = path_name(*value); break;
            default: break;
        }
    }
    // One axis alone gives no resolution.
    if (horizontal && vertical) properties.resolution = std::pair{*horizontal, *vertical};
    return properties;
}

}  // namespace quib
