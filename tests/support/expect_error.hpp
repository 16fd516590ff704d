// The display text of a failed result, for comparing error texts in tests.
#pragma once

#include <cstdint>
#include <string>

#include "error.hpp"

namespace quib::fixture {

template <class T>
std::string error_text(const Expected<T>& result) {
    return result ? std::string("(no error)") : display_error(result.error());
}

// The display text of the cursor's overrun at a position.
inline std::string data_ends(std::uint64_t at) {
    return "corrupt database: chunk data ends while reading bytes at " + std::to_string(at);
}

}  // namespace quib::fixture
