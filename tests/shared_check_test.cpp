// How a run reports a check that rests on the shared folder and cannot run
// (schema_tool.hpp): a test that notes the reason and passes its other
// checks ends skipped, the reason printed once however often it is met; one
// that then fails another check ends failed; under CI both fail, naming what
// is missing. The probes run in a child run of this binary, which alone
// registers them, with a PATH that holds no jing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "link_fixtures.hpp"  // occurrences
#include "run_quib.hpp"
#include "schema_tool.hpp"

namespace quib {
namespace {

constexpr const char* kProbeVariable = "QUIB_SHARED_CHECK_PROBE";

class SharedCheckProbe : public ::testing::Test {
public:
    explicit SharedCheckProbe(bool later_fault) : later_fault_(later_fault) {}

    void TestBody() override {
        // Met twice, as a test's cases meet it.
        for (int i = 0; i < 2; ++i) fixture::expect_part_valid("designmap.xml", "<Document/>");
        EXPECT_FALSE(fixture::can_check(fixture::SharedCheck::package_tool, "no_such_tool.py"));
        if (later_fault_) ADD_FAILURE() << "a later check fails";
    }

private:
    bool later_fault_;
};

[[maybe_unused]] const bool kProbesRegistered = [] {
    if (std::getenv(kProbeVariable) == nullptr) return false;
    for (const bool later_fault : {false, true}) {
        ::testing::RegisterTest("SharedCheckProbe", later_fault ? "ThenFails" : "ThenPasses", nullptr, nullptr,
                                __FILE__, __LINE__,
                                [later_fault]() -> ::testing::Test* { return new SharedCheckProbe(later_fault); });
    }
    return true;
}();

TEST(SharedCheck, MissingCheckEndsTheTestSkippedOrFailedUnderCi) {
    struct Case {
        bool ci;
        std::vector<std::string> shown;  // each printed once
        std::size_t skips;               // "Skipped" and a reason
        std::size_t ci_failures;         // a reason, "which CI needs"
    };
    const std::vector<Case> cases = {
        {false,
         {"[  SKIPPED ] SharedCheckProbe.ThenPasses (", "[  FAILED  ] SharedCheckProbe.ThenFails (",
          "[  SKIPPED ] 1 test, listed below:", "[  FAILED  ] 1 test, listed below:", "a later check fails"},
         4, 0},
        {true,
         {"[  FAILED  ] SharedCheckProbe.ThenPasses (", "[  FAILED  ] SharedCheckProbe.ThenFails (",
          "[  FAILED  ] 2 tests, listed below:", "a later check fails"},
         0, 4},
    };
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ci ? "under CI" : "outside CI");
        std::vector<std::string> argv = {"env", "-u", "GTEST_TOTAL_SHARDS", "-u", "GTEST_SHARD_INDEX",
                                         "-u", "GTEST_OUTPUT", "-u", "QUIB_CI", std::string(kProbeVariable) + "=1",
                                         "PATH=/nonexistent"};
        if (c.ci) argv.push_back("QUIB_CI=1");
        argv.insert(argv.end(), {self, "--gtest_filter=SharedCheckProbe.*"});
        const fixture::RunResult run = fixture::run_program(argv);
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        for (const std::string& shown : c.shown) EXPECT_EQ(fixture::links::occurrences(run.out, shown), 1u) << shown << "\n" << run.out;
        EXPECT_EQ(fixture::links::occurrences(run.out, ": Skipped\n"), c.skips) << run.out;
        // Each reason once per test: the missing jing (and schema, in a clone
        // without the shared folder) and the missing tool.
        EXPECT_EQ(fixture::links::occurrences(run.out, "jing is not on PATH (apt-get install jing)"), 2u) << run.out;
        EXPECT_EQ(fixture::links::occurrences(run.out, "no_such_tool.py is not in "), 2u) << run.out;
        EXPECT_EQ(fixture::links::occurrences(run.out, ", which CI needs"), c.ci_failures) << run.out;
    }
}

}  // namespace
}  // namespace quib
