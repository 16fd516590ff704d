// The user-interface language of the application that made a document,
// guessed from two localized texts it stores.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quib {

enum class UiLanguage : std::uint8_t {
    English = 0,
    French = 1,
    German = 2,
    Dutch = 3,
    Italian = 4,
    Korean = 5,
    Japanese = 6,
    Chinese = 7,
    Czech = 8,
    Portuguese = 9,
    Russian = 10,
    Unknown = 11,  // a text that matches no language
    Absent = 255,  // no text
};

// From the black swatch's name in the XMP packet (whole text, byte for byte).
UiLanguage guess_language_from_black_swatch(std::optional<std::string_view> name);

// From the label of content not assigned to any InCopy assignment.
UiLanguage guess_language_from_incopy_label(std::optional<std::string_view> label);

}  // namespace quib
