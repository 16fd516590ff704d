/*
 * Passes package bytes to the buffered file writer and turns its operating system errors into the
 * Error values that sinks return.
 */
#include "idml/archive/sink.hpp"

namespace quib {
namespace {

Expected<void> as_error(std::expected<void, OsError> result) {
    if (!result) return std::unexpected(Error::io(result.error()));
    return {};
}

}  // namespace

Expected<void> FileSink::write(std::span<const std::uint8_t> bytes) {
    return as_error(writer_.write(bytes));
}

Expected<void> FileSink::flush() { return as_error(writer_.flush()); }

Expected<void> FileSink::close() { return as_error(writer_.close()); }

}  // namespace quib
