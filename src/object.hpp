// A loaded object and the chunk run that forms the body of most objects.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "bytes.hpp"
#include "database.hpp"
#include "error.hpp"
#include "tracker.hpp"

namespace quib {

struct ChunkRef {
    std::uint32_t tag = 0;
    Bytes data;  // borrowed from the object's bytes
};

// The chunks of a run in stored order, or nothing when the bytes are not a run.
std::optional<std::vector<ChunkRef>> parse_chunks(ByteOrder order, Bytes data);

// An object's bytes and byte order are fixed when it is made, and its chunk
// run is walked then, once: a run short enough is walked again to find a
// chunk, a longer one is indexed by tag, so that a chunk asked for once per
// referrer costs the same whatever the object's length.
class Object {
public:
    // Bytes the object owns: joined segments, or made by a test.
    Object(ByteOrder order, std::vector<std::uint8_t> data);
    // Bytes borrowed from the file, which must outlive the object.
    Object(ByteOrder order, Bytes borrowed);

    std::optional<std::uint32_t> class_id;
    SharedTracker tracker;
    std::uint32_t uid = 0;
    const ByteOrder byte_order;
    std::uint8_t string_tag = 2;

    Bytes bytes() const { return owned_.empty() ? borrowed_ : Bytes(owned_); }

private:
    friend std::optional<Bytes> find_chunk(const Object& object, std::uint32_t tag);

    // The first chunk of each tag in a long run, sorted by tag.
    struct ChunkPlace {
        std::uint32_t tag = 0;
        std::uint32_t length = 0;
        std::uint64_t offset = 0;  // of the chunk's data
    };

    void index_chunks();
    std::optional<Bytes> first_chunk(std::uint32_t tag) const;

    std::vector<std::uint8_t> owned_;
    Bytes borrowed_;
    bool chunk_run_ = false;
    bool indexed_ = false;
    std::vector<ChunkPlace> first_by_tag_;
};

using SharedObject = std::shared_ptr<const Object>;

// The object's chunks in stored order, or nothing when its bytes are not a run.
inline std::optional<std::vector<ChunkRef>> object_chunks(const Object& object) {
    return parse_chunks(object.byte_order, object.bytes());
}

// The data of the first chunk with the tag; nothing when there is none or
// the object is not a run. Every call is noted in the object's tracker,
// found or not.
std::optional<Bytes> find_chunk(const Object& object, std::uint32_t tag);

// Nothing when the database holds no record for the UID. The object may
// borrow the database's bytes.
Expected<std::optional<Object>> lookup_object(const ObjectDatabase& db, std::uint32_t uid);

}  // namespace quib
