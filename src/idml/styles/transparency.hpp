// The transparency and effect elements of object styles and page items:
// TransparencySetting, StrokeTransparencySetting and FillTransparencySetting
// with their effect children. Values IDML does not accept come back as range
// notes for the callers' warnings.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "idml/element.hpp"
#include "model/attrs.hpp"
#include "warnings.hpp"

namespace quib {

struct ObjectStyle;
struct ResolvedObjectStyle;
struct WriterContext;
class XmlWriter;

// A value outside its range: (effect element, attribute, value).
struct RangeNote {
    std::string setting;
    std::string attribute;
    double value = 0;
};

struct TransparencySettings {
    std::vector<Element> categories;
    std::vector<RangeNote> notes;
};

// The base an object style is compared with (the root style's list) or a page
// item's (its applied style, resolved); none for an item without style.
struct TransparencyBase {
    const AttributeList* style_list = nullptr;
    const ResolvedObjectStyle* item_style = nullptr;
};

// Whether the writer looks the id up in a base: a resolved style keeps
// only these.
bool transparency_reads_from_style(std::uint32_t id);

TransparencySettings write_transparency_settings(const WriterContext& context,
                                                 const AttributeList& attrs, bool object_style,
                                                 const TransparencyBase& base,
                                                 std::string_view owner);

// Nothing below major version 5.
TransparencySettings write_object_style_transparency(const WriterContext& context,
                                                     const ObjectStyle& style,
                                                     const ObjectStyle& root);

// Writes the item's category elements at the writer's position.
std::vector<RangeNote> write_transparency_elements(const WriterContext& context,
                                                   XmlWriter& writer, const AttributeList& attrs,
                                                   const ResolvedObjectStyle* style,
                                                   std::string_view owner);

// A warning value: the shortest plain decimal, "NaN", "inf" or "-inf".
std::string format_range_value(double value);

// One warning per note, in order: "{owner}: {setting} {attribute} {value} is
// outside the IDML range; left out".
void warn_range_notes(const WriterContext& context, const WarningText& owner,
                      std::span<const RangeNote> notes);

}  // namespace quib
