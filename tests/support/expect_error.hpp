// The display text of a failed result, for comparing error texts in tests.
#pragma once

#include <string>

#include "error.hpp"

namespace quib::fixture {

template <class T>
std::string error_text(const Expected<T>& result) {
    return result ? std::string("(no error)") : display_error(result.error());
}

}  // namespace quib::fixture
