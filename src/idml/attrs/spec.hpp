// The rows of the static attribute tables: which model attribute feeds an IDML attribute and
// how its value is converted. Every table is constant data; nothing here allocates.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "idml/attribute_text.hpp"

namespace quib {

// How one model value becomes IDML text. The numbers are stable: the audit and the tables
// name kinds by them.
enum class ValueKind : std::uint32_t {
    Number = 0,
    NumberInRange = 1,
    Percent = 2,
    Scaled = 3,
    UnitValue = 4,
    Long = 5,
    NonZeroLong = 6,
    MinusOneAsHundred = 7,
    HundredAsMinusOne = 8,
    NumberOrEnumeration = 9,
    NumberOrAuto = 10,
    BooleanEquals = 11,
    Boolean = 12,
    Enumeration = 13,
    StrokeTypeReference = 14,
    StrokeStyleReference = 15,
    Point = 16,
    SelfIdReference = 17,
    SwatchOrTextColor = 18,
    SwatchOrNone = 19,
    FontReference = 20,
    FontFamilyName = 21,
    FontFamilyNameOrEmpty = 22,
    NumberingListReference = 23,
    StringEnumeration = 24,
    String = 25,
    BuiltInString = 26,
    OpenTypeFeatureList = 27,
    NumberList = 28,
    DashesAndGaps = 29,
    StringOrNothing = 30,
    EmptyStringAsNothing = 31,
    NonEmptyString = 32,
    LanguageReference = 33,
    CharacterStyleReference = 34,
    CellStyleReference = 35,
    CjkTableReference = 36,
    TabList = 37,
    NestedStyles = 38,
    GrepStyles = 39,
    LineStyles = 40,
    BulletCharacter = 41,
    RestartPolicy = 42,
};
inline constexpr std::uint32_t kValueKindCount = 43;

// One (code, IDML name) entry; a lookup takes the first entry with the code.
struct EnumerationEntry {
    std::uint32_t code = 0;
    std::string_view name;

    constexpr bool operator==(const EnumerationEntry&) const = default;
};
using EnumerationTable = std::span<const EnumerationEntry>;

// A kind and the parameters some kinds use; the others leave them at their defaults.
struct ValueSpec {
    ValueKind kind = ValueKind::Number;
    std::uint32_t code = 0;         // BooleanEquals
    double min = 0;                 // NumberInRange, inclusive
    double max = 0;
    double number = 0;              // Scaled: the factor; NumberOrEnumeration: the special value
    EnumerationTable enumeration;   // Enumeration, StringEnumeration, StrokeTypeReference
    std::string_view prefix;        // StrokeTypeReference
    std::string_view enumeration_name;  // NumberOrEnumeration
    std::string_view type_name;         // NumberOrEnumeration
};

// One row: the model attribute `id` feeds every IDML name of the row (most rows have one;
// the first cell rows have two). `properties` marks text rows written as Properties children.
struct AttributeDescriptor {
    std::array<std::string_view, 2> names;
    std::uint32_t id = 0;
    ValueSpec spec;
    bool properties = false;

    constexpr std::string_view name() const { return names[0]; }
    // The names of the row, one or two.
    constexpr std::span<const std::string_view> all_names() const {
        return std::span<const std::string_view>(names).first(names[1].empty() ? 1 : 2);
    }
};
using AttributeTable = std::span<const AttributeDescriptor>;

// A row over several attributes that is written, under all its names, only when every
// attribute is present with equal values. `ids` and `names` have the same length.
struct GroupedDescriptor {
    std::span<const std::uint32_t> ids;
    std::span<const std::string_view> names;
    ValueSpec spec;
};

// One edge-stroke row of cells: names in the order left, right, top, bottom; the ids as
// stored, which the cell and the table-style writers take in different orders.
struct EdgeStrokeRow {
    std::array<std::string_view, 4> names;
    std::array<std::uint32_t, 4> ids;
    ValueSpec spec;
};

// A (top code, bottom code) pair of an origin row and the two names it is written as.
struct OriginEntry {
    std::uint32_t top_code = 0;
    std::uint32_t bottom_code = 0;
    std::string_view top_name;
    std::string_view bottom_name;
};

// Two attributes written together from one table of code pairs.
struct PairedOriginRow {
    std::uint32_t top_id = 0;
    std::string_view top_attribute;
    std::uint32_t bottom_id = 0;
    std::string_view bottom_attribute;
    std::span<const OriginEntry> entries;
};

// The (IDML name, value text) pair a table yields; callers set them in order.
using AttributePair = std::pair<std::string, AttributeText>;

}  // namespace quib
