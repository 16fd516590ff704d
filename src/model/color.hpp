// Colours, swatches, inks, gradients and the other colour records of a document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "error.hpp"

namespace quib {

class Reader;
struct DocumentResources;

// A colour only the user interface shows (layers, guides, pages), on the 0..1 RGB scale.
struct UiColour {
    double red = 0;
    double green = 0;
    double blue = 0;
};

// A page's colour: its master's, none, an RGB UI colour, or not stated (nothing is written).
struct PageColour {
    enum class Kind { UseMasterColor, Nothing, Rgb, Unset };
    Kind kind = Kind::Unset;
    UiColour rgb;  // for Rgb
};

struct Colour {
    std::string name;  // empty for an unnamed colour
    std::uint32_t uid = 0;
};

struct MixedInk {
    std::string name;
    bool group = false;  // a mixed-ink group rather than a single mixed ink
};

struct Tint {
    std::string self_id;
    double value = 0;
    std::uint32_t uid = 0;
    std::uint32_t base_colour_uid = 0;
    std::uint32_t override_kind = 0;  // 2 marks the black colour
    std::string name;
};

struct Gradient {
    std::string name;
    std::uint32_t uid = 0;
};

struct Ink {
    std::uint32_t uid = 0;
};

struct ColourGroup {
    std::string name;
    std::vector<std::uint32_t> members;
    std::uint32_t uid = 0;
};

struct PastedSmoothShade {
    std::uint32_t uid = 0;
};

struct ConstantShade {
    std::uint32_t uid = 0;
};

struct StrokeStyle {
    std::string name;
    bool dashed = false;
    std::uint32_t uid = 0;
};

// The RGB colour of a UI-colour object, or nothing when the UID names none.
Expected<std::optional<UiColour>> read_ui_colour(Reader& reader, std::uint32_t uid);

// Turns the tint sources of the resources into tints, adding their Self ids.
std::vector<Tint> read_tints(Reader& reader, DocumentResources& resources);
std::vector<StrokeStyle> read_stroke_styles(Reader& reader);
std::optional<ConstantShade> read_constant_shade(Reader& reader);
std::vector<PastedSmoothShade> read_pasted_smooth_shades(Reader& reader);

}  // namespace quib
