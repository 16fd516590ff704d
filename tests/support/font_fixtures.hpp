// Chunk bytes of font families, composite fonts and languages, for tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "indd_builder.hpp"

namespace quib::fixture::fonts {

struct FontSpec {
    std::string style = "Bold";
    std::string postscript = "Minion-Bold";
    std::string full = "Minion Bold";
    std::string native_style = "Bold";
    bool native_style_builtin = false;
    std::string native_full = "Minion Bold Native";
    std::uint32_t type = 6;
    std::string version = "Version 2.0";  // not stored in layout 3
};

struct FamilySpec {
    std::uint8_t kind = 1;
    std::string name = "Minion Pro";
    bool builtin = false;
    std::string native_name = "Minion Native";
    std::vector<FontSpec> fonts = {FontSpec{}};
    std::optional<std::uint16_t> font_count;  // stored instead of the number of fonts
    std::uint32_t script = 0;
    ByteVec trailing;  // after the writing script
};

// Chunk 0x3E05 of a regular family record in layout 1, 2 or 3.
ByteVec font_family_record(ByteOrder order, const FamilySpec& spec, int layout);

struct MissingFontSpec {
    std::string style;
    bool style_builtin = false;
    std::string platform;
    bool platform_builtin = false;
};

// Chunk 0x3E05 of kind 3: the names, then the list of missing fonts (an
// empty list is stored as the short form of 6 bytes).
ByteVec missing_font_record(ByteOrder order, const std::string& name,
                            const std::vector<MissingFontSpec>& fonts, ByteVec trailing = {});

// Chunk 0x3E05 naming another family.
ByteVec font_family_reference(ByteOrder order, std::uint32_t referenced, std::uint16_t own_fonts);

// Chunk 0x3EEB: a count and flagged strings.
ByteVec font_service_ids(ByteOrder order, const std::vector<std::pair<std::string, bool>>& ids,
                         std::optional<std::uint32_t> count = std::nullopt);

struct CompositeFontSpec {
    std::string name = "Kozuka Composite";
    bool builtin = false;
    std::vector<std::uint32_t> entry_uids;
    bool zero_prefix = false;   // four zero bytes before the name
    bool odd_middle = false;    // a middle the stored layout cannot read
};

// Chunk 0xCB02.
ByteVec composite_font_record(ByteOrder order, const CompositeFontSpec& spec);

struct CompositeEntrySpec {
    std::string name = "Kanji";
    bool builtin = true;
    std::uint32_t font_family = 0;
    std::string style = "R";
    bool style_builtin = true;
    double relative_size = 100;
    double baseline_shift = 0;
    double horizontal_scale = 100;
    double vertical_scale = 100;
    std::uint16_t locked = 1;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;  // written as UTF-16
    std::optional<std::uint16_t> range_count;  // stored instead of the number of ranges
    std::array<std::uint16_t, 4> scale_option{1, 1, 1, 1};
};

// Chunk 0xCB03.
ByteVec composite_font_entry_record(ByteOrder order, const CompositeEntrySpec& spec);

struct LanguageSpec {
    std::string name = "English: UK";
    std::string primary = "English";
    std::string sublanguage = "UK";
    std::uint16_t id = 525;
    std::uint8_t spelling_code = 1;
    std::string spelling = "Proximity";
    std::uint8_t hyphenation_code = 1;
    std::string hyphenation = "Proximity";
};

// Chunk 0x2D0F.
ByteVec language_record(ByteOrder order, const LanguageSpec& spec);

// Chunk 0x2D26 with four 16-bit quote units.
ByteVec quote_record(ByteOrder order, std::array<std::uint16_t, 4> units);

}  // namespace quib::fixture::fonts
