/*
 * Deals with UIDs named more than once: it thins a list, picks a class's objects from the sorted
 * table and words the warning for a repeat.
 */
#include "model/seen_uids.hpp"

namespace quib {

WarningText listed_more_than_once(ProgramText kind, std::uint32_t uid) {
    return kind + " " + decimal(uid) + " is listed more than once; left out";
}

std::vector<std::uint32_t> first_places(const std::vector<std::uint32_t>& uids) {
    SeenUids seen;
    std::vector<std::uint32_t> kept;
    for (std::uint32_t uid : uids) {
        if (seen.first_time(uid)) kept.push_back(uid);
    }
    return kept;
}

std::vector<std::uint32_t> objects_of_class(const ObjectDatabase& database, std::uint32_t class_id) {
    std::vector<std::uint32_t> uids;
    const auto& table = database.uid_classes;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Skips by UID before looking at the class: with (5, A), (5, B), asking for B finds
        // nothing.
        if (i > 0 && table[i].first == table[i - 1].first) continue;
        if (table[i].second == class_id) uids.push_back(table[i].first);
    }
    return uids;
}

}  // namespace quib
