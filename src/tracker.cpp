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
    return "none";
}

void Tracker::note_chunk_read(std::uint32_t uid, std::uint32_t tag) {
    std::lock_guard lock(mutex_);
    objects_read_.insert(uid);
    chunks_read_.insert(pair_key(uid, tag));
}

void Tracker::note_object_read(std::uint32_t uid) {
    std::lock_guard lock(mutex_);
    objects_read_.insert(uid);
}

void Tracker::note_attribute_list(std::span<const std::uint32_t> attribute_ids,
                                  AttributeListKind kind) {
    std::lock_guard lock(mutex_);
    for (std::uint32_t id : attribute_ids) {
        ++attributes_present_[pair_key(static_cast<std::uint32_t>(kind), id)];
    }
}

void Tracker::note_attribute_lookup(AttributeListKind kind, std::uint32_t attribute_id) {
    std::lock_guard lock(mutex_);
    attributes_looked_up_.insert(pair_key(static_cast<std::uint32_t>(kind), attribute_id));
}

void Tracker::note_unknown_code(AttributeListKind kind, std::uint32_t attribute_id,
                                std::uint32_t code) {
    std::lock_guard lock(mutex_);
    ++unknown_codes_[CodeKey{pair_key(static_cast<std::uint32_t>(kind), attribute_id), code}];
}

void Tracker::note_strand_run_kind(std::uint32_t kind) {
    std::lock_guard lock(mutex_);
    ++strand_run_kinds_[kind];
}

TrackerContents Tracker::take_contents() {
    std::lock_guard lock(mutex_);
    auto split = [](std::uint64_t key) {
        return std::pair{static_cast<AttributeListKind>(key >> 32),
                         static_cast<std::uint32_t>(key & 0xFFFFFFFFu)};
    };
    TrackerContents out;
    out.objects_read.insert(objects_read_.begin(), objects_read_.end());
    for (std::uint64_t key : chunks_read_) {
        out.chunks_read.emplace(static_cast<std::uint32_t>(key >> 32),
                                static_cast<std::uint32_t>(key & 0xFFFFFFFFu));
    }
    for (auto [key, count] : attributes_present_) out.attributes_present[split(key)] = count;
    for (std::uint64_t key : attributes_looked_up_) out.attributes_looked_up.insert(split(key));
    for (auto [key, count] : unknown_codes_) {
        auto [kind, id] = split(key.kind_and_id);
        out.unknown_codes[{kind, id, key.code}] = count;
    }
    out.strand_run_kinds.insert(strand_run_kinds_.begin(), strand_run_kinds_.end());
    objects_read_.clear();
    chunks_read_.clear();
    attributes_present_.clear();
    attributes_looked_up_.clear();
    unknown_codes_.clear();
    strand_run_kinds_.clear();
    return out;
}

}  // namespace quib
