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
#include <unordered_set>

namespace quib {

class SeenUids {
public:
    // True the first time a UID is offered; false for every repeat.
    bool first_time(std::uint32_t uid) { return seen_.insert(uid).second; }
    bool contains(std::uint32_t uid) const { return seen_.contains(uid); }
    std::size_t size() const { return seen_.size(); }

private:
    std::unordered_set<std::uint32_t> seen_;
};

// "{kind} {uid} is listed more than once; left out", e.g. "spread 42 ...".
std::string listed_more_than_once(std::string_view kind, std::uint32_t uid);

}  // namespace quib
