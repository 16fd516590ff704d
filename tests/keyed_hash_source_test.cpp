// The run's key when the system's random source answers badly: under a
// filter on getrandom, quib still converts and audits, and ends.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "filter_architecture.hpp"
#include "indd_builder.hpp"
#include "run_quib.hpp"

namespace quib {
namespace {

// Child exit status: the filter could not be set.
constexpr int kFilterRefused = 122;

// From now on, getrandom answers -1 with `error` as errno, or, for 0,
// success and no bytes. A call of another architecture ends the process:
// its numbers mean other calls.
bool answer_getrandom_with(int error) {
    if (fixture::kFilterArchitecture == 0) return false;
    // Jumps count the instructions they skip.
    sock_filter program[] = {
        /* 0 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        /* 1 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, fixture::kFilterArchitecture, 1, 0),  // 3, else 2
        /* 2 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        /* 3 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        /* 4 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_getrandom, 1, 0),  // 6, else 5
        /* 5 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        /* 6 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<unsigned>(error)),
    };
    const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    return ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
}

struct FilteredRun {
    bool filtered = true;  // false: the system allows no such filter
    bool ended = false;    // false: stopped by the bounds below
    int status = -1;       // exit status, or -1 when ended by a signal
    int signal = 0;
    std::string err;
};

// Bounds that only stop a run that never ends: a run spinning on the
// source passes the CPU limit, one waiting on it the wall bound. A sound
// run takes a small part of either.
constexpr rlim_t kCpuBoundSeconds = 60;
constexpr auto kWallBound = std::chrono::minutes(5);

// Runs `args` of quib (its standard output to /dev/null) in a forked child
// under the filter, with every signal at its default and the key drawn
// afresh.
FilteredRun run_filtered(int error, const std::vector<std::string>& args) {
    const std::string err_path = fixture::temp_path("filtered.err");
    std::vector<std::string> argv_storage{QUIB_BINARY};
    argv_storage.insert(argv_storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argv_storage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The key is drawn, not given.
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (!std::string_view(*variable).starts_with("QUIB_HASH_KEY=")) environment.push_back(*variable);
    }
    environment.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        fixture::reset_signals_for_exec();
        const int null = ::open("/dev/null", O_RDWR);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (null < 0 || err < 0) ::_exit(127);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(err, 2);
        const rlimit cpu{kCpuBoundSeconds, kCpuBoundSeconds + 5};
        ::setrlimit(RLIMIT_CPU, &cpu);
        if (!answer_getrandom_with(error)) ::_exit(kFilterRefused);
        ::execve(argv[0], argv.data(), environment.data());
        ::_exit(127);
    }
    FilteredRun run;
    if (pid < 0) return run;
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + kWallBound;
    pid_t waited = 0;
    while ((waited = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (waited == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    run.err = fixture::slurp(err_path);
    ::unlink(err_path.c_str());
    if (WIFEXITED(status) && WEXITSTATUS(status) == kFilterRefused) {
        run.filtered = false;
        return run;
    }
    run.ended = waited == pid && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU);
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

// The filter does what the cases below say: in a child under it, getrandom
// gives what the case names.
TEST(RandomSource, TheFilterAnswersAsItSays) {
    for (const int error : {0, EINTR, ENOSYS}) {
        SCOPED_TRACE(error);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (!answer_getrandom_with(error)) ::_exit(kFilterRefused);
            unsigned char bytes[16];
            errno = 0;
            const ssize_t n = ::getrandom(bytes, sizeof bytes, 0);
            ::_exit(error == 0 ? (n == 0 ? 0 : 1) : (n == -1 && errno == error ? 0 : 1));
        }
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == kFilterRefused) GTEST_SKIP() << "the system allows no system call filter";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// A source that answers no bytes, or is only ever interrupted, has failed:
// the key comes from the device, and the run ends as it does without the
// filter. One with no such call falls back to the device as well.
TEST(RandomSource, ARunEndsWhateverGetrandomAnswers) {
    const std::string input = std::string(QUIB_SOURCE_DIR) + "/examples/sample.indd";
    const std::string output = fixture::temp_path("filtered.idml");
    const fixture::RunResult plain_convert = fixture::run_quib({"convert", input, output});
    ASSERT_EQ(plain_convert.status, 0) << plain_convert.err;
    const fixture::RunResult plain_audit = fixture::run_quib({"audit", input});
    ASSERT_EQ(plain_audit.status, 0) << plain_audit.err;
    ::unlink(output.c_str());

    const struct {
        const char* answer;
        int error;
    } cases[] = {{"no bytes", 0}, {"interrupted", EINTR}, {"no such call", ENOSYS}};
    for (const auto& c : cases) {
        for (const char* command : {"convert", "audit"}) {
            SCOPED_TRACE(std::string(c.answer) + ", " + command);
            const bool convert = std::string_view(command) == "convert";
            const FilteredRun run = run_filtered(c.error, convert ? std::vector<std::string>{command, input, output}
                                                                  : std::vector<std::string>{command, input});
            if (!run.filtered) GTEST_SKIP() << "the system allows no system call filter";
            ASSERT_TRUE(run.ended) << "the run did not end within " << kCpuBoundSeconds << " s of CPU and "
                                   << kWallBound.count() << " minutes; killed";
            EXPECT_EQ(run.signal, 0);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, convert ? plain_convert.err : plain_audit.err);
            if (convert) {
                EXPECT_FALSE(fixture::slurp(output).empty());
                ::unlink(output.c_str());
            }
        }
    }
}

}  // namespace
}  // namespace quib
