// Attribute lists, the formatting overrides of styles, text runs, cells,
// page items and preferences, and the typed values of their entries.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "bytes.hpp"
#include "error.hpp"
#include "model/cursor.hpp"
#include "tracker.hpp"

namespace quib {

// One stop of a tab list.
struct TabStop {
    std::string leader;
    std::optional<std::string> alignment_character;  // only for alignment code 3
    double position = 0;
    std::uint16_t alignment = 0;

    bool operator==(const TabStop&) const = default;
};

// The special delimiters of a nested style, each stored as "^" and a letter.
enum class NestedStyleCode : std::uint8_t {
    Dropcap = 0,         // "^c"
    AnyWord = 1,         // "^w"
    AnyCharacter = 2,    // "^?"
    Tabs = 3,            // "^t"
    EndNestedStyle = 4,  // "^p"
    Digits = 5,          // "^9"
    Sentence = 6,        // "^S"
    Repeat = 7,          // "^L"
};

// The IDML enumeration name of a code ("Dropcap", "AnyWord", ...).
const char* nested_style_code_name(NestedStyleCode code);

// A special code, or a literal text of exactly one character.
using NestedStyleDelimiter = std::variant<NestedStyleCode, std::string>;

struct NestedStyle {
    NestedStyleDelimiter delimiter;
    std::uint32_t character_style = 0;  // UID
    std::uint32_t repetition = 1;
    bool inclusive = false;

    bool operator==(const NestedStyle&) const = default;
};

struct GrepStyle {
    std::string expression;
    std::uint32_t character_style = 0;  // UID

    bool operator==(const GrepStyle&) const = default;
};

struct LineStyle {
    std::uint32_t character_style = 0;  // UID
    std::uint32_t line_count = 0;

    bool operator==(const LineStyle&) const = default;
};

struct Feature {
    std::string tag;  // four characters
    std::uint32_t value = 0;

    bool operator==(const Feature&) const = default;
};

// The typed value of one attribute-list entry. Decoding never fails: bytes
// that do not fit their attribute's layout are kept as Raw.
struct AttributeValue {
    struct Double {
        double value = 0;
        bool operator==(const Double&) const = default;
    };
    struct Integer {
        std::int32_t value = 0;
        bool operator==(const Integer&) const = default;
    };
    struct Short {
        std::uint16_t value = 0;
        bool operator==(const Short&) const = default;
    };
    struct Unsigned {
        std::uint32_t value = 0;
        bool operator==(const Unsigned&) const = default;
    };
    struct DoublePair {
        double first = 0;
        double second = 0;
        bool operator==(const DoublePair&) const = default;
    };
    struct UnsignedPair {
        std::uint32_t first = 0;
        std::uint32_t second = 0;
        bool operator==(const UnsignedPair&) const = default;
    };
    struct TableUnsignedPair {
        std::uint32_t first = 0;
        std::uint32_t second = 0;
        bool operator==(const TableUnsignedPair&) const = default;
    };
    struct UnsignedTriple {
        std::array<std::uint32_t, 3> values{};
        bool operator==(const UnsignedTriple&) const = default;
    };
    // A flagged string.
    struct Text {
        std::string text;
        bool operator==(const Text&) const = default;
    };
    // A 32-bit unit count and text segments.
    struct CountedText {
        std::string text;
        bool operator==(const CountedText&) const = default;
    };
    struct TabList {
        std::vector<TabStop> stops;
        bool operator==(const TabList&) const = default;
    };
    // A style list whose items could not be read.
    struct Unreadable {
        bool operator==(const Unreadable&) const = default;
    };
    struct StyleList {
        std::uint32_t count = 0;  // as stored
        std::variant<std::vector<NestedStyle>, std::vector<GrepStyle>, std::vector<LineStyle>,
                     Unreadable>
            items;
        bool operator==(const StyleList&) const = default;
    };
    struct BulletPair {
        std::uint32_t first = 0;
        std::uint32_t second = 0;
        bool operator==(const BulletPair&) const = default;
    };
    struct DoubleListWithCode {
        std::vector<double> values;
        std::uint16_t code = 0;
        bool operator==(const DoubleListWithCode&) const = default;
    };
    // A 16-bit byte length and UTF-8 bytes.
    struct LengthText {
        std::string text;
        bool operator==(const LengthText&) const = default;
    };
    struct FeatureList {
        std::vector<Feature> features;
        bool operator==(const FeatureList&) const = default;
    };
    struct DoubleTripleList {
        std::vector<std::array<double, 3>> triples;
        bool operator==(const DoubleTripleList&) const = default;
    };
    // The entry's bytes as stored, with the sub-id of the sub-item they came from.
    struct Raw {
        std::uint32_t sub_id = 0;
        std::vector<std::uint8_t> bytes;
        bool operator==(const Raw&) const = default;
    };

    using Variant = std::variant<Double, Integer, Short, Unsigned, DoublePair, UnsignedPair,
                                 TableUnsignedPair, UnsignedTriple, Text, CountedText, TabList,
                                 StyleList, BulletPair, DoubleListWithCode, LengthText,
                                 FeatureList, DoubleTripleList, Raw>;
    Variant value;

    template <class V>
    bool is() const {
        return std::holds_alternative<V>(value);
    }
    template <class V>
    const V* get() const {
        return std::get_if<V>(&value);
    }

    // Same kind and equal contents; floating-point values compare
    // numerically, so a NaN equals nothing.
    bool operator==(const AttributeValue&) const = default;
};

// Variant name and contents, for test failure messages and debugging.
std::string debug_attribute_value(const AttributeValue& value);

struct AttributeEntry {
    std::uint32_t id = 0;
    AttributeValue value;

    bool operator==(const AttributeEntry&) const = default;
};

// The entries of a list are fixed when it is made, and an index of their ids
// is built then: a lookup costs the same whatever the list's length, so a
// list that many cells, ranges or frames share may be asked once per use.
class AttributeList {
public:
    AttributeList() = default;
    explicit AttributeList(std::vector<AttributeEntry> entries,
                           AttributeListKind kind = AttributeListKind::None,
                           SharedTracker tracker = nullptr);

    // Stored order; an id may occur twice.
    const std::vector<AttributeEntry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    AttributeListKind kind() const { return kind_; }
    const SharedTracker& tracker() const { return tracker_; }

    // The value of the first entry with the id. A found lookup is noted in
    // the tracker, when the list has one.
    const AttributeValue* find(std::uint32_t id) const;
    // As find, noting nothing: for work that reads a list without using
    // the value for output.
    const AttributeValue* find_unnoted(std::uint32_t id) const;

private:
    std::vector<AttributeEntry> entries_;
    // (id, position of its first entry), sorted by id; empty for a list
    // short enough to scan.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> first_by_id_;
    SharedTracker tracker_;
    AttributeListKind kind_ = AttributeListKind::None;
};

// Turns the bytes of an entry's first sub-item into a value; never fails.
using AttributeValueDecoder = AttributeValue (*)(ByteOrder order, std::uint8_t string_tag,
                                                 std::uint32_t attribute_id, std::uint32_t sub_id,
                                                 Bytes bytes);

// Reads `count` entries from the cursor's position and leaves the cursor
// after the last one. Fails whole when an entry runs past its bounds.
Expected<AttributeList> parse_attribute_list(Cursor& cursor, std::uint64_t count,
                                             AttributeValueDecoder decoder,
                                             AttributeListKind kind, SharedTracker tracker);

// The decoder of text, style, table and cell lists: a layout per attribute
// id, every other id read by the length of its bytes.
AttributeValue decode_attribute_value(ByteOrder order, std::uint8_t string_tag,
                                      std::uint32_t attribute_id, std::uint32_t sub_id,
                                      Bytes bytes);

// The decoder of preference, page-item and object-style lists: the reading
// follows the sub-id, which names the stored type, and the length.
AttributeValue decode_prefs_attribute_value(ByteOrder order, std::uint8_t string_tag,
                                            std::uint32_t attribute_id, std::uint32_t sub_id,
                                            Bytes bytes);

// The delimiter, repetition and inclusive flag of a nested-style delimiter
// text such as "(^t)3" or "[x]".
struct ParsedDelimiter {
    NestedStyleDelimiter delimiter;
    std::uint32_t repetition = 1;
    bool inclusive = false;

    bool operator==(const ParsedDelimiter&) const = default;
};
std::optional<ParsedDelimiter> parse_nested_style_delimiter(std::string_view text);

}  // namespace quib
