// OverprintFill, OverprintStroke and OverprintGap of page items, object styles
// and page-item defaults. An overprint that cannot show (its swatch prints no
// ink, or its tint is 0) is left out.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "idml/attrs/spec.hpp"
#include "idml/styles/resolved_object_style.hpp"
#include "model/styles/category_set.hpp"

namespace quib {

struct AttributeList;
struct Document;
struct PageItem;
struct WriterContext;
class XmlWriter;

struct OverprintRow {
    std::string_view name;         // OverprintFill, ...
    std::string_view swatch_name;  // FillColor, ...
    std::string_view tint_name;    // FillTint, ...
    std::uint32_t swatch_id = 0;
    std::uint32_t tint_id = 0;
    std::uint32_t overprint_id = 0;
};

// Fill, stroke, gap, in that order; page items use the first two.
std::span<const OverprintRow> overprint_rows();

enum class OverprintState : std::uint8_t { Off = 0, On = 1, Unset = 2, Mixed = 255 };

// Whether the document and its last version record are both below 21.4.
bool below_overprint_version(const Document& document);

// False for an unknown UID, "Swatch/None", "Color/Paper", a plain CMYK colour of
// zeros, an RGB colour of ones, or a colour without components. Found once
// per document (swatches_with_ink), then asked per item.
bool swatch_has_ink(const WriterContext& context, std::uint32_t uid);

// What the style gives each row (fill, stroke, gap): worked out on the
// first ask and kept with the style, so that its swatch is looked up by its
// Self id once per style, not once per item.
const ResolvedObjectStyle::OverprintSources& style_overprint_sources(const WriterContext& context,
                                                                    const ResolvedObjectStyle& style);

// Whether the row's overprint can show on the item: its swatch (own, else the
// style's) prints ink and its tint (own, else the style's) is not 0.
bool overprint_has_effect(const WriterContext& context, const PageItem& item,
                          const ResolvedObjectStyle* style, const OverprintRow& row);

// The overprint an item gives for the row; a group's members must agree.
OverprintState group_overprint_state(const WriterContext& context, const PageItem& item,
                                     const OverprintRow& row);

// OverprintFill and OverprintStroke on the open start tag, against the item's
// comparison style and its category codes.
void write_overprint_attributes(const WriterContext& context, XmlWriter& writer,
                                const PageItem& item, std::string_view element,
                                const ResolvedObjectStyle* style,
                                const CategorySet* category_codes);

// The pairs of an object style's or the page-item defaults' list, in row
// order; `root_style` leaves every pair out below 21.4.
std::vector<AttributePair> collect_overprint_attributes(const WriterContext& context,
                                                        const AttributeList& list,
                                                        bool root_style);

}  // namespace quib
