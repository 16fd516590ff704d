// The full Unicode lower-case mapping, as the sort of XML tag names needs it.
#pragma once

#include <string>
#include <string_view>

namespace quib {

// Every character mapped to its full lower-case form, without language rules:
// U+0130 becomes "i" and U+0307, and a capital sigma at the end of a word
// (after a cased letter and not before one, case-ignorable characters passed
// over) becomes final sigma. Bytes that are not valid UTF-8 stay as they are.
std::string to_lower_full(std::string_view text);

// Character properties of the same Unicode version.
bool is_cased(char32_t code);
bool is_case_ignorable(char32_t code);

}  // namespace quib
