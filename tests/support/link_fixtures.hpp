// Documents whose page items name what the package might not write: a
// thread's story, a neighbouring frame, a layer. Each is an ItemDocument
// that a test may add to before it converts it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "idml/package/package.hpp"
#include "item_fixtures.hpp"

namespace quib::fixture::links {

// Layers 4 and 5, in this order in the root's layer list: layer 4 stands
// first and is not written, layer 5 is.
inline constexpr std::uint32_t kUnwrittenLayer = 4;
inline constexpr std::uint32_t kWrittenLayer = 5;

// The first item of the frames of threaded_frames; item i is kFirstFrame + 3i.
inline constexpr std::uint32_t kFirstFrame = 100;

// Spread 2 holding `frames` text frames on layer 5, one thread (object 9)
// of them all naming `story` (0 for none). Each frame has its own content
// and frame objects, three UIDs apart from kFirstFrame on.
items::ItemDocument threaded_frames(std::size_t frames, std::uint32_t story);

// Story 0x50 of the text "Thread", listed by the root.
void add_story(items::ItemDocument& doc, std::uint32_t uid = 0x50);

// Frames 100, 103 and 106 in one thread of story 0x50 on spread 2. Spread
// 20, listed before it, lists frame 100 too and is left out as damaged (its
// tab orders are cut short), so spread 2's frame 100 is left out as listed
// again: frame 103's PreviousTextFrame names a frame that is not written.
items::ItemDocument frame_listed_again();

// One page item (a rectangle) per entry of `item_layers`, from UID 100 on,
// each on its own spread layer object of spread 2 naming that layer (0:
// the object names no layer); a guide, UID 60, on the first of them. The
// root lists `listed_layers` (layer objects are made for each), and names
// `active_layer` as the active layer when it is not 0.
items::ItemDocument items_on_layers(const std::vector<std::uint32_t>& listed_layers,
                                    const std::vector<std::uint32_t>& item_layers,
                                    std::uint32_t active_layer = 0);

// A whole conversion: the reader's warnings, then the writer's; the parts
// and the package's bytes.
struct Conversion {
    Expected<Document> document = corrupt("not read");
    std::vector<std::string> warnings;
    PackageParts parts;
    std::vector<std::uint8_t> package;
};
Conversion convert(const items::ItemDocument& doc);

// How many times `what` stands in `text`.
std::size_t occurrences(std::string_view text, std::string_view what);

}  // namespace quib::fixture::links
