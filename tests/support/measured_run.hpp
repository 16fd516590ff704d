// A program run as users run it, measured from a small process of its own
// (the memory probe's `measure`), so that the test's own resident set is
// not counted as its peak.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "run_quib.hpp"

namespace quib::fixture {

struct MeasuredRun {
    RunResult run;
    double cpu_seconds = 0;
    std::size_t peak_bytes = 0;
};

// Runs `argv` (argv[0] a path) under the probe at `probe`: its end, what it
// printed, and the CPU seconds and peak resident bytes the probe took.
MeasuredRun run_measured(const std::string& probe, const std::vector<std::string>& argv);

}  // namespace quib::fixture
