// Paragraph and character styles (class 0x205): the name record, the
// attribute overrides and the export settings.
#include "model/colour/guid.hpp"
#include "model/reader.hpp"
#include "model/resources.hpp"
#include "model/strings.hpp"
#include "model/styles/style_readers.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kNameRecordChunk = 0x230;
constexpr std::uint32_t kAttributesChunk = 0x23F;
constexpr std::uint32_t kExportSettingsChunk = 0x28F0;
// For a name found at or after this offset, the flags at p - 4 and p - 2 lie inside the chunk and
// past the two 32-bit UIDs at its start; those two loads have no length check of their own.
constexpr std::uint64_t kNameSearchStart = 12;

// A tagged string of exactly 36 Latin-1 characters from here: the tag 2, an
// unread byte, the count 36 and one Latin-1 segment of 36.
bool is_unique_id_header(Bytes data, std::uint64_t p) {
    static constexpr std::uint8_t kRest[] = {0x24, 0x00, 0x24, 0x40};
    // Covers the bytes p to p + 5, so the caller must have six bytes left from p on. Byte p + 1
    // may hold anything.
    return data[p] == 2 && bytes_equal(data, p + 2, kRest);
}

// Tries one offset after another; the first matching header decides. If its string does not
// decode, the search ends with none instead of going on, and keep_guid has the last word on the
// text.
std::optional<std::string> find_unique_id(const Reader& reader, Bytes data, std::uint64_t from) {
    // The size test has to come first: with p past the end, the unsigned subtraction would wrap
    // round to a huge count.
    for (std::uint64_t p = from; p < data.size() && data.size() - p >= 6; ++p) {
        if (!is_unique_id_header(data, p)) continue;
        Cursor c = reader.cursor(data.subspan(p));
        auto text = c.read_tagged_string();
        if (!text) return std::nullopt;
        return keep_guid(std::move(*text));
    }
    return std::nullopt;
}

}  // namespace

Expected<std::optional<TextStyle>> read_text_style(Reader& reader, std::uint32_t uid) {
    auto chunk = reader.get_chunk(uid, kNameRecordChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) {
        // The package names it by its name: references to it go to the root.
        reader.push_list_warning("style without name record", [&] {
            return "style " + decimal(uid) + " has no name record; left out";
        });
        return std::optional<TextStyle>{};
    }
    const Bytes data = **chunk;
    const ByteOrder order = reader.byte_order();

    TextStyle style;
    style.uid = uid;
    Cursor c = reader.cursor(data);
    auto next = c.read_u32();
    if (!next) return std::unexpected(next.error());
    auto based_on = c.read_u32();
    if (!based_on) return std::unexpected(based_on.error());
    // Zero stands for no style, so both fields stay unset instead of holding UID 0.
    if (*next != 0) style.next_style = *next;
    if (*based_on != 0) style.based_on = *based_on;

    auto name = find_embedded_string(order, reader.string_tag(), data, kNameSearchStart);
    if (!name) return corrupt("style " + std::to_string(uid) + ": no name");
    // The fields before the name are found by counting back from it. With the name at 24, the
    // colour UID is at 10, the shortcut's key at 14, its modifiers at 18, the paragraph flag at 20
    // and the imported flag at 22.
    const std::uint64_t p = name->position;
    style.name = std::move(name->text);
    style.builtin = name->builtin;
    style.is_paragraph = load_u16(data, p - 4, order) != 0;
    style.imported = load_u16(data, p - 2, order) != 0;
    if (p >= 10) {
        // The modifiers are stored low byte first whatever the byte order.
        const auto modifiers = static_cast<std::uint16_t>(data[p - 6] | (data[p - 5] << 8));
        style.keyboard_shortcut = StyleKeyboardShortcut{load_u32(data, p - 10, order), modifiers};
    }
    // The header pattern holds its count low byte first (0x24, 0x00), so other documents are not
    // searched.
    if (order == ByteOrder::Little) {
        Cursor again = reader.cursor(data.subspan(p));
        // Reading the name again gives the offset where it ends; if that fails, the search starts
        // at the name itself.
        const std::uint64_t after = again.read_flag_and_string() ? p + again.position() : p;
        style.unique_id = find_unique_id(reader, data, after);
    }
    if (p >= 14) {
        // A zero UID gives a default PreviewColour, while a UID that yields no colour leaves the
        // field unset. A failed read fails the whole style.
        const std::uint32_t colour_uid = load_u32(data, p - 14, order);
        if (colour_uid == 0) {
            style.preview_colour = PreviewColour{};
        } else {
            auto colour = read_ui_colour(reader, colour_uid);
            if (!colour) return std::unexpected(colour.error());
            if (*colour) style.preview_colour = PreviewColour{*colour};
        }
    }

    auto attributes =
        read_counted_attribute_list(reader, uid, kAttributesChunk, AttributeListKind::Style);
    // A list that does not decode costs the style its overrides but not its place in the result.
    if (!attributes) {
        warn_attribute_list_style(reader, uid, std::move(attributes));
    } else {
        style.attributes = std::move(*attributes);
    }

    auto settings = read_style_export_settings(reader, uid);
    // Settings that do not decode come back as none, so an error here means the chunk could not be
    // fetched.
    if (!settings) return std::unexpected(settings.error());
    style.export_settings = std::move(*settings);
    return std::optional<TextStyle>{std::move(style)};
}

Expected<std::optional<StyleExportSettings>> read_style_export_settings(Reader& reader,
                                                                        std::uint32_t uid) {
    auto chunk = reader.get_chunk(uid, kExportSettingsChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return std::optional<StyleExportSettings>{};
    auto settings = read_export_tags(reader.byte_order(), reader.string_tag(), **chunk);
    if (!settings) {
        reader.push_warning("style export settings left out", [&] {
            return "style " + decimal(uid) + ": export settings: " +
                   shown_error(settings.error()) + "; left out";
        });
        return std::optional<StyleExportSettings>{};
    }
    return std::optional<StyleExportSettings>{std::move(*settings)};
}

Expected<void> read_text_style_object(Reader& reader, DocumentResources& resources,
                                      std::uint32_t uid) {
    auto style = read_text_style(reader, uid);
    if (!style) return std::unexpected(style.error());
    // A style without a name record is still a success; it just adds no entry.
    if (*style) resources.text_styles[uid] = std::move(**style);
    return {};
}

}  // namespace quib
