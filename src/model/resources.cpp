/*
 * Turns the UID-to-class table into one DocumentResources. read_resource_objects walks the table
 * and checks each object's record, then read_resource_object picks a reader by class, and that
 * reader adds its result to the shared collection. A reader's error costs only its own object and
 * becomes a warning, while a failed record check ends the whole walk. read_type2_pair stands apart
 * from the walk and decodes a small chunk from its bytes alone.
 */
#include "model/resources.hpp"

#include "model/records/cjk.hpp"
#include "model/colour/colour_readers.hpp"
#include "model/fonts/fonts.hpp"
#include "model/hyperlinks/hyperlinks.hpp"
#include "model/reader.hpp"
#include "model/styles/style_readers.hpp"
#include "text.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kTextVariableClass = 0xCAB4;

// Separates three outcomes: a failed fetch or decode goes up as an error, which the walk words as
// a warning; an empty result counts as success and stores nothing; a table is moved into the list.
Expected<void> read_cjk_table(Reader& reader, DocumentResources& resources, std::uint32_t uid,
                              std::uint32_t class_id) {
    auto object = reader.get_object(uid);
    if (!object) return std::unexpected(object.error());
    auto table = read_mojikumi_table(uid, class_id, **object);
    if (!table) return std::unexpected(table.error());
    if (*table) resources.cjk_tables.push_back(std::move(**table));
    return {};
}

Expected<void> read_text_variable(Reader& reader, DocumentResources& resources,
                                  std::uint32_t uid) {
    auto object = reader.get_object(uid);
    if (!object) return std::unexpected(object.error());
    auto variable = read_text_variable_settings(uid, **object);
    if (!variable) return std::unexpected(variable.error());
    // The outer value is the Expected, already checked, and the inner one the optional, so an
    // object without settings passes quietly and raises no warning.
    if (*variable) resources.text_variables.push_back(std::move(**variable));
    return {};
}

}  // namespace

Expected<DocumentResources> read_resource_objects(Reader& reader) {
    DocumentResources resources;
    // An object the table lists again was read and stored at its first entry,
    // which the repeat follows: the table is sorted by UID.
    std::optional<std::uint32_t> previous;
    for (const auto& [uid, class_id] : reader.database().uid_classes) {
        // An empty previous equals no UID, so the first entry passes even if its UID is 0. Entries
        // (5, A), (5, B), (7, C) read object 5 as class A, skip the second entry, then read 7.
        if (previous == uid) continue;
        // Set before the checks below, so the repeat of an object that was passed over or left out
        // is skipped too and cannot warn a second time.
        previous = uid;
        // Only checks that the record can be read: nothing is cached or tracked.
        auto record = check_record(reader.database(), uid);
        if (!record) return std::unexpected(record.error());
        // The check succeeded but its answer is empty or false: the object is passed over without
        // a warning.
        if (!*record) continue;
        if (auto ok = read_resource_object(reader, resources, uid, class_id); !ok) {
            reader.push_warning("object left out", [&] {
                return "object " + decimal(uid) + " (class " + number_text(hex0x, class_id) +
                       ") left out: " + shown_error(ok.error());
            });
        }
    }
    return resources;
}

// The branches of the other resource classes are read by later work; until
// then their objects are visited and left unread, as objects of unlisted classes are.
Expected<void> read_resource_object(Reader& reader, DocumentResources& resources,
                                    std::uint32_t uid, std::uint32_t class_id) {
    // These three tests run before the switch, so a class that one of them accepts never reaches a
    // case below.
    if (is_cjk_table_class(class_id)) return read_cjk_table(reader, resources, uid, class_id);
    if (is_style_group_class(class_id)) return read_style_group_object(reader, resources, uid);
    if (is_hyperlink_class(class_id)) return read_hyperlink_object(reader, resources, uid, class_id);
    switch (class_id) {
        case kNoneSwatchClass:
            // Nothing of the object is read.
            resources.self_ids[uid] = "Swatch/None";
            break;
        case kLanguageClass:
            return read_language_resource(reader, resources, uid);
        case kFontFamilyClass:
            return read_font_family_resource(reader, resources, uid);
        case kCompositeFontClass:
            return read_composite_font_resource(reader, resources, uid);
        case kCompositeFontEntryClass:
            return read_composite_font_entry_resource(reader, resources, uid);
        case kTextVariableClass:
            return read_text_variable(reader, resources, uid);
        case kColourClass: return read_colour_object(reader, resources, uid);
        case kInkClass: return read_ink_object(reader, resources, uid);
        case kGradientClass: return read_gradient_object(reader, resources, uid);
        case kColourGroupClass: return read_colour_group_object(reader, resources, uid);
        case kXmlTagClass: return read_xml_tag_object(reader, resources, uid);
        case kRootStyleGroupClass: return read_root_style_group_object(reader, resources, uid);
        case kTextStyleClass: return read_text_style_object(reader, resources, uid);
        case kTableStyleClass: return read_table_style_object(reader, resources, uid);
        case kCellStyleClass: return read_cell_style_object(reader, resources, uid);
        case kObjectStyleClass: return read_object_style_object(reader, resources, uid);
        // An unlisted class is a success with nothing stored, so the walk does not warn of it.
        default:
            break;
    }
    return {};
}

std::optional<std::pair<std::uint32_t, std::uint16_t>> read_type2_pair(bool big_endian,
                                                                        Bytes chunk) {
    // The size is tested first, which keeps chunk[0] off an empty chunk; 8 bytes are where the
    // 16-bit value at 6 ends. Little-endian 02 00 2A 00 00 00 05 00 gives (42, 5), and the byte at
    // 1 is not looked at.
    if (chunk.size() < 8 || chunk[0] != 2) return std::nullopt;
    const ByteOrder order = big_endian ? ByteOrder::Big : ByteOrder::Little;
    return std::pair{load_u32(chunk, 2, order), load_u16(chunk, 6, order)};
}

}  // namespace quib
