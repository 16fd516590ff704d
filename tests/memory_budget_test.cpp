#include "memory_budget.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli.hpp"
#include "indd_builder.hpp"

namespace quib {
namespace {

const std::string kBudgetInput = std::string(QUIB_SOURCE_DIR) + "/examples/sample.indd";
const char* const kBudgetLine =
    "^memory budget of [0-9]+ bytes passed, 64 times the input and 64 MiB; stopped\n$";

std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

std::uint64_t input_size() { return std::filesystem::file_size(kBudgetInput); }

// In the process of a death test: the budget enforced as main enforces it,
// and all of the budget of an input of `input_bytes` but `left` bytes already
// held, as a copy made per referrer would hold it; then the command runs as
// quib runs it, its output dropped. Exits 3 when the command succeeds.
[[noreturn]] void run_near(std::uint64_t input_bytes, const std::vector<std::string>& args, std::int64_t left) {
    enforce_memory_budget();
    budget_for_input(input_bytes);
    const auto budget = static_cast<std::int64_t>(memory_budget_of_input(input_bytes));
    const std::int64_t room = std::max<std::int64_t>(budget - memory_held() - left, 1);
    // Called, not a new-expression, which the compiler may leave out; the
    // pages are never touched.
    void* const held = ::operator new(static_cast<std::size_t>(room));
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    const int status = run_main(args);
    ::operator delete(held);
    // Without the exit handlers, which belong to the test process.
    ::_exit(status == 0 ? 3 : 4);
}

// Passing the budget ends the run at the allocation that passes it, in every
// command: the one line, status 1, and no file left beside the output, which
// keeps what it held before.
TEST(MemoryBudgetDeathTest, ARunPastItsBudgetEndsWithOneLineAndLeavesNothing) {
    const std::string folder = fixture::temp_path("budget");
    std::filesystem::create_directories(folder);
    const std::string output = folder + "/out.idml";
    std::ofstream(output) << "earlier";
    // The conversion passes its budget after it has opened its output: its
    // document model alone takes more than these 256 KiB, opening the output
    // far less.
    EXPECT_EXIT(run_near(input_size(), {"convert", kBudgetInput, output}, 256 * 1024),
                ::testing::ExitedWithCode(1), kBudgetLine);
    EXPECT_EQ(files_in(folder), std::vector<std::string>{"out.idml"});
    EXPECT_EQ(fixture::slurp(output), "earlier");

    const std::vector<std::vector<std::string>> others = {
        {"audit", kBudgetInput},       {"audit", "--tsv", kBudgetInput}, {"objects", kBudgetInput},
        {"uids", kBudgetInput},        {"info", kBudgetInput},           {"xmp", kBudgetInput},
        {"object", kBudgetInput, "1"}, {"dump", kBudgetInput, "1"},
    };
    for (const auto& args : others) {
        SCOPED_TRACE(args[0]);
        EXPECT_EXIT(run_near(input_size(), args, 16), ::testing::ExitedWithCode(1), kBudgetLine);
    }
    std::filesystem::remove_all(folder);
}

// The budget grows with the input as soon as it is read: a conversion that
// holds far more than the budget of an empty input left room for succeeds.
TEST(MemoryBudgetDeathTest, TheBudgetIsThatOfTheInputRead) {
    EXPECT_EXIT(run_near(0, {"convert", kBudgetInput, "/dev/null"}, 64 * 1024),
                ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace quib

