#include "model/stories/text_range.hpp"

namespace quib {

std::uint64_t utf16_length(std::string_view utf8) {
    std::uint64_t units = 0;
    for (const char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0xF0) {
            units += 2;
        } else if (byte < 0x80 || byte >= 0xC0) {
            ++units;
        }
    }
    return units;
}

}  // namespace quib
