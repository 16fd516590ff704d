// The content element of a placed graphic (Image, PDF, EPS, SVG or
// ImportedPage) inside its frame, with its properties, clipping, import and
// layer settings, text wrap, link and PDF page settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "idml/selves.hpp"
#include "model/items/page_item.hpp"

namespace quib {

struct WriterContext;
class XmlWriter;

// Layers nest this deep at most; deeper ones are left out with a warning.
inline constexpr std::size_t kMaxGraphicLayerDepth = 100;

// `frame` is the frame's transform composed with its parents' (only the
// linear part is read). Writes one element; never fails.
void write_graphic_content(const WriterContext& context, XmlWriter& writer,
                           const PlacedGraphic& graphic, const Transform& frame);

// The walk takes up at most this many entries per layer of the list. Ids
// are unique in a sound list, whose walk takes each entry up once; layers
// that share an id would each walk that id's children again.
inline constexpr std::size_t kGraphicLayerStepsPerLayer = 4;

// What write_graphic_layers left out.
struct GraphicLayersLeftOut {
    bool too_deep = false;    // nested deeper than kMaxGraphicLayerDepth
    bool past_steps = false;  // the rest, past kGraphicLayerStepsPerLayer
};

// The GraphicLayer elements of the list, nested by parent id, each entry at
// most once (where the walk first reaches it), each Self claimed in
// `selves`: a layer whose id a sibling has is left out with all below it.
GraphicLayersLeftOut write_graphic_layers(XmlWriter& writer, SelfRegistry& selves,
                                          const std::vector<GraphicLayer>& layers, const std::string& self_prefix);

#ifdef QUIB_TABLE_COUNTS
// The entries the walks of write_graphic_layers took up, for the tests: a
// walk that goes over the list again per layer shows there in any build.
// Only test builds keep it, as they keep the tables' counts (keyed_hash.hpp).
inline std::uint64_t graphic_layer_steps = 0;
#endif

}  // namespace quib
