// Color and Tint swatches.
#include <algorithm>

#include "idml/format.hpp"
#include "idml/swatches/graphic_writer.hpp"
#include "idml/names.hpp"
#include "idml/object_refs.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// Turns the document's colour and tint records into Color and Tint elements. write_colours first
// supplies Black and Paper where no colour has that name, then passes on the document colours that
// should_write_color accepts, while write_tints tries each tint. Both claim a Self from the
// context before opening an element and skip the record when the claim yields nothing. Attributes
// must all be set between start_element and end_element, with the helpers for group reference and
// defaults working on the element still open.
constexpr std::uint32_t kHsbFrom = 16;
constexpr std::uint32_t kNoAlternate = 3;
constexpr std::uint32_t kAlternateCmyk = 6;
constexpr std::uint32_t kAlternateLab = 7;

// An unknown code gives no name; write_colour then leaves out Model and also the defaults that are
// looked up by it.
std::optional<std::string_view> model_name(std::uint32_t model) {
    switch (model) {
        case 0: return "Process";
        case 1: return "Spot";
        case 2: return "Registration";
        default: return std::nullopt;
    }
}

// HSB shares the RGB name, so ConvertToHsb in write_colour is what still tells the two apart. Any
// code not listed counts as CMYK.
std::string_view space_name(std::uint32_t space) {
    switch (space) {
        case kSpaceRgb:
        case kSpaceHsb: return "RGB";
        case kSpaceLab: return "LAB";
        default: return "CMYK";
    }
}

// Code 0 and unlisted codes both give "Normal", so callers can set ColorOverride without a check.
// Tints use the same codes.
std::string_view override_name(std::uint32_t kind) {
    switch (kind) {
        case 1: return "Specialpaper";
        case 2: return "Specialblack";
        case 3: return "Specialregistration";
        case 4: return "Hiddenreserved";
        default: return "Normal";
    }
}

// The two attributes go together: an alternate space that cannot be named leaves out both.
void set_alternate(XmlWriter& writer, const Colour& colour) {
    if (const auto alternate = alternate_color_values(colour)) {
        writer.set_attribute("AlternateSpace", alternate->first);
        writer.set_attribute("AlternateColorValue", format_number_list(alternate->second));
    }
}

// The colours fixed texts name: the default values of text, rules, table
// borders and gradient stops name Black, the gap colours Paper. Each is
// written as a new document holds it when no colour of the document gives
// its Self.
struct FixedColour {
    ProgramText name;
    double black;        // the CMYK black value, as stored (0..1)
    std::uint32_t kind;  // the override code
    bool editable;
};
// Read through override_name, kind 2 makes Black "Specialblack" and kind 1 makes Paper
// "Specialpaper".
constexpr FixedColour kFixedColours[] = {
    {"Black", 1, 2, false},
    {"Paper", 0, 1, true},
};
constexpr std::uint32_t kSwatchCreator = 7937;

void write_colour(XmlWriter& writer, const GraphicScope& scope, const Colour& colour) {
    const AttributeText* claimed = scope.context.selves.claim(color_self_id(colour.name, colour.uid),
                                                              {kSwatchNameTaken, "colour", colour.uid});
    // Nothing has been opened yet, so returning here leaves the XML balanced.
    if (!claimed) return;
    const std::string& self = claimed->str();
    const auto model = model_name(colour.model);
    writer.start_element("Color");
    writer.set_attribute("Self", *claimed);
    if (model) writer.set_attribute("Model", *model);
    writer.set_attribute("Space", space_name(colour.space));
    writer.set_attribute("ColorValue", format_number_list(convert_colour_values(colour)));
    writer.set_attribute("ColorOverride", override_name(colour.kind));
    // set_keyed_defaults passes over attributes already pending, so the values set above win over
    // the defaults. Calling it earlier would let a default take their place first.
    if (model) set_keyed_defaults(writer, "Color", *model);
    writer.set_attribute("Name", colour.builtin ? "$ID/" + colour.name : colour.name);
    writer.set_attribute("ColorEditable", bool_text(colour.editable));
    writer.set_attribute("ColorRemovable", bool_text(colour.removable));
    writer.set_attribute("Visible", bool_text(colour.visible));
    set_alternate(writer, colour);
    if (colour.swatch_creator_id) {
        writer.set_attribute("SwatchCreatorID", std::to_string(*colour.swatch_creator_id));
    }
    // Documents below major version 16 get no ConvertToHsb at all, not "false".
    if (scope.document.version_major >= kHsbFrom) {
        writer.set_attribute("ConvertToHsb", bool_text(colour.space == kSpaceHsb));
    }
    set_group_reference(writer, scope, self);
    writer.end_element();
}

// Only the name is compared: a document colour called Black suppresses the fallback whatever its
// space or values are.
void write_missing_fixed_colours(XmlWriter& writer, const GraphicScope& scope) {
    for (const FixedColour& fixed : kFixedColours) {
        const bool held = std::ranges::any_of(scope.document.colours, [&](const Colour& colour) {
            return colour.name == fixed.name;
        });
        if (held) continue;
        Colour colour;
        colour.name = fixed.name.view();
        // Black comes last in the CMYK order, so Black gets {0, 0, 0, 1} and Paper {0, 0, 0, 0},
        // stored as fractions like the document's own colours.
        colour.values = {0, 0, 0, fixed.black};
        colour.space = kSpaceCmyk;
        colour.kind = fixed.kind;
        colour.editable = fixed.editable;
        colour.visible = true;
        colour.swatch_creator_id = kSwatchCreator;
        push_writer_warning(scope.context,
                            "colour " + fixed.name + " is not in the document; written from the defaults");
        write_colour(writer, scope, colour);
    }
}

}  // namespace

// Gives the space name with its values. CMYK fractions become percentages, so 0.25 turns into 25,
// while Lab values pass unchanged. A space code other than 3, 6 or 7 gives nullopt, which differs
// from the explicit "NoAlternateColor" with an empty list.
std::optional<std::pair<std::string, std::vector<double>>> alternate_color_values(
    const Colour& colour) {
    using Result = std::pair<std::string, std::vector<double>>;
    // The presence test has to stand first, since the right side reads through the optional
    // alternate.
    if (!colour.alternate || colour.alternate->space_code == kNoAlternate) {
        return Result{"NoAlternateColor", {}};
    }
    switch (colour.alternate->space_code) {
        case kAlternateCmyk: {
            std::vector<double> values;
            for (double v : colour.alternate->values) values.push_back(v * 100);
            return Result{"CMYK", std::move(values)};
        }
        case kAlternateLab: return Result{"LAB", colour.alternate->values};
        default: return std::nullopt;
    }
}

// A named colour is always wanted. A nameless one is written only if something points at it,
// either by uid in the set GraphicScope gathers or by its Self in used_swatches.
bool should_write_color(const GraphicScope& scope, const Colour& colour) {
    return !colour.name.empty() || scope.referenced_colours.contains(colour.uid) ||
           scope.used_swatches.contains(color_self_id(colour.name, colour.uid));
}

void write_colours(XmlWriter& writer, const GraphicScope& scope) {
    write_missing_fixed_colours(writer, scope);
    for (const Colour& colour : scope.document.colours) {
        if (should_write_color(scope, colour)) write_colour(writer, scope, colour);
    }
}

void write_tints(XmlWriter& writer, const GraphicScope& scope) {
    for (const Tint& tint : scope.document.tints) {
        // Kept in a local because its key is needed again for the group reference below.
        const SwatchSelfId self = tint.self_id();
        const AttributeText* claimed =
            scope.context.selves.claim(self.text(), {kSwatchNameTaken, "tint", tint.uid});
        if (!claimed) continue;
        // Looked up after the claim, so a tint that is skipped does not go through the base
        // lookup.
        const std::optional<AttributeText> base = swatch_reference_text(
            scope.context, tint.base_uid, {"tint base not written", "tint", tint.uid, "base colour"});
        writer.start_element("Tint");
        writer.set_attribute("Self", *claimed);
        writer.set_attribute("TintValue", format_number(tint.value));
        writer.set_attribute("BaseColor", base ? *base : fixed_resource_reference(""));
        writer.set_attribute("Name", tint.name());
        writer.set_attribute("ColorOverride", override_name(tint.kind));
        // The alternate is taken from the base colour, not the tint. If the base uid is not a
        // document colour, both alternate attributes stay out.
        if (const auto colour = scope.colours_by_uid.find(tint.base_uid);
            colour != scope.colours_by_uid.end()) {
            set_alternate(writer, *colour->second);
        }
        set_group_reference(writer, scope, self.key());
        // Comes last so that the defaults fill only what the tint has not set itself.
        set_element_defaults(writer, scope, "Tint");
        writer.end_element();
    }
}

}  // namespace quib
