/*
 * Decodes a UI colour from an object's colour chunk: an object without an RGB colour gives an
 * empty optional, a failed read an error.
 */
#include "model/colour/colour.hpp"

#include "model/reader.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kUiColourClass = 0x1F11;
constexpr std::uint32_t kColourChunk = 0x1F01;
// The code as stored; kSpaceRgb, which is 0, belongs to the numbering of Colour::space.
constexpr std::uint32_t kRgbSpace = 5;

}  // namespace

Expected<std::optional<UiColour>> read_ui_colour(Reader& reader, std::uint32_t uid) {
    if (find_class_of_uid(reader.database(), uid) != kUiColourClass) {
        return std::optional<UiColour>{};
    }
    auto chunk = reader.get_chunk(uid, kColourChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return std::optional<UiColour>{};
    Cursor c = reader.cursor(**chunk);
    auto space = c.read_u32();
    if (!space) return std::unexpected(space.error());
    auto count = c.read_u16();
    if (!count) return std::unexpected(count.error());
    // Checked before the loop, which reads exactly three doubles: space 5 with count 4 yields no
    // colour, not an error.
    if (*space != kRgbSpace || *count != 3) return std::optional<UiColour>{};
    UiColour colour;
    // The stored order is red, green, blue, and the values are kept unscaled.
    for (double* component : {&colour.red, &colour.green, &colour.blue}) {
        auto value = c.read_f64();
        if (!value) return std::unexpected(value.error());
        *component = *value;
    }
    return std::optional<UiColour>{colour};
}

}  // namespace quib
