// Readers of the option chunks of the preference object: footnote, endnote
// and index options and the index header set. Each reads the whole chunk or
// fails; the preference steps turn a failure into a warning.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bytes.hpp"
#include "error.hpp"
#include "model/cursor.hpp"
#include "model/prefs/prefs.hpp"

namespace quib {

// A 32-bit unit count, then that many units in text segments; a count of 0
// reads nothing more.
Expected<std::string> read_counted_string(Cursor& cursor);

// The fixed fields, three counted texts, then the rule block when what
// follows the texts is 172 or 174 bytes long; any other rest gives no rule
// settings.
Expected<FootnoteOptions> read_footnote_options(ByteOrder order, std::uint8_t string_tag,
                                                Bytes chunk);

// One 78-byte rule at an offset of the rule block; the caller checks that it fits.
Expected<FootnoteRule> read_footnote_rule(ByteOrder order, std::uint8_t string_tag, Bytes block,
                                          std::uint64_t offset);

// Fourteen values in stored order; bytes after the last are not read.
Expected<EndnoteOptions> read_endnote_options(ByteOrder order, std::uint8_t string_tag,
                                              Bytes chunk);

// Title, title style, switches, six separators and eight style names; bytes
// after the last style are not read.
Expected<IndexOptions> read_index_options(ByteOrder order, std::uint8_t string_tag, Bytes chunk);

// The five IndexHeaderSetting settings and one node per header group. The
// chunk must end exactly after the last group.
struct IndexHeaderSettings {
    std::vector<PreferenceEntry> entries;
    std::vector<PreferenceNode> groups;
};
Expected<IndexHeaderSettings> read_index_header_settings(ByteOrder order, std::uint8_t string_tag,
                                                         Bytes chunk);

}  // namespace quib
