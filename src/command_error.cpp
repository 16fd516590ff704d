/*
 * Turns a command's error into text, or into no line at all when a broken pipe is the cause.
 */
#include "command_error.hpp"

#include <cerrno>

namespace quib {

std::string display_command_error(const CommandError& error) {
    if (const auto* e = std::get_if<Error>(&error.value)) return display_error(*e);
    if (const auto* e = std::get_if<OsError>(&error.value)) return display_os_error(*e);
    return std::get<std::string>(error.value);
}

std::optional<std::string> command_error_line(const CommandError& error) {
    std::optional<OsError> cause;
    // An Error may carry an operating-system error as its cause, so EPIPE is looked for there too.
    if (const auto* e = std::get_if<Error>(&error.value)) cause = e->cause();
    if (const auto* e = std::get_if<OsError>(&error.value)) cause = *e;
    if (cause && cause->code == EPIPE) return std::nullopt;
    return display_command_error(error);
}

}  // namespace quib
