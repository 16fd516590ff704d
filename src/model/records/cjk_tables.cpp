/*
 * Decodes the name, and for two of the classes the contents, of composition table objects.
 * read_mojikumi_table takes the name chunk first, then picks by class id which further chunk to
 * decode, and fills one CjkTable from both. The decoders move a Cursor strictly forward, so the
 * order of their reads is the stored layout and must not change. Any failed read is passed up as
 * an error, and no partly filled table is returned.
 */
#include "model/records/cjk.hpp"

#include "model/cursor.hpp"
#include "model/strings.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kMojikumiClass = 0x4203;
constexpr std::uint32_t kKinsokuClass = 0x4204;
constexpr std::uint32_t kMojikumiNameOnlyClass = 0x4206;
constexpr std::uint32_t kNameChunk = 0x100B;
constexpr std::uint32_t kKinsokuCharsChunk = 0x4214;
constexpr std::uint32_t kMojikumiSettingsChunk = 0x420A;

// Two 16-bit classes (4), three doubles (24), a 16-bit priority (2) and two 16-bit flags (4) make
// 34. It must change together with read_aki_entry.
constexpr std::uint64_t kAkiEntrySize = 34;
// In front are 8 skipped bytes and the 32-bit count; behind are 8 skipped bytes and the 16-bit
// based_on_set. Two entries thus need 2 * 34 + 22 = 90 bytes.
constexpr std::uint64_t kSettingsFrame = 22;  // 12 bytes before the entries, 10 after

// A flag takes 16 bits in the chunk. Any value above 1 is an error, which makes the whole settings
// record fail and not just its entry.
Expected<bool> read_flag(Cursor& c) {
    auto value = c.read_u16();
    if (!value) return std::unexpected(value.error());
    if (*value > 1) return corrupt("mojikumi flag " + std::to_string(*value) + " is not 0 or 1");
    return *value == 1;
}

Expected<MojikumiAkiEntry> read_aki_entry(Cursor& c) {
    MojikumiAkiEntry entry;
    for (std::uint16_t* field : {&entry.target_class, &entry.side_class}) {
        auto value = c.read_u16();
        if (!value) return std::unexpected(value.error());
        *field = *value;
    }
    for (double* field : {&entry.minimum, &entry.desired, &entry.maximum}) {
        auto value = c.read_f64();
        if (!value) return std::unexpected(value.error());
        *field = *value;
    }
    auto priority = c.read_u16();
    if (!priority) return std::unexpected(priority.error());
    entry.compression_priority = *priority;
    for (bool* field : {&entry.aki_does_not_float, &entry.side_is_after_target}) {
        auto flag = read_flag(c);
        if (!flag) return std::unexpected(flag.error());
        *field = *flag;
    }
    return entry;
}

// All five counts come first, then the five texts without separators. Counts of 2, 0, 1, 0 and 3
// mean 10 bytes of counts and 6 units, 12 bytes, of text. The counts are in UTF-16 units, so a
// character outside the basic plane takes two.
Expected<KinsokuCharacters> read_kinsoku_characters(const Object& object, Bytes chunk) {
    Cursor c(chunk, object.byte_order, object.string_tag);
    std::uint16_t counts[5] = {};
    for (std::uint16_t& count : counts) {
        auto value = c.read_u16();
        if (!value) return std::unexpected(value.error());
        count = *value;
    }
    KinsokuCharacters chars;
    // Text i belongs to count i, so this order must match the stored one. The third text has to be
    // read even though it is not written, or the two after it would start at the wrong place.
    std::string* texts[5] = {&chars.cant_begin_line_chars, &chars.cant_end_line_chars,
                             &chars.third_chars, &chars.hanging_punctuation_chars,
                             &chars.cant_be_separated_chars};
    for (int i = 0; i < 5; ++i) {
        std::vector<std::uint16_t> units;
        // Nothing is reserved from the count; one that is too large ends in a failed read once the
        // chunk runs out.
        for (std::uint16_t k = 0; k < counts[i]; ++k) {
            auto unit = c.read_u16();
            if (!unit) return std::unexpected(unit.error());
            units.push_back(*unit);
        }
        *texts[i] = utf16_to_string(units);
    }
    return chars;
}

}  // namespace

// Wider than the classes read_mojikumi_table tells apart: the ones it has no branch for get a
// table with just a name. The 0x420A here is a class id, not the settings chunk tag of the same
// number.
bool is_cjk_table_class(std::uint32_t class_id) {
    switch (class_id) {
        case 0x4203: case 0x4204: case 0x4206: case 0x4209:
        case 0x420A: case 0x42B4: case 0x42B5: case 0x42B6:
            return true;
        default:
            return false;
    }
}

Expected<MojikumiSettings> read_mojikumi_settings(ByteOrder order, std::uint8_t string_tag,
                                                  Bytes chunk) {
    Cursor c(chunk, order, string_tag);
    if (auto ok = c.skip_bytes(8); !ok) return std::unexpected(ok.error());
    auto count = c.read_u32();
    if (!count) return std::unexpected(count.error());
    // The exact length is tested in 64 bits before anything is reserved.
    if (chunk.size() != kAkiEntrySize * *count + kSettingsFrame) {
        return corrupt("mojikumi settings of " + std::to_string(chunk.size()) + " bytes for " +
                       std::to_string(*count) + " entries");
    }
    MojikumiSettings settings;
    // The length test above bounds this: a chunk of n bytes can ask for no more than n / 34
    // entries.
    settings.entries.reserve(*count);
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto entry = read_aki_entry(c);
        if (!entry) return std::unexpected(entry.error());
        settings.entries.push_back(*entry);
    }
    // The entries have been consumed exactly, so the cursor stands at the 10 closing bytes, of
    // which only the last 2 are kept.
    if (auto ok = c.skip_bytes(8); !ok) return std::unexpected(ok.error());
    auto based_on = c.read_u16();
    if (!based_on) return std::unexpected(based_on.error());
    settings.based_on_set = *based_on;
    return settings;
}

Expected<std::optional<CjkTable>> read_mojikumi_table(std::uint32_t uid, std::uint32_t class_id,
                                                      const Object& object) {
    const std::optional<Bytes> name_chunk = find_chunk(object, kNameChunk);
    // No name is a success with no table, and it is decided before the class is looked at, so a
    // mojikumi object without a name does not reach the missing settings error.
    if (!name_chunk) return std::optional<CjkTable>{};
    Cursor c(*name_chunk, object.byte_order, object.string_tag);
    auto name = c.read_flag_and_string();
    if (!name) return std::unexpected(name.error());
    CjkTable table;
    table.uid = uid;
    table.name = std::move(name->text);
    table.builtin = name->builtin;
    if (class_id == kKinsokuClass) {
        // The characters are optional: without their chunk the table is still returned, with
        // kinsoku empty. A chunk that is there but does not read is an error.
        if (const std::optional<Bytes> chars = find_chunk(object, kKinsokuCharsChunk)) {
            auto kinsoku = read_kinsoku_characters(object, *chars);
            if (!kinsoku) return std::unexpected(kinsoku.error());
            table.kinsoku = std::move(*kinsoku);
        }
    } else if (class_id == kMojikumiClass) {
        const std::optional<Bytes> chunk = find_chunk(object, kMojikumiSettingsChunk);
        // Unlike the kinsoku characters, the settings are required for this class.
        if (!chunk) return corrupt("mojikumi table without settings");
        auto settings = read_mojikumi_settings(object.byte_order, object.string_tag, *chunk);
        if (!settings) return std::unexpected(settings.error());
        table.settings = std::move(*settings);
    }
    // Class 0x4206 counts as mojikumi though it never gets settings here; class 0x4203 has them
    // whenever this line is reached. Every other class gives false.
    table.is_mojikumi = class_id == kMojikumiNameOnlyClass || table.settings.has_value();
    return std::optional<CjkTable>{std::move(table)};
}

}  // namespace quib
