/*
 * Puts the attributes that items have in common onto a start tag that is still open. Which of them
 * appear depends on the optional fields, on the document's major version and on the constraint
 * bits, whose two halves are turned into words separately. The words for the default bits are
 * worked out at first use and shared by later calls.
 */
#include "idml/spreads/common_attributes.hpp"

#include "idml/context.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// Items without stored constraints: fixed only in the middle dimension.
constexpr std::uint8_t kDefaultLayoutConstraints = 0x22;

// Gives one word per bit for three neighbouring bits, lowest first. With first 0x10 the loop tests
// 0x10, 0x20 and 0x40 and stops at 0x80, so 0x22 gives "FlexibleDimension FixedDimension
// FlexibleDimension".
std::string dimension_words(std::uint8_t bits, std::uint8_t first) {
    std::string text;
    for (std::uint8_t bit = first; bit < first * 8; bit <<= 1) {
        if (!text.empty()) text += ' ';
        text += (bits & bit) != 0 ? "FixedDimension" : "FlexibleDimension";
    }
    return text;
}

}  // namespace

std::string format_u32_list(std::span<const std::uint32_t> values) {
    std::string text;
    for (std::uint32_t value : values) {
        if (!text.empty()) text += ' ';
        text += std::to_string(value);
    }
    return text;
}

std::optional<std::pair<std::string, std::string>> layout_constraint_values(std::uint8_t bits) {
    if ((bits & 0x88) != 0) return std::nullopt;
    return std::pair{dimension_words(bits, 0x10), dimension_words(bits, 0x01)};
}

void write_item_common_attributes(const WriterContext& context, XmlWriter& writer,
                                  const ItemCommon& common, std::optional<bool> locked) {
    std::string name = "$ID/";
    if (common.name) name = format_flagged_string(*common.name);
    writer.set_attribute("Name", name);
    writer.set_attribute("Visible", common.hidden ? "false" : "true");
    if (locked) writer.set_attribute("Locked", *locked ? "true" : "false");
    if (common.allow_overrides) {
        writer.set_attribute("AllowOverrides", *common.allow_overrides ? "true" : "false");
    }
    if (context.document.version_major < 8) return;
    writer.set_attribute("ParentInterfaceChangeCount",
                         format_u32_list(common.parent_interface_change_counts));
    writer.set_attribute("TargetInterfaceChangeCount",
                         format_u32_list(common.target_interface_change_counts));
    writer.set_attribute("LastUpdatedInterfaceChangeCount",
                         format_u32_list(common.last_updated_interface_change_counts));
    // Stays empty for a zero marker or an absent list; the attribute is written all the same.
    std::string overridden;
    if (common.override_marker != 0 && common.overridden_props) {
        overridden = format_u32_list(*common.overridden_props);
    }
    writer.set_attribute("OverriddenPageItemProps", overridden);
    // Most items store no constraints: the words of the default are worked out once.
    static const auto kDefaultWords = layout_constraint_values(kDefaultLayoutConstraints);
    // Declared outside the branch because constraints may point to it until the end.
    std::optional<std::pair<std::string, std::string>> stored;
    const auto* constraints = &kDefaultWords;
    if (common.layout_constraints) {
        stored = layout_constraint_values(*common.layout_constraints);
        constraints = &stored;
    }
    // Stored bits with 0x08 or 0x80 set give no words, and then neither attribute is written: the
    // default does not step in.
    if (*constraints) {
        writer.set_attribute("HorizontalLayoutConstraints", (*constraints)->first);
        writer.set_attribute("VerticalLayoutConstraints", (*constraints)->second);
    }
}

}  // namespace quib
