// The print preference chunks 0xA4C (PrintPreference) and 0xAF2
// (PrintBookletPrintPreference): one layout, read into attribute settings,
// Properties values and two opaque byte values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bytes.hpp"
#include "error.hpp"
#include "model/cursor.hpp"
#include "model/prefs/prefs.hpp"

namespace quib {

struct PrintReading {
    std::vector<PreferenceEntry> entries;
    std::vector<PreferencePropertyEntry> properties;
    std::vector<PreferenceData> data;
};

// Flag 0 gives the text, flag 1 "$ID/" and the text, any other flag none.
std::optional<std::string> flagged_text_or_none(std::uint8_t flag, std::string_view text);

// format_number of the double at `offset` of a fixed-size block; the caller
// passes offsets with 8 bytes inside the block.
std::string format_block_double(Bytes block, std::uint64_t offset, ByteOrder order);

// Four doubles (Left, Top, Right, Bottom) as one record property; a short
// read appends nothing.
Expected<void> read_edge_value_group(Cursor& cursor, std::string_view element,
                                     std::string_view property,
                                     std::vector<PreferencePropertyEntry>& properties);

// Appends the entry, except the six tiling, thumbnail, spread and slug
// attributes the booklet element does not carry.
void push_print_entry(std::vector<PreferenceEntry>& entries, std::string_view element,
                      std::string_view attribute, std::string value);

// One print chunk for `element` ("PrintPreference" or
// "PrintBookletPrintPreference"). Data ending inside an item, or a rejected
// string, fails the whole chunk.
Expected<PrintReading> read_print_preference(ByteOrder order, std::uint8_t string_tag, Bytes chunk,
                                             std::string_view element);

}  // namespace quib
