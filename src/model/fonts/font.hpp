// Font families, fonts and composite fonts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error.hpp"
#include "keyed_hash.hpp"
#include "model/cursor.hpp"

namespace quib {

// The font type code of a font whose type the record does not give.
inline constexpr std::uint32_t kUnknownFontType = 0xFFFFFFFF;

struct Font {
    std::string style_name;
    bool style_builtin = false;  // set only for fonts of a missing-font list
    std::string postscript_name;
    std::string full_name;
    std::string native_style_name;  // with "$ID/" when stored as built in
    std::string native_full_name;
    std::string version;
    FlaggedString typekit_id{"", true};
    std::optional<std::string> platform_name;  // fonts of a missing-font list only
    std::uint32_t font_type = kUnknownFontType;

    bool operator==(const Font&) const = default;
};

struct FontFamily {
    std::string name;  // escaped form: a UTF-16 unit may stand as "<", four hex digits and ">"
    std::string native_name;
    // The writing script as stored; read as signed, a negative value names none.
    std::uint32_t script = 0;
    bool builtin = false;
    std::vector<Font> fonts;
    std::uint32_t uid = 0;  // of the family object whose record this is

    bool operator==(const FontFamily&) const = default;
};

// A family under its UID in the document: its own record, or the record of
// the family it refers to, one record shared by every family referring to it.
class SharedFontFamily {
public:
    SharedFontFamily() : record_(std::make_shared<const FontFamily>()) {}
    SharedFontFamily(FontFamily family) : record_(std::make_shared<const FontFamily>(std::move(family))) {}
    explicit SharedFontFamily(std::shared_ptr<const FontFamily> record) : record_(std::move(record)) {}

    const FontFamily& operator*() const { return *record_; }
    const FontFamily* operator->() const { return record_.get(); }
    bool operator==(const SharedFontFamily& other) const { return *record_ == *other.record_; }

private:
    std::shared_ptr<const FontFamily> record_;
};

// A referenced family as the families referring to it hold it, made once:
// with its fonts, which keep their names and lose their version, type and
// font-service id, and with its names alone.
struct ReferredFontFamily {
    std::shared_ptr<const FontFamily> with_fonts;
    std::shared_ptr<const FontFamily> names_only;
    std::uint64_t font_bytes = 0;  // the text of its fonts
};

// What the reference records of a document's families share while the
// resources are read: each referenced family read once (none when it cannot
// be referred to), and the fonts and their bytes that references have been
// given so far, which the written package repeats for each.
struct FontReferences {
    HashMap<std::uint32_t, Expected<std::optional<ReferredFontFamily>>> families;
    std::uint64_t shared_fonts = 0;
    std::uint64_t shared_font_bytes = 0;
};

// A range of characters, both ends included, as stored (lone surrogates too).
using CharacterRange = std::pair<std::uint32_t, std::uint32_t>;

struct CompositeFontEntry {
    std::uint32_t uid = 0;
    std::string name;
    bool builtin = false;
    std::uint32_t font_family = 0;  // UID of a FontFamily
    std::string font_style;
    bool font_style_builtin = false;
    double relative_size = 0;
    double baseline_shift = 0;
    double horizontal_scale = 0;
    double vertical_scale = 0;
    std::uint16_t locked = 0;  // 0 false, 1 true, anything else unwritten
    std::vector<CharacterRange> custom_characters;
    std::array<std::uint16_t, 4> scale_option{};  // all 1 true, all 0 false

    bool operator==(const CompositeFontEntry&) const = default;
};

struct CompositeFont {
    std::string name;
    bool builtin = false;
    std::uint32_t uid = 0;
    // As read, entries that carry only their UID; the document reader puts
    // the entries themselves in their place.
    std::vector<CompositeFontEntry> entries;
};

// The name with every "<", four hexadecimal digits and ">" turned into that UTF-16 unit;
// unpaired surrogates become U+FFFD and everything else is copied. Never fails.
std::string unescape_font_name(std::string_view name);

}  // namespace quib
