// What a failed command hands back to main. The commands and the command
// line both include this, so no command depends on the layer that runs it.
#pragma once

#include <expected>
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

using CommandResult = std::expected<void, CommandError>;

}  // namespace quib
