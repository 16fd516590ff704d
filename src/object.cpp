#include "object.hpp"

namespace quib {

std::optional<std::vector<ChunkRef>> parse_chunks(ByteOrder order, Bytes data) {
    std::vector<ChunkRef> chunks;
    const std::uint64_t size = data.size();
    std::uint64_t at = 0;
    while (at != size) {
        if (size - at < 8) return std::nullopt;
        const std::uint32_t tag = load_u32(data, at, order);
        const std::uint64_t length = load_u32(data, at + 4, order);
        if (length > size - at - 8) return std::nullopt;
        chunks.push_back(ChunkRef{tag, data.subspan(at + 8, length)});
        at += 8 + length;
    }
    return chunks;
}

std::optional<Bytes> find_chunk(const Object& object, std::uint32_t tag) {
    if (object.tracker) object.tracker->note_chunk_read(object.uid, tag);
    // Walk the run without building a list: the first match wins, but a run
    // broken anywhere holds no chunks at all.
    const Bytes data = object.bytes();
    const std::uint64_t size = data.size();
    std::optional<Bytes> found;
    std::uint64_t at = 0;
    while (at != size) {
        if (size - at < 8) return std::nullopt;
        const std::uint32_t chunk_tag = load_u32(data, at, object.byte_order);
        const std::uint64_t length = load_u32(data, at + 4, object.byte_order);
        if (length > size - at - 8) return std::nullopt;
        if (!found && chunk_tag == tag) found = data.subspan(at + 8, length);
        at += 8 + length;
    }
    return found;
}

Expected<std::optional<Object>> lookup_object(const ObjectDatabase& db, std::uint32_t uid) {
    auto record = read_record(db, uid);
    if (!record) return std::unexpected(record.error());
    if (!*record) return std::optional<Object>{};
    Object object;
    object.data = std::move((*record)->joined);
    object.borrowed = (*record)->borrowed;
    object.class_id = find_class_of_uid(db, uid);
    object.tracker = db.tracker;
    object.uid = uid;
    object.byte_order = db.byte_order;
    object.string_tag = db.string_tag;
    return std::optional<Object>{std::move(object)};
}

}  // namespace quib
