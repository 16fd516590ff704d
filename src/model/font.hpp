// Font families, fonts and composite fonts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quib {

struct Font {
    std::string style_name;
};

struct FontFamily {
    std::string name;  // escaped form: a UTF-16 unit may stand as "<", four hex digits and ">"
    std::string native_name;
    std::uint32_t script = 0;
    bool builtin = false;
    std::vector<Font> fonts;
};

struct CompositeFontEntry {
    std::uint32_t uid = 0;
};

struct CompositeFont {
    std::string name;
    bool builtin = false;
    std::uint32_t uid = 0;
    std::vector<CompositeFontEntry> entries;
};

// The name with every "<", four hexadecimal digits and ">" turned into that UTF-16 unit;
// unpaired surrogates become U+FFFD and everything else is copied. Never fails.
std::string unescape_font_name(std::string_view name);

}  // namespace quib
