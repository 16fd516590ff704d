// Counted attribute lists decoded with the preference value decoder: the
// page-item defaults and base of the preferences, the lists of page items,
// graphics and media, and those of object styles.
#pragma once

#include <cstdint>

#include "bytes.hpp"
#include "error.hpp"
#include "model/attrs.hpp"
#include "model/cursor.hpp"
#include "tracker.hpp"

namespace quib {

// A 16-bit (or 32-bit) entry count at byte 0, then the entries. A chunk too
// short for the count fails with the cursor's error at position 0.
Expected<AttributeList> read_prefs_attribute_list_u16(ByteOrder order, std::uint8_t string_tag,
                                                      Bytes chunk, AttributeListKind kind,
                                                      SharedTracker tracker);
Expected<AttributeList> read_prefs_attribute_list_u32(ByteOrder order, std::uint8_t string_tag,
                                                      Bytes chunk, AttributeListKind kind,
                                                      SharedTracker tracker);

// A 32-bit count at the cursor, then the entries; the cursor ends behind the
// last entry.
Expected<AttributeList> read_prefs_attribute_list_at_cursor(Cursor& cursor, AttributeListKind kind,
                                                            SharedTracker tracker);

}  // namespace quib
