/*
 * Answers every audit request with an unsupported error, ignoring both arguments.
 */
#include "audit.hpp"

namespace quib {

CommandResult print_audit_report(const std::string&, bool) {
    return std::unexpected(CommandError(Error::unsupported("audit")));
}

}  // namespace quib
