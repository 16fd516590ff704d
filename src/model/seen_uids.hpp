// One read per object, however often a list or tree of the file names it.
//
// A hostile file can name one object thousands of times, so that each entry
// reads (and copies) the same record again. Every reader that walks a list
// of UIDs keeps a SeenUids and asks it before reading: either it leaves the
// repeat out with the warning below, or, where each entry must stay, it
// repeats the result it read the first time (a cache by UID).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database.hpp"
#include "keyed_hash.hpp"
#include "warnings.hpp"

namespace quib {

class SeenUids {
public:
    // True the first time a UID is offered; false for every repeat.
    bool first_time(std::uint32_t uid) { return seen_.insert(uid).second; }
    bool contains(std::uint32_t uid) const { return seen_.contains(uid); }
    std::size_t size() const { return seen_.size(); }

private:
    HashSet<std::uint32_t> seen_;
};

// The result kept for the UID, read with `read` the first time: the cache by
// UID of a list whose every entry must stay. The reference stays valid, as
// a HashMap does not move its elements.
template <class Value, class Read>
const Value& read_once(HashMap<std::uint32_t, Value>& kept, std::uint32_t uid, Read&& read) {
    if (auto it = kept.find(uid); it != kept.end()) return it->second;
    Value value = std::forward<Read>(read)();
    return kept.emplace(uid, std::move(value)).first->second;
}

// The UIDs in order, each at its first place only: for reference lists
// where a repeat would name the same object again.
std::vector<std::uint32_t> first_places(const std::vector<std::uint32_t>& uids);

// "{kind} {uid} is listed more than once; left out", e.g. "spread 42 ...".
WarningText listed_more_than_once(ProgramText kind, std::uint32_t uid);

// The objects of a class in the UID-to-class table, ascending, each once. The
// table is sorted by UID, so a repeated entry follows the one it repeats; it
// names no second object, and the object keeps the class of its first entry,
// as find_class_of_uid has it.
std::vector<std::uint32_t> objects_of_class(const ObjectDatabase& database, std::uint32_t class_id);

}  // namespace quib
