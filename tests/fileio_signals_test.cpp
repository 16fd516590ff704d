// Conversions stopped by a signal at chosen moments: each run is traced
// from system call to system call, and the signal comes as one begins.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "indd_builder.hpp"
#include "temporary_files.hpp"
#include "run_quib.hpp"

namespace quib {
namespace {

const std::string kSignalledInput = std::string(QUIB_SOURCE_DIR) + "/examples/sample.indd";

struct SystemCall {
    std::uint64_t nr = 0;
    std::array<std::uint64_t, 6> args{};
};

// Child exit statuses that say why a traced run could not start.
constexpr int kNoFilter = 120;
constexpr int kNoTracing = 121;

// `quib convert` of the sample into `output`, started under ptrace and held
// at the entry of each system call in turn.
class TracedConversion {
public:
    // `refused`: unnamed files are refused to the run; `ignored`: a signal
    // the run starts with ignored, as under nohup (0 for none).
    TracedConversion(const std::string& output, bool refused, int ignored = 0) {
        pid_ = ::fork();
        if (pid_ == 0) start(output, refused, ignored);
        if (pid_ < 0 || ::waitpid(pid_, &status_, 0) != pid_) return;
        if (!WIFSTOPPED(status_)) {
            why_not_ = WIFEXITED(status_) && WEXITSTATUS(status_) == kNoFilter ? "no system call filter"
                       : WIFEXITED(status_) && WEXITSTATUS(status_) == kNoTracing ? "ptrace is not allowed"
                                                                                  : "the run did not start";
            pid_ = -1;
            return;
        }
        ::ptrace(PTRACE_SETOPTIONS, pid_, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    }
    TracedConversion(const TracedConversion&) = delete;
    TracedConversion& operator=(const TracedConversion&) = delete;
    ~TracedConversion() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status_, 0);
        }
    }

    // Empty when the run started.
    const std::string& why_not() const { return why_not_; }

    // Runs on to the entry of the next system call; false once the run ended.
    bool next_call(SystemCall& call) {
        int forwarded = 0;
        while (!ended_) {
            if (::ptrace(PTRACE_SYSCALL, pid_, nullptr, reinterpret_cast<void*>(static_cast<long>(forwarded))) != 0 ||
                ::waitpid(pid_, &status_, 0) != pid_ || !WIFSTOPPED(status_)) {
                ended_ = true;
                break;
            }
            forwarded = 0;
            if (WSTOPSIG(status_) != (SIGTRAP | 0x80)) {
                forwarded = WSTOPSIG(status_);  // the run's own signal
                continue;
            }
            __ptrace_syscall_info info{};
            if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid_, reinterpret_cast<void*>(sizeof info), &info) <= 0) continue;
            if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
            call.nr = info.entry.nr;
            std::copy(std::begin(info.entry.args), std::end(info.entry.args), call.args.begin());
            return true;
        }
        return false;
    }

    // Sends `signal` and lets the run go on untraced; its wait status.
    int stop_with(int signal) {
        ::kill(pid_, signal);
        if (signal != SIGKILL) ::ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
        ::waitpid(pid_, &status_, 0);
        ended_ = true;
        return status_;
    }

    int status() const { return status_; }

private:
    [[noreturn]] static void start(const std::string& output, bool refused, int ignored) {
        if (refused && !fixture::refuse_unnamed_files_in_this_thread()) ::_exit(kNoFilter);
        // The run's signals are those a shell gives, not this binary's (nohup, a background job).
        fixture::reset_signals_for_exec();
        if (ignored != 0) ::signal(ignored, SIG_IGN);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // A signal that dumps core must leave no core file either.
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        // A sanitized run checks for leaks by tracing itself, which it cannot while traced.
        const char* options = std::getenv("ASAN_OPTIONS");
        const std::string asan = std::string(options ? options : "") + ":detect_leaks=0";
        ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(kNoTracing);
        ::execl(QUIB_BINARY, "quib", "convert", kSignalledInput.c_str(), output.c_str(), nullptr);
        ::_exit(127);
    }

    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
    std::string why_not_;
};

bool is_rename(std::uint64_t nr) {
#ifdef SYS_rename
    if (nr == SYS_rename) return true;
#endif
    return nr == SYS_renameat || nr == SYS_renameat2;
}

// Where a signal comes: the index of the system call it meets.
struct Moment {
    const char* name;
    std::size_t call;
};

// The moments of a run's output, found by running it through once: before
// anything, as the output opens (an unnamed temporary file, or the attempt
// where it is refused), as a named one is created, while the document
// converts (between the opening and the first write), as the package is
// written, as it is linked (to the output's name, or to a hidden name when
// the output exists), as it replaces the output (renamed), and just after.
std::vector<Moment> moments_of(const std::string& output, bool refused, bool earlier,
                                std::vector<std::uint64_t>& numbers) {
    std::filesystem::remove(output);
    if (earlier) std::ofstream(output) << "earlier";
    TracedConversion run(output, refused);
    std::vector<SystemCall> calls;
    for (SystemCall call; run.next_call(call);) calls.push_back(call);
    EXPECT_TRUE(WIFEXITED(run.status()) && WEXITSTATUS(run.status()) == 0) << run.status();
    numbers.clear();
    for (const SystemCall& call : calls) numbers.push_back(call.nr);
    const auto first_after = [&](std::size_t from, auto matches) {
        for (std::size_t i = from; i < calls.size(); ++i) {
            if (matches(calls[i])) return i;
        }
        return calls.size();
    };
    const std::size_t open = first_after(0, [](const SystemCall& c) {
        return c.nr == SYS_openat && (c.args[2] & (O_TMPFILE & ~O_DIRECTORY)) != 0;
    });
    const std::size_t create = first_after(open, [](const SystemCall& c) {
        return c.nr == SYS_openat && (c.args[2] & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
    });
    const std::size_t write = first_after(open, [](const SystemCall& c) { return c.nr == SYS_write; });
    const auto is_link = [](const SystemCall& c) { return c.nr == SYS_linkat; };
    const std::size_t link = first_after(open, is_link);
    const std::size_t hidden_link = first_after(link + 1, is_link);
    const std::size_t rename = first_after(open, [](const SystemCall& c) { return is_rename(c.nr); });
    // The last step that gives the package its place.
    const std::size_t placed = rename < calls.size() ? rename : link;
    EXPECT_LT(open, write);
    EXPECT_LT(write, placed);
    EXPECT_LT(placed, calls.size());
    if (placed >= calls.size()) return {};
    std::vector<Moment> moments{{"starting", 0}, {"opening the output", open}};
    if (create < write) moments.push_back({"creating a named temporary", create});
    if (write - open > 3) moments.push_back({"converting", (open + write) / 2});
    moments.push_back({"writing the package", write});
    if (link < placed) moments.push_back({"linking the package", link});
    if (hidden_link < placed) moments.push_back({"linking it under a hidden name", hidden_link});
    moments.push_back({"placing the package", placed});
    moments.push_back({"after placing it", placed + 1});
    std::filesystem::remove(output);
    return moments;
}

bool is_hidden_temporary(const std::string& name) {
    return name.starts_with(".out.idml.") && name.ends_with(".tmp") && name.size() == 10 + 16 + 4;
}

// Each signal that ends a run, at each moment of its output, with unnamed
// temporary files and without: the run ends with the signal's status, the
// earlier output is intact before the package takes its place and complete
// after, and nothing else is left beside it. Only SIGKILL can leave a
// temporary file: a named one, from its opening on, or an unnamed one in
// the one step between its link and its rename.
TEST(FileIoSignalsTest, AStoppedRunLeavesNothingBehind) {
    const std::string reference_folder = fixture::temp_path("reference");
    std::filesystem::create_directories(reference_folder);
    const std::string reference_path = reference_folder + "/out.idml";
    const fixture::RunResult reference = fixture::run_quib({"convert", kSignalledInput, reference_path});
    ASSERT_EQ(reference.status, 0) << reference.err;
    const std::string package = fixture::slurp(reference_path);
    ASSERT_TRUE(package.starts_with("PK"));
    std::filesystem::remove_all(reference_folder);

    struct Kind {
        const char* name;
        bool refused;
        bool earlier;
    };
    const Kind kinds[] = {
        {"replacing, unnamed temporary", false, true},
        {"new output, unnamed temporary", false, false},
        {"replacing, named temporary", true, true},
    };
    const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGXCPU, SIGKILL};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string folder = fixture::temp_path("signalled");
        std::filesystem::create_directories(folder);
        const std::string output = folder + "/out.idml";
        if (!kind.refused && !fixture::unnamed_files_allowed(folder)) {
            ADD_FAILURE() << "the test folder's file system refuses unnamed files";
            continue;
        }
        {
            TracedConversion probe(output, kind.refused);
            if (!probe.why_not().empty()) GTEST_SKIP() << "cannot trace a run here: " << probe.why_not();
        }
        std::vector<std::uint64_t> numbers;
        const std::vector<Moment> moments = moments_of(output, kind.refused, kind.earlier, numbers);
        ASSERT_GE(moments.size(), 6u);
        for (const int signal : signals) {
            for (const Moment& moment : moments) {
                SCOPED_TRACE(std::string(strsignal(signal)) + " " + moment.name);
                // The signal is placed by counting system calls, so it meets its
                // moment only in a run whose calls up to there are the traced
                // run's; a run that strays (rarely, under a loaded tracer) is
                // killed, cleared away and run again.
                int status = 0;
                bool placed = false;
                for (int attempt = 0; attempt < 3 && !placed; ++attempt) {
                    std::filesystem::remove_all(folder);
                    std::filesystem::create_directories(folder);
                    if (kind.earlier) std::ofstream(output) << "earlier";
                    TracedConversion run(output, kind.refused);
                    SystemCall call;
                    bool same = true;
                    for (std::size_t i = 0; i <= moment.call && same; ++i) {
                        same = run.next_call(call) && i < numbers.size() && call.nr == numbers[i];
                    }
                    if (!same) continue;
                    status = run.stop_with(signal);
                    placed = true;
                }
                ASSERT_TRUE(placed) << "no run took the traced run's path to the moment";
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;

                // From the first link on, a signal that can be held waits for the package to be in place.
                const std::string_view name = moment.name;
                const bool before = !name.starts_with("linking") && name != "placing the package" &&
                                    name != "after placing it";
                const bool after = name == "after placing it";
                const std::string now = std::filesystem::exists(output) ? fixture::slurp(output) : "";
                const std::string earlier = kind.earlier ? "earlier" : "";
                if (before) {
                    EXPECT_TRUE(now == earlier) << now.size() << " bytes";
                }
                if (after) {
                    EXPECT_TRUE(now == package) << now.size() << " bytes";
                }
                EXPECT_TRUE(now == earlier || now == package) << now.size() << " bytes";

                std::vector<std::string> left;
                for (const std::string& name : fixture::names_in_folder(folder)) {
                    if (name != "out.idml") left.push_back(name);
                }
                const bool may_leave = signal == SIGKILL &&
                                       (kind.refused || std::string_view(moment.name) == "placing the package");
                if (may_leave && left.size() == 1 && is_hidden_temporary(left[0])) {
                    if (!kind.refused) {
                        EXPECT_TRUE(fixture::slurp(folder + "/" + left[0]) == package);
                    }
                } else {
                    EXPECT_EQ(left, std::vector<std::string>{});
                }
                for (const std::string& name : left) std::filesystem::remove(folder + "/" + name);
            }
        }
        std::filesystem::remove_all(folder);
    }
}

// Runs on to the opening of the output's unnamed temporary file; false
// when the run ends first.
bool runs_to_the_opening(TracedConversion& run) {
    for (SystemCall call; run.next_call(call);) {
        if (call.nr == SYS_openat && (call.args[2] & (O_TMPFILE & ~O_DIRECTORY)) != 0) return true;
    }
    return false;
}

// A signal the run was started with ignored (nohup) stays ignored: the
// run goes on to the complete package.
TEST(FileIoSignalsTest, AnIgnoredSignalStaysIgnored) {
    const std::string folder = fixture::temp_path("ignored");
    std::filesystem::create_directories(folder);
    const std::string output = folder + "/out.idml";
    std::ofstream(output) << "earlier";
    TracedConversion run(output, false, SIGHUP);
    if (!run.why_not().empty()) GTEST_SKIP() << "cannot trace a run here: " << run.why_not();
    ASSERT_TRUE(runs_to_the_opening(run));
    const int status = run.stop_with(SIGHUP);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(fixture::slurp(output).starts_with("PK"));
    EXPECT_EQ(fixture::names_in_folder(folder), std::vector<std::string>{"out.idml"});
    std::filesystem::remove_all(folder);
}

// This process as nohup and a script's background job start it, until the
// scope ends: the hang-up, the interrupt, quit and a closed pipe ignored,
// and termination blocked.
class StartedDetached {
public:
    StartedDetached() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        for (std::size_t i = 0; i < kIgnored.size(); ++i) ::sigaction(kIgnored[i], &ignore, &before_[i]);
        sigset_t blocked;
        ::sigemptyset(&blocked);
        ::sigaddset(&blocked, SIGTERM);
        ::sigprocmask(SIG_BLOCK, &blocked, &mask_);
    }
    StartedDetached(const StartedDetached&) = delete;
    StartedDetached& operator=(const StartedDetached&) = delete;
    ~StartedDetached() {
        for (std::size_t i = 0; i < kIgnored.size(); ++i) ::sigaction(kIgnored[i], &before_[i], nullptr);
        ::sigprocmask(SIG_SETMASK, &mask_, nullptr);
    }

    static constexpr std::array<int, 4> kIgnored{SIGHUP, SIGINT, SIGQUIT, SIGPIPE};

private:
    std::array<struct sigaction, 4> before_{};
    sigset_t mask_{};
};

// Whatever this binary was started with, the programs its tests start
// begin with every signal at its default and none blocked: a runner's
// child ignores nothing, and a traced run ends by the hang-up and the
// interrupt it is sent, leaving the earlier output as it was.
TEST(FileIoSignalsTest, ChildrenStartWithDefaultSignals) {
    const StartedDetached detached;
    // The standard signals (1 to 31) that the child blocks and ignores, as
    // masks of bit `signal - 1`; the C library keeps its own above them.
    const fixture::RunResult listed = fixture::run_program({"grep", "-E", "^Sig(Blk|Ign):", "/proc/self/status"});
    std::istringstream masks(listed.out);
    std::string blocked_name, blocked, ignored_name, ignored;
    masks >> blocked_name >> blocked >> ignored_name >> ignored;
    ASSERT_EQ(blocked_name + ignored_name, "SigBlk:SigIgn:") << listed.out << listed.err;
    constexpr std::uint64_t kStandard = 0x7FFFFFFF;
    EXPECT_EQ(std::stoull(blocked, nullptr, 16) & kStandard, 0u) << blocked;
    EXPECT_EQ(std::stoull(ignored, nullptr, 16) & kStandard, 0u) << ignored;

    const std::string folder = fixture::temp_path("detached");
    std::filesystem::create_directories(folder);
    const std::string output = folder + "/out.idml";
    for (const int signal : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        std::ofstream(output) << "earlier";
        TracedConversion run(output, false);
        if (!run.why_not().empty()) GTEST_SKIP() << "cannot trace a run here: " << run.why_not();
        ASSERT_TRUE(runs_to_the_opening(run));
        const int status = run.stop_with(signal);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(fixture::slurp(output), "earlier");
        EXPECT_EQ(fixture::names_in_folder(folder), std::vector<std::string>{"out.idml"});
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quib
