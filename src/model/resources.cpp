#include "model/resources.hpp"

#include "model/colour/colour_readers.hpp"
#include "model/reader.hpp"
#include "text.hpp"

namespace quib {

Expected<DocumentResources> read_resource_objects(Reader& reader) {
    DocumentResources resources;
    for (const auto& [uid, class_id] : reader.database().uid_classes) {
        // Only checks that the record can be read: nothing is cached or tracked.
        auto record = read_record(reader.database(), uid);
        if (!record) return std::unexpected(record.error());
        if (!*record) continue;
        if (auto ok = read_resource_object(reader, resources, uid, class_id); !ok) {
            reader.push_warning("object " + std::to_string(uid) + " (class " + hex0x(class_id) +
                                ") left out: " + display_error(ok.error()));
        }
    }
    return resources;
}

// The branches of the other resource classes are read by later work; until
// then their objects are visited and left unread, as objects of unlisted classes are.
Expected<void> read_resource_object(Reader& reader, DocumentResources& resources,
                                    std::uint32_t uid, std::uint32_t class_id) {
    if (is_style_group_class(class_id)) return read_style_group_object(reader, resources, uid);
    switch (class_id) {
        case kNoneSwatchClass:
            // Nothing of the object is read.
            resources.self_ids[uid] = "Swatch/None";
            break;
        case kColourClass: return read_colour_object(reader, resources, uid);
        case kInkClass: return read_ink_object(reader, resources, uid);
        case kGradientClass: return read_gradient_object(reader, resources, uid);
        case kColourGroupClass: return read_colour_group_object(reader, resources, uid);
        case kXmlTagClass: return read_xml_tag_object(reader, resources, uid);
        case kRootStyleGroupClass: return read_root_style_group_object(reader, resources, uid);
        default:
            break;
    }
    return {};
}

std::optional<std::pair<std::uint32_t, std::uint16_t>> read_type2_pair(bool big_endian,
                                                                        Bytes chunk) {
    if (chunk.size() < 8 || chunk[0] != 2) return std::nullopt;
    const ByteOrder order = big_endian ? ByteOrder::Big : ByteOrder::Little;
    return std::pair{load_u32(chunk, 2, order), load_u16(chunk, 6, order)};
}

std::vector<NamedGrid> read_named_grids(Reader&) { return {}; }

std::vector<IndexSortOption> read_index_sort_options(Reader&) { return {}; }

Expected<std::optional<Index>> read_index(Reader&) { return std::optional<Index>{}; }

std::vector<Article> read_articles(Reader&) { return {}; }

Expected<std::vector<NumberingList>> read_numbering_lists(Reader&) {
    return std::vector<NumberingList>{};
}

}  // namespace quib
