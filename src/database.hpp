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

// What the record reads of a run have cost: a repeated name in a list or
// tree must not multiply it.
struct RecordReadCounts {
    std::uint64_t records = 0;
    std::uint64_t bytes = 0;
};

// How one UID's record read when the database was opened.
struct RecordSummary {
    enum class Kind : std::uint8_t {
        Piece,       // one piece of the file, at `offset`
        Joined,      // several pieces, joined when read
        Unreadable,  // its walk failed with the error kept in record_errors
        Refused,     // it names bytes an earlier segment holds, at `offset`
    };
    std::uint32_t uid = 0;
    Kind kind = Kind::Unreadable;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;  // a Piece's or Joined record's length
};

// The record-location and UID-to-class tables are sorted by UID (stably, so
// an object's segments keep their order) when the database is opened: the
// lookups are binary searches, and a UID is found whole wherever the trees
// list its entries.
//
// Every record is walked once when the database is opened, in table order,
// and each takes the file bytes its segments name, keeping them whether its
// walk reads or fails. A record that names bytes an earlier one took, or
// that it took itself, is refused: it reads as an error. So the open steps
// over each byte of the file once at most, and a walk that meets bytes
// taken before ends there; the records that do read hold each byte once at
// most, and all of them joined are no longer than the file. A record that
// fails answers its error from then on without a walk.
struct ObjectDatabase {
    std::vector<RecordLocation> record_locations;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> uid_classes;  // (UID, class id)
    std::vector<std::uint32_t> third_list;
    Bytes data;
    PageMap page_map;
    SharedTracker tracker;
    ByteOrder byte_order = ByteOrder::Little;
    std::uint8_t string_tag = 2;
    // One per UID of the record-location table, in its order: what a
    // record of one piece, a refused or an unreadable one reads as, without
    // a walk.
    std::vector<RecordSummary> record_summaries;
    // The error of each unreadable record, by UID in table order.
    std::vector<std::pair<std::uint32_t, Error>> record_errors;
    // Counted by read_record, which takes the database read-only.
    mutable RecordReadCounts read_counts;
    // Every record (or short segment) that a walk has stepped on, the
    // open's included.
    mutable std::uint64_t record_steps = 0;
};

Expected<ObjectDatabase> open_database(const ContainerHeader& header);

#ifdef QUIB_TABLE_COUNTS
// The tree pages the opens read, for the tests: a walk that reads a page
// again per naming shows there in any build. Only test builds keep it, as
// they keep the tables' counts (keyed_hash.hpp).
inline std::uint64_t tree_pages_walked = 0;
#endif

// The UIDs of the record-location table in table order, each UID once.
std::vector<std::uint32_t> distinct_uids(const ObjectDatabase& db);

std::optional<std::uint32_t> find_class_of_uid(const ObjectDatabase& db, std::uint32_t uid);

// An object's bytes: borrowed from the file when the record lies in one run
// of it, as most do, else its segments joined.
struct Record {
    Bytes borrowed;
    std::vector<std::uint8_t> joined;

    Bytes bytes() const { return joined.empty() ? borrowed : Bytes(joined); }
};

// Nothing when the table has no entry for the UID, else the object's bytes,
// valid while the database's bytes are. A refused record is an error.
Expected<std::optional<Record>> read_record(const ObjectDatabase& db, std::uint32_t uid);

// The walk and every check of read_record without joining the bytes: false
// when the table has no entry for the UID, the error of read_record when
// its record does not read.
Expected<bool> check_record(const ObjectDatabase& db, std::uint32_t uid);

}  // namespace quib
