#include "model/seen_uids.hpp"

namespace quib {

std::string listed_more_than_once(std::string_view kind, std::uint32_t uid) {
    return std::string(kind) + " " + std::to_string(uid) + " is listed more than once; left out";
}

}  // namespace quib
