// Small hostile documents: each names one object again and again, or names
// more than a package can hold, so that a reader that repeats its work per
// entry multiplies it. Tests build them small; make_hostile writes them at
// the sizes that cost seconds before the repairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "indd_builder.hpp"

namespace quib::fixture::hostile {

// Object 2, of class 0x6e0b and `record_bytes` long, listed `repeats` times
// by the UID-to-class table (tree 1).
ByteVec repeated_class_entries(std::size_t repeats, std::size_t record_bytes);

// Object 1 (the root, an empty chunk run, then filler) in 1 + `runs`
// segments: a first one of 65,535 bytes, then one byte each, their tree 0
// entries alternating with those of objects 2 to runs + 1.
ByteVec interleaved_record_locations(std::size_t runs);
// The bytes of object 1 of that document.
ByteVec interleaved_root_bytes(std::size_t runs);

// The root's layer list (chunk 0x301) names layer 2 `repeats` times; the
// layer's chunk 0x304 is `chunk_bytes` long and holds no name.
ByteVec repeated_layer(std::size_t repeats, std::size_t chunk_bytes);

// The root's layer list names layer 3, then layer 2 `repeats` times (the
// first layer of the list is not written, the others are).
ByteVec layer_repeated_after_first(std::size_t repeats, std::size_t chunk_bytes);

// The root's spread list (chunk 0x501) names `count` distinct spreads, each
// with nothing on it.
ByteVec many_spreads(std::size_t count);

// The root's story list (chunk 0x222) names story 2, of `characters`
// characters, `repeats` times.
ByteVec repeated_story(std::size_t repeats, std::size_t characters);

// The root's section list (chunk 0x4C01) names section 2 `repeats` times; its
// settings chunk carries a prefix of `prefix_characters` characters.
ByteVec repeated_section(std::size_t repeats, std::size_t prefix_characters);

// A spread of `items` text frames, each of whose content lists names one
// text-frame content object `repeats` times. That object's content list holds
// `list_length` UIDs, its frame object last.
ByteVec repeated_frame_content(std::size_t items, std::size_t repeats, std::size_t list_length);

// A spread of `items` rectangles whose text on a path is one text path
// object; it lists one text-frame content object `repeats` times, whose
// content list holds `list_length` UIDs, the path's frame object last.
ByteVec repeated_path_content(std::size_t items, std::size_t repeats, std::size_t list_length);

// A spread of `frames` text frames, each with its own content and frame
// objects, whose thread lists their frame objects in order `rounds` times
// over: one round is an ordinary thread of that many frames.
ByteVec threaded_frames(std::size_t frames, std::size_t rounds);

// Named grid 2 and index 3, each listed twice by the UID-to-class table.
ByteVec repeated_grid_and_index();

// Lists of the package's records that name one member `repeats` times:
// mixed-ink group 0x30, with `members` member swatches, lists ink 0x20;
// colour group 0x70 lists colour 0x11; article 0x90 lists rectangle 100;
// spread 2's one timing group lists rectangle 100 as its target.
ByteVec repeated_list_members(std::size_t repeats, std::size_t members);

// Layer 4 of spread_on_a_layer's two: listed first, so not written.
inline constexpr std::uint32_t kUnwrittenLayerOfSpread = 4;

// A version 21.4 document whose frame (UID 100) holds an image (101) that
// stood on layer 4 before grouping; only layer 5 is written.
ByteVec image_on_a_layer_not_written();

// Behaviours of button 101 that name what the document lacks: show/hide
// behaviour 102 hides rectangle 100 and shows kNotWrittenItem; go-to-state
// behaviour 103 names the multi-state object kNotWrittenState.
inline constexpr std::uint32_t kNotWrittenItem = 0x7001;
inline constexpr std::uint32_t kNotWrittenState = 0x7002;
ByteVec behaviours_naming_items_not_written();

// Frames 100, 102, ... on one spread, each holding its own content object
// (101, 103, ...) of the class given, all of which name link object `link`;
// with a story, story kSharedLinkStory (listed by the root, shown by no
// frame) names it too. A link of the UID of a content object or of the
// story is that object, holding the link's chunk besides its own.
inline constexpr std::uint32_t kSharedLink = 0x200;
inline constexpr std::uint32_t kSharedLinkStory = 0x50;
ByteVec contents_sharing_a_link(const std::vector<std::uint32_t>& content_classes,
                                bool with_story = false, std::uint32_t link = kSharedLink);
// `images` images, as above, naming one link whose URI is `uri_bytes`
// quotation marks.
ByteVec images_sharing_a_long_link(std::size_t images, std::size_t uri_bytes);

}  // namespace quib::fixture::hostile
