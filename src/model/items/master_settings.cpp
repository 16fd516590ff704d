/*
 * Gives each page the margins and columns it inherits through its chain of masters. The master
 * pages are first copied into a map by spread UID, ordered by horizontal position, and each page
 * then looks up the page at its own position in its master, level by level. Results are written
 * back into the spreads, so the map must be complete before the first page is changed.
 */
#include "model/items/master_settings.hpp"

#include <algorithm>
#include <bit>
#include <limits>

namespace quib {

namespace {

// The IEEE total order as a signed integer key: negative values have every
// bit but the sign flipped.
std::int64_t total_order_key(double value) {
    // Comparing keys gives even NaN a fixed place, which std::stable_sort needs and a plain < on
    // doubles would not give. Negative zero gets key -1 and sorts just before zero, whose key is
    // 0.
    auto bits = std::bit_cast<std::int64_t>(value);
    if (bits < 0) bits ^= std::numeric_limits<std::int64_t>::max();
    return bits;
}

InheritableSettings settings_of(const Page& page) {
    return {page.applied_master, page.margins, page.columns};
}

// Walks down the chain of masters; `field` picks the record.
template <class Record, class Field>
std::optional<Record> resolve(const MasterPageMap& map, const InheritableSettings& settings,
                              std::size_t position, unsigned depth, Field field) {
    std::optional<Record> result = settings.*field;
    const InheritableSettings* level = &settings;
    // The limit also ends chains that loop, such as two masters applied to each other.
    for (; depth < kMaxMasterDepth; ++depth) {
        const std::optional<Record>& own = level->*field;
        if (own && own->own) break;
        if (!level->applied_master) break;
        const auto master = map.find(*level->applied_master);
        if (master == map.end()) break;
        const std::vector<InheritableSettings>& pages = master->second;
        // A one-page master serves every position. The position then stays 0 for the levels above
        // it: page 1 on a one-page master continues with page 0 of that master's own master. A
        // position past the last page ends the walk with the result so far.
        const std::size_t index = pages.size() == 1 ? 0 : position;
        if (index >= pages.size()) break;
        level = &pages[index];
        position = index;
        if (level->*field) result = level->*field;
    }
    return result;
}

}  // namespace

MasterPageMap index_master_pages(const std::vector<Spread>& master_spreads) {
    MasterPageMap map;
    for (const Spread& spread : master_spreads) {
        std::vector<InheritableSettings> pages;
        // Stored in position order, so that an index into this list is a position and not a stored
        // page index.
        for (std::size_t i : page_position_order(spread)) pages.push_back(settings_of(spread.pages[i]));
        map.insert_or_assign(spread.uid, std::move(pages));
    }
    return map;
}

std::vector<std::size_t> page_position_order(const Spread& spread) {
    std::vector<std::size_t> order(spread.pages.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Element 4 is tx: pages with tx 612 and 0 give the order 1, 0, and equal values keep
        // their stored order.
        return total_order_key(spread.pages[a].transform[4]) <
               total_order_key(spread.pages[b].transform[4]);
    });
    return order;
}

// The deepest record met on the walk wins: each level that has a record
// replaces the result, until an own record or the end of the chain.
std::optional<PageMargins> resolve_master_margins(const MasterPageMap& map,
                                                  const InheritableSettings& settings,
                                                  std::size_t position, unsigned depth) {
    return resolve<PageMargins>(map, settings, position, depth, &InheritableSettings::margins);
}

// Walks separately from the margins, so the two may come from different levels: a page's own
// margins do not stop its columns from being inherited.
std::optional<PageColumns> resolve_master_columns(const MasterPageMap& map,
                                                  const InheritableSettings& settings,
                                                  std::size_t position, unsigned depth) {
    return resolve<PageColumns>(map, settings, position, depth, &InheritableSettings::columns);
}

void resolve_master_page_settings(std::vector<Spread>& spreads,
                                  std::vector<Spread>& master_spreads) {
    // The map holds copies. Master pages are overwritten in the loop too, and reading them live
    // would make the result depend on which spread came first.
    const MasterPageMap map = index_master_pages(master_spreads);
    for (std::vector<Spread>* list : {&spreads, &master_spreads}) {
        for (Spread& spread : *list) {
            const std::vector<std::size_t> order = page_position_order(spread);
            for (std::size_t position = 0; position < order.size(); ++position) {
                Page& page = spread.pages[order[position]];
                const InheritableSettings settings = settings_of(page);
                page.margins = resolve_master_margins(map, settings, position, 0);
                page.columns = resolve_master_columns(map, settings, position, 0);
            }
        }
    }
}

}  // namespace quib
