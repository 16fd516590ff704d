// The audit command: what the converter does not read in a document.
#pragma once

#include <string>

#include "cli.hpp"

namespace quib {

CommandResult print_audit_report(const std::string& path, bool tsv);

}  // namespace quib
