/*
 * Reads document-wide settings from the preference object and from section objects. The preference
 * object is found by class, and each reader that needs it then fetches its own chunk from it. A
 * missing object or chunk gives an empty or default result, while a chunk that cannot be fetched
 * gives an error. Codes outside the known sets produce warnings but stay in the returned values.
 */
#include "model/records/settings.hpp"

#include <bit>

#include "model/reader.hpp"
#include "text.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kPreferenceClass = 0x2202;
constexpr std::uint32_t kDocumentPreferencesChunk = 0x533;
constexpr std::uint32_t kSectionChunk = 0x4C02;
constexpr std::uint32_t kBulletFontsChunk = 0x1A488;
constexpr std::uint64_t kShortLayout = 126;
constexpr std::uint64_t kLongLayout = 146;

// The fixed part of a section record; any failure leaves the defaults.
Expected<void> read_section_fixed(Cursor& c, Section& section) {
    if (auto flag = c.read_u8(); !flag) return std::unexpected(flag.error());
    auto prefix = c.read_tagged_string();
    if (!prefix) return std::unexpected(prefix.error());
    if (auto flag = c.read_u8(); !flag) return std::unexpected(flag.error());
    auto marker = c.read_tagged_string();
    if (!marker) return std::unexpected(marker.error());
    auto start_page = c.read_u32();
    if (!start_page) return std::unexpected(start_page.error());
    auto number_start = c.read_u32();
    if (!number_start) return std::unexpected(number_start.error());
    auto style = c.read_u32();
    if (!style) return std::unexpected(style.error());
    auto continued = c.read_u32();
    if (!continued) return std::unexpected(continued.error());
    // Nothing is stored until all eight reads have succeeded, so a record cut off halfway leaves
    // the section as it was.
    section.section_prefix = std::move(*prefix);
    section.marker = std::move(*marker);
    // A stored 0 means there is no start page, and the optional stays unset.
    if (*start_page != 0) section.start_page_uid = *start_page;
    section.page_number_start = *number_start;
    section.page_number_style = *style;
    section.continue_numbering = *continued != 0;
    return {};
}

// The trailing part keeps what it read before a failure.
void read_section_trailing(Cursor& c, Section& section) {
    if (!c.skip_bytes(2)) return;
    auto include_prefix = c.read_u16();
    if (!include_prefix) return;
    // Stored before the layout name is read, so a damaged name loses only the name and not this
    // flag.
    section.include_section_prefix = *include_prefix != 0;
    auto layout = c.read_flag_and_string();
    if (layout) section.alternate_layout = std::move(*layout);
}

Expected<BulletFontStyle> read_bullet_font_style(Cursor& c) {
    BulletFontStyle style;
    for (std::uint32_t* field : {&style.character_type, &style.character_value, &style.font_uid}) {
        auto value = c.read_u32();
        if (!value) return std::unexpected(value.error());
        *field = *value;
    }
    auto font_style = c.read_flag_and_string();
    if (!font_style) return std::unexpected(font_style.error());
    style.font_style = std::move(*font_style);
    // Taken before the byte is read, so that the error below gives the position of the byte itself
    // and not the one after it.
    const std::uint64_t at = c.position();
    auto follow = c.read_u8();
    if (!follow) return std::unexpected(follow.error());
    // The byte decides where the next record starts: after a 1 four more bytes are passed over,
    // after a 0 none. Any other value leaves the length unknown, so reading on would misplace all
    // later records.
    if (*follow == 1) {
        if (auto skipped = c.skip_bytes(4); !skipped) return std::unexpected(skipped.error());
    } else if (*follow != 0) {
        return corrupt("bullet font style followed by " + std::to_string(*follow) + " at " +
                       std::to_string(at));
    }
    return style;
}

}  // namespace

bool is_known_page_number_style(std::uint32_t code) {
    constexpr std::uint32_t kFirst = 0x4C12;
    constexpr std::uint32_t kMask = 0x1BB;
    // Each set bit of the mask admits one offset from kFirst. 0x4C15 has offset 3, whose bit is
    // set, and is known; 0x4C14 has offset 2, whose bit is clear, and is not. The limit of 9 also
    // keeps the shift below the 32 bits of the mask.
    return code >= kFirst && code - kFirst < 9 && ((kMask >> (code - kFirst)) & 1u) != 0;
}

// Scans uid_classes from the start on each call and stops at the first match, so every reader that
// starts here works on the same object.
std::optional<std::uint32_t> find_preference_object(const Reader& reader) {
    for (const auto& [uid, class_id] : reader.database().uid_classes) {
        if (class_id == kPreferenceClass) return uid;
    }
    return std::nullopt;
}

// Checks the range before loading, so a position too near the end gives an error and not a read
// past the chunk. The bytes are loaded as an integer in the document's order and then
// reinterpreted as a double, without a numeric conversion.
Expected<double> read_settings_f64(const Reader& reader, Bytes chunk, std::uint64_t position) {
    if (!fits(chunk.size(), position, 8)) return chunk_data_ends(0);
    return std::bit_cast<double>(load_u64(chunk, position, reader.byte_order()));
}

Expected<std::uint32_t> read_settings_u32(const Reader& reader, Bytes chunk,
                                          std::uint64_t position) {
    if (!fits(chunk.size(), position, 4)) return chunk_data_ends(0);
    return load_u32(chunk, position, reader.byte_order());
}

Expected<std::optional<DocumentPreferences>> read_document_preferences(Reader& reader) {
    auto owner = find_preference_object(reader);
    if (!owner) return std::optional<DocumentPreferences>{};
    auto chunk = reader.get_chunk(*owner, kDocumentPreferencesChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return std::optional<DocumentPreferences>{};
    const Bytes data = **chunk;
    const std::uint64_t length = data.size();
    // The short layout must match exactly, while the long one may have extra bytes at its end. A
    // chunk of 130 bytes fits neither and is given up with a warning, since its offsets would be
    // guesses.
    if (length != kShortLayout && length < kLongLayout) {
        reader.push_warning("document preferences of " + decimal(length) +
                            " bytes are not known; left out");
        return std::optional<DocumentPreferences>{};
    }
    // The short layout is the long one moved 20 bytes down, but for the page size.
    const bool is_long = length >= kLongLayout;
    // Offsets below are written for the long layout and lowered by the shift: the page binding at
    // 64 is read at 44 in the short one. The page size goes the other way, from 0 to 16, and so
    // needs an offset of its own.
    const std::uint64_t size_at = is_long ? 0 : 16;
    const std::uint64_t shift = is_long ? 0 : 20;
    const ByteOrder order = reader.byte_order();

    DocumentPreferences prefs;
    prefs.page_binding = load_u16(data, 64 - shift, order);
    if (prefs.page_binding > 1) {
        reader.push_warning("document preferences: page binding code " +
                            decimal(prefs.page_binding) + " is not known; left out");
    }
    prefs.page_width = std::bit_cast<double>(load_u64(data, size_at, order));
    prefs.page_height = std::bit_cast<double>(load_u64(data, size_at + 8, order));
    prefs.facing_pages = data[58 - shift] == 2;
    struct Field {
        double* value;
        std::uint64_t offset;
    };
    // The offsets put the bleeds in the order inside, top, outside, bottom, eight bytes apart,
    // which is not the order of the members.
    for (Field f : {Field{&prefs.bleed_top, 78}, Field{&prefs.bleed_bottom, 94},
                    Field{&prefs.bleed_inside, 70}, Field{&prefs.bleed_outside, 86}}) {
        auto value = read_settings_f64(reader, data, f.offset - shift);
        if (!value) return std::unexpected(value.error());
        *f.value = *value;
    }
    // This is the field that sets both minimum lengths: it ends at 142 + 4 = 146 in the long
    // layout and at 122 + 4 = 126 in the short one.
    auto intent = read_settings_u32(reader, data, 142 - shift);
    if (!intent) return std::unexpected(intent.error());
    prefs.intent = *intent;
    return std::optional<DocumentPreferences>{prefs};
}

// Always returns a section with its UID unless the chunk cannot be fetched. An absent chunk or a
// damaged fixed part gives the default values and no error.
Expected<Section> read_section(Reader& reader, std::uint32_t uid) {
    Section section;
    section.uid = uid;
    auto chunk = reader.get_chunk(uid, kSectionChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (*chunk) {
        Cursor c = reader.cursor(**chunk);
        // Decoding works on a copy that replaces the section only once the fixed part is complete.
        // A failure in the trailing part does not undo that.
        Section read = section;
        if (read_section_fixed(c, read)) {
            read_section_trailing(c, read);
            section = std::move(read);
        }
    }
    // Tested after decoding, so it covers defaults too; the default style is a known one and gives
    // no warning.
    if (!is_known_page_number_style(section.page_number_style)) {
        reader.push_warning("section page number style unknown", [&] {
            return "section " + decimal(uid) + ": page number style " +
                   number_text(hex0x, section.page_number_style) + " is not known; left out";
        });
    }
    return section;
}

Expected<std::vector<BulletFontStyle>> read_bullet_font_styles(Reader& reader) {
    std::vector<BulletFontStyle> styles;
    auto owner = find_preference_object(reader);
    if (!owner) return styles;
    auto chunk = reader.get_chunk(*owner, kBulletFontsChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return styles;
    Cursor c = reader.cursor(**chunk);
    auto version = c.read_u16();
    if (!version) return std::unexpected(version.error());
    // The layout of the records is known for version 1 only, so another version gives an empty
    // list and no error.
    if (*version != 1) return styles;
    auto count = c.read_u32();
    if (!count) return std::unexpected(count.error());
    // Each record is read before it is kept, so the count allocates nothing.
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto style = read_bullet_font_style(c);
        // Nothing marks where the next record begins once one has failed, so the whole list is
        // given up, including the styles already read.
        if (!style) return std::unexpected(style.error());
        styles.push_back(std::move(*style));
    }
    return styles;
}

}  // namespace quib
