/*
 * Starts a child process, waits for it to end and returns its exit status with what it wrote. The
 * public runners choose the program, whether PATH is searched and where standard output goes, and
 * all of them end in spawn(). Standard error passes through a temporary file that is read after
 * the child ends. Standard output takes the same way, or comes through a pipe or socket that is
 * read while the child still runs.
 */
#include "run_quib.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <stdexcept>

#include "indd_builder.hpp"

namespace quib::fixture {

void reset_signals_for_exec() {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    // The system refuses to change SIGKILL and SIGSTOP. Ignored signals stay ignored across exec,
    // so setting the defaults here is what frees the new program from them.
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP) ::sigaction(signal, &default_action, nullptr);
    }
    // The mask of blocked signals also survives exec, so it is emptied separately.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

namespace {

// Standard output is the file at `stdout_path` (a new temporary file when
// empty), or the descriptor `stdout_fd` when it is not negative.
RunResult spawn(const std::vector<std::string>& args, bool search_path,
                const std::string& stdout_path, int stdout_fd = -1,
                int reader_fd = -1, std::optional<std::size_t> read_limit = std::nullopt) {
    std::string out_path = stdout_path.empty() ? temp_path("stdout") : stdout_path;
    // Standard error goes to a file even when standard output is piped, so one reading loop is
    // enough: the child cannot stall on unread error text.
    std::string err_path = temp_path("stderr");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made at descriptor 1 stays open across exec, while the two ends, made
    // close-on-exec, do not reach the new program.
    if (stdout_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    // The child's signals as reset_signals_for_exec leaves them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t every;
    ::sigfillset(&every);
    sigset_t none;
    ::sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &every);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // The argument array needs writable, null-terminated strings, so it points into this copy,
    // which must outlive the spawn call.
    std::vector<std::string> argv_storage = args;
    std::vector<char*> argv;
    for (std::string& a : argv_storage) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    int rc = search_path
                 ? posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ)
                 : posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) throw std::runtime_error("cannot start " + args.front());
    RunResult result;
    if (stdout_fd >= 0) {
        // Only the child holds the writing end now: the reader sees its end.
        ::close(stdout_fd);
        char buffer[4096];
        for (;;) {
            // With a limit of 5000, a full first read takes 4096 bytes and the next asks for at
            // most 904; then room is 0. A limit of 0 reads nothing.
            const std::size_t room = read_limit ? *read_limit - result.out.size() : sizeof buffer;
            if (room == 0) break;
            const ssize_t n = ::read(reader_fd, buffer, std::min(room, sizeof buffer));
            if (n <= 0) break;
            result.out.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(reader_fd);
    }
    // The wait follows the reading: a child with more output than the pipe holds would otherwise
    // block and never exit. One still writing after an early close gets SIGPIPE, which by default
    // ends it with status -1 here.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }

    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A file the caller named is neither read nor removed, and `out` stays empty.
    if (stdout_fd < 0 && stdout_path.empty()) {
        result.out = slurp(out_path);
        ::unlink(out_path.c_str());
    }
    result.err = slurp(err_path);
    ::unlink(err_path.c_str());
    return result;
}

}  // namespace

RunResult run_program(const std::vector<std::string>& argv) { return spawn(argv, true, ""); }

RunResult run_quib(const std::vector<std::string>& args, const std::string& stdout_path) {
    std::vector<std::string> argv{QUIB_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return spawn(argv, false, stdout_path);
}

RunResult run_quib_piped(const std::vector<std::string>& args, std::optional<std::size_t> read_limit,
                         StdoutKind kind) {
    std::vector<std::string> argv{QUIB_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program_piped(argv, read_limit, kind);
}

RunResult run_program_piped(const std::vector<std::string>& argv, std::optional<std::size_t> read_limit,
                            StdoutKind kind) {
    int ends[2];
    const int made = kind == StdoutKind::Pipe ? ::pipe2(ends, O_CLOEXEC)
                                              : ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends);
    if (made != 0) throw std::runtime_error("cannot make the standard output");
    if (kind == StdoutKind::Pipe) (void)::fcntl(ends[1], F_SETPIPE_SZ, 4096);
    // spawn() closes both ends: the writing end before it reads, the reading end after.
    return spawn(argv, false, "", ends[1], ends[0], read_limit);
}

}  // namespace quib::fixture
