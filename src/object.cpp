/*
 * Turns a database record into an object and finds chunks in its bytes by tag. A chunk is a 32-bit
 * tag and a 32-bit length, both in the object's byte order, then that many data bytes; the next
 * chunk follows without padding. The constructors check the whole run first, so first_chunk relies
 * on the stored lengths without bounds checks. The spans handed out point into the object's bytes
 * and hold only while those bytes do.
 */
#include "object.hpp"

#include <algorithm>

namespace quib {

namespace {

// A run this short is scanned: it costs no more than a search, and most are.
constexpr std::size_t kScannedRun = 8;

}  // namespace

// Empty data gives an empty list, not nothing.
std::optional<std::vector<ChunkRef>> parse_chunks(ByteOrder order, Bytes data) {
    std::vector<ChunkRef> chunks;
    const std::uint64_t size = data.size();
    std::uint64_t at = 0;
    while (at != size) {
        if (size - at < 8) return std::nullopt;
        const std::uint32_t tag = load_u32(data, at, order);
        const std::uint64_t length = load_u32(data, at + 4, order);
        // The check above keeps the subtraction from wrapping. With 20 bytes, a first length of 12
        // fits exactly and ends the loop; 13 gives nothing.
        if (length > size - at - 8) return std::nullopt;
        chunks.push_back(ChunkRef{tag, data.subspan(at + 8, length)});
        at += 8 + length;
    }
    return chunks;
}

Object::Object(ByteOrder order, std::vector<std::uint8_t> data)
    : byte_order(order), owned_(std::move(data)) {
    index_chunks();
}

Object::Object(ByteOrder order, Bytes borrowed) : byte_order(order), borrowed_(borrowed) {
    index_chunks();
}

void Object::index_chunks() {
    const Bytes data = bytes();
    const std::uint64_t size = data.size();
    std::uint64_t count = 0;
    for (std::uint64_t at = 0; at != size; ++count) {
        // A run broken anywhere holds no chunks at all.
        if (size - at < 8) return;
        const std::uint64_t length = load_u32(data, at + 4, byte_order);
        if (length > size - at - 8) return;
        at += 8 + length;
    }
    // Set only once the walk lands exactly on the end; an empty object counts as a run without
    // chunks.
    chunk_run_ = true;
    if (count <= kScannedRun) return;
    indexed_ = true;
    first_by_tag_.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t at = 0; at != size;) {
        const std::uint32_t length = load_u32(data, at + 4, byte_order);
        // An offset, not a span, so the index stays right when the object is moved or copied.
        first_by_tag_.push_back(ChunkPlace{load_u32(data, at, byte_order), length, at + 8});
        at += 8 + std::uint64_t{length};
    }
    // Offsets rise in stored order, so the first of a tag sorts first.
    std::sort(first_by_tag_.begin(), first_by_tag_.end(), [](const ChunkPlace& a, const ChunkPlace& b) {
        return a.tag != b.tag ? a.tag < b.tag : a.offset < b.offset;
    });
    // Keeps the lowest offset of each tag, so the index gives the same chunk as the scan.
    const auto repeats = std::unique(first_by_tag_.begin(), first_by_tag_.end(),
                                     [](const ChunkPlace& a, const ChunkPlace& b) { return a.tag == b.tag; });
    first_by_tag_.erase(repeats, first_by_tag_.end());
    // The reserve counted repeats too: 100 chunks with 10 tags would hold ten times the places
    // needed.
    if (first_by_tag_.size() < first_by_tag_.capacity() / 2) first_by_tag_.shrink_to_fit();
}

std::optional<Bytes> Object::first_chunk(std::uint32_t tag) const {
    if (!chunk_run_) return std::nullopt;
    const Bytes data = bytes();
    if (!indexed_) {
        for (std::uint64_t at = 0; at != data.size();) {
            const std::uint64_t length = load_u32(data, at + 4, byte_order);
            if (load_u32(data, at, byte_order) == tag) return data.subspan(at + 8, length);
            at += 8 + length;
        }
        return std::nullopt;
    }
    const auto it = std::lower_bound(first_by_tag_.begin(), first_by_tag_.end(), tag,
                                     [](const ChunkPlace& place, std::uint32_t key) { return place.tag < key; });
    // The search stops at the first tag not below the one asked for, which may be a larger one.
    if (it == first_by_tag_.end() || it->tag != tag) return std::nullopt;
    return data.subspan(it->offset, it->length);
}

std::optional<Bytes> find_chunk(const Object& object, std::uint32_t tag) {
    if (object.tracker) object.tracker->note_chunk_read(object.uid, tag);
    return object.first_chunk(tag);
}

Expected<std::optional<Object>> lookup_object(const ObjectDatabase& db, std::uint32_t uid) {
    auto record = read_record(db, uid);
    if (!record) return std::unexpected(record.error());
    // A missing record is a success holding nothing, distinct from a failed read.
    if (!*record) return std::optional<Object>{};
    Record& found = **record;
    std::optional<Object> object;
    if (found.joined.empty()) {
        object.emplace(db.byte_order, found.borrowed);
    } else {
        object.emplace(db.byte_order, std::move(found.joined));
    }
    object->class_id = find_class_of_uid(db, uid);
    object->tracker = db.tracker;
    object->uid = uid;
    object->string_tag = db.string_tag;
    return object;
}

}  // namespace quib
