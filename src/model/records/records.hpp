// Small record readers that several model readers share.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "error.hpp"
#include "model/cursor.hpp"
#include "model/reader.hpp"

namespace quib {

// The optional reference-or-code record of chunk 0xCD32.
struct KindAndValue {
    enum class State : std::uint8_t { None, Value, Code };
    State state = State::None;
    std::uint32_t value = 0;  // the value, or the 16-bit code

    bool operator==(const KindAndValue&) const = default;
};

// A layout-grid record of a page, a story, a named grid or the preferences.
struct GridData {
    std::uint32_t font_uid = 0;
    std::string font_style;  // "$ID/" in front of a built-in name
    double point_size = 0;
    double character_aki = 0;
    double line_aki = 0;
    double horizontal_scale = 0;
    double vertical_scale = 0;
    std::array<std::uint32_t, 4> alignment_codes{};

    bool operator==(const GridData&) const = default;
};

Expected<KindAndValue> read_kind_and_value(Reader& reader, std::uint32_t uid);

// Reads one record at the cursor and leaves the cursor after it.
Expected<GridData> read_grid_data(Cursor& cursor);

// Corrupt "{n} bytes left after the data at {position}" unless the cursor
// stands at the end of its data.
Expected<void> check_no_trailing_bytes(const Cursor& cursor);

}  // namespace quib
