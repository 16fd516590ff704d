// What each element of the format may carry, as its schema says: the attributes it allows,
// those it cannot stand without, the format's own value for such an attribute where there is
// one, and (as the rows of a Properties element's children) the Properties children it allows.
// tools/derive_allowed_attributes.py writes the rows (allowed_attributes_table.cpp); the XML
// writer holds every element it writes to them.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string_view>

#include "idml/values/number_ranges.hpp"

namespace quib {

// The element cannot stand without the attribute.
inline constexpr std::uint8_t kAttributeRequired = 1;
// A required attribute with the format's own value, `fill`.
inline constexpr std::uint8_t kAttributeFilled = 2;

struct AllowedAttribute {
    std::string_view name;
    std::uint8_t flags;
    // The row of number_range_rows that bounds its number on this element, plus one; 0 for none.
    std::uint16_t range = 0;
    std::string_view fill = {};
};

// One element in one context. An empty context keys the element by its name alone; otherwise
// by the row of its parent, named by the path of names from the nearest element keyed by name
// alone ("Cell/Properties"), or from the root of the part ("/", "/idPkg:Story"). The children
// of a Properties element are always keyed so: their rows are what that Properties allows.
struct AllowedElement {
    std::string_view element;
    std::string_view context;
    std::uint16_t first;  // its attributes in the attribute rows, sorted by name
    std::uint16_t count;
};

std::span<const AllowedElement> allowed_element_rows();
std::span<const AllowedAttribute> allowed_attribute_rows();

// The rows indexed by keys made from the names (name_key), built when the program is compiled.
// An element's row is found by its row key, and its attributes by keys made from the row key
// and theirs, so that a written attribute is looked up once, without comparing its name: the
// 44 high bits of a key stand for the name, and no two of the schema's share them.
class AllowedAttributes {
public:
    // What a lookup finds, 0 for nothing, with kFound. For an element: how many attributes it
    // requires (required_count), its row (the index plus one) and the flags below. For an
    // attribute: the row of its number range (range_row) and whether the element requires it
    // (kRequiredAttribute).
    static constexpr std::uint32_t kFound = 1u << 19;
    static constexpr int kRowShift = 4;
    static constexpr std::uint32_t kRowMask = 0x0FFF;
    // The element's rows are keyed by its parent's: look again with context_key.
    static constexpr std::uint32_t kByContext = 1u << 16;
    // A Properties element: its children are keyed by its row.
    static constexpr std::uint32_t kPropertiesRow = 1u << 17;
    static constexpr std::uint32_t required_count(std::uint32_t found) { return found & 0xF; }
    static constexpr std::size_t row_index(std::uint32_t found) {
        return (found >> kRowShift & kRowMask) - 1;
    }
    // The index in number_range_rows plus one; 0 for an attribute whose number is not bounded.
    static constexpr std::uint32_t range_row(std::uint64_t found) {
        return static_cast<std::uint32_t>(found & kRangeMask);
    }
    static constexpr std::uint32_t kRangeMask = 0x1FFF;
    static constexpr int kRequiredAttributeShift = 13;
    static constexpr std::uint32_t kRequiredAttribute = 1u << kRequiredAttributeShift;

    // About a quarter full, so that most keys are found in the slot they start at.
    static constexpr std::size_t kSlots = 32768;

    constexpr AllowedAttributes(std::span<const AllowedElement> elements,
                                std::span<const AllowedAttribute> attributes) {
        if (elements.size() >= kRowMask) throw "more rows than the row bits hold";
        if ((elements.size() + attributes.size()) * 2 > kSlots) throw "more rows than half the slots";
        // The elements first, as they are looked up most: each once per element written.
        for (std::size_t row = 0; row < elements.size(); ++row) {
            const AllowedElement& element = elements[row];
            std::uint32_t required = 0;
            for (std::size_t i = element.first; i < element.first + element.count; ++i) {
                required += (attributes[i].flags & kAttributeRequired) != 0;
            }
            if (required > 0xF) throw "more required attributes than the bits that count them";
            std::uint32_t info = kFound | static_cast<std::uint32_t>(row + 1) << kRowShift | required;
            if (element.element == "Properties") info |= kPropertiesRow;
            put(row_key(element), info);
            // Keyed by context where the parent is no Properties: the name alone says so.
            if (!element.context.empty() && !element.context.ends_with("/Properties")) {
                const std::uint64_t marker = name_key(element.element);
                if (find(marker) == 0) put(marker, kFound | kByContext);
                if ((find(marker) & kByContext) == 0) throw "an element keyed by name and by context";
            }
        }
        for (const AllowedElement& element : elements) {
            const std::uint64_t base = attribute_base(row_key(element));
            for (std::size_t i = element.first; i < element.first + element.count; ++i) {
                const AllowedAttribute& attribute = attributes[i];
                if (attribute.range > kRangeMask) throw "a range row past the bits that hold it";
                const std::uint32_t needed = (attribute.flags & kAttributeRequired) != 0;
                put(attribute_key(base, name_key(attribute.name)),
                    kFound | needed << kRequiredAttributeShift | attribute.range);
            }
        }
    }

    // The row key of an element keyed by context: from its parent's row key (0 at the root).
    static constexpr std::uint64_t context_key(std::uint64_t parent, std::uint64_t element_key) {
        return std::rotl(parent, 23) ^ element_key ^ 0x5851F42D4C957F2D;
    }
    // What an element's attribute keys are made from, once per element.
    static constexpr std::uint64_t attribute_base(std::uint64_t row_key) {
        return std::rotl(row_key, 31) ^ 0xD6E8FEB86659FD93;
    }
    static constexpr std::uint64_t attribute_key(std::uint64_t base, std::uint64_t name_key) {
        return base ^ name_key;
    }

    // The entry of the key, kFound among its bits; 0 for none. Most keys looked up are found
    // at once.
    [[gnu::always_inline]] constexpr std::uint32_t find(std::uint64_t key) const {
        for (std::size_t i = key >> kShift;; i = (i + 1) & (kSlots - 1)) {
            const std::uint64_t slot = slots_[i];
            if (holds(slot, key)) [[likely]] return static_cast<std::uint32_t>(slot & kInfoMask);
            if (slot == 0) return 0;
        }
    }
    // The slot where the key is when it is at home, as most are: holds(slot, key) says whether
    // it is, and then the slot's low bits are its entry; otherwise find looks further.
    [[gnu::always_inline]] std::uint64_t home(std::uint64_t key) const { return slots_[key >> kShift]; }
    static constexpr bool holds(std::uint64_t slot, std::uint64_t key) { return (slot ^ key) <= kInfoMask; }

    // The row key of a row, from its context and name.
    static constexpr std::uint64_t row_key(const AllowedElement& element) {
        const std::uint64_t key = name_key(element.element);
        if (element.context.empty()) return key;
        std::string_view rest = element.context;
        std::uint64_t parent = 0;
        if (rest.front() == '/') {
            rest.remove_prefix(1);
        } else {
            const std::size_t cut = rest.find('/');
            parent = name_key(rest.substr(0, cut));
            rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        }
        while (!rest.empty()) {
            const std::size_t cut = rest.find('/');
            parent = context_key(parent, name_key(rest.substr(0, cut)));
            rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        }
        return context_key(parent, key);
    }

private:
    static constexpr int kShift = 64 - 15;
    static_assert(std::size_t{1} << (64 - kShift) == kSlots);
    static constexpr int kInfoBits = 20;
    static constexpr std::uint64_t kInfoMask = (std::uint64_t{1} << kInfoBits) - 1;

    constexpr void put(std::uint64_t key, std::uint32_t info) {
        if (key <= kInfoMask) throw "a key that reads as an empty slot";
        std::size_t i = key >> kShift;
        while (slots_[i] != 0) {
            if ((slots_[i] ^ key) <= kInfoMask) throw "two rows of one key";
            i = (i + 1) & (kSlots - 1);
        }
        slots_[i] = (key & ~kInfoMask) | info;
    }

    // Open addressing by the top bits of the key; a slot holds the key's 44 high bits and the
    // entry's 20 bits. 0 is an empty slot.
    std::array<std::uint64_t, kSlots> slots_{};
};

// The rows of allowed_element_rows, indexed (allowed_attributes_table.cpp).
extern const AllowedAttributes kAllowedAttributes;

}  // namespace quib
