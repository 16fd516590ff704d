// The convert command: one INDD file to one IDML package.
#pragma once

#include <string>

#include "cli.hpp"

namespace quib {

CommandResult run_convert(const std::string& input_path, const std::string& output_path);

}  // namespace quib
