/*
 * Lays out font, composite font, language and quote chunks field by field in the given byte order.
 * Each builder fills one ByteWriter from its arguments and hands over the bytes. Counts follow the
 * lists unless a spec or argument overrides them, which yields a chunk whose count disagrees with
 * its content.
 */
#include "font_fixtures.hpp"

namespace quib::fixture::fonts {
namespace {

// Code points from 0x10000 on become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper
// bits give 0xD83D and lower ten bits 0xDE00.
void write_utf16_char(ByteWriter& w, std::uint32_t c) {
    if (c < 0x10000) {
        w.u16(static_cast<std::uint16_t>(c));
        return;
    }
    c -= 0x10000;
    w.u16(static_cast<std::uint16_t>(0xD800 + (c >> 10)));
    w.u16(static_cast<std::uint16_t>(0xDC00 + (c & 0x3FF)));
}

}  // namespace

ByteVec font_family_record(ByteOrder order, const FamilySpec& spec, int layout) {
    ByteWriter w(order);
    w.u8(spec.kind).u8(0);
    w.bytes(encode_string(order, spec.name, spec.builtin));
    w.bytes(encode_string(order, spec.native_name, false));
    w.zeros(6);
    // An override changes only this number; the fonts written below are still those of the list.
    w.u16(spec.font_count.value_or(static_cast<std::uint16_t>(spec.fonts.size())));
    for (const FontSpec& font : spec.fonts) {
        w.bytes(encode_string(order, font.style, false));
        // Layout 1 stores this name as a 16-bit byte length and the bare text; any other layout
        // number takes the encoded string.
        if (layout == 1) {
            w.u16(static_cast<std::uint16_t>(font.postscript.size())).text(font.postscript);
        } else {
            w.bytes(encode_string(order, font.postscript, false));
        }
        w.bytes(encode_string(order, font.full, false));
        w.bytes(encode_string(order, font.native_style, font.native_style_builtin));
        w.bytes(encode_string(order, font.native_full, false));
        w.u32(font.type);
        // In layout 3 a font ends at its type, so a version here would shift every later field.
        if (layout != 3) w.bytes(encode_counted_text(order, font.version));
    }
    w.u32(spec.script);
    w.bytes(spec.trailing);
    return w.take();
}

ByteVec missing_font_record(ByteOrder order, const std::string& name,
                            const std::vector<MissingFontSpec>& fonts, ByteVec trailing) {
    ByteWriter w(order);
    w.u8(3).u8(0);
    w.bytes(encode_string(order, name, false));
    w.bytes(encode_string(order, "", false));
    // These six bytes equal four zeros and a 16-bit count of 0, so the long form with no fonts
    // would look the same.
    if (fonts.empty()) {
        w.zeros(6);
    } else {
        w.zeros(4).u16(static_cast<std::uint16_t>(fonts.size()));
        for (const MissingFontSpec& font : fonts) {
            w.bytes(encode_string(order, font.style, font.style_builtin));
            w.bytes(encode_string(order, font.platform, font.platform_builtin));
            w.bytes(encode_string(order, "dropped", false));
            w.zeros(10);
        }
    }
    w.bytes(trailing);
    return w.take();
}

ByteVec font_family_reference(ByteOrder order, std::uint32_t referenced, std::uint16_t own_fonts) {
    ByteWriter w(order);
    // The leading byte is 2 here, 3 for missing fonts and spec.kind, by default 1, for a regular
    // family.
    w.u8(2).u8(0).u32(referenced).u16(own_fonts);
    return w.take();
}

ByteVec font_service_ids(ByteOrder order, const std::vector<std::pair<std::string, bool>>& ids,
                         std::optional<std::uint32_t> count) {
    ByteWriter w(order);
    w.u32(count.value_or(static_cast<std::uint32_t>(ids.size())));
    for (const auto& [text, builtin] : ids) w.bytes(encode_string(order, text, builtin));
    return w.take();
}

ByteVec composite_font_record(ByteOrder order, const CompositeFontSpec& spec) {
    ByteWriter w(order);
    if (spec.zero_prefix) w.zeros(4);
    w.bytes(encode_string(order, spec.name, spec.builtin));
    // Either way the entry count and UIDs follow, so only the middle is out of shape.
    if (spec.odd_middle) {
        // One string only, and a byte the stored layout does not expect.
        w.bytes(encode_string(order, "x", false)).u8(0x7F);
    } else {
        for (const char* text : {"a", "b", "c"}) w.bytes(encode_string(order, text, false));
        w.zeros(6);
    }
    w.u16(static_cast<std::uint16_t>(spec.entry_uids.size()));
    for (std::uint32_t uid : spec.entry_uids) w.u32(uid);
    return w.take();
}

ByteVec composite_font_entry_record(ByteOrder order, const CompositeEntrySpec& spec) {
    ByteWriter w(order);
    w.bytes(encode_string(order, spec.name, spec.builtin));
    w.u32(spec.font_family);
    w.bytes(encode_string(order, spec.style, spec.style_builtin));
    w.f64(spec.relative_size).f64(spec.baseline_shift).f64(spec.horizontal_scale);
    w.f64(spec.vertical_scale);
    w.u16(spec.locked);
    w.u16(spec.range_count.value_or(static_cast<std::uint16_t>(spec.ranges.size())));
    // A range takes 6 bytes when both ends are below 0x10000 and 10 when neither is, since an end
    // may be a surrogate pair.
    for (const auto& [first, last] : spec.ranges) {
        write_utf16_char(w, first);
        write_utf16_char(w, last);
        w.u16(0x20);
    }
    for (std::uint16_t option : spec.scale_option) w.u16(option);
    return w.take();
}

ByteVec language_record(ByteOrder order, const LanguageSpec& spec) {
    ByteWriter w(order);
    w.bytes(encode_string(order, spec.name, false));
    w.bytes(encode_string(order, spec.primary, false));
    w.bytes(encode_string(order, spec.sublanguage, false));
    w.u16(spec.id);
    // The spelling and hyphenation names are unflagged strings, unlike the three above, each
    // behind its code byte and four zeros.
    w.u8(spec.spelling_code).zeros(4).bytes(encode_unflagged_string(order, spec.spelling));
    w.u8(spec.hyphenation_code).zeros(4).bytes(encode_unflagged_string(order, spec.hyphenation));
    return w.take();
}

ByteVec quote_record(ByteOrder order, std::array<std::uint16_t, 4> units) {
    ByteWriter w(order);
    w.bytes(encode_string(order, "quotes", false));
    // No count is stored: the array type fixes the number at four.
    for (std::uint16_t unit : units) w.u16(unit);
    return w.take();
}

}  // namespace quib::fixture::fonts
