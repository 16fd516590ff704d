#include "convert.hpp"

namespace quib {

CommandResult run_convert(const std::string&, const std::string&) {
    return std::unexpected(CommandError(Error::unsupported("convert")));
}

}  // namespace quib
