/*
 * Turns font family records into entries of DocumentResources, keyed by uid.
 * read_font_family_resource looks at the chunk first: a record that points at another family goes
 * to store_referenced_family, and any other goes to read_font_family_object, which tries the three
 * layouts in turn. Referenced families are loaded once, cached in resources.font_references and
 * handed out as shared records, under a running budget kept in the same place. A record that
 * cannot be decoded ends as a warning and a family with at most its name, while errors of the
 * reader go back to the caller.
 */
#include <algorithm>

#include "model/fonts/fonts.hpp"
#include "model/reader.hpp"
#include "model/strings.hpp"
#include "text.hpp"

namespace quib {
namespace {

constexpr std::uint32_t kFamilyRecordChunk = 0x3E05;
constexpr std::uint32_t kFontServiceIdChunk = 0x3EEB;
constexpr std::uint8_t kMissingFontKind = 3;
// The smallest font entry of any layout: five empty strings and the type.
constexpr std::uint64_t kMinFontEntryBytes = 24;

// One byte not looked at, then a tagged string.
Expected<std::string> read_skipped_byte_string(Cursor& c) {
    if (auto ok = c.skip_bytes(1); !ok) return std::unexpected(ok.error());
    return c.read_tagged_string();
}

// A flag and string as text, with "$ID/" when the flag marks it built in.
Expected<std::string> read_prefixed_string(Cursor& c) {
    auto string = c.read_flag_and_string();
    if (!string) return std::unexpected(string.error());
    return format_flagged_string(*string);
}

// The layouts part in two places: First stores the PostScript name as counted Latin-1 where the
// others use a tagged string, and Third has no version. No entry length is stored, so every field
// has to be read, in this order, for the next one to start at the right byte.
Expected<Font> read_font_entry(Cursor& c, FontFamilyLayout layout) {
    Font font;
    auto style = read_skipped_byte_string(c);
    if (!style) return std::unexpected(style.error());
    font.style_name = std::move(*style);
    if (layout == FontFamilyLayout::First) {
        // A byte count and Latin-1 bytes.
        auto length = c.read_u16();
        if (!length) return std::unexpected(length.error());
        auto bytes = c.read_bytes(*length);
        if (!bytes) return std::unexpected(bytes.error());
        font.postscript_name = latin1_to_string(*bytes);
    } else {
        auto postscript = read_skipped_byte_string(c);
        if (!postscript) return std::unexpected(postscript.error());
        font.postscript_name = std::move(*postscript);
    }
    auto full = read_skipped_byte_string(c);
    if (!full) return std::unexpected(full.error());
    font.full_name = std::move(*full);
    auto native_style = read_prefixed_string(c);
    if (!native_style) return std::unexpected(native_style.error());
    font.native_style_name = std::move(*native_style);
    auto native_full = read_skipped_byte_string(c);
    if (!native_full) return std::unexpected(native_full.error());
    font.native_full_name = std::move(*native_full);
    auto type = c.read_u32();
    if (!type) return std::unexpected(type.error());
    font.font_type = *type;
    // Third ends at the type; reading on would take the next font, or the script, for a version
    // length.
    if (layout != FontFamilyLayout::Third) {
        auto units = c.read_u32();
        if (!units) return std::unexpected(units.error());
        if (*units > 0) {
            auto version = c.read_utf16_string(*units);
            if (!version) return std::unexpected(version.error());
            font.version = std::move(*version);
        }
    }
    return font;
}

// The font-service ids of chunk 0x3EEB, given to the fonts by index. Every
// entry is read, so a list that breaks anywhere fails whole.
Expected<void> apply_font_service_ids(const Object& object, Bytes chunk, FontFamily& family) {
    Cursor c(chunk, object.byte_order, object.string_tag);
    auto count = c.read_u32();
    if (!count) return std::unexpected(count.error());
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto id = c.read_flag_and_string();
        if (!id) return std::unexpected(id.error());
        // The id is read before its index is tested, so surplus entries still move the cursor:
        // with three ids for two fonts the third is read and dropped. With fewer ids the later
        // fonts keep what they had.
        if (i < family.fonts.size()) family.fonts[i].typekit_id = std::move(*id);
    }
    return {};
}

bool is_reference_record(const Object& object, Bytes chunk) {
    return read_type2_pair(object.byte_order == ByteOrder::Big, chunk).has_value();
}

// The bytes of text a family's fonts hold.
std::uint64_t font_text_bytes(const FontFamily& family) {
    std::uint64_t bytes = 0;
    for (const Font& font : family.fonts) {
        bytes += font.style_name.size() + font.postscript_name.size() + font.full_name.size() +
                 font.native_style_name.size() + font.native_full_name.size() + font.version.size() +
                 font.typekit_id.text.size() + (font.platform_name ? font.platform_name->size() : 0);
    }
    return bytes;
}

// The family a reference record names, when it is a family object that holds
// a family record of its own. Only loading the object can fail.
Expected<std::optional<ReferredFontFamily>> read_referenced_family(Reader& reader,
                                                                   std::uint32_t referenced) {
    // The class first: a foreign or missing object is never loaded.
    if (find_class_of_uid(reader.database(), referenced) != kFontFamilyClass) {
        return std::optional<ReferredFontFamily>{};
    }
    auto object = reader.get_object(referenced);
    if (!object) return std::unexpected(object.error());
    const auto chunk = find_chunk(**object, kFamilyRecordChunk);
    // A family that is itself a reference is unusable as a target, so references are followed for
    // one step: if 10 names 11 and 11 names 12, then 10 gets no family. Chains and loops end here.
    if (!chunk || is_reference_record(**object, *chunk)) return std::optional<ReferredFontFamily>{};
    auto family = read_font_family_object(referenced, **object);
    // A target that no layout reads is an empty result, not an error, so the referring family gets
    // a warning instead of a failure.
    if (!family || !*family) return std::optional<ReferredFontFamily>{};
    ReferredFontFamily referred;
    auto with_fonts = std::make_shared<FontFamily>(copy_font_family(**family));
    referred.font_bytes = font_text_bytes(*with_fonts);
    // Copied while with_fonts still owns the record; after the move below that pointer is empty.
    // Both variants are made once so that referring families can share either.
    auto names_only = std::make_shared<FontFamily>(*with_fonts);
    names_only->fonts.clear();
    referred.with_fonts = std::move(with_fonts);
    referred.names_only = std::move(names_only);
    return std::optional<ReferredFontFamily>{std::move(referred)};
}

// As read_referenced_family, each referenced family read once for the document.
const Expected<std::optional<ReferredFontFamily>>& cached_referenced_family(Reader& reader,
                                                                            FontReferences& references,
                                                                            std::uint32_t referenced) {
    // Errors and empty results are cached like families, so a bad target is tried once and each
    // later reference to it gets the same outcome. The key is the target's uid, not that of the
    // family referring to it.
    auto found = references.families.find(referenced);
    if (found == references.families.end()) {
        found = references.families.emplace(referenced, read_referenced_family(reader, referenced))
                    .first;
    }
    return found->second;
}

WarningText family_warning(std::uint32_t uid) { return "font family " + decimal(uid) + ": "; }

// The family a reference record names, stored for the referring object.
Expected<void> store_referenced_family(Reader& reader, DocumentResources& resources,
                                       std::uint32_t uid, std::uint32_t referenced,
                                       std::uint16_t own_fonts) {
    const auto refers = [&] { return family_warning(uid) + "refers to family " + decimal(referenced); };
    if (referenced == uid) {
        reader.push_warning("font family reference unreadable", [&] {
            return refers() + ", which cannot be read; left out";
        });
        return {};
    }
    FontReferences& references = resources.font_references;
    const auto& family = cached_referenced_family(reader, references, referenced);
    if (!family) return std::unexpected(family.error());
    if (!*family) {
        reader.push_warning("font family reference unreadable", [&] {
            return refers() + ", which cannot be read; left out";
        });
        return {};
    }
    // Every family referring to one shares its record, never a copy.
    const ReferredFontFamily& source = **family;
    // The record claims fonts of its own next to the reference. It gets the variant without fonts
    // and returns ahead of the budget, so nothing is charged for it.
    if (own_fonts != 0) {
        reader.push_warning("font family reference with fonts", [&] {
            return refers() + " and lists " + decimal(own_fonts) +
                   " fonts of its own; fonts left out";
        });
        // The shared record still carries the uid of the referenced family; the referring one
        // shows in the map key alone.
        resources.font_families.insert_or_assign(uid, SharedFontFamily(source.names_only));
        return {};
    }
    // The package writes a referenced family's fonts again for each family
    // that refers to it: the references share a budget of fonts and bytes.
    const std::uint64_t fonts = source.with_fonts->fonts.size();
    // Subtracting instead of adding avoids overflow, and the total grows below only by amounts
    // that passed this test. With 99,990 fonts shared, a family of 10 still fits, while one of 11
    // is stored without fonts.
    if (fonts > kMaxCopiedFonts - references.shared_fonts) {
        reader.push_warning("font family copies past the budget", [&] {
            return refers() + ": more than " + decimal(kMaxCopiedFonts) +
                   " fonts copied; fonts left out";
        });
        resources.font_families.insert_or_assign(uid, SharedFontFamily(source.names_only));
        return {};
    }
    // The byte limit is 16 << 20 = 16,777,216. It is tested before either total changes, so a
    // family refused here uses up none of the font count.
    if (source.font_bytes > kMaxCopiedFontBytes - references.shared_font_bytes) {
        reader.push_warning("font family copies past the budget", [&] {
            return refers() + ": more than " + decimal(kMaxCopiedFontBytes) +
                   " bytes of fonts copied; fonts left out";
        });
        resources.font_families.insert_or_assign(uid, SharedFontFamily(source.names_only));
        return {};
    }
    // Charged for each referring family although they share one record in memory: three references
    // to a family of 4 fonts cost 12.
    references.shared_fonts += fonts;
    references.shared_font_bytes += source.font_bytes;
    resources.font_families.insert_or_assign(uid, SharedFontFamily(source.with_fonts));
    return {};
}

}  // namespace

Expected<std::vector<Font>> read_missing_font_record(Cursor& c) {
    std::vector<Font> fonts;
    // Six bytes are as long as the header alone, four skipped bytes and the count, so no entry can
    // follow. They give an empty list whatever the count says.
    if (c.remaining() == 6) {
        if (auto ok = c.skip_bytes(6); !ok) return std::unexpected(ok.error());
        return fonts;
    }
    if (auto ok = c.skip_bytes(4); !ok) return std::unexpected(ok.error());
    auto count = c.read_u16();
    if (!count) return std::unexpected(count.error());
    for (std::uint16_t i = 0; i < *count; ++i) {
        // An entry is three flagged strings and ten bytes; the third string and the ten bytes are
        // read just to reach the next entry.
        auto style = c.read_flag_and_string();
        if (!style) return std::unexpected(style.error());
        auto platform = read_prefixed_string(c);
        if (!platform) return std::unexpected(platform.error());
        auto dropped = c.read_flag_and_string();
        if (!dropped) return std::unexpected(dropped.error());
        if (auto ok = c.skip_bytes(10); !ok) return std::unexpected(ok.error());
        Font font;
        font.style_name = std::move(style->text);
        font.style_builtin = style->builtin;
        // Both fields hold the same text, so the copy has to come before the move, which empties
        // the source.
        font.native_style_name = *platform;
        font.platform_name = std::move(*platform);
        fonts.push_back(std::move(font));
    }
    // The error sends read_font_family_object on to the other layouts, which do not treat this
    // kind specially.
    if (c.remaining() != 0) return corrupt("missing-font record: bytes left");
    return fonts;
}

// Decodes a kind byte, a skipped byte and two names, then either the missing-font list or a
// counted font list followed by the script. Each call makes its own cursor and family, so an
// attempt with the wrong layout leaves nothing behind for the next.
Expected<FontFamily> read_font_family(ByteOrder order, std::uint8_t string_tag, std::uint32_t uid,
                                      Bytes chunk, FontFamilyLayout layout) {
    Cursor c(chunk, order, string_tag);
    FontFamily family;
    family.uid = uid;
    auto kind = c.read_u8();
    if (!kind) return std::unexpected(kind.error());
    if (auto ok = c.skip_bytes(1); !ok) return std::unexpected(ok.error());
    auto name = c.read_flag_and_string();
    if (!name) return std::unexpected(name.error());
    family.name = std::move(name->text);
    family.builtin = name->builtin;
    auto native = c.read_flag_and_string();
    if (!native) return std::unexpected(native.error());
    family.native_name = std::move(native->text);

    if (*kind == kMissingFontKind && layout == FontFamilyLayout::First) {
        auto fonts = read_missing_font_record(c);
        if (!fonts) return std::unexpected(fonts.error());
        family.fonts = std::move(*fonts);
        // The missing-font list runs to the end of the record, so there is no script to read and
        // zero is stored.
        family.script = 0;
        return family;
    }

    if (auto ok = c.skip_bytes(6); !ok) return std::unexpected(ok.error());
    auto count = c.read_u16();
    if (!count) return std::unexpected(count.error());
    // The count is not checked: reserve no more than the bytes left can hold.
    family.fonts.reserve(std::min<std::uint64_t>(*count, c.remaining() / kMinFontEntryBytes));
    for (std::uint16_t i = 0; i < *count; ++i) {
        auto font = read_font_entry(c, layout);
        if (!font) return std::unexpected(font.error());
        family.fonts.push_back(std::move(*font));
    }
    auto script = c.read_u32();
    if (!script) return std::unexpected(script.error());
    family.script = *script;
    // First accepts bytes after the script, while the other two must end exactly. A wrong layout
    // may happen to read through, and the exact end can then still reject it.
    if (layout != FontFamilyLayout::First && c.remaining() != 0) {
        return corrupt("font family record: " + std::to_string(c.remaining()) + " bytes left");
    }
    return family;
}

Expected<std::optional<FontFamily>> read_font_family_object(std::uint32_t uid,
                                                            const Object& object) {
    const auto chunk = find_chunk(object, kFamilyRecordChunk);
    if (!chunk) return std::optional<FontFamily>{};
    auto family = read_font_family(object.byte_order, object.string_tag, uid, *chunk,
                                   FontFamilyLayout::First);
    // The first layout that reads wins, so a record that reads as First is not tested against the
    // others. A later attempt's error is dropped with its local result, which keeps the one from
    // First in place.
    for (FontFamilyLayout layout : {FontFamilyLayout::Second, FontFamilyLayout::Third}) {
        if (family) break;
        auto other = read_font_family(object.byte_order, object.string_tag, uid, *chunk, layout);
        if (other) family = std::move(other);
    }
    if (!family) return std::unexpected(std::move(family.error()));
    // The ids go by font index, so the fonts must exist first. A broken id list fails the family
    // even though its fonts were read, and read_font_family_resource then falls back to the name.
    if (const auto ids = find_chunk(object, kFontServiceIdChunk)) {
        if (auto ok = apply_font_service_ids(object, *ids, *family); !ok) {
            return std::unexpected(ok.error());
        }
    }
    return std::move(*family);
}

FontFamily copy_font_family(const FontFamily& family) {
    FontFamily copy = family;
    for (Font& font : copy.fonts) {
        font.version.clear();
        font.typekit_id = FlaggedString{"", true};
        font.font_type = kUnknownFontType;
    }
    return copy;
}

Expected<void> read_font_family_resource(Reader& reader, DocumentResources& resources,
                                         std::uint32_t uid) {
    auto chunk = reader.get_chunk(uid, kFamilyRecordChunk);
    if (!chunk) return std::unexpected(chunk.error());
    const bool big_endian = reader.byte_order() == ByteOrder::Big;
    // Tested before the object is loaded and decoded: a reference needs nothing more from its
    // object, and the family decoder would take the pair for a kind byte and names.
    if (*chunk) {
        if (const auto reference = read_type2_pair(big_endian, **chunk)) {
            return store_referenced_family(reader, resources, uid, reference->first,
                                           reference->second);
        }
    }

    auto object = reader.get_object(uid);
    if (!object) return std::unexpected(object.error());
    auto family = read_font_family_object(uid, **object);
    if (family) {
        if (!*family) return {};
        // Scripts from 0x80000000 up are negative as signed 32-bit numbers: 0xFFFFFFFF is -1. The
        // test just adds a warning; the family is stored below with the value as read.
        if (static_cast<std::int32_t>((*family)->script) < 0) {
            reader.push_warning("font family writing script unknown", [&] {
                return family_warning(uid) + "writing script " + number_text(hex0x, (*family)->script) +
                       " is not an IDML integer; left out";
            });
        }
        resources.font_families.insert_or_assign(uid, std::move(**family));
        return {};
    }
    reader.push_warning("font family fonts left out", [&] {
        return family_warning(uid) + "fonts left out: " + shown_error(family.error());
    });
    // The same chunk the family was read from: keep at least the family's name.
    if (!*chunk) return {};
    // The fallback has no fonts but is stored under the same key, so a lookup of this uid still
    // finds an entry.
    FontFamily fallback;
    fallback.uid = uid;
    fallback.name = find_unflagged_string(reader.byte_order(), reader.string_tag(), **chunk, 0);
    resources.font_families.insert_or_assign(uid, std::move(fallback));
    return {};
}

}  // namespace quib
