#include "idml/spreads/frame_fitting.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "idml/attrs/convert.hpp"
#include "idml/attrs/mappers.hpp"
#include "idml/attrs/rows.hpp"
#include "idml/context.hpp"
#include "idml/xml.hpp"

namespace quib {

namespace {

using namespace rows;

constexpr std::array<EnumerationEntry, 2> kAutoFit = {{{0, "false"}, {1, "true"}}};
constexpr std::array<EnumerationEntry, 4> kFittingOnEmptyFrame = {
    {{0, "None"}, {1, "ContentToFrame"}, {2, "Proportionally"}, {3, "FillProportionally"}}};
constexpr std::array<EnumerationEntry, 4> kFittingAlignment = {
    {{0, "TopLeftAnchor"}, {1, "TopCenterAnchor"}, {3, "LeftCenterAnchor"}, {4, "CenterAnchor"}}};

constexpr std::array<AttributeDescriptor, 7> kFrameFittingRows = {{
    row("AutoFit", 0x6E83, enumeration(kAutoFit)),
    row("LeftCrop", 0x6E7E, kNumber),
    row("TopCrop", 0x6E7F, kNumber),
    row("RightCrop", 0x6E80, kNumber),
    row("BottomCrop", 0x6E81, kNumber),
    row("FittingOnEmptyFrame", 0x6E7C, enumeration(kFittingOnEmptyFrame)),
    row("FittingAlignment", 0x6E7D, enumeration(kFittingAlignment)),
}};

// With all ten of these an anchored setting states its lock and space too.
constexpr std::array<std::string_view, 10> kPositionNames = {
    "AnchoredPosition",    "SpineRelative",           "PinPosition",
    "AnchorPoint",         "HorizontalAlignment",     "HorizontalReferencePoint",
    "VerticalAlignment",   "VerticalReferencePoint",  "AnchorXoffset",
    "AnchorYoffset"};

}  // namespace

AttributeTable frame_fitting_attribute_table() { return kFrameFittingRows; }

void write_frame_fitting_option(const WriterContext& context, XmlWriter& writer,
                                const PageItem& item) {
    // Without the style's own record every value the item holds is its own.
    const std::vector<AttributePair> pairs =
        map_attributes_by_table(context, item.attributes, frame_fitting_attribute_table());
    if (pairs.empty()) return;
    writer.write_empty_element("FrameFittingOption", pairs);
}

void write_anchored_object_setting(const WriterContext& context, XmlWriter& writer,
                                   const PageItem& item, bool group_member) {
    const AnchoredObjectSettings* settings = nullptr;
    if (item.anchored_settings) {
        settings = &*item.anchored_settings;
    } else if (group_member && !context.anchored_settings_stack.empty()) {
        settings = &context.anchored_settings_stack.back();
    }
    if (!settings) return;
    if (item.form_field() && !item.applied_object_style) return;
    std::vector<AttributePair> pairs = anchored_object_setting_attributes(*settings);
    const bool positioned = std::all_of(kPositionNames.begin(), kPositionNames.end(), [&](std::string_view name) {
        return std::any_of(pairs.begin(), pairs.end(),
                           [&](const AttributePair& pair) { return pair.first == name; });
    });
    if (positioned) {
        pairs.emplace_back("LockPosition", "false");
        pairs.emplace_back("AnchorSpaceAbove", "0");
    }
    if (pairs.empty()) return;
    writer.write_empty_element("AnchoredObjectSetting", pairs);
}

}  // namespace quib
