/*
 * Decodes small records that are shared between model readers, and checks that a cursor has used
 * up its data. The kind-and-value reader fetches its own chunk by UID, while the grid reader
 * continues from the caller's cursor, so it can read a record that sits inside a larger one.
 */
#include "model/records/records.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kKindAndValueTag = 0xCD32;

}  // namespace

Expected<KindAndValue> read_kind_and_value(Reader& reader, std::uint32_t uid) {
    auto chunk = reader.get_chunk(uid, kKindAndValueTag);
    if (!chunk) return std::unexpected(chunk.error());
    using State = KindAndValue::State;
    if (!*chunk) return KindAndValue{};
    const Bytes data = **chunk;
    // A chunk too short for its code is reported as Code 0, which differs from None, the result
    // for an absent chunk or a stored code of 0.
    if (data.size() < 2) return KindAndValue{State::Code, 0};
    const std::uint16_t k = load_u16(data, 0, reader.byte_order());
    if (k == 0) return KindAndValue{};
    if (k == 1 && data.size() >= 6) {
        return KindAndValue{State::Value, load_u32(data, 2, reader.byte_order())};
    }
    // Also reached by code 1 when the four value bytes at offset 2 are not all there: a 4-byte
    // chunk starting with 1 gives Code 1.
    return KindAndValue{State::Code, k};
}

Expected<GridData> read_grid_data(Cursor& cursor) {
    GridData grid;
    auto font = cursor.read_u32();
    if (!font) return std::unexpected(font.error());
    grid.font_uid = *font;
    auto style = cursor.read_flag_and_string();
    if (!style) return std::unexpected(style.error());
    grid.font_style = format_flagged_string(*style);
    // The order of these pointers is the order of the values in the data, so it must not be
    // rearranged to suit the struct.
    for (double* field : {&grid.point_size, &grid.character_aki, &grid.line_aki,
                          &grid.horizontal_scale, &grid.vertical_scale}) {
        auto value = cursor.read_f64();
        if (!value) return std::unexpected(value.error());
        *field = *value;
    }
    for (std::uint32_t& code : grid.alignment_codes) {
        auto value = cursor.read_u32();
        if (!value) return std::unexpected(value.error());
        code = *value;
    }
    return grid;
}

Expected<void> check_no_trailing_bytes(const Cursor& cursor) {
    if (cursor.remaining() == 0) return {};
    return corrupt(std::to_string(cursor.remaining()) + " bytes left after the data at " +
                   std::to_string(cursor.position()));
}

}  // namespace quib
