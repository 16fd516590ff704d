/*
 * Records what a run reads and hands it over in key order. The note methods pack pairs into single
 * integers and append them to collections that sort and merge in batches. take_contents drains
 * those collections, unpacks the keys and adds the owners of the chunks read to the objects read.
 */
#include "tracker.hpp"

namespace quib {

const char* attribute_list_kind_name(AttributeListKind kind) {
    switch (kind) {
        case AttributeListKind::None: return "none";
        case AttributeListKind::PageItem: return "page item";
        case AttributeListKind::ObjectStyle: return "object style";
        case AttributeListKind::ObjectStyleFitting: return "object style fitting";
        case AttributeListKind::ObjectStyleTransparency: return "object style transparency";
        case AttributeListKind::Style: return "style";
        case AttributeListKind::Text: return "text";
        case AttributeListKind::Table: return "table";
        case AttributeListKind::Cell: return "cell";
    }
    // Reached only by a value that is none of the enumerators, which a cast can produce.
    return "none";
}

void Tracker::note_chunk_read(std::uint32_t uid, std::uint32_t tag) { chunks_read_.note(pair_key(uid, tag)); }

void Tracker::note_object_read(std::uint32_t uid) { objects_read_.note(uid); }

void Tracker::note_attribute_list(std::span<const std::uint32_t> attribute_ids,
                                  AttributeListKind kind) {
    for (std::uint32_t id : attribute_ids) attributes_present_.note(pair_key(kind, id));
}

void Tracker::note_attribute_lookup(AttributeListKind kind, std::uint32_t attribute_id) {
    attributes_looked_up_.note(pair_key(kind, attribute_id));
}

void Tracker::note_unknown_code(AttributeListKind kind, std::uint32_t attribute_id,
                                std::uint32_t code, std::uint64_t times) {
    // A count of zero would still create an entry, and the code would be listed as seen.
    if (times != 0) unknown_codes_.note({kind, attribute_id, code}, times);
}

void Tracker::note_strand_run_kind(std::uint32_t kind) { strand_run_kinds_.note(kind); }

namespace {

// Undoes pair_key: the shift leaves the kind and the narrowing cast drops it from the id. Key
// 0x500000010 gives Style and 16.
std::pair<AttributeListKind, std::uint32_t> kind_and_id(std::uint64_t key) {
    return {static_cast<AttributeListKind>(key >> 32), static_cast<std::uint32_t>(key)};
}

// Sorted input: each entry goes in at the end, in constant time.
template <class Map, class Entries>
Map sorted_map(Entries entries) {
    Map map;
    for (auto& entry : entries) map.emplace_hint(map.end(), std::move(entry));
    return map;
}

}  // namespace

TrackerContents Tracker::take_contents() {
    TrackerContents out;
    const std::vector<std::uint64_t> chunks = chunks_read_.take();
    out.chunks_read.reserve(chunks.size());
    for (std::uint64_t key : chunks) out.chunks_read.emplace_back(key >> 32, static_cast<std::uint32_t>(key));
    // An object whose chunks were asked for was read, however it was loaded.
    std::vector<std::uint32_t> objects = objects_read_.take();
    const std::size_t noted = objects.size();
    // Chunks come sorted by UID, so comparing with the last one added is enough to skip repeats.
    // The size test keeps back() from being called on an empty list and starts a second sorted
    // stretch after the noted objects.
    for (const auto& [uid, tag] : out.chunks_read) {
        if (objects.size() == noted || objects.back() != uid) objects.push_back(uid);
    }
    // Both stretches must be ascending here. Noted objects 3, 7 and chunks of 3, 3, 5 give 3, 7,
    // 3, 5, which merges to 3, 3, 5, 7 and ends as 3, 5, 7.
    std::inplace_merge(objects.begin(), objects.begin() + static_cast<std::ptrdiff_t>(noted), objects.end());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    out.objects_read = std::move(objects);
    // With the kind in the high half, integer order is also the order of the (kind, id) pairs, so
    // the end is the right hint for each insertion.
    for (const auto& [key, times] : attributes_present_.take()) {
        out.attributes_present.emplace_hint(out.attributes_present.end(), kind_and_id(key), times);
    }
    for (std::uint64_t key : attributes_looked_up_.take()) {
        out.attributes_looked_up.emplace_hint(out.attributes_looked_up.end(), kind_and_id(key));
    }
    out.unknown_codes = sorted_map<decltype(out.unknown_codes)>(unknown_codes_.take());
    out.strand_run_kinds = sorted_map<decltype(out.strand_run_kinds)>(strand_run_kinds_.take());
    return out;
}

}  // namespace quib
