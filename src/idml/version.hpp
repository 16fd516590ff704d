// The DOM version that a package claims, as text and as numbers for gates.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quib {

struct DomVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;

    // Major first, then minor: "at least 21.4" is `v >= DomVersion{21, 4}`.
    auto operator<=>(const DomVersion&) const = default;
};

// The first two dotted numbers of the document's last version record.
struct RecordVersion {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};

// "major.minor" from the file header's version, the minor taken from the
// last version record when it belongs to the same major, then mapped to the
// minor that the application writes for that release.
std::string format_dom_version(std::uint32_t header_major, std::uint32_t header_minor,
                               std::optional<RecordVersion> last_record);

// Reads "major.minor"; a number that is missing or not a plain unsigned
// 32-bit decimal reads as 0. Never fails.
DomVersion parse_dom_version(std::string_view text);

}  // namespace quib
