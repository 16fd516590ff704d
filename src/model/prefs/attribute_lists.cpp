/*
 * Three entry points read a counted attribute list and hand the entries to parse_attribute_list
 * with the same value decoder. They differ in the width of the leading count and in who owns the
 * cursor. A count that cannot be read is returned as an error before any parsing.
 */
#include "model/prefs/attribute_lists.hpp"

#include <utility>

namespace quib {

// The count takes 2 bytes here, so entries start at offset 2 instead of 4.
Expected<AttributeList> read_prefs_attribute_list_u16(ByteOrder order, std::uint8_t string_tag,
                                                      Bytes chunk, AttributeListKind kind,
                                                      SharedTracker tracker) {
    Cursor cursor(chunk, order, string_tag);
    auto count = cursor.read_u16();
    if (!count) return std::unexpected(count.error());
    return parse_attribute_list(cursor, *count, decode_prefs_attribute_value, kind,
                                std::move(tracker));
}

Expected<AttributeList> read_prefs_attribute_list_u32(ByteOrder order, std::uint8_t string_tag,
                                                      Bytes chunk, AttributeListKind kind,
                                                      SharedTracker tracker) {
    Cursor cursor(chunk, order, string_tag);
    return read_prefs_attribute_list_at_cursor(cursor, kind, std::move(tracker));
}

// The caller's cursor must stand on the 32-bit count, and it is advanced in place.
Expected<AttributeList> read_prefs_attribute_list_at_cursor(Cursor& cursor, AttributeListKind kind,
                                                            SharedTracker tracker) {
    auto count = cursor.read_u32();
    if (!count) return std::unexpected(count.error());
    return parse_attribute_list(cursor, *count, decode_prefs_attribute_value, kind,
                                std::move(tracker));
}

}  // namespace quib
