// The audit command: what the converter does not read in a document.
#pragma once

#include <string>

#include "command_error.hpp"

namespace quib {

CommandResult print_audit_report(const std::string& path, bool tsv);

}  // namespace quib
