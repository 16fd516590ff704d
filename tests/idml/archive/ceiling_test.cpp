// The package meter: counts up to its ceiling exactly, and the count that
// passes it ends the run at once with the ceiling's error, unwinding what
// the run held.
#include "idml/archive/ceiling.hpp"

#include <gtest/gtest.h>

#include <string>

#include "expect_error.hpp"

namespace quib {
namespace {

TEST(PackageMeterTest, ACountPastTheCeilingEndsTheRunAtOnce) {
    struct Case {
        std::uint64_t first;
        std::uint64_t second;
        bool passes;
    };
    for (const Case c : {Case{60, 40, false}, Case{60, 41, true}, Case{101, 0, true}, Case{0, 100, false}}) {
        SCOPED_TRACE(std::to_string(c.first) + " + " + std::to_string(c.second));
        PackageMeter meter(PackageCeiling::exactly(100));
        bool after = false;
        const Expected<void> run = meter.run([&] {
            const std::string held(1000, 'h');  // unwound: the sanitizers see a leak
            meter.add(c.first);
            meter.add(c.second);
            after = true;
        });
        EXPECT_EQ(run.has_value(), !c.passes);
        EXPECT_EQ(after, !c.passes);
        if (c.passes) {
            EXPECT_EQ(fixture::error_text(run), "package larger than 100 bytes; not written");
        } else {
            EXPECT_EQ(meter.counted(), 100u);
            EXPECT_EQ(meter.room(), 0u);
        }
    }

    // Taken-back bytes make room again; the input's ceiling names itself.
    PackageMeter meter(PackageCeiling::of_input(1000));
    EXPECT_TRUE(meter.run([&] {
        meter.add(16'797'216);
        meter.remove(10);
        meter.add(10);
    }));
    EXPECT_EQ(fixture::error_text(meter.run([&] { meter.add(1); })),
              "package larger than 16797216 bytes, 20 times the input and 16 MiB; not written");
}

}  // namespace
}  // namespace quib
