// Attribute values, lists and a small document for the tests of the attribute tables.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "model/attrs.hpp"
#include "model/document.hpp"

namespace quib::fixture::attrs {

inline AttributeValue float_value(double x) { return {AttributeValue::Double{x}}; }
inline AttributeValue int_value(std::int32_t x) { return {AttributeValue::Integer{x}}; }
inline AttributeValue short_value(std::uint16_t x) { return {AttributeValue::Short{x}}; }
inline AttributeValue ref_value(std::uint32_t x) { return {AttributeValue::Unsigned{x}}; }
inline AttributeValue point_value(double a, double b) { return {AttributeValue::DoublePair{a, b}}; }
inline AttributeValue ref_pair(std::uint32_t a, std::uint32_t b) {
    return {AttributeValue::UnsignedPair{a, b}};
}
inline AttributeValue code_pair(std::uint32_t a, std::uint32_t b) {
    return {AttributeValue::TableUnsignedPair{a, b}};
}
inline AttributeValue text_value(std::string text) { return {AttributeValue::Text{std::move(text)}}; }

// Entries in the order given, with an optional tracker.
AttributeList attribute_list(std::vector<AttributeEntry> entries, SharedTracker tracker = nullptr,
                             AttributeListKind kind = AttributeListKind::Text);

// UIDs of the records of attribute_document().
inline constexpr std::uint32_t kRedSwatch = 0x10;          // "Color/Red"
inline constexpr std::uint32_t kMinionFamily = 0x20;       // "Minion Pro": Bold, Regular
inline constexpr std::uint32_t kBuiltInFamily = 0x21;      // built-in "Myriad": Semibold
inline constexpr std::uint32_t kCompositeFamily = 0x22;    // "Comp<0041>" names composite "CompA"
inline constexpr std::uint32_t kEmptyFamily = 0x23;        // "Empty", no fonts
inline constexpr std::uint32_t kNumberingList = 0x30;      // "List:1"
inline constexpr std::uint32_t kEnglish = 0x40;            // "English: USA"
inline constexpr std::uint32_t kNeutral = 0x41;            // "Neutral"
inline constexpr std::uint32_t kCellStyle = 0x50;          // "Head:er"
inline constexpr std::uint32_t kCharacterStyle = 0x60;     // "Emphasis"
inline constexpr std::uint32_t kDashedStyle = 0x70;        // dashed "My:Dash"
inline constexpr std::uint32_t kStripedStyle = 0x71;       // striped "Stripes"
inline constexpr std::uint32_t kHardKinsoku = 0x80;        // built-in "kHardKinsokuName"
inline constexpr std::uint32_t kUnnamedBuiltIn = 0x81;     // built-in "kMojikumiDefaultName3"
inline constexpr std::uint32_t kMojikumiWithSettings = 0x82;  // "Moji:1"
inline constexpr std::uint32_t kMojikumiWithout = 0x83;       // "Bare"
inline constexpr std::uint32_t kKinsokuTable = 0x84;          // "Kin"

// A document holding one record of each kind the conversions look up.
Document attribute_document();

}  // namespace quib::fixture::attrs
