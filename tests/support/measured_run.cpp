/*
 * Runs a program through the probe, which leaves the CPU seconds and peak bytes in a temporary
 * file, read back here and then deleted.
 */
#include "measured_run.hpp"

#include <filesystem>
#include <fstream>

#include "indd_builder.hpp"

namespace quib::fixture {

MeasuredRun run_measured(const std::string& probe, const std::vector<std::string>& argv) {
    const std::string figures = temp_path("figures");
    std::vector<std::string> probed{probe, "measure", figures};
    probed.insert(probed.end(), argv.begin(), argv.end());
    MeasuredRun measured{run_program(probed)};
    // Without a readable file both figures stay 0.
    std::ifstream(figures) >> measured.cpu_seconds >> measured.peak_bytes;
    std::filesystem::remove(figures);
    return measured;
}

}  // namespace quib::fixture
