#include <csignal>
#include <string>
#include <vector>

#include "cli.hpp"
#include "fileio.hpp"
#include "memory_budget.hpp"
#include "process_memory.hpp"

int main(int argc, char** argv) {
    quib::prepare_process_heap();
    quib::enforce_memory_budget();
    // A closed pipe on standard output must be a write error, not a killed
    // process: the run ends with status 1, and says nothing (see command_error_line).
    std::signal(SIGPIPE, SIG_IGN);
    // So must a write past the file-size limit, so that the run cleans up after itself.
    std::signal(SIGXFSZ, SIG_IGN);
    // Ctrl-C, kill or a CPU limit leave no temporary file either.
    quib::discard_pending_output_on_termination();
    return quib::run_guarded([&] {
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
        return quib::run_main(args);
    });
}
