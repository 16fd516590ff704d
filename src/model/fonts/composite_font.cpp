/*
 * Reads composite font records and their entry records from database objects into
 * DocumentResources. The two kinds are read separately: a font keeps just the UIDs of its entries,
 * and an entry is stored in a map under its own UID, where those UIDs can find it. A cursor walks
 * each record in stored order, but a byte search takes over when a font's UID list does not have
 * the usual layout. An object without the wanted chunk adds nothing and is no error, while a
 * failed read is passed up.
 */
#include "model/fonts/fonts.hpp"
#include "model/reader.hpp"

namespace quib {
namespace {

constexpr std::uint32_t kCompositeFontChunk = 0xCB02;
constexpr std::uint32_t kCompositeFontEntryChunk = 0xCB03;

// The name at the start, or after four zero bytes that some records put first.
Expected<FlaggedString> read_composite_font_name(Cursor& c) {
    auto name = c.read_flag_and_string();
    if (name) return name;
    // The second try starts from the whole data with a new cursor, so it does not depend on where
    // the failed read left this one.
    const Bytes data = c.data();
    // The length test has to come first, since it keeps the four index reads inside the data.
    if (data.size() < 4 || data[0] != 0 || data[1] != 0 || data[2] != 0 || data[3] != 0) {
        return name;
    }
    Cursor retry(data, c.byte_order(), c.string_tag());
    if (!retry.skip_bytes(4)) return name;
    auto retried = retry.read_flag_and_string();
    // When both tries fail, the caller gets the error of the first one.
    if (!retried) return name;
    // Moves the caller's cursor past the name; the UID list is looked for from that position.
    c = retry;
    return retried;
}

// The stored list: three strings, 6 bytes, a count and exactly that many UIDs.
std::optional<std::vector<std::uint32_t>> read_listed_entry_uids(Cursor c) {
    // The cursor is a copy, so a failure here leaves the caller's position right after the font
    // name, where the search then starts. The strings are read only to step over them.
    for (int i = 0; i < 3; ++i) {
        if (!c.read_flag_and_string()) return std::nullopt;
    }
    if (!c.skip_bytes(6)) return std::nullopt;
    const auto count = c.read_u16();
    // The match must be exact: a count of 3 needs 12 bytes left, and 11 or 13 reject the layout. A
    // count of 0 with nothing left is accepted as an empty list, and then no search follows.
    if (!count || c.remaining() != 4ull * *count) return std::nullopt;
    std::vector<std::uint32_t> uids;
    uids.reserve(*count);
    // Dereferenced without a check because the size test above has proved that all the UIDs are
    // there.
    for (std::uint16_t i = 0; i < *count; ++i) uids.push_back(*c.read_u32());
    return uids;
}

// Records whose strings differ from the usual ones still end with a count
// and its UIDs: the first nonzero 16-bit count v at i with i + 2 + 4v equal
// to the chunk's length.
std::vector<std::uint32_t> search_entry_uids(Bytes data, ByteOrder order, std::uint64_t from) {
    const std::uint64_t size = data.size();
    // Without the test for two bytes, the unsigned size - 2 would wrap round on shorter data. The
    // step is one byte, so a count at an odd offset is found too.
    for (std::uint64_t i = from; size >= 2 && i <= size - 2; ++i) {
        const std::uint64_t v = load_u16(data, i, order);
        // With 20 bytes, a count of 2 at offset 10 fits, as 10 + 2 + 8 = 20. The equality also
        // makes the last UID end exactly at the end of the data.
        if (v == 0 || i + 2 + 4 * v != size) continue;
        std::vector<std::uint32_t> uids;
        uids.reserve(v);
        for (std::uint64_t k = 0; k < v; ++k) uids.push_back(load_u32(data, i + 2 + 4 * k, order));
        return uids;
    }
    // Finding no list is not an error: the font is then kept with no entries.
    return {};
}

}  // namespace

Expected<std::optional<CompositeFont>> read_composite_font(const Object& object) {
    const auto chunk = find_chunk(object, kCompositeFontChunk);
    if (!chunk) return std::optional<CompositeFont>{};
    Cursor c(*chunk, object.byte_order, object.string_tag);
    auto name = read_composite_font_name(c);
    if (!name) return std::unexpected(name.error());
    CompositeFont font;
    font.name = std::move(name->text);
    font.builtin = name->builtin;
    auto uids = read_listed_entry_uids(c);
    // After this line uids holds a value, perhaps an empty list, so the loop can dereference it.
    if (!uids) uids = search_entry_uids(*chunk, object.byte_order, c.position());
    for (std::uint32_t uid : *uids) {
        CompositeFontEntry entry;
        entry.uid = uid;
        font.entries.push_back(std::move(entry));
    }
    return font;
}

Expected<std::optional<CompositeFontEntry>> read_composite_font_entry(std::uint32_t uid,
                                                                      const Object& object) {
    const auto chunk = find_chunk(object, kCompositeFontEntryChunk);
    if (!chunk) return std::optional<CompositeFontEntry>{};
    Cursor c(*chunk, object.byte_order, object.string_tag);
    CompositeFontEntry entry;
    entry.uid = uid;
    auto name = c.read_flag_and_string();
    if (!name) return std::unexpected(name.error());
    entry.name = std::move(name->text);
    entry.builtin = name->builtin;
    auto family = c.read_u32();
    if (!family) return std::unexpected(family.error());
    entry.font_family = *family;
    auto style = c.read_flag_and_string();
    if (!style) return std::unexpected(style.error());
    entry.font_style = std::move(style->text);
    entry.font_style_builtin = style->builtin;
    // The order of these pointers is the order in which the values are stored; changing it would
    // put numbers into the wrong fields.
    for (double* field : {&entry.relative_size, &entry.baseline_shift, &entry.horizontal_scale,
                          &entry.vertical_scale}) {
        auto value = c.read_f64();
        if (!value) return std::unexpected(value.error());
        *field = *value;
    }
    auto locked = c.read_u16();
    if (!locked) return std::unexpected(locked.error());
    entry.locked = *locked;
    auto count = c.read_u16();
    if (!count) return std::unexpected(count.error());
    // Grows as ranges are read: a count the data cannot hold fails on the way.
    for (std::uint16_t i = 0; i < *count; ++i) {
        auto first = c.read_utf16_char();
        if (!first) return std::unexpected(first.error());
        auto last = c.read_utf16_char();
        if (!last) return std::unexpected(last.error());
        // Three characters are stored for each range and the third is not kept, but it must be
        // read or the next range would start one character early.
        if (auto dropped = c.read_utf16_char(); !dropped) return std::unexpected(dropped.error());
        entry.custom_characters.emplace_back(*first, *last);
    }
    for (std::uint16_t& option : entry.scale_option) {
        auto value = c.read_u16();
        if (!value) return std::unexpected(value.error());
        option = *value;
    }
    return entry;
}

Expected<void> read_composite_font_resource(Reader& reader, DocumentResources& resources,
                                            std::uint32_t uid) {
    auto object = reader.get_object(uid);
    if (!object) return std::unexpected(object.error());
    auto font = read_composite_font(**object);
    if (!font) return std::unexpected(font.error());
    // No composite font chunk counts as success, and nothing is added.
    if (!*font) return {};
    (*font)->uid = uid;
    // Appends without looking for duplicates, so reading the same UID twice gives two fonts.
    resources.composite_fonts.push_back(std::move(**font));
    return {};
}

Expected<void> read_composite_font_entry_resource(Reader& reader, DocumentResources& resources,
                                                  std::uint32_t uid) {
    auto object = reader.get_object(uid);
    if (!object) return std::unexpected(object.error());
    auto entry = read_composite_font_entry(uid, **object);
    if (!entry) return std::unexpected(entry.error());
    // Unlike the font list, a second read of the same UID replaces the earlier entry.
    if (*entry) resources.composite_font_entries.insert_or_assign(uid, std::move(**entry));
    return {};
}

}  // namespace quib
