// Chunks and objects of the colour family, in either byte order, for the
// tests of the colour readers and of Resources/Graphic.xml.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "idml/element.hpp"
#include "indd_builder.hpp"
#include "model/resources.hpp"

namespace quib::fixture::colour {

// Chunk tags of the colour objects.
inline constexpr std::uint32_t kSwatchNameTag = 0x1F10;
inline constexpr std::uint32_t kColourValuesTag = 0x1F01;
inline constexpr std::uint32_t kAlternateTag = 0x1F0A;
inline constexpr std::uint32_t kModelTag = 0x1F09;
inline constexpr std::uint32_t kOverrideTag = 0x1F24;
inline constexpr std::uint32_t kParentTag = 0x117;
inline constexpr std::uint32_t kSpotColoursTag = 0x102D;
inline constexpr std::uint32_t kInkTag = 0x1F0D;
inline constexpr std::uint32_t kStopsTag = 0x5503;
inline constexpr std::uint32_t kGradientNameTag = 0x5505;
inline constexpr std::uint32_t kShadeNameTag = 0x5531;
inline constexpr std::uint32_t kShadeTag = 0x5532;

// Object classes.
inline constexpr std::uint32_t kColourClassId = 0x1F05;
inline constexpr std::uint32_t kInkClassId = 0x1F07;
inline constexpr std::uint32_t kColourGroupClassId = 0x1F39;
inline constexpr std::uint32_t kGradientClassId = 0x5503;
inline constexpr std::uint32_t kShadeClassId = 0x5533;
inline constexpr std::uint32_t kDashedStyleClassId = 0x5A43;
inline constexpr std::uint32_t kStripedStyleClassId = 0xB016;

// Chunk 0x1F10: name, flag word and, when given, 8 bytes and the creator id.
ByteVec swatch_name_chunk(ByteOrder order, std::string_view name, bool builtin,
                          std::uint32_t flags, std::optional<std::uint32_t> creator = 7937);
// Chunks 0x1F01 and 0x1F0A: a space code, a 16-bit count and the values.
ByteVec coded_values_chunk(ByteOrder order, std::uint32_t code, const std::vector<double>& values);
// Chunk 0x1F24: a double (the tint value, unread on a colour) and the override kind.
ByteVec override_chunk(ByteOrder order, double value, std::uint32_t kind);
// Chunk 0x1F09 of a mixed ink: the model 3, then the ink UIDs.
ByteVec mixed_model_chunk(ByteOrder order, const std::vector<std::uint32_t>& inks);

struct ColourSpec {
    std::string name{};
    bool builtin = false;
    std::uint32_t flags = 7;  // removable, visible, editable
    std::optional<std::uint32_t> creator = 7937;
    std::uint32_t space_code = 6;
    std::vector<double> values{0, 0, 0, 1};
    std::optional<ByteVec> alternate{};       // chunk 0x1F0A
    std::optional<std::uint32_t> model = 0;   // chunk 0x1F09
    std::optional<std::uint32_t> kind{};      // chunk 0x1F24 with this kind
    std::vector<Chunk> extra{};               // further chunks, after the others
};
ObjectSpec colour_object(ByteOrder order, std::uint32_t uid, const ColourSpec& spec);
ObjectSpec tint_object(ByteOrder order, std::uint32_t uid, std::uint32_t base, double value,
                       std::uint32_t kind = 0);

struct InkSpec {
    std::string name{};
    bool builtin = true;
    double neutral_density = 0.61;
    std::uint32_t stored_trap_order = 0;
    double frequency = 70;
    double angle = 75;
    std::optional<std::uint8_t> convert_to_process = 0;  // the byte at P + 56, when given
};
ByteVec ink_chunk(ByteOrder order, const InkSpec& spec);
ObjectSpec ink_object(ByteOrder order, std::uint32_t uid, const InkSpec& spec);

struct StopSpec {
    std::uint32_t colour = 0;
    double location = 0;
    double midpoint = 0;
};
ByteVec stops_chunk(ByteOrder order, const std::vector<StopSpec>& stops, std::uint32_t type);
ObjectSpec gradient_object(ByteOrder order, std::uint32_t uid, std::string_view name,
                           const std::vector<StopSpec>& stops, std::uint32_t type = 0,
                           std::uint32_t flags = 7);

// Shading data of an axial shade with the given functions, each with one
// number pair per list and the sample bytes; every fixed field right.
struct ShadingFunction {
    std::vector<std::uint8_t> samples{};
};
ByteVec shading_data(ByteOrder order, const std::vector<ShadingFunction>& functions);
// Chunk 0x5532: the header (matrix, layout code, length) and the data.
ByteVec shade_chunk(ByteOrder order, const std::array<double, 6>& matrix, std::uint32_t layout,
                    const ByteVec& data, std::optional<std::uint32_t> length = std::nullopt);
// The 92-byte chunk of a constant shade.
ByteVec constant_shade_chunk(ByteOrder order, std::uint32_t word,
                             const std::array<double, 3>& values);
ObjectSpec shade_object(ByteOrder order, std::uint32_t uid, ByteVec chunk,
                        std::optional<std::string> name = std::nullopt);

// Dashed: count, numbers, corner adjustment, end cap; striped: count, 2 x count numbers.
ByteVec dashed_data(ByteOrder order, const std::vector<double>& dashes, std::uint16_t corner,
                    std::uint32_t end_cap);
ByteVec striped_data(ByteOrder order, const std::vector<double>& edges);
ObjectSpec stroke_style_object(ByteOrder order, std::uint32_t uid, bool dashed,
                               std::string_view name, ByteVec data);

ObjectSpec colour_group_object(ByteOrder order, std::uint32_t uid, std::string_view name,
                               const std::vector<std::uint32_t>& swatches);


// What the resource walk gives for a document of these objects, its warnings
// and, with `tints`, the tints read after the walk.
struct WalkedResources {
    DocumentResources resources;
    std::vector<Tint> tints;
    std::vector<std::string> warnings;
};
WalkedResources walk_resources(ByteOrder order, std::vector<ObjectSpec> objects,
                               bool tints = false);

// A part written by the converter, parsed; CDATA sections become plain text.
Element parse_part(const std::string& xml);
// The children of an element with the tag, in order.
std::vector<const Element*> children_named(const Element& element, std::string_view tag);
// The first child with the tag whose Self is `self`, or null.
const Element* find_by_self(const Element& element, std::string_view tag, std::string_view self);

}  // namespace quib::fixture::colour
