// Gradient swatches with their stops, and the stroke styles.
#include <cmath>

#include "idml/format.hpp"
#include "idml/swatches/graphic_writer.hpp"
#include "idml/names.hpp"
#include "idml/object_refs.hpp"
#include "idml/reference_attributes.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// Writes Gradient elements with their GradientStop children, and the stroke styles, built-in names
// before the document's own. Each element needs a claimed Self first: a gradient without one is
// left out with all its stops, a stop without one is left out alone. Stop locations and stripe
// edges are stored as fractions and written as percentages, whereas dash lengths are written as
// stored.
constexpr std::uint32_t kRadial = 2;
constexpr std::uint16_t kDashesAndGaps = 3;

// Codes above 2 give no name, and the caller then omits EndCap.
std::optional<std::string_view> end_cap_name(std::uint32_t code) {
    switch (code) {
        case 0: return "ButtEndCap";
        case 1: return "RoundEndCap";
        case 2: return "ProjectingEndCap";
        default: return std::nullopt;
    }
}

void write_gradient(XmlWriter& writer, const GraphicScope& scope, const Gradient& gradient) {
    const AttributeText* claimed = scope.context.selves.claim(gradient_self_id(gradient.name, gradient.uid),
                                                              {kSwatchNameTaken, "gradient", gradient.uid});
    if (!claimed) return;
    const std::string& self = claimed->str();
    writer.start_element("Gradient");
    writer.set_attribute("Self", *claimed);
    // Only code 2 is radial; every other code is written as Linear.
    writer.set_attribute("Type", gradient.type_code == kRadial ? "Radial" : "Linear");
    writer.set_attribute("Name", gradient.builtin ? "$ID/" + gradient.name : gradient.name);
    writer.set_attribute("ColorEditable", bool_text(gradient.editable));
    writer.set_attribute("ColorRemovable", bool_text(gradient.removable));
    writer.set_attribute("Visible", bool_text(gradient.visible));
    set_group_reference(writer, scope, self);
    // Runs after the explicit attributes, which it leaves alone, and before the first stop,
    // because a start tag cannot take attributes once a child has begun.
    set_element_defaults(writer, scope, "Gradient");
    // Built from the uid rather than the name, so gradients sharing a name still get different
    // stop prefixes. The index added below is the position in the record, so a skipped stop leaves
    // a gap in the numbering.
    const std::string stop_prefix = format_object_ref(gradient.uid) + "GradientStop";
    for (std::size_t i = 0; i < gradient.stops.size(); ++i) {
        const GradientStop& stop = gradient.stops[i];
        const AttributeText* stop_self = scope.context.selves.claim(
            stop_prefix + std::to_string(i), {kSelfTaken, "stop", static_cast<std::uint32_t>(i), "gradient", gradient.uid});
        if (!stop_self) continue;
        writer.start_element("GradientStop");
        writer.set_attribute("Self", *stop_self);
        // A colour that cannot be referenced falls back to Color/Black, so the stop stays in
        // place. GraphicScope counts stop colours as referenced, which gets nameless colours used
        // only here written.
        writer.set_attribute("StopColor",
                             swatch_reference_or(scope.context, stop.colour_uid,
                                                 {"gradient stop colour not written", "gradient", gradient.uid,
                                                  "stop colour"},
                                                 "Color/Black"));
        // Rounding to nine decimals removes binary noise from the percentage: 0.07 * 100 gives
        // 7.000000000000001, which becomes 7.
        writer.set_attribute("Location", format_number(std::round(stop.location * 100 * 1e9) / 1e9));
        // The midpoint lies between a stop and the one before it, so the first stop has none. The
        // previous record is used even if its own element was skipped. A value out of range is
        // left out and the stop is still written.
        if (i > 0) {
            const double midpoint = midpoint_percent(gradient.stops[i - 1], stop);
            if (midpoint_in_range(midpoint)) writer.set_attribute("Midpoint", format_number(midpoint));
        }
        writer.end_element();
    }
    writer.end_element();
}

}  // namespace

// Same rule as for colours: a name is enough, and a nameless gradient needs a reference by uid or
// by Self.
bool should_write_gradient(const GraphicScope& scope, const Gradient& gradient) {
    return !gradient.name.empty() || scope.referenced_gradients.contains(gradient.uid) ||
           scope.used_swatches.contains(gradient_self_id(gradient.name, gradient.uid));
}

void write_gradients(XmlWriter& writer, const GraphicScope& scope) {
    for (const Gradient& gradient : scope.document.gradients) {
        if (should_write_gradient(scope, gradient)) write_gradient(writer, scope, gradient);
    }
}

void write_stroke_styles(XmlWriter& writer, const GraphicScope& scope) {
    // These names claim their Self ahead of the document's styles. They have no uid to report,
    // hence the nullopt.
    for (std::string_view name : kBuiltInStrokeStyles) {
        const AttributeText* self = scope.context.selves.claim("StrokeStyle/$ID/" + std::string(name),
                                                               {"stroke style name taken", "stroke style", std::nullopt});
        if (!self) continue;
        writer.start_element("StrokeStyle");
        writer.set_attribute("Self", *self);
        writer.set_attribute("Name", "$ID/" + std::string(name));
        writer.end_element();
    }
    for (const StrokeStyle& style : scope.document.stroke_styles) {
        // The dashed flag shapes the Self as well as the element name below, so both must read the
        // same flag.
        const AttributeText* self = scope.context.selves.claim(custom_stroke_style_self_id(style.name, style.dashed),
                                                               {"stroke style name taken", "stroke style", style.uid});
        if (!self) continue;
        writer.start_element(style.dashed ? "DashedStrokeStyle" : "StripedStrokeStyle");
        writer.set_attribute("Self", *self);
        if (style.dashed) {
            writer.set_attribute("DashArray", format_number_list(style.numbers));
            // Only code 3 is written; with any other code the attribute is absent.
            if (style.corner_adjustment == kDashesAndGaps) {
                writer.set_attribute("StrokeCornerAdjustment", "DashesAndGaps");
            }
            if (const auto cap = end_cap_name(style.end_cap)) writer.set_attribute("EndCap", *cap);
        } else {
            // For a striped style the numbers are edges as fractions, so {0, 0.25} is written as 0
            // and 25.
            std::vector<double> percent;
            for (double edge : style.numbers) percent.push_back(edge * 100);
            writer.set_attribute("StripeArray", format_number_list(percent));
        }
        writer.set_attribute("Name", style.name);
        writer.end_element();
    }
}

}  // namespace quib
