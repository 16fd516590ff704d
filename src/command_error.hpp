// What a failed command hands back to main. The commands and the command
// line both include this, so no command depends on the layer that runs it.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <variant>

#include "error.hpp"

namespace quib {

// An Error, an operating-system error of reading, creating or writing a file,
// or a message of its own.
struct CommandError {
    std::variant<Error, OsError, std::string> value;

    CommandError(Error error) : value(std::move(error)) {}
    CommandError(OsError error) : value(error) {}
    CommandError(std::string message) : value(std::move(message)) {}
};

std::string display_command_error(const CommandError& error);

// The line a failed command prints on standard error: none for a write into
// a pipe whose reader has gone (a pager that quit, `head` with its lines),
// since that reader wants no more output and no message.
std::optional<std::string> command_error_line(const CommandError& error);

using CommandResult = std::expected<void, CommandError>;

}  // namespace quib
