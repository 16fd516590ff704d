// The test that a style id is a GUID in the lower-case form styles store.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quib {

// Five pieces of 8, 4, 4, 4 and 12 lower-case hexadecimal digits, joined by "-".
bool is_guid(std::string_view text);

// The text when it is a GUID; a rejected text is dropped.
std::optional<std::string> keep_guid(std::optional<std::string> text);

}  // namespace quib
