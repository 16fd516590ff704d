// The attributes whose value is always a reference to another object of the
// package (or "n"). The XML writer takes a value in one of them only as the
// reference helpers made it (AttributeText::checked_reference), and the
// package check (tests/corpus/checks/references.py) holds each to a Self of
// the package; a test keeps the two lists equal.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "idml/attribute_text.hpp"

namespace quib {

inline constexpr std::string_view kReferenceAttributes[] = {
    "ActiveLayer",
    "AnchoredObjectStyle",
    "AnchoredParagraphStyle",
    "AppliedAlternateLayout",
    "AppliedCellStyle",
    "AppliedCharacterStyle",
    "AppliedFormat",
    "AppliedGraphicObjectStyle",
    "AppliedGridObjectStyle",
    "AppliedMaster",
    "AppliedNamedGrid",
    "AppliedObjectStyle",
    "AppliedParagraphStyle",
    "AppliedTOCStyle",
    "AppliedTableStyle",
    "AppliedTextObjectStyle",
    "AppliedTrapPreset",
    "AssociatedTextVariable",
    "CrossReferenceStyle",
    "CrossReferenceTopicStyle",
    "EndnoteMarkerStyle",
    "EndnoteTextStyle",
    "EndnoteTitleStyle",
    "FootnoteMarkerStyle",
    "FootnoteTextStyle",
    "ItemLayer",
    "Level1Style",
    "Level2Style",
    "Level3Style",
    "Level4Style",
    "MarkupTag",
    "NextStyle",
    "NextTextFrame",
    "PageNumberStyle",
    "ParentStory",
    "PreviousTextFrame",
    "PrimaryTextFrame",
    "ReferencedTopic",
    "SectionHeadingStyle",
    "SourcePageItem",
    "XMLContent",
};

namespace reference_attributes_detail {

// An open-addressed table of the names, keyed by their length and three of
// their bytes: a name not in it mostly finds an empty slot at once, and one
// that is finds itself at the first slot or close after.
inline constexpr std::size_t kSlots = 256;

constexpr std::size_t slot_of(std::string_view name) {
    const auto byte = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(name[i])); };
    const std::size_t n = name.size();
    return (n * 131 + byte(0) * 31 + byte(n - 1) * 7 + byte(n - 2) * 3 + byte(n / 2)) & (kSlots - 1);
}

// Each slot holds 0 (empty) or the index of its name plus one.
inline constexpr std::array<std::uint8_t, kSlots> kTable = [] {
    std::array<std::uint8_t, kSlots> table{};
    for (std::size_t i = 0; i < std::size(kReferenceAttributes); ++i) {
        std::size_t slot = slot_of(kReferenceAttributes[i]);
        while (table[slot] != 0) slot = (slot + 1) & (kSlots - 1);
        table[slot] = static_cast<std::uint8_t>(i + 1);
    }
    return table;
}();

// One bit per (length, first byte) and per (length, last byte) of the
// names: most other names fail one of them, a literal name at compile time.
inline constexpr auto kFilter = [] {
    std::array<std::array<std::uint32_t, 32>, 2> filter{};
    for (const std::string_view name : kReferenceAttributes) {
        filter[0][name.size()] |= std::uint32_t{1} << (name.front() & 31);
        filter[1][name.size()] |= std::uint32_t{1} << (name.back() & 31);
    }
    return filter;
}();

}  // namespace reference_attributes_detail

// Whether the name may be one of the list: false for nearly every other.
constexpr bool may_be_reference_attribute(std::string_view name) {
    using reference_attributes_detail::kFilter;
    const std::size_t n = name.size();
    return n >= 2 && n < 32 && ((kFilter[0][n] >> (name.front() & 31)) & 1) && ((kFilter[1][n] >> (name.back() & 31)) & 1);
}

constexpr bool is_reference_attribute(std::string_view name) {
    using namespace reference_attributes_detail;
    if (!may_be_reference_attribute(name)) return false;
    for (std::size_t slot = slot_of(name);; slot = (slot + 1) & (kSlots - 1)) {
        const std::uint8_t entry = kTable[slot];
        if (entry == 0) return false;
        if (kReferenceAttributes[entry - 1] == name) return true;
    }
}

// The Selfs the package writes whatever the document holds: the root and
// basic styles, which their writers take from the default values where the
// document gives none. The defaults' values and the writers' fallbacks name
// them.
inline constexpr std::string_view kAlwaysWritten[] = {
    "CellStyle/$ID/[None]",
    "CharacterStyle/$ID/[No character style]",
    "ObjectStyle/$ID/[None]",
    "ParagraphStyle/$ID/NormalParagraphStyle",
    "ParagraphStyle/$ID/[No paragraph style]",
    "TableStyle/$ID/[No table style]",
};

// The Selfs the defaults name that the package writes only where the
// document gives them: the default object styles of frames and grids, and
// the trap preset of the versions that have one. The XML writer takes a
// reference to one only where the Self registry holds the Self, which the
// styles' writers claim or reserve before any part names them.
inline constexpr std::string_view kWrittenWhereGiven[] = {
    "ObjectStyle/$ID/[Normal Graphics Frame]",
    "ObjectStyle/$ID/[Normal Grid]",
    "ObjectStyle/$ID/[Normal Text Frame]",
    "TrapPreset/$ID/kDefaultTrapStyleName",
};

// A reference to a fixed Self of either list, as a reference helper's
// value; any other text stays plain, which the writer leaves out of a
// reference attribute.
inline AttributeText fixed_reference(std::string_view self) {
    if (std::ranges::find(kWrittenWhereGiven, self) != std::end(kWrittenWhereGiven)) {
        return AttributeText::reference_if_written(std::string(self));
    }
    if (std::ranges::find(kAlwaysWritten, self) == std::end(kAlwaysWritten)) return AttributeText(self);
    return AttributeText::checked_reference(std::string(self));
}

}  // namespace quib
