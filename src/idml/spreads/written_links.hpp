// What the references of page items and guides may name: the page items,
// stories and layers that the package writes. A reference to anything else
// would name no Self of the package.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "idml/context.hpp"

namespace quib {

struct WrittenLinks {
    UidSet items;    // page items that the spread and story parts write
    UidSet stories;  // the story parts and the XML story
    UidSet layers;   // the Layer elements of designmap.xml
    std::optional<std::uint32_t> first_layer;
    bool layer_warned = false;  // one warning per document
};

// Built once per package, on first use.
const WrittenLinks& written_links(const WriterContext& context);

// ParentStory: the story when the package writes it, else "n".
std::string story_reference(const WriterContext& context, std::optional<std::uint32_t> story);

// PreviousTextFrame and NextTextFrame: the frame when the package writes it, else "n".
std::string frame_reference(const WriterContext& context, std::optional<std::uint32_t> frame);

// A reference to a layer (ItemLayer, ActiveLayer): the layer when it is
// written, else the first written layer; nothing when no layer is written.
// The first reference that is moved or left out pushes the document's one
// warning.
std::optional<std::string> layer_reference(const WriterContext& context, std::uint32_t layer);

}  // namespace quib
