/*
 * Works out two child elements of a page item by setting the item's values against those of its
 * applied object style. Both writers look up the style's stored record, ask whether its category
 * set covers the feature, collect name and value pairs, and write an element only when pairs are
 * left. Frame fitting compares stored values row by row; anchored settings are first turned into
 * text and then compared.
 */
#include "idml/spreads/frame_fitting.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "idml/attrs/convert.hpp"
#include "idml/attrs/mappers.hpp"
#include "idml/attrs/rows.hpp"
#include "idml/context.hpp"
#include "idml/spreads/graphic_attributes.hpp"
#include "idml/styles/name_clashes.hpp"
#include "idml/styles/resolved_object_style.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

using namespace rows;

constexpr std::array<EnumerationEntry, 2> kAutoFit = {{{0, "false"}, {1, "true"}}};
constexpr std::array<EnumerationEntry, 4> kFittingOnEmptyFrame = {
    {{0, "None"}, {1, "ContentToFrame"}, {2, "Proportionally"}, {3, "FillProportionally"}}};
constexpr std::array<EnumerationEntry, 4> kFittingAlignment = {
    {{0, "TopLeftAnchor"}, {1, "TopCenterAnchor"}, {3, "LeftCenterAnchor"}, {4, "CenterAnchor"}}};

// Merging, comparing and mapping all walk this table, so a fitting id without a row here is
// ignored in the item and in the style.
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

// Looked up in a style's enabled_categories: the first decides how fitting values combine, the
// second whether the style's anchored values are subtracted.
constexpr std::uint32_t kFrameFittingCategory = 0x1B960;
constexpr std::uint32_t kAnchoredObjectCategory = 0xCA2F;

// A style without a category set counts as enabling everything.
bool enables(const ObjectStyle& style, std::uint32_t category) {
    return !style.enabled_categories || has_code(*style.enabled_categories, category);
}

// The item's style as stored, not merged with its BasedOn chain.
const ObjectStyle* style_record(const WriterContext& context, const PageItem& item) {
    if (!item.applied_object_style) return nullptr;
    const auto found =
        context.document.object_styles.find(object_style_owning_self(context, *item.applied_object_style));
    return found == context.document.object_styles.end() ? nullptr : &found->second;
}

// The item's frame-fitting values over the style's: every row the style or
// the item gives, the item's winning. Only the rows are read from it, so it
// holds one entry per row, however long either list is.
AttributeList merged_fitting_list(const AttributeList& style_list, const AttributeList& item_list) {
    // The item's entries that the style overrides are looked up, as they
    // always were: walk the shorter list and search the other.
    if (item_list.tracker()) {
        const bool item_shorter = item_list.size() <= style_list.size();
        const AttributeList& walked = item_shorter ? item_list : style_list;
        const AttributeList& searched = item_shorter ? style_list : item_list;
        for (const AttributeEntry& entry : walked.entries()) {
            // The result is dropped: find is called for the note it leaves in the item's tracker,
            // which find_unnoted does not leave.
            if (searched.find_unnoted(entry.id)) item_list.find(entry.id);
        }
    }
    std::vector<AttributeEntry> merged;
    for (const AttributeDescriptor& row : kFrameFittingRows) {
        const AttributeValue* value = item_list.find_unnoted(row.id);
        if (!value) value = style_list.find_unnoted(row.id);
        if (value) merged.push_back(AttributeEntry{row.id, *value});
    }
    // The merged list carries the style list's kind and tracker, even for values taken from the
    // item. If the style has LeftCrop 5 and TopCrop 2 and the item LeftCrop 8, it holds 8 and 2.
    return AttributeList(std::move(merged), style_list.kind(), style_list.tracker());
}

// Three outcomes: a style whose category set omits fitting gives the merged values; otherwise the
// item's differing rows are written alone; with none differing, the style's own values may stand
// in.
std::vector<AttributePair> frame_fitting_pairs(const WriterContext& context, const PageItem& item) {
    const ObjectStyle* style = style_record(context, item);
    if (style && style->enabled_categories && !enables(*style, kFrameFittingCategory)) {
        return map_attributes_by_table(
            context, merged_fitting_list(style->frame_fitting_attributes, item.attributes),
            frame_fitting_attribute_table());
    }
    // The rows where the item states something the style does not.
    std::vector<AttributeDescriptor> differing;
    for (const AttributeDescriptor& row : kFrameFittingRows) {
        const AttributeValue* own = item.attributes.find(row.id);
        if (!own) continue;
        const AttributeValue* styled = style ? style->frame_fitting_attributes.find(row.id) : nullptr;
        // A row the style lacks counts as differing. With LeftCrop 3 in both, but TopCrop 2 in the
        // item and 0 in the style, only TopCrop is kept.
        if (!styled || !(*styled == *own)) differing.push_back(row);
    }
    if (!differing.empty()) return map_attributes_by_table(context, item.attributes, differing);
    // Reached when the item adds nothing to the style. A root style, or one with a category set,
    // then yields no pairs and so no element.
    if (style && !style->enabled_categories && !is_root_object_style(*style)) {
        return map_attributes_by_table(context, style->frame_fitting_attributes,
                                       frame_fitting_attribute_table());
    }
    return {};
}

}  // namespace

AttributeTable frame_fitting_attribute_table() { return kFrameFittingRows; }

// Equality is exact on the text, without the tolerance of same_value: "0" and "0.0" would both
// count as different. The order of the remaining pairs is kept.
std::vector<AttributePair> anchored_pairs_differing_from_style(std::vector<AttributePair> pairs,
                                                               const AnchoredObjectSettings& style) {
    const std::vector<AttributePair> styled = anchored_object_setting_attributes(style);
    std::erase_if(pairs, [&](const AttributePair& pair) {
        return std::find(styled.begin(), styled.end(), pair) != styled.end();
    });
    return pairs;
}

void write_frame_fitting_option(const WriterContext& context, XmlWriter& writer,
                                const PageItem& item) {
    const std::vector<AttributePair> pairs = frame_fitting_pairs(context, item);
    if (pairs.empty()) return;
    writer.write_empty_element("FrameFittingOption", pairs);
}

void write_anchored_object_setting(const WriterContext& context, XmlWriter& writer,
                                   const PageItem& item, bool group_member) {
    // The item's own setting wins; the stack is consulted only for group members.
    const AnchoredObjectSettings* settings = nullptr;
    if (item.anchored_settings) {
        settings = &*item.anchored_settings;
    } else if (group_member && !context.anchored_settings_stack.empty()) {
        settings = &context.anchored_settings_stack.back();
    }
    if (!settings) return;
    if (item.form_field() && !item.applied_object_style) return;
    std::vector<AttributePair> pairs = anchored_object_setting_attributes(*settings);
    const ObjectStyle* style = style_record(context, item);
    // Without a style, or with one that leaves this category off, no pairs are removed.
    if (style && enables(*style, kAnchoredObjectCategory)) {
        pairs = anchored_pairs_differing_from_style(std::move(pairs), style->anchored_object_setting);
    }
    // Tested after the subtraction, so one position value equal to the style's is enough to fail
    // it: with nine of the ten names left, the two fixed pairs below are not added.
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
