#include "audit/audit.hpp"

#include "audit/report.hpp"
#include "audit/run.hpp"
#include "container.hpp"
#include "convert.hpp"
#include "fileio.hpp"

namespace quib {

CommandResult print_audit_report(const std::string& path, bool tsv) {
    auto input = read_file(path, check_container_start);
    if (!input) return std::unexpected(input.error());
    auto report = run_audit(input->bytes(), document_name_from_path(path));
    if (!report) return std::unexpected(report.error());

    FileSink out{BufferedWriter(1)};
    auto written = tsv ? write_audit_tsv(*report, out) : write_audit_text(*report, path, out);
    if (!written) return std::unexpected(written.error());
    // A report cut short by a full device or a closed pipe is a failure.
    if (auto flushed = out.flush(); !flushed) return std::unexpected(flushed.error());
    return {};
}

}  // namespace quib
