// The readers of font families, composite fonts and languages: the
// resource branches of their classes and the decoders of their chunks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bytes.hpp"
#include "error.hpp"
#include "model/cursor.hpp"
#include "model/fonts/font.hpp"
#include "model/resources.hpp"
#include "object.hpp"

namespace quib {

class Reader;

inline constexpr std::uint32_t kLanguageClass = 0x2D07;
inline constexpr std::uint32_t kFontFamilyClass = 0x3E03;
inline constexpr std::uint32_t kCompositeFontClass = 0xCB02;
inline constexpr std::uint32_t kCompositeFontEntryClass = 0xCB03;

// Font families.

// Fonts, and their bytes, that reference records may give their families
// for the whole document; real documents hold a few thousand fonts in all.
inline constexpr std::uint64_t kMaxCopiedFonts = 100'000;
inline constexpr std::uint64_t kMaxCopiedFontBytes = std::uint64_t{16} << 20;

// The three stored forms of a family record; later documents dropped fields.
enum class FontFamilyLayout { First = 1, Second = 2, Third = 3 };

// Stores at most one family under `uid`; reads that fail become warnings,
// only errors of the reader are returned.
Expected<void> read_font_family_resource(Reader& reader, DocumentResources& resources,
                                         std::uint32_t uid);

// Chunks 0x3E05 and 0x3EEB of a loaded family object; none without 0x3E05.
// When no layout reads, the error is that of the first.
Expected<std::optional<FontFamily>> read_font_family_object(std::uint32_t uid,
                                                            const Object& object);

// The family record of chunk 0x3E05 in one layout.
Expected<FontFamily> read_font_family(ByteOrder order, std::uint8_t string_tag, std::uint32_t uid,
                                      Bytes chunk, FontFamilyLayout layout);

// The list of missing fonts after the names of a record of kind 3, which
// runs to the end of the chunk.
Expected<std::vector<Font>> read_missing_font_record(Cursor& cursor);

// A referenced family as the families referring to it hold it: the fonts
// keep their names, and lose their version, type and font-service id.
FontFamily copy_font_family(const FontFamily& family);

// Composite fonts.

// Name and entry UIDs of chunk 0xCB02 (entries carry only their UID); none
// without the chunk. The UID is left for the caller.
Expected<std::optional<CompositeFont>> read_composite_font(const Object& object);

// Chunk 0xCB03; none without it.
Expected<std::optional<CompositeFontEntry>> read_composite_font_entry(std::uint32_t uid,
                                                                      const Object& object);

Expected<void> read_composite_font_resource(Reader& reader, DocumentResources& resources,
                                            std::uint32_t uid);
Expected<void> read_composite_font_entry_resource(Reader& reader, DocumentResources& resources,
                                                  std::uint32_t uid);

// Languages.

// Fails only when the reader fails or the name cannot be read; a record that
// ends early keeps its name and gives no Language.
Expected<void> read_language_resource(Reader& reader, DocumentResources& resources,
                                      std::uint32_t uid);

// Chunk 0x2D26: a flag and string (dropped), then four 16-bit characters.
Expected<LanguageQuotes> read_quote_characters(bool big_endian, std::uint8_t string_tag,
                                               Bytes chunk);

// One 16-bit value that is not a surrogate.
Expected<std::uint32_t> read_quote_character(Cursor& cursor);

// A code byte, 4 skipped bytes and a tagged string without flag.
Expected<LanguageVendor> read_vendor(Cursor& cursor);

}  // namespace quib
