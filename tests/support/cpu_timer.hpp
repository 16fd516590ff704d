// The processor time a test's own work took. Bounds on wall time fail on a
// busy machine (a sanitizer build waiting for a core) although the work is
// as small as ever; the process's CPU time does not grow with the load.
#pragma once

#include <chrono>
#include <ctime>

namespace quib::fixture {

// The sanitized build does the same work some five times slower, and more
// on a machine whose other processes share its caches; what a short run's
// figure strays by is its release figure times this (cost_growth.hpp).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kCpuSlowdown = 5.0;
#else
inline constexpr double kCpuSlowdown = 1.0;
#endif

class CpuTimer {
public:
    std::chrono::duration<double> elapsed() const {
        return std::chrono::duration<double>(static_cast<double>(std::clock() - start_) /
                                             CLOCKS_PER_SEC);
    }

private:
    std::clock_t start_ = std::clock();
};

}  // namespace quib::fixture
