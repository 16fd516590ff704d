// Runs the built quib binary and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace quib::fixture {

struct RunResult {
    int status = -1;  // exit status, or -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs a program found on PATH (argv[0]) and captures what it prints.
RunResult run_program(const std::vector<std::string>& argv);

// `stdout_path`, when not empty, replaces the captured standard output (e.g. /dev/full).
RunResult run_quib(const std::vector<std::string>& args, const std::string& stdout_path = "");

}  // namespace quib::fixture
