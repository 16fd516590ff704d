// The records of a placed graphic that have no use outside it: clipping and
// contour settings, colour policies, PDF page settings, import settings, and
// the layer and image-property lists of the placed file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/cursor.hpp"

namespace quib {

// Kinds by the class of the content object: 0x1702, 0x2501, 0x6601, 0x6639, 0x6607.
enum class GraphicKind : std::uint8_t { Image = 0, Pdf = 1, Eps = 2, Svg = 3, ImportedPage = 4 };

struct ClippingSettings {
    std::uint32_t clipping_type = 0;  // 0 none, 1 detect edges, 2 alpha channel, 3 Photoshop path
    double tolerance = 0;
    double inset = 0;
    std::uint8_t threshold = 0;
    std::int16_t index = 0;
    std::uint8_t flags = 0;  // bit 1 high resolution; bits 0 and 3 invert and restrict
};

struct ContourSettings {
    std::uint32_t contour_type = 0;
    std::uint8_t include_inside_edges = 0;  // 0 false, 1 true, 2 any other stored value
};

// Four words as stored; the second is the RGB policy, the fourth the CMYK one.
struct VectorPolicies {
    std::uint32_t first = 0;
    std::uint32_t rgb_policy = 0;
    std::uint32_t third = 0;
    std::uint32_t cmyk_policy = 0;
};

struct PdfPageSettings {
    std::uint32_t page = 0;
    std::uint8_t transparent_background = 0;
    std::uint32_t crop = 0;
};

struct ImageIoSettings {
    bool apply_photoshop_clipping_path = false;
    FlaggedString alpha_channel;
};

struct GraphicLayer {
    FlaggedString name;
    std::uint32_t id = 0;
    std::uint32_t parent_id = 0xFFFFFFFF;  // 0xFFFFFFFF for a top-level layer
    bool original_visible = false;
    bool current_visible = false;
    std::uint32_t flags = 0;  // bit 0 separator, bit 2 effects, bit 3 locked
};

struct GraphicLayers {
    bool layer_options_set = false;
    std::vector<GraphicLayer> entries;
};

struct ImageProperties {
    std::optional<std::pair<double, double>> resolution;  // pixels per inch
    std::optional<std::uint32_t> colour_space;            // 1 grey, 2 RGB, 4 CMYK
    bool indexed = false;
    std::optional<std::string> clipping_path_name;
};

}  // namespace quib
