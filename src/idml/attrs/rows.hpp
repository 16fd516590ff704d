// Shorthands for writing static attribute tables: the kinds as ready specs, and builders of
// specs and rows. Writers that keep a table of their own use them too.
#pragma once

#include <array>

#include "idml/attrs/spec.hpp"

namespace quib::rows {

// The stroke types the application names itself, in its order.
inline constexpr std::array<EnumerationEntry, 16> kStandardStrokeTypes = {{
    {0x5A29, "Solid"},
    {0x5A2A, "Dashed"},
    {0x5A37, "Canned Dashed 4x4"},
    {0x5A38, "Canned Dashed 3x2"},
    {0x5A39, "Canned Dotted"},
    {0x5A3A, "Wavy"},
    {0x5A3B, "Straight Hash"},
    {0x5A3C, "Right Slant Hash"},
    {0x5A3E, "White Diamond"},
    {0x5A3F, "Japanese Dots"},
    {0xB004, "ThinThin"},
    {0xB005, "ThinThick"},
    {0xB006, "ThickThin"},
    {0xB007, "ThickThick"},
    {0xB009, "ThickThinThick"},
    {0xB01A, "Triple_Stroke"},
}};

// The name follows directly after the slash, so code 0x5A29 becomes "StrokeStyle/$ID/Solid".
inline constexpr std::string_view kStrokeStylePrefix = "StrokeStyle/$ID/";

// Leaves the parameters at their defaults, which is enough for kinds that read none. The builders
// below start from it and then set the fields their own kind reads.
constexpr ValueSpec kind(ValueKind k) {
    ValueSpec spec;
    spec.kind = k;
    return spec;
}

// These kinds take no parameters, so one shared constant serves any number of rows. NumberInRange
// and FontFamilyName have no shorthand here, and a row of the first also has to set min and max.
inline constexpr ValueSpec kNumber = kind(ValueKind::Number);
inline constexpr ValueSpec kPercent = kind(ValueKind::Percent);
inline constexpr ValueSpec kUnitValue = kind(ValueKind::UnitValue);
inline constexpr ValueSpec kLong = kind(ValueKind::Long);
inline constexpr ValueSpec kNonZeroLong = kind(ValueKind::NonZeroLong);
inline constexpr ValueSpec kMinusOneAsHundred = kind(ValueKind::MinusOneAsHundred);
inline constexpr ValueSpec kHundredAsMinusOne = kind(ValueKind::HundredAsMinusOne);
inline constexpr ValueSpec kNumberOrAuto = kind(ValueKind::NumberOrAuto);
inline constexpr ValueSpec kBoolean = kind(ValueKind::Boolean);
inline constexpr ValueSpec kStrokeStyleReference = kind(ValueKind::StrokeStyleReference);
inline constexpr ValueSpec kPoint = kind(ValueKind::Point);
inline constexpr ValueSpec kSelfIdReference = kind(ValueKind::SelfIdReference);
inline constexpr ValueSpec kSwatchOrTextColor = kind(ValueKind::SwatchOrTextColor);
inline constexpr ValueSpec kSwatchOrNone = kind(ValueKind::SwatchOrNone);
inline constexpr ValueSpec kFontReference = kind(ValueKind::FontReference);
inline constexpr ValueSpec kFontFamilyNameOrEmpty = kind(ValueKind::FontFamilyNameOrEmpty);
inline constexpr ValueSpec kNumberingListReference = kind(ValueKind::NumberingListReference);
inline constexpr ValueSpec kString = kind(ValueKind::String);
inline constexpr ValueSpec kBuiltInString = kind(ValueKind::BuiltInString);
inline constexpr ValueSpec kOpenTypeFeatureList = kind(ValueKind::OpenTypeFeatureList);
inline constexpr ValueSpec kNumberList = kind(ValueKind::NumberList);
inline constexpr ValueSpec kDashesAndGaps = kind(ValueKind::DashesAndGaps);
inline constexpr ValueSpec kStringOrNothing = kind(ValueKind::StringOrNothing);
inline constexpr ValueSpec kEmptyStringAsNothing = kind(ValueKind::EmptyStringAsNothing);
inline constexpr ValueSpec kNonEmptyString = kind(ValueKind::NonEmptyString);
inline constexpr ValueSpec kLanguageReference = kind(ValueKind::LanguageReference);
inline constexpr ValueSpec kCharacterStyleReference = kind(ValueKind::CharacterStyleReference);
inline constexpr ValueSpec kCellStyleReference = kind(ValueKind::CellStyleReference);
inline constexpr ValueSpec kCjkTableReference = kind(ValueKind::CjkTableReference);
inline constexpr ValueSpec kTabList = kind(ValueKind::TabList);
inline constexpr ValueSpec kNestedStyles = kind(ValueKind::NestedStyles);
inline constexpr ValueSpec kGrepStyles = kind(ValueKind::GrepStyles);
inline constexpr ValueSpec kLineStyles = kind(ValueKind::LineStyles);
inline constexpr ValueSpec kBulletCharacter = kind(ValueKind::BulletCharacter);
inline constexpr ValueSpec kRestartPolicy = kind(ValueKind::RestartPolicy);

// The spec keeps a view of the table, not a copy, so the array behind it must have static storage.
// A temporary array would leave the span dangling.
constexpr ValueSpec enumeration(EnumerationTable table) {
    ValueSpec spec = kind(ValueKind::Enumeration);
    spec.enumeration = table;
    return spec;
}

// The storage rule of enumeration() holds here too. The two specs differ in nothing but the kind,
// which is what selects the conversion.
constexpr ValueSpec string_enumeration(EnumerationTable table) {
    ValueSpec spec = kind(ValueKind::StringEnumeration);
    spec.enumeration = table;
    return spec;
}

// Carries a single code to compare with instead of a table, so a row needs no entries for it.
constexpr ValueSpec boolean_equals(std::uint32_t code) {
    ValueSpec spec = kind(ValueKind::BooleanEquals);
    spec.code = code;
    return spec;
}

// The factor shares the number field with the special value of number_or_enumeration(); the kind
// decides which of the two it is.
constexpr ValueSpec scaled(double factor) {
    ValueSpec spec = kind(ValueKind::Scaled);
    spec.number = factor;
    return spec;
}

// Here number holds the one value that has a name of its own. Both texts are kept as views, so
// pass literals or other static strings.
constexpr ValueSpec number_or_enumeration(double special, std::string_view name,
                                          std::string_view type) {
    ValueSpec spec = kind(ValueKind::NumberOrEnumeration);
    spec.number = special;
    spec.enumeration_name = name;
    spec.type_name = type;
    return spec;
}

// A stroke type over the standard table, written "StrokeStyle/$ID/" and the name.
constexpr ValueSpec stroke_type() {
    // This kind reads the table and the prefix together, so both are set here and rows cannot end
    // up with one but not the other.
    ValueSpec spec = kind(ValueKind::StrokeTypeReference);
    spec.enumeration = kStandardStrokeTypes;
    spec.prefix = kStrokeStylePrefix;
    return spec;
}

// The second name stays empty, which is how all_names() knows to return one name. The final false
// keeps the row out of the Properties children.
constexpr AttributeDescriptor row(std::string_view name, std::uint32_t id, ValueSpec spec) {
    return AttributeDescriptor{{name, {}}, id, spec, false};
}

// A text row written as a Properties child.
constexpr AttributeDescriptor prop(std::string_view name, std::uint32_t id, ValueSpec spec) {
    return AttributeDescriptor{{name, {}}, id, spec, true};
}

// One id feeds both names, as 0xB62C does for TextTopInset and TopInset in the cell table. name()
// still returns just the first, so code that must see both has to use all_names(). An empty second
// name would turn this into a one-name row.
constexpr AttributeDescriptor row2(std::string_view first, std::string_view second,
                                   std::uint32_t id, ValueSpec spec) {
    return AttributeDescriptor{{first, second}, id, spec, false};
}

}  // namespace quib::rows
