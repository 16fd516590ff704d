// A cost held by growth, never by fixed seconds: the CPU time of a shape
// against that of a control measured in the same run, of the same size or
// the same shape at half the size. A busy machine slows both alike; a cost
// that grows with the square of the input, or copies or walks per use,
// passes the margin where it outweighs the rest of the work (GrowthMargin
// says by how much), while a linear one stays well inside it. Where the
// fault is a count (probes, walks, bytes weighed), a test holds the count.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cpu_timer.hpp"

namespace quib::fixture {

// How far a shape's cost may pass its control's: `factor` times it, plus
// `noise`, what the figure of a short run strays by.
//
// Against a control of half the size, a cost of a fixed part F, a linear
// part L and a quadratic part Q (each as the shape pays it) gives
//     (F + L + Q) / (F + L/2 + Q/4):
// at most two for a linear cost, at most four for a quadratic one, and a
// fixed or linear part pulls either down towards one. At the factor of
// three the shape passes the margin only where its quadratic part is more
// than 8 F + 2 L + 4 noise: size a shape so that its fault costs that much
// in every build, the unoptimised one too, or its check cannot fail.
//
// Against a control doing the same work but what the shape aims at, an
// aimed cost X is caught where it is more than (factor - 1) times the
// control plus the noise. Such a control must end as the shape does
// (written, or at the package's ceiling), write a package of the same
// order and hold memory on the same side of the heap reserve that a run
// makes (process_memory.cpp): a run past it touches fresh pages and costs
// several times as much for the same work.
struct GrowthMargin {
    double factor = 3.0;
    double noise = 0.02 * kCpuSlowdown;
};

// Numbers the recorded figures of a test binary's run.
inline int next_cost_record() {
    static int recorded = 0;
    return ++recorded;
}

// CPU seconds of one call of `work`.
template <class Work>
double cpu_seconds_of(Work&& work) {
    const CpuTimer timer;
    work();
    return timer.elapsed().count();
}

// `shape` and `control` each run once and give that run's CPU seconds. They
// run in turns, and again, up to three rounds, only while the shape is
// past the margin, each keeping its least: a round that a burst of load
// slowed is outweighed, a cost that really grows stays past. Both figures
// are recorded as a property of the test (--gtest_output=xml shows them).
template <class Shape, class Control>
::testing::AssertionResult grows_within(Shape&& shape, Control&& control, const GrowthMargin& margin = {}) {
    double shape_seconds = shape();
    double control_seconds = control();
    const auto within = [&] { return shape_seconds <= margin.factor * control_seconds + margin.noise; };
    for (int round = 1; round < 3 && !within(); ++round) {
        shape_seconds = std::min(shape_seconds, shape());
        control_seconds = std::min(control_seconds, control());
    }
    ::testing::Test::RecordProperty("costs_" + std::to_string(next_cost_record()),
                                    std::to_string(shape_seconds) + " s against " +
                                        std::to_string(control_seconds) + " s");
    if (within()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the shape took " << shape_seconds << " s of CPU, its control "
                                         << control_seconds << " s: past " << margin.factor << " times, plus "
                                         << margin.noise << " s";
}

}  // namespace quib::fixture
