// Command selection, UID arguments and the outcome of a command.
#pragma once

#include <cstdint>
#include <expected>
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

}  // namespace quib
