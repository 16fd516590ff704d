// The bytes the heap holds now, as the build can count them: the
// sanitizer's count in the sanitized build, the memory budget's elsewhere
// (it counts every block taken through operator new). Differences of it
// measure what a piece of work keeps.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count. Declared here: g++ ships the runtime
// but not always its headers.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "memory_budget.hpp"

namespace quib::fixture {

inline std::int64_t heap_held() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    return memory_held();
#endif
}

}  // namespace quib::fixture
