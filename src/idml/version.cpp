/*
 * Turns a package's version numbers into "major.minor" text and reads such text back, with 0
 * standing for a part that cannot be read.
 */
#include "idml/version.hpp"

namespace quib {
namespace {

// Minors that a release writes as another; any other minor stays.
struct MinorMapping {
    std::uint32_t major;
    std::uint32_t minor_first;
    std::uint32_t minor_last;
    std::uint32_t written;
};

constexpr MinorMapping kMinorMappings[] = {
    {9, 1, 2, 0},  {11, 1, 1, 0}, {14, 3, 3, 0}, {16, 3, 4, 2}, {17, 1, 4, 0},
    {18, 1, 4, 0}, {19, 1, 2, 0}, {20, 1, 1, 0}, {20, 5, 5, 4},
};

// An optional "+" and one or more digits, within 32 bits; otherwise 0.
std::uint32_t parse_u32_or_zero(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return 0;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit: the value before a step fits 32 bits, so ten times it plus
        // nine cannot overflow 64 bits.
        if (value > 0xFFFFFFFFu) return 0;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::string format_dom_version(std::uint32_t header_major, std::uint32_t header_minor,
                               std::optional<RecordVersion> last_record) {
    std::uint32_t minor = header_minor;
    if (last_record && last_record->first == header_major) minor = last_record->second;
    // The first matching row ends the search, so a mapped minor is not mapped again: 20.5 becomes
    // 20.4, and 16.3 and 16.4 both become 16.2.
    for (const MinorMapping& m : kMinorMappings) {
        if (m.major == header_major && minor >= m.minor_first && minor <= m.minor_last) {
            minor = m.written;
            break;
        }
    }
    return std::to_string(header_major) + "." + std::to_string(minor);
}

DomVersion parse_dom_version(std::string_view text) {
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) return {parse_u32_or_zero(text), 0};
    std::string_view minor = text.substr(point + 1);
    // Drops a third number, so "20.4.1" reads as 20 and 4; with no second point, find gives npos
    // and the rest stays whole.
    minor = minor.substr(0, minor.find('.'));
    return {parse_u32_or_zero(text.substr(0, point)), parse_u32_or_zero(minor)};
}

}  // namespace quib
