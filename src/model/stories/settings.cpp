/*
 * Gathers what a story remembers of its placed source: link, linked-story flag, style mappings,
 * import options and name pairs. read_story_settings fetches one chunk after another by the
 * story's UID and decodes it through a Cursor or at fixed offsets; a missing or short chunk leaves
 * the default. Errors take two paths. A link that returns an error, or a failed fetch outside the
 * import options, ends the call, while import options and chunks passed through read_chunk_or_warn
 * are replaced by a warning when they do not decode.
 */
#include "model/stories/settings.hpp"

#include <type_traits>

#include "database.hpp"
#include "model/cursor.hpp"
#include "model/reader.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kLinkChunk = 0x8CBC;
constexpr std::uint32_t kLinkedStoryOptionChunk = 0x21D12;
constexpr std::uint32_t kStyleMappingsChunk = 0x21D30;
constexpr std::uint32_t kImportOptionsChunk = 0x12202;
constexpr std::uint32_t kWordOptionsClass = 0x12210;
constexpr std::uint32_t kExcelOptionsClass = 0x12213;
constexpr std::uint32_t kMappingPreferencesChunk = 0x12216;
// The smallest stored name pair: two empty flagged strings.
constexpr std::uint64_t kMinMappingPreferenceBytes = 10;

WarningText story_prefix(std::uint32_t story_uid) { return "story " + decimal(story_uid) + ": "; }

void warn(Reader& reader, std::uint32_t story_uid, ProgramText what, const Error& error) {
    reader.push_warning("story setting left out", [&] {
        return story_prefix(story_uid) + what + " left out: " + shown_error(error);
    });
}

// One failed read fails the whole set, so a partly filled array never gets out. An absent chunk
// gives the empty alternative, not a Word record full of zeros.
Expected<ImportOptions> read_word_options(Reader& reader, std::uint32_t uid) {
    auto chunk = reader.get_chunk(uid, kWordOptionsClass);
    if (!chunk) return pass_error(chunk);
    if (!*chunk) return ImportOptions{};
    Cursor c = reader.cursor(**chunk);
    WordImportOptions options;
    for (std::uint32_t& value : options.values) {
        auto read = c.read_u32();
        if (!read) return pass_error(read);
        value = *read;
    }
    return ImportOptions{options};
}

Expected<ImportOptions> read_excel_options(Reader& reader, std::uint32_t uid) {
    auto chunk = reader.get_chunk(uid, kExcelOptionsClass);
    if (!chunk) return pass_error(chunk);
    if (!*chunk) return ImportOptions{};
    Cursor c = reader.cursor(**chunk);
    ExcelImportOptions options;
    // The cursor has to step over 16 bytes before the formatting value and 4 after it, or the
    // strings would be read from the wrong place.
    if (auto skipped = c.skip_bytes(16); !skipped) return pass_error(skipped);
    auto formatting = c.read_u32();
    if (!formatting) return pass_error(formatting);
    options.table_formatting = *formatting;
    if (auto skipped = c.skip_bytes(4); !skipped) return pass_error(skipped);
    // The strings are stored back to back, so the order of this pointer list is the file order.
    for (std::string* text : {&options.s1, &options.s2, &options.s3}) {
        auto string = c.read_flag_and_string();
        if (!string) return pass_error(string);
        *text = format_flagged_string(*string);
    }
    return ImportOptions{std::move(options)};
}

Expected<ImportOptions> read_import_options(Reader& reader, std::uint32_t story_uid) {
    auto chunk = reader.get_chunk(story_uid, kImportOptionsChunk);
    if (!chunk) return pass_error(chunk);
    // The size is checked before the load, which needs four bytes. An absent chunk, a short one,
    // UID 0 and an object of another class all give the empty alternative without a warning.
    if (!*chunk || (*chunk)->size() < 4) return ImportOptions{};
    const std::uint32_t uid = load_u32(**chunk, 0, reader.byte_order());
    if (uid == 0) return ImportOptions{};
    const auto class_id = find_class_of_uid(reader.database(), uid);
    // The class ID is also the tag of the chunk that holds the options, so each reader fetches
    // with the same constant that selected it.
    if (class_id == kWordOptionsClass) return read_word_options(reader, uid);
    if (class_id == kExcelOptionsClass) return read_excel_options(reader, uid);
    return ImportOptions{};
}

// `count` is a number of single strings, not of pairs. The flag before each string is read only to
// move past it.
Expected<std::vector<std::string>> read_mapping_names(Cursor& c, std::uint64_t count) {
    std::vector<std::string> names;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (auto flag = c.read_string_flag(); !flag) return pass_error(flag);
        auto name = c.read_tagged_string();
        if (!name) return pass_error(name);
        names.push_back(std::move(*name));
    }
    return names;
}

Expected<StyleMappingPreferences> read_mapping_preferences(Cursor& c) {
    auto a = c.read_u32();
    if (!a) return pass_error(a);
    auto b = c.read_u32();
    if (!b) return pass_error(b);
    // Both counts come from the file, so they are checked against the bytes left before a name is
    // read. With 45 bytes left the limit is 45 / 10 = 4 pairs: counts 3 and 1 pass, 3 and 2 are
    // refused. The 64-bit sum keeps two large counts from wrapping round to a small one.
    if (std::uint64_t{*a} + *b > c.remaining() / kMinMappingPreferenceBytes) {
        return corrupt(std::to_string(*a) + " and " + std::to_string(*b) + " style mappings");
    }
    StyleMappingPreferences preferences;
    // A pair is two strings in a row, so a count of 3 reads 6 names into one flat list.
    auto first = read_mapping_names(c, 2 * std::uint64_t{*a});
    if (!first) return pass_error(first);
    preferences.first_names = std::move(*first);
    auto second = read_mapping_names(c, 2 * std::uint64_t{*b});
    if (!second) return pass_error(second);
    preferences.second_names = std::move(*second);
    return preferences;
}

// A present chunk decoded by `read`. Only fetching the chunk can fail;
// a chunk that does not decode is left out with a warning.
template <class Read>
auto read_chunk_or_warn(Reader& reader, std::uint32_t story_uid, std::uint32_t tag,
                        ProgramText what, Read read)
    -> Expected<std::optional<typename std::invoke_result_t<Read, Cursor&>::value_type>> {
    using Value = typename std::invoke_result_t<Read, Cursor&>::value_type;
    auto chunk = reader.get_chunk(story_uid, tag);
    if (!chunk) return pass_error(chunk);
    if (!*chunk) return std::optional<Value>{};
    Cursor c = reader.cursor(**chunk);
    auto value = read(c);
    if (!value) {
        // The caller gets the same empty optional as for an absent chunk; only the warning tells
        // the two apart.
        warn(reader, story_uid, what, value.error());
        return std::optional<Value>{};
    }
    return std::optional<Value>{std::move(*value)};
}

}  // namespace

Expected<StorySettings> read_story_settings(Reader& reader, std::uint32_t story_uid) {
    StorySettings settings;

    auto link_chunk = reader.get_chunk(story_uid, kLinkChunk);
    if (!link_chunk) return pass_error(link_chunk);
    // The value at offset 4 must be non-zero before the UID at offset 8 is used; 12 bytes are just
    // enough to hold both.
    if (*link_chunk && (*link_chunk)->size() >= 12 &&
        load_u32(**link_chunk, 4, reader.byte_order()) != 0) {
        const std::uint32_t link_uid = load_u32(**link_chunk, 8, reader.byte_order());
        auto link = read_shared_link(reader, link_uid);
        // An error here ends the call, but a result without a link only costs the link and adds a
        // warning.
        if (!link) return pass_error(link);
        if (link->link) {
            settings.link = std::move(link->link);
        } else {
            reader.push_warning("story link unreadable", [&] {
                return story_prefix(story_uid) + "link " + decimal(link_uid) +
                       " cannot be read; left out";
            });
        }
    }

    auto option = reader.get_chunk(story_uid, kLinkedStoryOptionChunk);
    if (!option) return pass_error(option);
    // The flag is a four-byte value at offset 6, hence the minimum of 10. The optional stays empty
    // for a shorter chunk, which differs from a stored false.
    if (*option && (*option)->size() >= 10) {
        settings.linked_story_option = load_u32(**option, 6, reader.byte_order()) != 0;
    }

    auto mappings = read_chunk_or_warn(reader, story_uid, kStyleMappingsChunk, "style mappings",
                                       read_style_mappings);
    if (!mappings) return pass_error(mappings);
    if (*mappings) settings.style_mappings = std::move(**mappings);

    // Even a failed fetch becomes a warning here, unlike for the other chunks, and import_options
    // keeps its empty alternative.
    if (auto import = read_import_options(reader, story_uid)) {
        settings.import_options = std::move(*import);
    } else {
        warn(reader, story_uid, "import options", import.error());
    }

    auto preferences = read_chunk_or_warn(reader, story_uid, kMappingPreferencesChunk,
                                          "style mapping preferences", read_mapping_preferences);
    if (!preferences) return pass_error(preferences);
    settings.style_mapping_preferences = std::move(*preferences);
    return settings;
}

}  // namespace quib
