// The object database: page map, object trees and record locations, and the
// assembly of an object's bytes from its segments.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "bytes.hpp"
#include "container.hpp"
#include "error.hpp"
#include "tracker.hpp"

namespace quib {

struct RecordLocation {
    std::uint32_t segment = 0;
    std::uint32_t uid = 0;
    std::uint32_t location = 0;
    std::uint32_t page = 0;
};

// Logical to physical pages, ordered by logical page.
class PageMap {
public:
    void insert(std::uint32_t logical, std::uint32_t physical);
    std::optional<std::uint32_t> find(std::uint32_t logical) const;
    std::size_t size() const { return entries_.size(); }
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entries_;
    bool sorted_ = true;
};

struct ObjectDatabase {
    std::vector<RecordLocation> record_locations;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> uid_classes;  // (UID, class id)
    std::vector<std::uint32_t> third_list;
    Bytes data;
    PageMap page_map;
    SharedTracker tracker;
    ByteOrder byte_order = ByteOrder::Little;
    std::uint8_t string_tag = 2;
};

Expected<ObjectDatabase> open_database(const ContainerHeader& header);

// The UIDs of the record-location table in table order, each run of equal UIDs once.
std::vector<std::uint32_t> distinct_uids(const ObjectDatabase& db);

std::optional<std::uint32_t> find_class_of_uid(const ObjectDatabase& db, std::uint32_t uid);

// Nothing when the table has no entry for the UID, else the object's bytes.
Expected<std::optional<std::vector<std::uint8_t>>> read_record(const ObjectDatabase& db,
                                                               std::uint32_t uid);

}  // namespace quib
