// A loaded object and the chunk run that forms the body of most objects.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bytes.hpp"
#include "database.hpp"
#include "error.hpp"
#include "tracker.hpp"

namespace quib {

struct Object {
    // The bytes when the object holds its own (joined segments, or made by a
    // test); else they are borrowed from the file.
    std::vector<std::uint8_t> data;
    Bytes borrowed;
    std::optional<std::uint32_t> class_id;
    SharedTracker tracker;
    std::uint32_t uid = 0;
    ByteOrder byte_order = ByteOrder::Little;
    std::uint8_t string_tag = 2;

    Bytes bytes() const { return data.empty() ? borrowed : Bytes(data); }
};

using SharedObject = std::shared_ptr<const Object>;

struct ChunkRef {
    std::uint32_t tag = 0;
    Bytes data;  // borrowed from the object's bytes
};

// The chunks of a run in stored order, or nothing when the bytes are not a run.
std::optional<std::vector<ChunkRef>> parse_chunks(ByteOrder order, Bytes data);

inline std::optional<std::vector<ChunkRef>> object_chunks(const Object& object) {
    return parse_chunks(object.byte_order, object.bytes());
}

// The data of the first chunk with the tag. Every call is noted in the
// object's tracker, found or not.
std::optional<Bytes> find_chunk(const Object& object, std::uint32_t tag);

// Nothing when the database holds no record for the UID. The object may
// borrow the database's bytes.
Expected<std::optional<Object>> lookup_object(const ObjectDatabase& db, std::uint32_t uid);

}  // namespace quib
