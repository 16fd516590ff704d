#include "run_quib.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "indd_builder.hpp"

namespace quib::fixture {

namespace {

RunResult spawn(const std::vector<std::string>& args, bool search_path,
                const std::string& stdout_path) {
    std::string out_path = stdout_path.empty() ? temp_path("stdout") : stdout_path;
    std::string err_path = temp_path("stderr");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> argv_storage = args;
    std::vector<char*> argv;
    for (std::string& a : argv_storage) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    int rc = search_path
                 ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                 : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + args.front());
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }

    RunResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (stdout_path.empty()) {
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

}  // namespace quib::fixture
