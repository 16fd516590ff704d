/*
 * Decodes records from chunk bytes into plain values and appends named settings to the preference
 * lists. The fixed-offset readers work on bytes the caller has already fetched and test the length
 * before loading, so a short chunk ends in an empty result, a null text or an error and not in a
 * read past the end. The cursor readers move one shared cursor forward field by field, so their
 * reads must stay in file order, and the first failing read ends them with its error. Two
 * functions go through the Reader instead: the boolean chunk reader and the colour append.
 */
#include "model/prefs/chunks.hpp"

#include "model/reader.hpp"

namespace quib {

namespace {

// Shared by the three fixed-offset readers below. At offset 20 the value ends at byte 24, so a
// 23-byte chunk gives none.
std::optional<std::uint32_t> u32_at(ByteOrder order, Bytes chunk, std::uint64_t offset) {
    if (!fits(chunk.size(), offset, 4)) return std::nullopt;
    return load_u32(chunk, offset, order);
}

}  // namespace

void push_preference_entry(std::vector<PreferenceEntry>& entries, std::string_view element,
                           std::string_view attribute, std::string value) {
    entries.push_back({std::string(element), std::string(attribute), std::move(value)});
}

void push_preference_colour(Reader& reader, std::vector<PreferenceColourEntry>& colours,
                            std::string_view element, std::string_view attribute, bool present,
                            std::uint32_t uid) {
    if (!present) return;
    // The result has two layers: the read can fail, or succeed without a colour. Both end here,
    // and since the function returns nothing, the caller can't tell them from a colour that was
    // not present.
    auto colour = read_ui_colour(reader, uid);
    if (!colour || !*colour) return;
    colours.push_back({std::string(element), std::string(attribute), **colour});
}

std::optional<std::uint32_t> read_chunk_u32_at_8(ByteOrder order, Bytes chunk) {
    return u32_at(order, chunk, 8);
}

std::optional<std::uint32_t> read_chunk_u32_at_12(ByteOrder order, Bytes chunk) {
    return u32_at(order, chunk, 12);
}

std::optional<std::uint32_t> read_chunk_u32_at_20(ByteOrder order, Bytes chunk) {
    return u32_at(order, chunk, 20);
}

std::optional<std::uint8_t> read_chunk_byte_at_116(Bytes chunk) {
    if (chunk.size() < 117) return std::nullopt;
    return chunk[116];
}

bool read_chunk_u16_is_one(ByteOrder order, Bytes chunk) {
    // The length test has to stand first: for a chunk of 0 or 1 bytes the && stops there and no
    // value is loaded.
    return chunk.size() >= 2 && load_u16(chunk, 0, order) == 1;
}

const char* read_bool_byte_chunk(Bytes chunk) { return bool_byte_text_at(chunk, 0); }

DefaultObjectStyles read_default_object_styles(ByteOrder order, Bytes chunk) {
    // The last field starts at byte 16 and takes 4 bytes, which gives the 20. The first 8 bytes
    // are not looked at.
    if (chunk.size() < 20) return {};
    return {true, load_u32(chunk, 8, order), load_u32(chunk, 12, order),
            load_u32(chunk, 16, order)};
}

std::optional<ColumnRuleSettings> read_chunk_u64_u32_at_28(ByteOrder order, Bytes chunk) {
    if (chunk.size() < 40) return std::nullopt;
    return ColumnRuleSettings{chunk_f64(order, chunk, 28), load_u32(chunk, 36, order)};
}

std::optional<FootnoteColumnSettings> read_chunk_flag_and_two_f64(ByteOrder order, Bytes chunk) {
    if (chunk.size() < 20) return std::nullopt;
    // Only the value 1 sets the flag; a stored 2 counts as false. The last double runs from byte
    // 12 to 19, hence the 20-byte minimum.
    return FootnoteColumnSettings{load_u16(chunk, 2, order) == 1, chunk_f64(order, chunk, 4),
                                  chunk_f64(order, chunk, 12)};
}

Expected<double> read_f64_at(ByteOrder order, Bytes chunk, std::uint64_t offset) {
    if (!fits(chunk.size(), offset, 8)) return chunk_data_ends(0);
    return chunk_f64(order, chunk, offset);
}

Expected<std::uint32_t> read_u32_at(ByteOrder order, Bytes chunk, std::uint64_t offset) {
    if (!fits(chunk.size(), offset, 4)) return chunk_data_ends(0);
    return load_u32(chunk, offset, order);
}

const char* bool_text_at(Bytes chunk, std::uint64_t position) {
    // Looser than bool_byte_text_at: a byte of 2 gives "true" here but nullptr there, and a
    // missing byte gives "false" here but nullptr there. Swapping the two changes which settings
    // are written.
    return position < chunk.size() && chunk[position] != 0 ? "true" : "false";
}

const char* bool_byte_text_at(Bytes chunk, std::uint64_t position) {
    // A caller must test the pointer before making a string of it, because a value that is not
    // boolean comes back as nullptr.
    if (position >= chunk.size() || chunk[position] > 1) return nullptr;
    return chunk[position] == 1 ? "true" : "false";
}

Expected<std::pair<std::uint8_t, std::string>> read_flagged_string(Cursor& cursor) {
    // read_string_flag also takes a big-endian document's tag standing before the flag.
    auto flag = cursor.read_string_flag();
    if (!flag) return std::unexpected(flag.error());
    auto text = cursor.read_tagged_string();
    if (!text) return std::unexpected(text.error());
    return std::pair{*flag, std::move(*text)};
}


std::string format_builtin_name(std::uint8_t flag, std::string_view text) {
    // Flag 1 with "Normal" gives "$ID/Normal"; flag 0 or 2 gives plain "Normal".
    return flag == 1 ? "$ID/" + std::string(text) : std::string(text);
}

Expected<const char*> read_bool_chunk(Reader& reader, std::uint32_t uid, std::uint32_t tag,
                                      std::optional<bool> default_value) {
    auto chunk = reader.get_chunk(uid, tag);
    if (!chunk) return std::unexpected(chunk.error());
    // The default stands in for an absent chunk only. A chunk that is there but malformed gives
    // nullptr further down, even when the caller passed a default. A successful result can
    // therefore hold nullptr, and callers need to test both the error and the pointer.
    if (!*chunk) {
        if (!default_value) return nullptr;
        return *default_value ? "true" : "false";
    }
    const Bytes data = **chunk;
    if (data.size() != 2) return nullptr;
    const std::uint16_t value = load_u16(data, 0, reader.byte_order());
    if (value > 1) return nullptr;
    return value == 1 ? "true" : "false";
}

Expected<void> read_u32_triple_table(std::vector<PageItemDefaultTriple>& triples, Cursor& cursor) {
    // Each entry takes 12 bytes, so a table with a count of 2 spans 8 + 4 + 24 = 36 bytes, and the
    // cursor then stands right behind it, ready for whatever follows.
    if (auto skipped = cursor.skip_bytes(8); !skipped) return skipped;
    auto count = cursor.read_u32();
    if (!count) return std::unexpected(count.error());
    // Grows one entry at a time: the count is not trusted for an allocation.
    for (std::uint32_t i = 0; i < *count; ++i) {
        PageItemDefaultTriple triple;
        // The pointer list fixes the file order of the fields. The triple is appended only after
        // all three have been read, so a table cut off inside an entry leaves no half-filled one.
        for (std::uint32_t* field : {&triple.class_id, &triple.first_uid, &triple.second_uid}) {
            auto value = cursor.read_u32();
            if (!value) return std::unexpected(value.error());
            *field = *value;
        }
        triples.push_back(triple);
    }
    return {};
}

Expected<BookletMargins> read_booklet_margins(Cursor& cursor) {
    if (auto skipped = cursor.skip_bytes(4); !skipped) return std::unexpected(skipped.error());
    // The name is read only to move the cursor past it, since its length varies; the value is
    // dropped.
    if (auto name = read_flagged_string(cursor); !name) return std::unexpected(name.error());
    if (auto skipped = cursor.skip_bytes(4); !skipped) return std::unexpected(skipped.error());
    BookletMargins margins;
    // The four doubles are stored as top, bottom, left, right, 32 bytes in all; reordering this
    // list would swap margins without any error.
    for (double* field : {&margins.top, &margins.bottom, &margins.left, &margins.right}) {
        auto value = cursor.read_f64();
        if (!value) return std::unexpected(value.error());
        *field = *value;
    }
    return margins;
}

Expected<GridDataPreference> read_grid_data_preference(Cursor& cursor, const char* element) {
    auto grid = read_grid_data(cursor);
    if (!grid) return std::unexpected(grid.error());
    GridDataPreference preference{element, std::move(*grid), std::nullopt};
    // The string_view makes this a comparison of characters; comparing the bare pointers would
    // compare addresses. For other elements the size stays empty and the cursor stops behind the
    // grid record.
    if (std::string_view(element) == "StoryGridDataInformation") {
        if (auto skipped = cursor.skip_bytes(4); !skipped) return std::unexpected(skipped.error());
        auto size = cursor.read_f64();
        if (!size) return std::unexpected(size.error());
        preference.character_count_size = *size;
    }
    return preference;
}

}  // namespace quib
