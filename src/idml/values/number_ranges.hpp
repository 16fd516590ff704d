// The ranges the format allows its numbers, as its schema gives them: the numbers of
// attributes, and the text of typed values (a Properties child's, or the items of its list).
// tools/derive_number_ranges.py writes the rows (number_ranges_table.cpp); the XML writer
// holds every attribute and typed value it writes to them.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quib {

// Where a number stands: an attribute of the element, the element's own text, or the text of
// each ListItem of the element.
enum class NumberSite : std::uint8_t { Attribute, Text, Item };

// What the number is read as: any finite double, or an integer of 32 or 16 bits.
enum class NumberKind : std::uint8_t { Double, Int, Short };

// The element cannot stand without the attribute.
inline constexpr std::uint8_t kRequired = 1;
// The attribute holds numbers separated by spaces.
inline constexpr std::uint8_t kList = 2;

struct NumberRange {
    std::string_view element;
    std::string_view attribute;  // empty for Text and Item
    NumberSite site;
    NumberKind kind;
    double min;
    double max;
    std::uint8_t flags;
};

// The rows: one per site the schema bounds, by minInclusive and maxInclusive or, for
// attributes, by their integer type alone. The integer kinds' own bounds apply to every
// typed value besides (typed_number_kind).
std::span<const NumberRange> number_range_rows();

// A hash of a name from its length and every eight bytes of it, the last eight overlapping:
// equal names give equal keys, and the names of the schema give distinct ones. The XML writer
// keeps its pending attributes by the same key. Most names are at most sixteen bytes long.
constexpr std::uint64_t name_key(std::string_view name) {
    const std::size_t n = name.size();
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::uint64_t middle = 0;
    if (n >= 8 && !std::is_constant_evaluated()) {
        std::memcpy(&head, name.data(), sizeof head);
        std::memcpy(&tail, name.data() + n - 8, sizeof tail);
        for (std::size_t at = 8; at + 8 < n; at += 8) {
            std::uint64_t word;
            std::memcpy(&word, name.data() + at, sizeof word);
            middle = (middle ^ word) * 0xFF51AFD7ED558CCD;
        }
    } else if (n >= 8) {
        const auto word = [&](std::size_t at) {
            std::uint64_t x = 0;
            for (std::size_t i = 0; i < 8; ++i) x |= std::uint64_t{static_cast<unsigned char>(name[at + i])} << (8 * i);
            return x;
        };
        head = word(0);
        tail = word(n - 8);
        for (std::size_t at = 8; at + 8 < n; at += 8) middle = (middle ^ word(at)) * 0xFF51AFD7ED558CCD;
    } else if (n >= 4 && !std::is_constant_evaluated()) {
        // Two overlapping loads give the bytes the loop below would: most names are short.
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::memcpy(&first, name.data(), sizeof first);
        std::memcpy(&last, name.data() + n - 4, sizeof last);
        head = first | std::uint64_t{last} << (8 * (n - 4));
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            head |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
        }
    }
    std::uint64_t h = (head ^ (tail * 0x9E3779B97F4A7C15) ^ n ^ middle) * 0xC2B2AE3D27D4EB4F;
    return h ^ (h >> 29);
}

// The key of the attribute that gives a typed value its type.
inline constexpr std::uint64_t kTypeKey = name_key("type");

// Whether two names are equal, compared eight bytes at a time with the last eight
// overlapping: names are short, and a call to memcmp costs more.
inline bool same_name(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const auto word = [](const char* p) {
        std::uint64_t x;
        std::memcpy(&x, p, sizeof x);
        return x;
    };
    if (n < 8) {
        if (n < 4) return n == 0 || std::memcmp(a.data(), b.data(), n) == 0;
        const auto half = [](const char* p) {
            std::uint32_t x;
            std::memcpy(&x, p, sizeof x);
            return x;
        };
        return half(a.data()) == half(b.data()) && half(a.data() + n - 4) == half(b.data() + n - 4);
    }
    for (std::size_t i = 0; i + 8 < n; i += 8) {
        if (word(a.data() + i) != word(b.data() + i)) return false;
    }
    return word(a.data() + n - 8) == word(b.data() + n - 8);
}

// The rows indexed by the keys of their names, built when the program is compiled. The
// filters answer for most names at once that no row has them; `find` gives the row itself.
class NumberRanges {
public:
    // At most a quarter full, so that a name no row has is told in one or two probes.
    static constexpr std::size_t kSlots = 4096;

    constexpr explicit NumberRanges(std::span<const NumberRange> rows) {
        if (rows.size() * 4 > kSlots) throw "more rows than a quarter of the slots";
        for (const NumberRange& row : rows) {
            const std::uint64_t element_key = name_key(row.element);
            const std::uint64_t attribute_key = name_key(row.attribute);
            if (row.site == NumberSite::Attribute) {
                filter_[attribute_key >> kFilterShift] |= kAttributeBit;
            } else {
                filter_[element_key >> kFilterShift] |= kTextBit;
            }
            const std::uint64_t key = slot_key(element_key, row.site, attribute_key);
            std::size_t i = key >> kSlotShift;
            while (slots_[i].row != nullptr) i = (i + 1) % kSlots;
            slots_[i] = {key, &row};
        }
    }

    // Whether some element may bound an attribute of this key.
    bool may_bound_attribute(std::uint64_t attribute_key) const {
        return (filter_[attribute_key >> kFilterShift] & kAttributeBit) != 0;
    }
    // Whether an element of this key may bound its text or its items.
    bool may_bound_text(std::uint64_t element_key) const {
        return (filter_[element_key >> kFilterShift] & kTextBit) != 0;
    }

    // The row of the site; nothing where the schema leaves it unbounded.
    const NumberRange* find(std::string_view element, std::uint64_t element_key, NumberSite site,
                            std::string_view attribute = {},
                            std::uint64_t attribute_key = 0) const {
        const std::uint64_t key = slot_key(element_key, site, attribute_key);
        for (std::size_t i = key >> kSlotShift;; i = (i + 1) % kSlots) {
            const Slot& slot = slots_[i];
            if (slot.row == nullptr) return nullptr;
            if (slot.key == key && slot.row->site == site && same_name(slot.row->attribute, attribute) &&
                same_name(slot.row->element, element)) {
                return slot.row;
            }
        }
    }

private:
    static constexpr int kSlotShift = 64 - 12;
    static_assert(std::size_t{1} << (64 - kSlotShift) == kSlots);
    // A byte per value of a key's top twelve bits, so that a test is one load: every name
    // written is tested.
    static constexpr int kFilterShift = 64 - 12;
    static constexpr std::uint8_t kAttributeBit = 1;
    static constexpr std::uint8_t kTextBit = 2;
    static constexpr std::uint64_t slot_key(std::uint64_t element_key, NumberSite site,
                                            std::uint64_t attribute_key) {
        const std::uint64_t mixed = element_key ^ (attribute_key << 23 | attribute_key >> 41) ^
                                    static_cast<std::uint64_t>(site);
        return mixed * 0x9E3779B97F4A7C15;
    }

    std::array<std::uint8_t, std::size_t{1} << (64 - kFilterShift)> filter_{};
    // Open addressing over the rows by the top bits of slot_key; an empty slot has no row.
    struct Slot {
        std::uint64_t key = 0;
        const NumberRange* row = nullptr;
    };
    std::array<Slot, kSlots> slots_{};
};

// The rows of number_range_rows, indexed (number_ranges_table.cpp).
extern const NumberRanges kNumberRanges;

// The kind of a typed value's type ("long", "short", "double", "unit"); nothing for the types
// that hold no number.
inline std::optional<NumberKind> typed_number_kind(std::string_view type) {
    switch (type.size()) {
        case 4:
            if (type == "unit") return NumberKind::Double;
            if (type == "long") return NumberKind::Int;
            break;
        case 5:
            if (type == "short") return NumberKind::Short;
            break;
        case 6:
            if (type == "double") return NumberKind::Double;
            break;
        default: break;
    }
    return std::nullopt;
}

// Whether the text is a number of the kind within [min, max] and within the kind's own
// bounds; with `list`, whether it is no number or numbers each one space after the last. Only
// the lexical forms of the schema's types pass ("INF" and "NaN" fail a range).
bool number_text_in_range_read(std::string_view text, NumberKind kind, double min, double max,
                               bool list);

inline bool number_text_in_range(std::string_view text, NumberKind kind, double min, double max,
                                 bool list = false) {
    // An empty list is common and no number.
    if (text.empty()) return list;
    // Most numbers are short whole numbers, alone or in short lists: read here at once.
    const auto within = [&](std::uint32_t value) {
        const auto x = static_cast<double>(value);
        return x >= min && x <= max && (kind != NumberKind::Short || value <= 32767);
    };
    std::uint32_t value = 0;
    std::size_t digits = 0;
    bool passes = true;
    for (const char c : text) {
        if (c >= '0' && c <= '9' && digits < 9) {
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
            ++digits;
        } else if (c == ' ' && list && digits != 0) {
            passes = passes && within(value);
            value = 0;
            digits = 0;
        } else {
            return number_text_in_range_read(text, kind, min, max, list);
        }
    }
    if (digits == 0) return number_text_in_range_read(text, kind, min, max, list);
    return passes && within(value);
}

}  // namespace quib
