// Readers of the fixed-layout chunks of the preference object, and the two
// operations that append a setting to the preference lists. The fixed-offset
// readers never fail: a chunk too short for its field gives nothing.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bytes.hpp"
#include "error.hpp"
#include "model/cursor.hpp"
#include "model/prefs/prefs.hpp"

namespace quib {

class Reader;

// The double at an offset the caller has checked.
inline double chunk_f64(ByteOrder order, Bytes chunk, std::uint64_t offset) {
    return std::bit_cast<double>(load_u64(chunk, offset, order));
}

void push_preference_entry(std::vector<PreferenceEntry>& entries, std::string_view element,
                           std::string_view attribute, std::string value);

// Appends the UI colour of the UID when `present`; a UID that names no UI
// colour, and any error of reading it, append nothing.
void push_preference_colour(Reader& reader, std::vector<PreferenceColourEntry>& colours,
                            std::string_view element, std::string_view attribute, bool present,
                            std::uint32_t uid);

// A 32-bit value at byte 8, 12 or 20, or the byte at 116; none when the chunk
// is too short.
std::optional<std::uint32_t> read_chunk_u32_at_8(ByteOrder order, Bytes chunk);
std::optional<std::uint32_t> read_chunk_u32_at_12(ByteOrder order, Bytes chunk);
std::optional<std::uint32_t> read_chunk_u32_at_20(ByteOrder order, Bytes chunk);
std::optional<std::uint8_t> read_chunk_byte_at_116(Bytes chunk);

// True when the chunk holds at least 2 bytes and its first 16-bit value is 1.
bool read_chunk_u16_is_one(ByteOrder order, Bytes chunk);

// "false" for a first byte 0, "true" for 1; nullptr otherwise.
const char* read_bool_byte_chunk(Bytes chunk);

// The graphic, text and grid object styles at bytes 8, 12 and 16 of a chunk
// of at least 20 bytes; not present otherwise.
DefaultObjectStyles read_default_object_styles(ByteOrder order, Bytes chunk);

// The column-rule width at byte 28 and colour UID at 36 (40 bytes needed).
std::optional<ColumnRuleSettings> read_chunk_u64_u32_at_28(ByteOrder order, Bytes chunk);

// The span flag (16-bit value 1 at byte 2) and the doubles at 4 and 12
// (20 bytes needed).
std::optional<FootnoteColumnSettings> read_chunk_flag_and_two_f64(ByteOrder order, Bytes chunk);

// The double or 32-bit value at an offset; a value that does not fit fails
// with "chunk data ends while reading bytes at 0".
Expected<double> read_f64_at(ByteOrder order, Bytes chunk, std::uint64_t offset);
Expected<std::uint32_t> read_u32_at(ByteOrder order, Bytes chunk, std::uint64_t offset);

// "true" for any non-zero byte, "false" for 0 and for a position past the end.
const char* bool_text_at(Bytes chunk, std::uint64_t position);

// "false" for byte 0, "true" for 1; nullptr for any other byte or past the end.
const char* bool_byte_text_at(Bytes chunk, std::uint64_t position);

// A flag byte and a tagged string.
Expected<std::pair<std::uint8_t, std::string>> read_flagged_string(Cursor& cursor);

// "$ID/" and the text for flag 1, else the text unchanged.
std::string format_builtin_name(std::uint8_t flag, std::string_view text);

// A boolean chunk of the object: absent gives the default (nullptr when there
// is none); exactly 2 bytes holding 1 or 0 give "true" or "false"; anything
// else gives nullptr. A lookup error is returned.
Expected<const char*> read_bool_chunk(Reader& reader, std::uint32_t uid,
                                                     std::uint32_t tag,
                                                     std::optional<bool> default_value);

// Skips 8 bytes, reads a count, then that many triples; entries read before a
// failing read stay in the list.
Expected<void> read_u32_triple_table(std::vector<PageItemDefaultTriple>& triples, Cursor& cursor);

Expected<BookletMargins> read_booklet_margins(Cursor& cursor);

// The grid record; a story grid also reads its character count size.
Expected<GridDataPreference> read_grid_data_preference(Cursor& cursor, const char* element);

}  // namespace quib
