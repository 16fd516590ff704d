// The writers of Resources/Graphic.xml, one per family of swatches, and the
// lookups they share for one call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "idml/context.hpp"
#include "idml/xml_writer.hpp"
#include "keyed_hash.hpp"
#include "model/colour/colour.hpp"

namespace quib {

struct Document;

using GroupSwatches = HashMap<SwatchSelfKey, AttributeText>;

// What every element writer of the part reads: the document, the swatches
// the other parts use, and the maps built once for the call.
struct GraphicScope {
    GraphicScope(const WriterContext& context, const HashSet<std::string>& used);

    const WriterContext& context;
    const Document& document;
    const HashSet<std::string>& used_swatches;
    // A swatch's Self id to the Self id of its ColorGroupSwatch.
    GroupSwatches group_swatches;
    // UIDs that page-item defaults, gradient stops and tints refer to.
    UidSet referenced_gradients;
    UidSet referenced_colours;
    UidSet referenced_shades;
    // The first colour, ink and mixed ink of each UID.
    HashMap<std::uint32_t, const Colour*> colours_by_uid;
    HashMap<std::uint32_t, const Ink*> inks_by_uid;
    HashMap<std::uint32_t, const MixedInk*> mixed_inks_by_uid;
    bool group_references = false;  // version 12 and later
};

// The warning's kind for a swatch whose Self another swatch holds (two
// colours named alike): the swatch is left out, and what names it names the
// one written.
inline constexpr std::string_view kSwatchNameTaken = "swatch name taken";

// The swatch's ColorGroupSwatch Self id, or "n"; only from version 12.
void set_group_reference(XmlWriter& writer, const GraphicScope& scope, SwatchSelfKey self_id);

// The element defaults of the tag, each only when the start tag lacks it.
void set_element_defaults(XmlWriter& writer, const GraphicScope& scope, std::string_view tag);

// Every attribute of the keyed defaults the start tag lacks; false when the
// key has no keyed defaults.
bool set_keyed_defaults(XmlWriter& writer, std::string_view tag, std::string_view key_value);

std::string_view bool_text(bool value);

using AttributePairs = std::vector<std::pair<std::string, std::string>>;

// ("NoAlternateColor", none), ("CMYK", values x 100), ("LAB", values), or nothing.
std::optional<std::pair<std::string, std::vector<double>>> alternate_color_values(
    const Colour& colour);
bool should_write_color(const GraphicScope& scope, const Colour& colour);
bool should_write_gradient(const GraphicScope& scope, const Gradient& gradient);

void write_colours(XmlWriter& writer, const GraphicScope& scope);
void write_tints(XmlWriter& writer, const GraphicScope& scope);
void write_inks(XmlWriter& writer, const GraphicScope& scope);
void write_mixed_inks(XmlWriter& writer, const GraphicScope& scope);
void write_pasted_smooth_shades(XmlWriter& writer, const GraphicScope& scope);
void write_gradients(XmlWriter& writer, const GraphicScope& scope);
void write_stroke_styles(XmlWriter& writer, const GraphicScope& scope);

// The whole part.
std::string write_graphic_part(const WriterContext& context,
                               const HashSet<std::string>& used_swatches);

// A number in the shortest form that reads back the same, never with an exponent.
std::string format_plain_decimal(double value);

}  // namespace quib
