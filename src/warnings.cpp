#include "warnings.hpp"

namespace quib {

bool WarningList::keeps(std::string_view kind) {
    auto found = kinds_.find(kind);
    if (found == kinds_.end()) found = kinds_.emplace(std::string(kind), Kind{}).first;
    Kind& counted = found->second;
    if (counted.kept < kKeptPerKind) {
        ++counted.kept;
        counted.last = lines_.size();
        return true;
    }
    if (counted.left_out == 0) {
        // The count line goes right after the last kept warning; the lines
        // of other kinds behind it move one down.
        const std::size_t at = counted.last + 1;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::string());
        for (auto& [name, other] : kinds_) {
            if (&other == &counted) continue;
            if (other.last >= at) ++other.last;
            if (other.left_out > 0 && other.summary >= at) ++other.summary;
        }
        counted.summary = at;
    }
    ++counted.left_out;
    lines_[counted.summary] = more_left_out(counted.left_out);
    return false;
}

std::string more_left_out(std::uint64_t count) {
    return std::to_string(count) + " more like the last left out";
}

}  // namespace quib
