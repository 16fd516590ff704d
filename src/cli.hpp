// Command selection, UID arguments and the outcome of a command.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <variant>
#include <vector>

#include "error.hpp"

namespace quib {

// What a failed command hands back to main: an Error, an operating-system
// error of reading, creating or writing a file, or a message of its own.
struct CommandError {
    std::variant<Error, OsError, std::string> value;

    CommandError(Error error) : value(std::move(error)) {}
    CommandError(OsError error) : value(error) {}
    CommandError(std::string message) : value(std::move(message)) {}
};

std::string display_command_error(const CommandError& error);

using CommandResult = std::expected<void, CommandError>;

// "0x" or "u" prefixes select hexadecimal; anything else is decimal.
std::expected<std::uint32_t, CommandError> parse_uid(const std::string& text);

// Decimal only, as the object command reads its UID.
std::expected<std::uint32_t, CommandError> parse_decimal_uid(const std::string& text);

extern const char* const kUsageText;

// Runs one command for the arguments after the program name; returns the exit status.
int run_main(const std::vector<std::string>& args);

}  // namespace quib
