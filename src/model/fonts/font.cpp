#include "model/fonts/font.hpp"

#include <cstdint>
#include <optional>
#include <vector>

#include "model/strings.hpp"

namespace quib {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The unit of "<XXXX>" at `i`, when the text holds one there.
std::optional<std::uint16_t> escaped_unit(std::string_view text, std::size_t i) {
    if (text.size() - i < 6 || text[i + 5] != '>') return std::nullopt;
    std::uint16_t unit = 0;
    for (std::size_t k = 1; k <= 4; ++k) {
        const int digit = hex_digit(text[i + k]);
        if (digit < 0) return std::nullopt;
        unit = static_cast<std::uint16_t>((unit << 4) | digit);
    }
    return unit;
}

}  // namespace

std::string unescape_font_name(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    // Escaped units wait here so that a surrogate pair split over two escapes joins.
    std::vector<std::uint16_t> pending;
    const auto flush = [&] {
        if (pending.empty()) return;
        out += utf16_to_string(pending);
        pending.clear();
    };
    for (std::size_t i = 0; i < name.size();) {
        if (name[i] == '<') {
            if (const auto unit = escaped_unit(name, i)) {
                pending.push_back(*unit);
                i += 6;
                continue;
            }
        }
        flush();
        out.push_back(name[i]);
        ++i;
    }
    flush();
    return out;
}

}  // namespace quib
