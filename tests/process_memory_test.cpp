// The heap tuning is only a hint: it never makes a run fail that works
// without it. The stream reader holds no more than its limit and one read
// buffer, and says the limit was passed even when memory runs out first.
#include "process_memory.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <tuple>

#include "fileio.hpp"
#include "indd_builder.hpp"
#include "run_quib.hpp"

namespace quib {
namespace {

using fixture::run_program;
using fixture::RunResult;

constexpr std::uint64_t kMebibyte = std::uint64_t{1} << 20;

RunResult run_memory_probe(std::vector<std::string> args) {
    args.insert(args.begin(), QUIB_MEMORY_PROBE);
    return run_program(args);
}

// Without a limit the heap is reserved; where the reserve cannot be had (an
// address-space limit, a mapping in the way of the break) the C library keeps
// its own settings: the heap grows in small steps, the mapping threshold
// still adjusts itself, and 16 MiB of small blocks fit under a limit that a
// 32 MiB top pad, left set, would exhaust at the first growth.
TEST(ProcessMemoryTest, TheReserveIsMadeWhereItFitsAndNothingChangesElsewhere) {
    const std::pair<const char*, const char*> cases[] = {
        {"free", "tuned\nok\n"},
        {"limited", "untouched\nok\n"},
        {"blocked", "untouched\nok\n"},
    };
    for (const auto& [mode, expected] : cases) {
        const RunResult r = run_memory_probe({"heap", mode});
        EXPECT_EQ(r.status, 0) << mode << ": " << r.err;
        EXPECT_EQ(r.out, expected) << mode;
    }
    // Only the program's main reserves: in a test process reading documents
    // the collapse has nothing to fold.
    collapse_heap_start(kMebibyte);
    EXPECT_FALSE(heap_reserved());
}

// The fold of the heap's start costs a millisecond that only a run which
// goes on to read the document repays: a document whose database is
// damaged ends without it, in a conversion and in an audit alike.
TEST(ProcessMemoryTest, TheHeapStartIsFoldedOnlyOnceTheDatabaseOpens) {
    const std::string sample = std::string(QUIB_SOURCE_DIR) + "/examples/sample.indd";
    std::string bytes = fixture::slurp(sample);
    ASSERT_GT(bytes.size(), 3 * kHeapCollapseMinInput);
    // The two master pages stay; the page directory and the rest are zeros.
    std::fill(bytes.begin() + 8192, bytes.end(), '\0');
    const std::string damaged = fixture::write_temp_file(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "damaged.indd");
    const std::string database_error = "corrupt database: page 2 has type 0, expected 4\n";
    const std::tuple<const char*, std::string, std::string> cases[] = {
        {"read", sample, "done\ncollapsed\n"},
        {"audit", sample, "done\ncollapsed\n"},
        {"read", damaged, database_error + "not collapsed\n"},
        {"audit", damaged, database_error + "not collapsed\n"},
    };
    for (const auto& [run, path, expected] : cases) {
        const RunResult r = run_memory_probe({"collapse", run, path});
        EXPECT_EQ(r.status, 0) << run << " " << path << ": " << r.err;
        EXPECT_EQ(r.out, expected) << run << " " << path;
    }
}

// The probe's own process: no sanitizer reserves address space there.
TEST(ProcessMemoryTest, StreamsHoldTheLimitAtMostWhateverTheAddressSpace) {
    const std::string limit = std::to_string(8 * kMebibyte);
    const std::string far_limit = std::to_string(64 * kMebibyte);
    const std::string room = std::to_string(16 * kMebibyte);
    const auto peak_growth = [](const RunResult& r) {
        const std::size_t at = r.out.find("peak +");
        return at == std::string::npos ? ~std::uint64_t{0} : std::strtoull(r.out.c_str() + at + 6, nullptr, 10);
    };
    // An endless stream: the buffer stops at the limit; it used to grow once
    // more to the limit and a byte, rounded to 10 MiB, beside the 8 MiB it
    // copied from.
    const RunResult endless = run_memory_probe({"stream", "/dev/zero", limit});
    EXPECT_TRUE(endless.out.starts_with("input is larger than 8 MiB\n")) << endless.out;
    EXPECT_LE(peak_growth(endless), 8 * kMebibyte + 2 * kStreamReadBuffer);
    // Memory for 16 MiB only: past the 4 GiB limit it is still the limit's
    // error, not "Cannot allocate memory" (reading on costs a quarter second)...
    const RunResult past = run_memory_probe({"stream", "/dev/zero", std::to_string(kMaxStreamInput), room});
    EXPECT_TRUE(past.out.starts_with("input is larger than 4 GiB\n")) << past.out;
    // ...and a stream within the limit that does not fit is out of memory.
    const RunResult within = run_program(
        {"/bin/sh", "-c", "head -c 40000000 /dev/zero | exec \"$0\" stream /dev/stdin " + far_limit + " " + room,
         QUIB_MEMORY_PROBE});
    EXPECT_TRUE(within.out.starts_with("Cannot allocate memory (os error 12)\n")) << within.out;
}

// Runs quib with its address space limited to `limit` bytes.
RunResult run_quib_within(std::uint64_t limit, const std::vector<std::string>& args) {
    const std::string err_path = fixture::temp_path("limited.err");
    std::vector<std::string> argv_storage{QUIB_PLAIN_BINARY};
    argv_storage.insert(argv_storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        fixture::reset_signals_for_exec();
        const rlimit bound{limit, limit};
        const int null = ::open("/dev/null", O_WRONLY);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (null < 0 || err < 0 || ::dup2(null, 1) < 0 || ::dup2(err, 2) < 0 ||
            ::setrlimit(RLIMIT_AS, &bound) != 0) {
            ::_exit(126);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    RunResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = fixture::slurp(err_path);
    ::unlink(err_path.c_str());
    return result;
}

// The earlier build, before the heap was tuned, converted and audited each of
// these under a limit of the second figure (MiB); quib must do so within a
// quarter more.
TEST(ProcessMemoryTest, RunsFitTheAddressSpaceTheEarlierBuildNeeded) {
    const char* corpus = std::getenv("QUIB_CORPUS");
    const std::string corpus_folder = corpus != nullptr ? corpus : "";
    struct Case {
        std::string document;
        const char* command;
        std::uint64_t earlier_mib;
    };
    const std::string sample = std::string(QUIB_SOURCE_DIR) + "/examples/sample.indd";
    const std::string templ = corpus_folder + "/chrlsdrwn12__client_MTC_CRC_sample_xml1st_InDesignServer/template.indd";
    const std::string brochure = corpus_folder + "/reapexca__indesign-templates-1/brochure-template__brochure.indd";
    const Case cases[] = {
        {sample, "convert", 12}, {sample, "audit", 12},   {templ, "convert", 23},
        {templ, "audit", 24},    {brochure, "convert", 18}, {brochure, "audit", 20},
    };
    const std::string out = fixture::temp_path("limited.idml");
    int tried = 0;
    for (const Case& c : cases) {
        if (!std::filesystem::is_regular_file(c.document)) continue;
        ++tried;
        const std::uint64_t limit = c.earlier_mib * kMebibyte * 5 / 4;
        const std::vector<std::string> args =
            c.command == std::string("convert") ? std::vector<std::string>{"convert", c.document, out}
                                                : std::vector<std::string>{"audit", c.document};
        const RunResult r = run_quib_within(limit, args);
        EXPECT_EQ(r.status, 0) << c.command << " " << c.document << ": " << r.err;
    }
    std::filesystem::remove(out);
    EXPECT_GE(tried, 2);
}

}  // namespace
}  // namespace quib
