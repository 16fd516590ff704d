// The readers of the style family: paragraph and character styles, table
// and cell styles, the export tag maps of styles and the TOC styles.
// read_resource_object dispatches to the branches; the rest is here for the
// tests and for the readers that share a piece.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bytes.hpp"
#include "error.hpp"
#include "model/cursor.hpp"
#include "model/styles/style.hpp"

namespace quib {

class Reader;
struct DocumentResources;

inline constexpr std::uint32_t kTextStyleClass = 0x205;
inline constexpr std::uint32_t kTableStyleClass = 0xB63F;
inline constexpr std::uint32_t kCellStyleClass = 0x2021A;
inline constexpr std::uint32_t kTocStyleClass = 0x11605;
inline constexpr std::uint32_t kObjectStyleClass = 0x1B901;

// The style's name record, attributes and export settings; none when the
// object has no name record. A record without a name is an error.
Expected<std::optional<TextStyle>> read_text_style(Reader& reader, std::uint32_t uid);

// Chunk 0x28F0 of a style; a chunk that does not decode is left out with a
// warning, not an error.
Expected<std::optional<StyleExportSettings>> read_style_export_settings(Reader& reader,
                                                                        std::uint32_t uid);

// A table or cell style; none when the object has no name record or the
// record holds no non-empty name.
Expected<std::optional<NamedStyle>> read_named_style_record(Reader& reader, std::uint32_t uid,
                                                            std::uint32_t attribute_tag);

// A 16-bit entry count at the start of the chunk, then that many entries, as a list of the
// kind. No chunk, or fewer than two bytes: an empty list of kind None without a tracker.
Expected<AttributeList> read_counted_attribute_list(Reader& reader, std::uint32_t uid,
                                                    std::uint32_t tag, AttributeListKind kind);

// The export tag maps of a style and the option codes after them.
Expected<StyleExportSettings> read_export_tags(ByteOrder order, std::uint8_t string_tag,
                                               Bytes data);
// A 32-bit unit count and that many text units.
Expected<std::string> read_export_tag_string(Cursor& cursor);

// The entry list of a TOC style, which must end exactly at the chunk's end.
Expected<std::vector<TocStyleEntry>> read_toc(Cursor& cursor);

// How many option codes a TOC style stores in a document of that version.
std::size_t toc_option_count(std::uint32_t version_major);

// Whether chunk 0x1B924 of an object style has one of the lengths known.
bool is_known_text_frame_settings_size(std::size_t size);
// Chunk 0x1B924 of one of the known lengths; fields past the length are absent.
TextFrameSettings decode_text_frame_settings(ByteOrder order, Bytes data);
// Chunk 0x1E234: four values, each present when its 16-bit flag is 1 and the
// chunk reaches it. Never fails.
TransformAttributeSettings decode_four_optional_values(ByteOrder order, Bytes data);
// The first 16-bit value of a chunk of at least two bytes.
std::optional<std::uint16_t> read_chunk_u16(ByteOrder order, Bytes data);

// The object style of the UID; none when it has no name record (chunk
// 0x1B907). Lists and text-frame settings that do not decode are left out
// with a warning; a broken name record, category list or grid fails.
Expected<std::optional<ObjectStyle>> read_object_style(Reader& reader, std::uint32_t uid);

// The branches of read_resource_object; an error leaves the object out.
Expected<void> read_text_style_object(Reader& reader, DocumentResources& resources,
                                      std::uint32_t uid);
Expected<void> read_table_style_object(Reader& reader, DocumentResources& resources,
                                       std::uint32_t uid);
Expected<void> read_cell_style_object(Reader& reader, DocumentResources& resources,
                                      std::uint32_t uid);
Expected<void> read_object_style_object(Reader& reader, DocumentResources& resources,
                                        std::uint32_t uid);

}  // namespace quib
