// Documents and attribute lists in memory for the tests of the object-style,
// transparency, overprint and graphic-attribute writers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "attr_fixtures.hpp"
#include "model/document.hpp"

namespace quib::fixture::attrs {

AttributeList attr_list(std::initializer_list<AttributeEntry> entries,
                        AttributeListKind kind = AttributeListKind::None);

// Attribute ids of page items and object styles.
inline constexpr std::uint32_t kFillColor = 0x6E68;
inline constexpr std::uint32_t kFillTint = 0x6E69;
inline constexpr std::uint32_t kStrokeWeight = 0x6E65;
inline constexpr std::uint32_t kShadowOpacity = 0x1081E;

// The object style a test's item applies.
inline constexpr std::uint32_t kStyleUid = 0x70;

// Swatches every test document holds, by UID.
inline constexpr std::uint32_t kNoneSwatch = 0x10;
inline constexpr std::uint32_t kPaperSwatch = 0x11;
inline constexpr std::uint32_t kBlackSwatch = 0x12;
inline constexpr std::uint32_t kRedInkSwatch = 0x13;       // CMYK 0 1 1 0
inline constexpr std::uint32_t kWhiteRgbSwatch = 0x14;  // RGB 1 1 1
inline constexpr std::uint32_t kBlankCmykSwatch = 0x15; // CMYK 0 0 0 0
inline constexpr std::uint32_t kEmptySwatch = 0x16;     // no components
inline constexpr std::uint32_t kSpotSwatch = 0x17;      // spot, CMYK 0 0 0 0

// A document of that version holding the swatches above.
Document swatch_document(std::uint32_t major = 16, std::uint32_t minor = 0);

// An object style; `based_on` 0 for none.
ObjectStyle object_style(std::uint32_t uid, std::string name, bool builtin = false,
                         std::uint32_t based_on = 0);

// The built-in "[None]" without BasedOn.
ObjectStyle root_object_style(std::uint32_t uid);

}  // namespace quib::fixture::attrs
