/*
 * Reads five consecutive groups of style mappings, each a count followed by its entries. The first
 * group becomes the paragraph mappings and the second the character mappings; the other three are
 * only counted. One entry point reads from any cursor and returns errors, and the other applies it
 * to the preference object's chunk and turns a decoding error into a warning.
 */
#include "model/cursor.hpp"
#include "model/reader.hpp"
#include "model/records/settings.hpp"
#include "model/styles/style.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kStyleMappingChunk = 0x21D30;
constexpr int kGroupCount = 5;
// Two flags, two empty strings and the rule code.
constexpr std::uint64_t kSmallestEntry = 14;

Expected<StyleMapping> read_style_mapping(Cursor& cursor) {
    StyleMapping mapping;
    // The source name comes first in the data and the destination second, each behind a flag that
    // is read and dropped.
    for (std::string* name : {&mapping.source_name, &mapping.destination_name}) {
        if (auto flag = cursor.read_string_flag(); !flag) return std::unexpected(flag.error());
        auto text = cursor.read_tagged_string();
        if (!text) return std::unexpected(text.error());
        *name = std::move(*text);
    }
    auto rule = cursor.read_u32();
    if (!rule) return std::unexpected(rule.error());
    mapping.rule = *rule;
    return mapping;
}

}  // namespace

Expected<StyleMappings> read_style_mappings(Cursor& cursor) {
    StyleMappings mappings;
    for (int group = 0; group < kGroupCount; ++group) {
        auto count = cursor.read_u32();
        if (!count) return std::unexpected(count.error());
        // The count is checked before any entry, so a damaged one allocates nothing.
        if (*count > cursor.remaining() / kSmallestEntry) {
            // With 30 bytes left, 30 / 14 allows two entries, so a count of 3 ends here.
            return corrupt(std::to_string(*count) + " style mappings");
        }
        for (std::uint32_t i = 0; i < *count; ++i) {
            auto mapping = read_style_mapping(cursor);
            if (!mapping) return std::unexpected(mapping.error());
            if (group == 0) {
                mappings.paragraph.push_back(std::move(*mapping));
            } else if (group == 1) {
                mappings.character.push_back(std::move(*mapping));
            } else {
                // These entries are still decoded in full, because names vary in length and the
                // next group's count can be found only by reading past them.
                ++mappings.left_out_count;
            }
        }
    }
    return mappings;
}

// Callers always get a usable value: no preference object, no chunk or a failed fetch gives empty
// mappings silently. When decoding fails, the groups already read are discarded as well.
StyleMappings read_document_style_mappings(Reader& reader) {
    const std::optional<std::uint32_t> owner = find_preference_object(reader);
    if (!owner) return {};
    auto chunk = reader.get_chunk(*owner, kStyleMappingChunk);
    if (!chunk || !*chunk) return {};
    Cursor cursor = reader.cursor(**chunk);
    auto mappings = read_style_mappings(cursor);
    if (!mappings) {
        reader.push_warning("document style mappings left out: " + shown_error(mappings.error()));
        return {};
    }
    return std::move(*mappings);
}

}  // namespace quib
