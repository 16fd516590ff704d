// Document preferences, sections and bullet fonts: settings of the whole document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "error.hpp"
#include "model/cursor.hpp"

namespace quib {

class Reader;

struct DocumentPreferences {
    double page_width = 0;
    double page_height = 0;
    double bleed_top = 0;
    double bleed_bottom = 0;
    double bleed_inside = 0;
    double bleed_outside = 0;
    std::uint32_t intent = 0;        // 0 print, 1 web, 2 mobile
    std::uint16_t page_binding = 0;  // 0 left to right, 1 right to left
    bool facing_pages = false;
};

inline constexpr std::uint32_t kDefaultPageNumberStyle = 0x4C15;

struct Section {
    std::uint32_t uid = 0;
    std::string section_prefix;
    std::string marker;
    std::optional<std::uint32_t> start_page_uid;
    std::uint32_t page_number_start = 1;
    std::uint32_t page_number_style = kDefaultPageNumberStyle;
    bool continue_numbering = true;
    bool include_section_prefix = false;
    std::optional<FlaggedString> alternate_layout;
};

// 0x4C12 plus 0, 1, 3, 4, 5, 7 or 8.
bool is_known_page_number_style(std::uint32_t code);

struct BulletFontStyle {
    std::uint32_t character_type = 0;  // 0 UnicodeOnly, 1 UnicodeWithFont, 2 GlyphWithFont
    std::uint32_t character_value = 0;
    std::uint32_t font_uid = 0;
    FlaggedString font_style;
};

// The first object of class 0x2202: the document's preference object.
std::optional<std::uint32_t> find_preference_object(const Reader& reader);

Expected<std::optional<DocumentPreferences>> read_document_preferences(Reader& reader);
// The 8 or 4 bytes at a position of a chunk, in the document's byte order.
Expected<double> read_settings_f64(const Reader& reader, Bytes chunk, std::uint64_t position);
Expected<std::uint32_t> read_settings_u32(const Reader& reader, Bytes chunk, std::uint64_t position);
Expected<Section> read_section(Reader& reader, std::uint32_t uid);
Expected<std::vector<BulletFontStyle>> read_bullet_font_styles(Reader& reader);

}  // namespace quib
