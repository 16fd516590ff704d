/*
 * Runs an external Python check on a package and sorts its output lines into the fields of a
 * result, which can then be turned into a failure message. The package travels through a temporary
 * file that exists only for the length of the run.
 */
#include "package_references.hpp"

#include <unistd.h>

#include <sstream>

#include "indd_builder.hpp"
#include "run_quib.hpp"

namespace quib::fixture {

PackageReferences check_package_references(std::span<const std::uint8_t> package) {
    const std::string path = write_temp_file(package, "references.idml");
    const RunResult run = run_program({"python3", QUIB_REFERENCE_CHECK, path});
    ::unlink(path.c_str());
    PackageReferences result;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("dangling ")) {
            // The prefix with its space is 9 characters long, as is "repeated ", so substr(9)
            // keeps just the finding.
            result.dangling.push_back(line.substr(9));
        } else if (line.starts_with("repeated ")) {
            result.repeated.push_back(line.substr(9));
        } else {
            result.trouble += line + "\n";
        }
    }
    // A nonzero exit is reported as trouble only when no finding accounts for it; otherwise the
    // findings speak for themselves.
    if (run.status != 0 && result.dangling.empty() && result.repeated.empty()) {
        result.trouble += "reference check exited " + std::to_string(run.status) + ": " + run.err;
    }
    return result;
}

std::string describe(const PackageReferences& references, std::size_t limit) {
    // Trouble comes first and in full, outside the limit.
    std::string text = references.trouble;
    std::size_t shown = 0;
    const auto list = [&](const char* what, const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            if (shown++ == limit) return;
            text += std::string(what) + " " + line + "\n";
        }
    };
    list("dangling", references.dangling);
    list("repeated", references.repeated);
    const std::size_t all = references.dangling.size() + references.repeated.size();
    if (all > limit) text += std::to_string(all - limit) + " more\n";
    return text;
}

}  // namespace quib::fixture
