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
    // Swatches and inks: Selfs of Resources/Graphic.xml (a mixed ink's lists
    // with each item's whitespace escaped, list_item), or "n".
    "BaseColor",
    "BottomBorderStrokeColor",
    "BottomBorderStrokeGapColor",
    "BottomEdgeStrokeColor",
    "BottomEdgeStrokeGapColor",
    "ColumnRuleStrokeColor",
    "EffectColor",
    "EndColumnFillColor",
    "EndColumnStrokeColor",
    "EndColumnStrokeGapColor",
    "EndRowFillColor",
    "EndRowStrokeColor",
    "EndRowStrokeGapColor",
    "FillColor",
    "GapColor",
    "HighlightColor",
    "InkList",
    "LeftBorderStrokeColor",
    "LeftBorderStrokeGapColor",
    "LeftEdgeStrokeColor",
    "LeftEdgeStrokeGapColor",
    "MixedInkSpotColorList",
    "RightBorderStrokeColor",
    "RightBorderStrokeGapColor",
    "RightEdgeStrokeColor",
    "RightEdgeStrokeGapColor",
    "ShadowColor",
    "SpotInkAliasSpotColorReference",
    "StartColumnFillColor",
    "StartColumnStrokeColor",
    "StartColumnStrokeGapColor",
    "StartRowFillColor",
    "StartRowStrokeColor",
    "StartRowStrokeGapColor",
    "StopColor",
    "StrokeColor",
    "SwatchItemRef",
    "TopBorderStrokeColor",
    "TopBorderStrokeGapColor",
    "TopEdgeStrokeColor",
    "TopEdgeStrokeGapColor",
    // Stroke types: a stroke style of Resources/Graphic.xml, or "n".
    "BottomBorderStrokeType",
    "BottomEdgeStrokeType",
    "ColumnRuleStrokeType",
    "EndColumnLineStyle",
    "EndRowStrokeType",
    "LeftBorderStrokeType",
    "LeftEdgeStrokeType",
    "RightBorderStrokeType",
    "RightEdgeStrokeType",
    "StartColumnStrokeType",
    "StartRowStrokeType",
    "StrokeType",
    "TopBorderStrokeType",
    "TopEdgeStrokeType",
    // Styles.
    "BodyRegionCellStyle",
    "FooterRegionCellStyle",
    "HeaderRegionCellStyle",
    "LeftColumnRegionCellStyle",
    "RightColumnRegionCellStyle",
    "TitleStyle",
    // Objects named by UID or by a Self made of one, alone or listed.
    "ActiveConditionSet",
    "AppliedDocumentUser",
    "ArticleChildrenList",
    "AssociatedMultiStateObject",
    "BeforeGroupingLayerReference",
    "Destination",
    "DestinationPage",
    "DynamicTarget",
    "EndnoteTextRange",
    "FieldsToHide",
    "FieldsToShow",
    "ItemRef",
    "MovieItem",
    "OverrideList",
    "PageStart",
    "PaginationMaster",
    "SoundItem",
    "SourceEndnote",
    "SpotColorList",
    "StoryList",
    "SwatchColorGroupReference",
    "TabOrder",
};

// Names that are a reference on one element and something else on others
// (InnerGlowSetting's Source is an enumeration): the element, then the name.
struct ElementReferenceAttribute {
    std::string_view element;
    std::string_view name;
};
inline constexpr ElementReferenceAttribute kElementReferenceAttributes[] = {
    {"Hyperlink", "Source"},
};

namespace reference_attributes_detail {

// An open-addressed table of the names, keyed by their length and three of
// their bytes: a name not in it mostly finds an empty slot at once, and one
// that is finds itself at the first slot or close after.
inline constexpr std::size_t kSlots = 512;
inline constexpr std::size_t kNames = std::size(kReferenceAttributes);

// The names of both lists, in order: the plain ones, then those of an element.
constexpr std::string_view listed_name(std::size_t i) {
    return i < kNames ? kReferenceAttributes[i] : kElementReferenceAttributes[i - kNames].name;
}
inline constexpr std::size_t kListed = kNames + std::size(kElementReferenceAttributes);

constexpr std::size_t slot_of(std::string_view name) {
    const auto byte = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(name[i])); };
    const std::size_t n = name.size();
    return (n * 131 + byte(0) * 31 + byte(n - 1) * 7 + byte(n - 2) * 3 + byte(n / 2)) & (kSlots - 1);
}

// Each slot holds 0 (empty) or the index of its name (listed_name) plus one.
static_assert(kListed < 255);
inline constexpr std::array<std::uint8_t, kSlots> kTable = [] {
    std::array<std::uint8_t, kSlots> table{};
    for (std::size_t i = 0; i < kListed; ++i) {
        std::size_t slot = slot_of(listed_name(i));
        while (table[slot] != 0) slot = (slot + 1) & (kSlots - 1);
        table[slot] = static_cast<std::uint8_t>(i + 1);
    }
    return table;
}();

// One bit per (length, byte) at three places of the names: the first, a
// quarter in and three quarters in. Most other names fail one of them, a
// literal name at compile time; the ends of the names tell less, as many
// names of each kind end alike ("Color", "Style").
constexpr std::array<std::size_t, 3> filter_places(std::size_t n) { return {0, n / 4, 3 * n / 4}; }
inline constexpr auto kFilter = [] {
    std::array<std::array<std::uint32_t, 32>, 3> filter{};
    for (std::size_t i = 0; i < kListed; ++i) {
        const std::string_view name = listed_name(i);
        const auto places = filter_places(name.size());
        for (std::size_t k = 0; k < places.size(); ++k) {
            filter[k][name.size()] |= std::uint32_t{1} << (name[places[k]] & 31);
        }
    }
    return filter;
}();

// The index in the lists of the name, or kListed.
constexpr std::size_t listed_index(std::string_view name) {
    for (std::size_t slot = slot_of(name);; slot = (slot + 1) & (kSlots - 1)) {
        const std::uint8_t entry = kTable[slot];
        if (entry == 0) return kListed;
        if (listed_name(entry - 1u) == name) return entry - 1u;
    }
}

}  // namespace reference_attributes_detail

// Whether the name may be one of the list: false for nearly every other.
constexpr bool may_be_reference_attribute(std::string_view name) {
    using reference_attributes_detail::kFilter;
    const std::size_t n = name.size();
    return n >= 2 && n < 32 && ((kFilter[0][n] >> (name[0] & 31)) & 1) &&
           ((kFilter[1][n] >> (name[n / 4] & 31)) & 1) && ((kFilter[2][n] >> (name[3 * n / 4] & 31)) & 1);
}

// Whether the name is a reference on every element that has it.
constexpr bool is_reference_attribute(std::string_view name) {
    using namespace reference_attributes_detail;
    return may_be_reference_attribute(name) && listed_index(name) < kNames;
}

// Whether the name is a reference on the element `element()` names: on
// every element, or on that one (kElementReferenceAttributes). The element
// is asked only of a name that is a reference on some elements.
template <class ElementName>
constexpr bool is_reference_attribute_on(std::string_view name, ElementName&& element) {
    using namespace reference_attributes_detail;
    const std::size_t i = listed_index(name);
    if (i < kNames) return true;
    if (i == kListed) return false;
    const std::string_view on = element();
    for (const ElementReferenceAttribute& listed : kElementReferenceAttributes) {
        if (listed.name == name && listed.element == on) return true;
    }
    return false;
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

// The built-in stroke styles, which Resources/Graphic.xml always writes.
inline constexpr std::string_view kBuiltInStrokeStyles[] = {
    "Triple_Stroke",  "ThickThinThick",    "ThinThickThin",     "ThickThick",
    "ThickThin",      "ThinThick",         "ThinThin",          "Japanese Dots",
    "White Diamond",  "Left Slant Hash",   "Right Slant Hash",  "Straight Hash",
    "Wavy",           "Canned Dotted",     "Canned Dashed 3x2", "Canned Dashed 4x4",
    "Dashed",         "Solid"};

// Whether the package writes the resource of this Self whenever a value
// names it: the None swatch, the built-in stroke styles and the default
// numbering list always; the Black and Paper colours once named (as a new
// document holds them, where no colour of the document has their Self).
inline bool is_always_written_resource(std::string_view self) {
    constexpr std::string_view kStrokeStyle = "StrokeStyle/$ID/";
    if (self.starts_with(kStrokeStyle)) {
        return std::ranges::find(kBuiltInStrokeStyles, self.substr(kStrokeStyle.size())) !=
               std::end(kBuiltInStrokeStyles);
    }
    return self == "Swatch/None" || self == "Color/Black" || self == "Color/Paper" ||
           self == "NumberingList/$ID/[Default]";
}

// A reference to what the package writes whenever it is named, as a
// reference helper's value: a fixed Self (fixed_reference), a resource
// always written, or nothing at all (an empty list). The defaults' values
// and the writers' fallbacks name them; any other text stays plain, which
// the writer leaves out.
inline AttributeText fixed_resource_reference(std::string_view value) {
    if (value.empty() || is_always_written_resource(value)) {
        return AttributeText::checked_reference(std::string(value));
    }
    return fixed_reference(value);
}

}  // namespace quib
