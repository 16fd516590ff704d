#include "idml/archive/ceiling.hpp"

#include <string>

namespace quib {

namespace {

constexpr std::uint64_t kTimesInput = 20;
constexpr std::uint64_t kFixedRoom = std::uint64_t{16} << 20;

}  // namespace

PackageCeiling PackageCeiling::of_input(std::uint64_t input_bytes) {
    const std::uint64_t most = (UINT64_MAX - kFixedRoom) / kTimesInput;
    const std::uint64_t limit =
        input_bytes > most ? UINT64_MAX : input_bytes * kTimesInput + kFixedRoom;
    return {limit, true};
}

Error package_past_ceiling(const PackageCeiling& ceiling) {
    std::string text = "package larger than " + std::to_string(ceiling.limit) + " bytes";
    if (ceiling.from_input) text += ", 20 times the input and 16 MiB";
    text += "; not written";
    return Error::io_message(std::move(text));
}

namespace {

// Thrown by pass() and caught by run() alone: it carries nothing, as the
// meter that caught it knows its ceiling.
struct CeilingPassed {};

}  // namespace

void PackageMeter::pass() { throw CeilingPassed{}; }

Expected<void> PackageMeter::run(const std::function<void()>& render) {
    try {
        render();
    } catch (const CeilingPassed&) {
        return std::unexpected(package_past_ceiling(ceiling_));
    }
    return {};
}

}  // namespace quib
