// Index options (chunk 0x13010) and the index header set (chunk 0x1300E).
#include "model/prefs/item_reader.hpp"
#include "model/prefs/options.hpp"
#include "model/prefs/steps.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kIndexOptionsChunk = 0x13010;
constexpr std::uint32_t kIndexHeaderChunk = 0x1300E;
// Size of the switch run that follows the discarded string; only the byte at offset 10 is used.
constexpr std::uint64_t kIndexSwitchBytes = 14;
constexpr std::uint64_t kSectionHeadingsByte = 10;
constexpr const char* kIndexHeaderElement = "IndexHeaderSetting";

// A flag byte and a tagged string, "$ID/" in front for flag 1.
std::string builtin_text(ItemReader& in) {
    // After a failed read both flag and text are empty values, so callers have to check the reader
    // before they use the result.
    FlaggedText text = in.flagged();
    return format_builtin_name(text.flag, text.text);
}

// Counted texts of the header set are always built-in names.
std::string counted_builtin_text(ItemReader& in) { return "$ID/" + in.counted(); }

// Each field is read in its own statement, which keeps the reads in stored order. No failure is
// reported here: the node may hold empty values, and read_index_header_settings rejects the whole
// set at its end.
PreferenceNode read_section_header(ItemReader& in) {
    PreferenceNode node{"SectionHeaderType", {}, {}};
    node.attributes.emplace_back("SortingHeaderString", counted_builtin_text(in));
    node.attributes.emplace_back("DocumentHeaderString", counted_builtin_text(in));
    node.attributes.emplace_back("UIHeaderString", builtin_text(in));
    node.attributes.emplace_back("Language", std::to_string(in.u16()));
    return node;
}

PreferenceNode read_header_group(ItemReader& in) {
    PreferenceNode node{"IndexHeaderGroupType", {}, {}};
    node.attributes.emplace_back("InternalName", builtin_text(in));
    node.attributes.emplace_back("UIString", builtin_text(in));
    node.attributes.emplace_back("DocumentString", counted_builtin_text(in));
    // Only the value 1 counts as visible; any other value gives false.
    node.attributes.emplace_back("Visibility", in.u16() == 1 ? "true" : "false");
    PreferenceNode sections{"SectionHeaderArray", {}, {}};
    // Grows one section at a time and stops at the first failed read.
    const std::uint32_t count = in.u32();
    // The stored count cannot be relied on for a damaged chunk. If it says a million but the bytes
    // run out in the third section, the loop ends after that section instead of building a million
    // empty nodes.
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        sections.children.push_back(read_section_header(in));
    }
    // Added even when the count is 0, so a group has its section array in any case.
    node.children.push_back(std::move(sections));
    return node;
}

}  // namespace

// Reads in stored order and checks once, after the last item. Bytes left behind the last style are
// accepted, unlike in the header set.
Expected<IndexOptions> read_index_options(ByteOrder order, std::uint8_t string_tag, Bytes chunk) {
    Cursor cursor(chunk, order, string_tag);
    ItemReader in(cursor);
    IndexOptions options;
    options.title = in.counted();
    options.title_style = in.flagged().text;
    options.replace_existing_index = in.u8() == 1;
    options.include_book_documents = in.u8() == 1;
    // Steps over a flagged string whose text is not kept.
    in.flagged();
    const Bytes switches = in.bytes(kIndexSwitchBytes);
    // The check must come first: after a failed read the bytes are empty and indexing them would
    // go out of range.
    options.include_section_headings = in.ok() && switches[kSectionHeadingsByte] == 1;
    // How many separators and styles are read follows from the sizes of the two members of
    // IndexOptions, so resizing either one changes the layout that is read.
    for (std::string& separator : options.separators) separator = in.counted();
    for (std::string& style : options.styles) style = in.flagged().text;
    if (!in.ok()) return std::unexpected(in.error());
    return options;
}

// Fills a local result and returns it only when the chunk was read without failure and to its
// exact end, so callers get the full set or an error.
Expected<IndexHeaderSettings> read_index_header_settings(ByteOrder order, std::uint8_t string_tag,
                                                         Bytes chunk) {
    Cursor cursor(chunk, order, string_tag);
    ItemReader in(cursor);
    IndexHeaderSettings settings;
    const auto push = [&](const char* attribute, std::string value) {
        push_preference_entry(settings.entries, kIndexHeaderElement, attribute, std::move(value));
    };
    push("HeaderSetName", builtin_text(in));
    push("HeaderSetLanguage", std::to_string(in.u16()));
    push("IndexHeaderSetHandler", std::to_string(in.u32()));
    push("IndexHeaderSetGroupValue", std::to_string(in.u32()));
    push("IndexHeaderSetGroupOptionValue", std::to_string(in.u32()));
    in.skip(2);
    const std::uint32_t count = in.u32();
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        settings.groups.push_back(read_header_group(in));
    }
    // Tested before the remaining bytes, so that a short chunk reports the read that failed and
    // not the bytes it left unread.
    if (!in.ok()) return std::unexpected(in.error());
    // Left-over bytes mean the layout did not match. With 3 bytes left the message ends in "3
    // bytes left".
    if (cursor.remaining() != 0) {
        return corrupt("index header setting: " + std::to_string(cursor.remaining()) +
                       " bytes left");
    }
    return settings;
}

// A failed chunk lookup ends the preference read, but a chunk that does not parse only adds a
// warning and the read goes on.
StepResult read_index_header_setting(PrefsStep& step) {
    auto chunk = step.chunk(kIndexHeaderChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return {};
    auto settings = read_index_header_settings(step.order(), step.reader.string_tag(), **chunk);
    if (!settings) {
        step.reader.push_warning("index header setting left out: " +
                                 shown_error(settings.error()));
        return {};
    }
    // Nothing is added to the preferences until the whole chunk has parsed, so a bad chunk leaves
    // no partial header set.
    for (PreferenceEntry& entry : settings->entries) step.prefs.entries.push_back(std::move(entry));
    step.prefs.property_entries.push_back(
        {kIndexHeaderElement, "ListOfIndexHeaderGroup", std::move(settings->groups)});
    return {};
}

// Handles errors as the header step does: lookup errors are returned, while parse errors become a
// warning and index_options stays as it was.
StepResult read_index_options_step(PrefsStep& step) {
    auto chunk = step.chunk(kIndexOptionsChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return {};
    auto options = read_index_options(step.order(), step.reader.string_tag(), **chunk);
    if (!options) {
        step.reader.push_warning("index options left out: " + shown_error(options.error()));
        return {};
    }
    step.prefs.index_options = std::move(*options);
    return {};
}

}  // namespace quib
