/*
 * Builds the fonts part as one XML text: the document's font families with their fonts, then the
 * composite fonts in UID order with their entries. One state object goes down through the writing
 * functions and carries the writer, two switches that depend on the document's version, and the
 * running count of custom characters, so that count spans all composite fonts. Families, fonts,
 * composite fonts and entries each claim a Self before they are opened; a refused one is left out
 * together with its children. Attributes are set before any child is started.
 */
#include <algorithm>

#include "idml/context.hpp"
#include "idml/fonts/fonts.hpp"
#include "idml/format.hpp"
#include "idml/name_text.hpp"
#include "idml/typed.hpp"
#include "idml/utf8.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "model/strings.hpp"
#include "text.hpp"

namespace quib {
namespace {

// Build numbers of 7.0 below this wrote PostScript names with "$ID/".
constexpr std::uint32_t kPrefixedPostScriptBuilds = 523;

// The code is read as signed, so 0xFFFFFFFF is -1 and gives "Unknown". Codes without a name, such
// as 2, give an empty view, and the caller then leaves FontType out.
std::string_view font_type_name(std::uint32_t code) {
    switch (static_cast<std::int32_t>(code)) {
        case -1: return "Unknown";
        case 0: return "Type1";
        case 1: return "TrueType";
        case 3: return "ATC";
        case 6: return "OpenTypeCFF";
        case 7: return "OpenTypeCID";
        case 8: return "OpenTypeTT";
        default: return {};
    }
}

// Covers white space beyond ASCII, such as the no-break space U+00A0 and the ideographic space
// U+3000. The zero width space U+200B lies just past the U+2000 range and does not count.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string with_id_prefix(bool builtin, std::string_view text) {
    return builtin ? "$ID/" + std::string(text) : std::string(text);
}

// True only for record version 7.0 with a known fourth part below the limit: 522 gives true, 523
// gives false, and so does a missing part.
bool postscript_prefix_rule(const Document& document) {
    return document.record_version == std::pair<std::uint32_t, std::uint32_t>{7, 0} &&
           document.record_version_part4 && *document.record_version_part4 < kPrefixedPostScriptBuilds;
}

// Holds references, so it must not outlive the context and writer it was made from. The two
// switches are set before the first family is written and do not change afterwards.
struct FontsPartState {
    const WriterContext& context;
    XmlWriter& writer;
    bool prefix_postscript = false;
    bool with_typekit_id = false;
    std::uint64_t custom_characters = 0;  // written so far in the part
};

// A font whose style name another font of the family has is left out: the
// style name names the first.
void write_font(FontsPartState& state, std::uint32_t family_uid, const FontFamily& family,
                const FontReferenceName& names, std::string_view self, std::string_view display,
                const Font& font, std::uint32_t place) {
    XmlWriter& writer = state.writer;
    std::string name(display);
    // Name and Self are built side by side but treat an empty style differently. For a family
    // "Foo" the Name becomes "Foo Regular" while the Self ends in "FontnFoo", so it does not clash
    // with a font whose style really is "Regular" and whose Self ends in "FontnFoo Regular".
    std::string suffix = names.plain;
    if (font.style_name.empty()) {
        name += " Regular";
    } else {
        name += " " + font.style_name;
        suffix += " " + font.style_name;
    }
    const AttributeText* font_self = state.context.selves.claim(
        std::string(self) + "Fontn" + suffix, {"font name taken", "font", place, "font family", family_uid});
    if (!font_self) return;
    writer.start_element("Font");
    writer.set_attribute("Self", *font_self);
    writer.set_attribute("FontFamily", names.plain);
    writer.set_attribute("Name", name);
    // An empty PostScript name stays empty even under the prefix rule, instead of becoming a bare
    // "$ID/".
    writer.set_attribute("PostScriptName",
                         with_id_prefix(state.prefix_postscript && !font.postscript_name.empty(),
                                        font.postscript_name));
    writer.set_attribute("FontStyleName", font_style_name_text(font.style_builtin, font.style_name));
    if (const std::string_view type = font_type_name(font.font_type); !type.empty()) {
        writer.set_attribute("FontType", type);
    }
    // A script that is negative when read as signed has no number to write, so WritingScript is
    // left out.
    if (static_cast<std::int32_t>(family.script) >= 0) {
        writer.set_attribute("WritingScript", std::to_string(family.script));
    }
    writer.set_attribute("FullName", font.full_name);
    writer.set_attribute("FullNameNative", font.native_full_name);
    writer.set_attribute("FontStyleNameNative", font.native_style_name);
    // A missing platform name is written as "$ID/"; one that is present but empty is written as it
    // is.
    writer.set_attribute("PlatformName", font.platform_name ? *font.platform_name : "$ID/");
    writer.set_attribute("Version", font.version);
    if (state.with_typekit_id) {
        writer.set_attribute("TypekitID", format_flagged_string(font.typekit_id));
    }
    writer.end_element();
}

// Under the UID of the family in the document, which may share the record
// of a family it refers to.
void write_font_family(FontsPartState& state, std::uint32_t uid, const FontFamily& family) {
    const Document& document = state.context.document;
    // The Self is made from the UID passed in, and the fonts' Selfs start with it. That keeps them
    // distinct when two UIDs share one family record.
    const AttributeText* claimed = state.context.selves.claim("di" + hex(uid), {kSelfTaken, "font family", uid});
    if (!claimed) return;
    const std::string& self = claimed->str();
    const FontReferenceName names = document_font_reference_name(document, family);
    const NameText name = font_family_name_text(document, family);
    state.writer.start_element("FontFamily");
    state.writer.set_attribute("Self", *claimed);
    state.writer.set_attribute("Name", name);
    // Above major version 20 the fonts' names are built from the family name without trailing
    // white space; the family's own Name keeps it. The view points into the local name, which must
    // live until the loop ends.
    const std::string_view display = document.version_major > 20
                                         ? trim_trailing_white_space(name.str())
                                         : std::string_view(name.str());
    for (std::size_t i = 0; i < family.fonts.size(); ++i) {
        write_font(state, uid, family, names, self, display, family.fonts[i], static_cast<std::uint32_t>(i));
    }
    state.writer.end_element();
}

// The code points of every range; surrogates and values past U+10FFFF have no character.
std::string custom_characters_text(const std::vector<CharacterRange>& ranges) {
    std::string text;
    for (const auto& [first, last] : ranges) {
        // Stops at U+10FFFF however large the range's end is, and a range whose end lies before
        // its start adds nothing. The range U+D7FF to U+E000 yields just its two ends, as all
        // between are surrogates.
        for (std::uint64_t c = first; c <= last && c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            append_utf8(text, static_cast<std::uint32_t>(c));
        }
    }
    return text;
}

std::uint64_t count_range_code_points(const std::vector<CharacterRange>& ranges) {
    std::uint64_t total = 0;
    for (const auto& [first, last] : ranges) {
        // A reversed range is skipped, since the unsigned subtraction would wrap. Widening to 64
        // bits first keeps the + 1 from overflowing on a full 32-bit range. Surrogates are counted
        // too, so U+D7FF to U+E000 counts as 2050 although two characters are written: the total
        // is an upper bound.
        if (last >= first) total += std::uint64_t{last} - first + 1;
    }
    return total;
}

void write_custom_characters(FontsPartState& state, const CompositeFont& font,
                             const CompositeFontEntry& entry) {
    // A range may span the whole code space: count before building anything.
    const std::uint64_t count = count_range_code_points(entry.custom_characters);
    // The subtraction cannot wrap, because a count is added to the running total only after it has
    // passed this test. Fifteen entries of the full 0x110000 code points fit in the part's limit
    // and a sixteenth does not. An entry that is left out uses up nothing, so a smaller one after
    // it may still fit.
    if (count > kMaxEntryCustomCharacters ||
        count > kMaxPartCustomCharacters - state.custom_characters) {
        push_writer_warning(state.context, "custom characters left out", [&] {
            return "composite font " + decimal(font.uid) + " entry " +
                   decimal(entry.uid) + ": custom characters left out";
        });
        return;
    }
    state.custom_characters += count;
    state.writer.set_attribute("CustomCharacters", custom_characters_text(entry.custom_characters));
}

// Writes one entry under the open composite font; an entry whose Self is refused is skipped and
// its siblings are still written.
void write_composite_font_entry(FontsPartState& state, const CompositeFont& font,
                                const CompositeFontEntry& entry, bool first) {
    const Document& document = state.context.document;
    XmlWriter& writer = state.writer;
    const SelfOwner owner{kSelfTaken, "entry", entry.uid, "composite font", font.uid};
    const AttributeText* self = state.context.selves.claim(format_object_ref(entry.uid), owner);
    if (!self) return;
    writer.start_element("CompositeFontEntry");
    writer.set_attribute("Self", *self);
    writer.set_attribute("Name", with_id_prefix(entry.builtin, entry.name));
    writer.set_attribute("FontStyle", font_style_name_text(entry.font_style_builtin, entry.font_style));
    writer.set_attribute("RelativeSize", format_number(entry.relative_size));
    writer.set_attribute("HorizontalScale", format_number(entry.horizontal_scale));
    writer.set_attribute("VerticalScale", format_number(entry.vertical_scale));
    // The first entry gets no CustomCharacters, adds nothing to the part's count and causes no
    // warning about them.
    if (!first) write_custom_characters(state, font, entry);
    // Only 0 and 1 are written; any other value leaves Locked out.
    if (entry.locked <= 1) writer.set_attribute("Locked", entry.locked == 1 ? "true" : "false");
    const auto& options = entry.scale_option;
    // ScaleOption is one attribute for several stored options, so it is written only when they
    // agree: all 1 gives "true", all 0 gives "false", and a mix of 1 and 0 leaves it out.
    const auto all = [&](std::uint16_t code) {
        return std::all_of(options.begin(), options.end(), [&](std::uint16_t o) { return o == code; });
    };
    if (all(1)) {
        writer.set_attribute("ScaleOption", "true");
    } else if (all(0)) {
        writer.set_attribute("ScaleOption", "false");
    }
    writer.set_attribute("BaselineShift", format_number(entry.baseline_shift));
    // An entry whose family UID is not in the document gets no AppliedFont. Properties is a child
    // element, so this step has to come after the last attribute.
    if (const auto family = document.font_families.find(entry.font_family);
        family != document.font_families.end()) {
        write_properties(writer, {{"AppliedFont", make_font_name_value(document, *family->second)}},
                         {});
    }
    writer.end_element();
}

void write_composite_font(FontsPartState& state, const CompositeFont& font) {
    // The prefix is part of the name that goes into the Self, so a builtin and a user's composite
    // font of the same name do not collide.
    const std::string name = with_id_prefix(font.builtin, font.name);
    const AttributeText* self = state.context.selves.claim(
        "CompositeFont/" + escape_name(name), {"composite font name taken", "composite font", font.uid});
    if (!self) return;
    state.writer.start_element("CompositeFont");
    state.writer.set_attribute("Self", *self);
    state.writer.set_attribute("Name", name);
    for (std::size_t i = 0; i < font.entries.size(); ++i) {
        // First means position in the list: if the first entry is refused its Self, the second is
        // still not treated as first.
        write_composite_font_entry(state, font, font.entries[i], i == 0);
    }
    state.writer.end_element();
}

}  // namespace

FontReferenceName document_font_reference_name(const Document& document,
                                               const FontFamily& family) {
    // The stored script counts only when its flag is set; otherwise an empty optional is passed
    // on, so that a leftover value is not taken for the user's script.
    const std::optional<std::uint8_t> user_script =
        document.user_script_flag ? std::optional<std::uint8_t>(document.user_script)
                                  : std::nullopt;
    return font_reference_name(
        user_script, FontFamilyNames{family.name, family.native_name, family.script, family.builtin});
}

// Removes one character at a time from the end and returns a view into the same text, so the
// caller must keep that text alive. A text of nothing but white space gives an empty view.
std::string_view trim_trailing_white_space(std::string_view text) {
    while (!text.empty()) {
        std::size_t start = text.size() - 1;
        while (start > 0 && is_utf8_continuation(static_cast<unsigned char>(text[start]))) --start;
        const auto lead = static_cast<unsigned char>(text[start]);
        const char32_t c = lead < 0x80 ? lead : decode_utf8_multibyte(text, start).code;
        if (!is_white_space(c)) break;
        text.remove_suffix(text.size() - start);
    }
    return text;
}

std::string write_font_families_part(const WriterContext& context) {
    const Document& document = context.document;
    XmlWriter writer(context.meter, context.warnings, context.selves);
    start_package_root(writer, "Fonts", context.dom_version);
    FontsPartState state{context, writer};
    state.prefix_postscript = postscript_prefix_rule(document);
    // Holds from version 9.2 on: 9.1 gives false, while 9.2 and 10.0 give true.
    state.with_typekit_id = document.version_major > 9 ||
                            (document.version_major == 9 && document.version_minor >= 2);

    for (const auto& [uid, family] : document.font_families) write_font_family(state, uid, *family);

    // Families are written in the order of the document's own container, but composite fonts are
    // sorted first, so their output order does not depend on how they are stored unless UIDs are
    // equal.
    for (const CompositeFont* font : sorted_by_uid(document.composite_fonts)) {
        write_composite_font(state, *font);
    }
    return writer.finish_xml();
}

}  // namespace quib
