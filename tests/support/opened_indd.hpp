// A built INDD opened the way the converter opens one, for the tests of
// model readers: the bytes, the header and the object database in one place.
#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

#include "container.hpp"
#include "database.hpp"
#include "indd_builder.hpp"
#include "model/reader.hpp"

namespace quib::fixture {

class OpenedIndd {
public:
    // Throws when the bytes do not open: a broken fixture, not a finding.
    explicit OpenedIndd(ByteVec bytes, SharedTracker tracker = nullptr) : bytes_(std::move(bytes)) {
        auto header = parse_container_header(bytes_);
        if (!header) throw std::runtime_error("fixture header: " + display_error(header.error()));
        header_ = *header;
        auto db = open_database(header_);
        if (!db) throw std::runtime_error("fixture database: " + display_error(db.error()));
        db_ = std::move(*db);
        db_.tracker = std::move(tracker);
    }
    OpenedIndd(const OpenedIndd&) = delete;
    OpenedIndd& operator=(const OpenedIndd&) = delete;

    const ContainerHeader& header() const { return header_; }
    const ObjectDatabase& db() const { return db_; }
    Reader reader() const { return Reader(db_); }

private:
    ByteVec bytes_;
    ContainerHeader header_;
    ObjectDatabase db_;
};

// A document of the given byte order holding the objects.
inline std::unique_ptr<OpenedIndd> open_objects(ByteOrder order, std::vector<ObjectSpec> objects,
                                                SharedTracker tracker = nullptr) {
    InddSpec spec;
    spec.set_document(order);
    spec.objects = std::move(objects);
    return std::make_unique<OpenedIndd>(build_indd(spec).bytes, std::move(tracker));
}

// A document whose root object (UID 1) holds the chunks, with further objects.
inline std::unique_ptr<OpenedIndd> open_root(ByteOrder order, const std::vector<Chunk>& root,
                                             std::vector<ObjectSpec> objects = {}) {
    objects.insert(objects.begin(), object_of(order, 1, 0xE01, root));
    return open_objects(order, std::move(objects));
}

}  // namespace quib::fixture
