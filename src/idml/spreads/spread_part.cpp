/*
 * Writes two small pieces, key-value labels and grid settings, each as one complete element
 * appended to the caller's open writer. Grid values that match certain stored values are written
 * as attributes and otherwise left out, and the font family follows as a child.
 */
#include "idml/spreads/spread_part.hpp"

#include "idml/attrs/convert.hpp"
#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/typed.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "model/records/records.hpp"
#include "model/items/spread.hpp"

// The spread and master-spread parts are written in idml/spreads/; here are
// the small element writers that page items, stories and the designmap share.

namespace quib {

void write_label(XmlWriter& writer, std::span<const LabelPair> labels) {
    if (labels.empty()) return;
    writer.start_element("Label");
    for (const LabelPair& pair : labels) {
        writer.write_empty_element("KeyValuePair", {{"Key", pair.key}, {"Value", pair.value}});
    }
    writer.end_element();
}

void write_grid_data_information(const WriterContext& context, XmlWriter& writer,
                                 const GridData& grid) {
    writer.start_element("GridDataInformation");
    writer.set_attribute("FontStyle", grid.font_style);
    writer.set_attribute("PointSize", format_number(grid.point_size));
    writer.set_attribute("CharacterAki", format_number(grid.character_aki));
    writer.set_attribute("LineAki", format_number(grid.line_aki));
    // An exact comparison: a scale of 1.0 is written as 100, and any other scale leaves the
    // attribute out.
    if (grid.horizontal_scale == 1.0) writer.set_attribute("HorizontalScale", "100");
    if (grid.vertical_scale == 1.0) writer.set_attribute("VerticalScale", "100");
    // The three names stand or fall together: one differing code among the four drops them all.
    if (grid.alignment_codes == std::array<std::uint32_t, 4>{3, 0, 3, 1}) {
        writer.set_attribute("LineAlignment", "LeftOrTopLineJustify");
        writer.set_attribute("GridAlignment", "AlignEmCenter");
        writer.set_attribute("CharacterAlignment", "AlignEmCenter");
    }
    const Document& document = context.document;
    if (auto font = document.font_families.find(grid.font_uid); font != document.font_families.end()) {
        // The name is built before the check because pay takes its text. When pay refuses, or the
        // font is not in the document, the element ends without properties.
        TypedValue name = make_font_name_value(document, *font->second);
        // Every story's grid can name the family again.
        if (context.name_uses.pay(grid.font_uid, name.text(), name_use_kind::kFontFamily)) {
            write_properties(writer, {PropertyEntry{"AppliedFont", std::move(name)}}, {});
        }
    }
    writer.end_element();
}

}  // namespace quib
