/*
 * Gives IDML names to the codes of anchored objects, to the kerning method of a text run and to
 * built-in CJK sets. Anchored-object settings are looked up field by field in small code tables,
 * and the pairs come out in the order of the calls. The kerning mapper edits pairs that are
 * already converted, so it has to run after KerningValue has been added to them.
 */
#include "idml/attrs/mappers.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "idml/format.hpp"

namespace quib {
namespace {

constexpr std::uint32_t kKerningMethod = 0x1B07;
constexpr std::uint32_t kKerningValue = 0x1B13;
// A kerning value that stands for "no manual kerning": the method stays as mapped.
constexpr double kKerningValueMarker = 1e8;

struct CodeName {
    std::uint16_t code;
    const char* name;
};

// An absent code and a code without an entry both leave pairs unchanged, so the output does not
// tell them apart. Code 5 for HorizontalReferencePoint, for example, matches no entry and writes
// nothing.
template <std::size_t N>
void add_code(std::vector<AttributePair>& pairs, const char* attribute,
              const std::optional<std::uint16_t>& code, const std::array<CodeName, N>& names) {
    if (!code) return;
    for (const CodeName& entry : names) {
        if (entry.code == *code) {
            pairs.emplace_back(attribute, entry.name);
            return;
        }
    }
}

constexpr std::array<CodeName, 3> kAnchoredPosition = {
    {{0, "InlinePosition"}, {1, "Anchored"}, {2, "AboveLine"}}};
constexpr std::array<CodeName, 2> kFlag = {{{0, "false"}, {1, "true"}}};
// Horizontal codes run from right to left, 0 being right and 2 left, which is the same sense as
// the horizontal code of an anchor point below.
constexpr std::array<CodeName, 3> kHorizontalAlignment = {
    {{0, "RightAlign"}, {1, "CenterAlign"}, {2, "LeftAlign"}}};
constexpr std::array<CodeName, 4> kHorizontalReference = {
    {{1, "TextFrame"}, {2, "PageMargins"}, {3, "PageEdge"}, {4, "AnchorLocation"}}};
constexpr std::array<CodeName, 3> kVerticalAlignment = {
    {{0, "TopAlign"}, {1, "CenterAlign"}, {2, "BottomAlign"}}};
// The codes have gaps: 0, 1 and 5 have no name here, so those values yield no
// VerticalReferencePoint.
constexpr std::array<CodeName, 4> kVerticalReference = {
    {{2, "PageMargins"}, {3, "PageEdge"}, {4, "LineBaseline"}, {6, "Capheight"}}};

// Joins two codes into one name: horizontal 2 is left and 0 is right, vertical 0 is top and 2 is
// bottom. Horizontal 2 with vertical 1 gives LeftCenterAnchor. A combination outside the five
// named gives null, which the caller must test before building a string from it.
const char* anchor_point_name(const AnchorPoint& point) {
    if (point.horizontal == 2) {
        switch (point.vertical) {
            case 0: return "TopLeftAnchor";
            case 1: return "LeftCenterAnchor";
            case 2: return "BottomLeftAnchor";
            default: return nullptr;
        }
    }
    if (point.horizontal == 0) {
        if (point.vertical == 0) return "TopRightAnchor";
        if (point.vertical == 2) return "BottomRightAnchor";
    }
    return nullptr;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kCjkSetNames = {{
    {"kHardKinsokuName", "HardKinsoku"},
    {"kSoftKinsokuName", "SoftKinsoku"},
    {"kKoreanKinsokuName", "KoreanKinsoku"},
    {"kSimpChineseKinsokuName", "SimplifiedChineseKinsoku"},
    {"kTradChineseKinsokuName", "TraditionalChineseKinsoku"},
    {"kMojikumiDefaultName1", "LineEndAllOneHalfEmEnum"},
    {"kMojikumiDefaultName2", "OneEmIndentLineEndUkeOneHalfEmEnum"},
    {"kMojikumiDefaultName10", "LineEndAllOneEmEnum"},
    {"kMojikumiDefaultName14", "LineEndPeriodOneEmEnum"},
    {"kMojikumiDefaultName15", "TradChineseDefault"},
    {"kMojikumiDefaultName16", "SimpChineseDefault"},
}};

// The marker may be stored as any of three number types, so each is tried; a value of another type
// is no marker. Exact equality works because a double holds 1e8 exactly.
bool is_kerning_marker(const AttributeValue& value) {
    if (const auto* v = value.get<AttributeValue::Double>()) return v->value == kKerningValueMarker;
    if (const auto* v = value.get<AttributeValue::Integer>()) return v->value == kKerningValueMarker;
    if (const auto* v = value.get<AttributeValue::Short>()) return v->value == kKerningValueMarker;
    return false;
}

}  // namespace

std::vector<AttributePair> anchored_object_setting_attributes(
    const AnchoredObjectSettings& settings) {
    std::vector<AttributePair> pairs;
    add_code(pairs, "AnchoredPosition", settings.anchored_position, kAnchoredPosition);
    add_code(pairs, "SpineRelative", settings.spine_relative, kFlag);
    add_code(pairs, "PinPosition", settings.pin_position, kFlag);
    if (settings.anchor_point) {
        if (const char* name = anchor_point_name(*settings.anchor_point)) {
            pairs.emplace_back("AnchorPoint", name);
        }
    }
    add_code(pairs, "HorizontalAlignment", settings.horizontal_alignment, kHorizontalAlignment);
    add_code(pairs, "HorizontalReferencePoint", settings.horizontal_reference_point,
             kHorizontalReference);
    add_code(pairs, "VerticalAlignment", settings.vertical_alignment, kVerticalAlignment);
    add_code(pairs, "VerticalReferencePoint", settings.vertical_reference_point,
             kVerticalReference);
    if (settings.anchor_x_offset) {
        pairs.emplace_back("AnchorXoffset", format_number(*settings.anchor_x_offset));
    }
    if (settings.anchor_y_offset) {
        pairs.emplace_back("AnchorYoffset", format_number(*settings.anchor_y_offset));
    }
    return pairs;
}

void map_kerning_attributes(const AttributeList& list, std::vector<AttributePair>& pairs) {
    if (!list.find(kKerningMethod)) return;
    if (const AttributeValue* value = list.find(kKerningValue)) {
        if (is_kerning_marker(*value)) return;
    }
    const auto named = [&](std::string_view name) {
        return std::find_if(pairs.begin(), pairs.end(),
                            [&](const AttributePair& pair) { return pair.first == name; });
    };
    const auto kerning_value = named("KerningValue");
    // Without a KerningValue pair there is neither a text to judge by nor a place to insert.
    if (kerning_value == pairs.end()) return;
    // The converted text is compared, not the number, so just the exact text "0" selects
    // "$ID/None". It is read before the insertion below, which can move the elements and
    // invalidate kerning_value.
    std::string method = kerning_value->second == "0" ? "$ID/None" : "$ID/Manual";
    const auto kerning_method = named("KerningMethod");
    if (kerning_method != pairs.end()) {
        kerning_method->second = std::move(method);
    } else {
        pairs.emplace(kerning_value, "KerningMethod", std::move(method));
    }
}

std::optional<std::string_view> kinsoku_mojikumi_idml_name(std::string_view internal_name) {
    // Whole names are compared, so kMojikumiDefaultName1 is not taken for kMojikumiDefaultName10.
    // The view returned points at a string literal and outlives the argument.
    for (const auto& [internal, idml] : kCjkSetNames) {
        if (internal == internal_name) return idml;
    }
    return std::nullopt;
}

}  // namespace quib
