// Readers of the export preference chunks: EPUB (0x21A1A), fixed-layout EPUB
// (0x21A25), publish (0x21A20) and HTML (0x21A19). They never fail: a chunk
// that does not fit its layout gives none, and the caller decides what that
// means.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "bytes.hpp"
#include "error.hpp"
#include "model/prefs/prefs.hpp"

namespace quib {

// The EPUB metadata attributes, in their stored order.
inline constexpr const char* kEpubMetadataNames[] = {"EpubTitle",       "EpubCreator", "EpubDate",
                                                     "EpubDescription", "EpubRights",  "EpubSubject"};

// Whether an EPubExportPreference attribute belongs to a document of this
// version: the metadata and UseExistingImageOnExport from 10.0 on,
// FootnotePlacement and UseOriginalImageOnExport from 9.2 on, every other
// one from 8.0 on.
bool epub_export_attribute_allowed(std::uint32_t major, std::uint32_t minor,
                                   std::string_view name);

// The first of the six EPUB layouts that reads to the exact end of the chunk.
std::optional<PreferencePairs> read_epub_export_preference(ByteOrder order, std::uint8_t string_tag,
                                                           Bytes chunk);

// The one fixed-layout EPUB layout, read to the exact end.
std::optional<PreferencePairs> read_epub_fixed_layout_export_preference(ByteOrder order,
                                                                        std::uint8_t string_tag,
                                                                        Bytes chunk);

// The one publish layout, read to the exact end.
std::optional<PreferencePairs> read_publish_export_preference(ByteOrder order,
                                                              std::uint8_t string_tag, Bytes chunk);

// The HTML export order, view and layout switches, as far as the chunk
// holds them, and the local-override switch behind the strings at byte 98.
PreferencePairs read_export_order_options(ByteOrder order, std::uint8_t string_tag, Bytes chunk);

// The 16-bit switch after the three strings from byte 98, the first two
// `gap` bytes apart.
Expected<std::uint16_t> read_preserve_local_override(ByteOrder order, std::uint8_t string_tag,
                                                     Bytes chunk, std::uint64_t gap);

}  // namespace quib
