// Runs the built quib binary and captures what it prints.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quib::fixture {

struct RunResult {
    int status = -1;  // exit status, or -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// A child that a test starts runs from a known state, whatever the test
// binary was started with (nohup ignores SIGHUP; a script's background job
// ignores SIGINT and SIGQUIT): every signal at its default disposition and
// none blocked. For a forked child, before it execs; the runners below do it.
void reset_signals_for_exec();

// Runs a program found on PATH (argv[0]) and captures what it prints.
RunResult run_program(const std::vector<std::string>& argv);

// `stdout_path`, when not empty, replaces the captured standard output (e.g. /dev/full).
RunResult run_quib(const std::vector<std::string>& args, const std::string& stdout_path = "");

// What quib's standard output is in run_quib_piped.
enum class StdoutKind { Pipe, Socket };

// Runs quib with standard output one end of a pipe (of the smallest
// capacity, one page, so that a small output outruns its reader) or of a
// socket pair, whose other end the caller reads: all of it, or at most
// `read_limit` bytes before it closes its end. `out` holds what was read.
RunResult run_quib_piped(const std::vector<std::string>& args,
                         std::optional<std::size_t> read_limit = std::nullopt,
                         StdoutKind kind = StdoutKind::Pipe);

// The same for any program (argv[0] a path).
RunResult run_program_piped(const std::vector<std::string>& argv,
                            std::optional<std::size_t> read_limit = std::nullopt,
                            StdoutKind kind = StdoutKind::Pipe);

}  // namespace quib::fixture
