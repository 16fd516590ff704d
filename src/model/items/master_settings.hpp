// Margins and columns that pages take from the pages of their masters.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "keyed_hash.hpp"
#include "model/items/spread.hpp"

namespace quib {

// What a master page hands down, as read before any page is resolved.
struct InheritableSettings {
    std::optional<std::uint32_t> applied_master;
    std::optional<PageMargins> margins;
    std::optional<PageColumns> columns;
};

using MasterPageMap = HashMap<std::uint32_t, std::vector<InheritableSettings>>;

// Master chains are followed this many levels at most.
inline constexpr unsigned kMaxMasterDepth = 9;

MasterPageMap index_master_pages(const std::vector<Spread>& master_spreads);
// The page indices sorted by tx in the total order of doubles, stably.
std::vector<std::size_t> page_position_order(const Spread& spread);
std::optional<PageMargins> resolve_master_margins(const MasterPageMap& map,
                                                  const InheritableSettings& settings,
                                                  std::size_t position, unsigned depth);
std::optional<PageColumns> resolve_master_columns(const MasterPageMap& map,
                                                  const InheritableSettings& settings,
                                                  std::size_t position, unsigned depth);

}  // namespace quib
