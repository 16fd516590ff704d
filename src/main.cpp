#include <csignal>
#include <string>
#include <vector>

#include "cli.hpp"

int main(int argc, char** argv) {
    // A closed pipe on standard output must be a write error, not a killed process.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return quib::run_main(args);
}
