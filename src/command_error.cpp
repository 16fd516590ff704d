#include "command_error.hpp"

namespace quib {

std::string display_command_error(const CommandError& error) {
    if (const auto* e = std::get_if<Error>(&error.value)) return display_error(*e);
    if (const auto* e = std::get_if<OsError>(&error.value)) return display_os_error(*e);
    return std::get<std::string>(error.value);
}

}  // namespace quib
