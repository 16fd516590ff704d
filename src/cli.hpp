// Command selection, UID arguments and the outcome of a command.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <vector>

#include "command_error.hpp"

namespace quib {

// "0x" or "u" prefixes select hexadecimal; anything else is decimal.
std::expected<std::uint32_t, CommandError> parse_uid(const std::string& text);

// Decimal only, as the object command reads its UID.
std::expected<std::uint32_t, CommandError> parse_decimal_uid(const std::string& text);

extern const char* const kUsageText;

// Runs one command for the arguments after the program name; returns the exit status.
int run_main(const std::vector<std::string>& args);

// Runs `command` and returns its status; an allocation failure anywhere in
// it ends the run with the one line "out of memory" on standard error and
// status 1, never an abort. What the command created it removes as the
// failure passes through (see OutputFile).
int run_guarded(const std::function<int()>& command);

}  // namespace quib
