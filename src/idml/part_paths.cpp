/*
 * Builds the package paths of master spreads, spreads and stories from their UIDs in hexadecimal,
 * so 31 gives u1f.
 */
#include "idml/part_paths.hpp"

#include "text.hpp"

namespace quib {

std::string master_spread_part_path(std::uint32_t uid) {
    return "MasterSpreads/MasterSpread_u" + hex(uid) + ".xml";
}

std::string spread_part_path(std::uint32_t uid) { return "Spreads/Spread_u" + hex(uid) + ".xml"; }

std::string story_part_path(std::uint32_t uid) { return "Stories/Story_u" + hex(uid) + ".xml"; }

}  // namespace quib
