// Hostile documents whose objects of one kind share a name or a key, which
// the application never saves: the package would hold their Self twice.
// Each holds two objects of the kind, named alike, and the basics.
#pragma once

#include "indd_builder.hpp"

namespace quib::fixture::hostile_selves {

// Two XML tags named "headline" (UIDs 0x1000, 0x1001).
ByteVec xml_tags_named_alike();

// Two named grids named "Grid" (UIDs 0x1000, 0x1001).
ByteVec named_grids_named_alike();

// Two composite fonts named "Twin" (UIDs 0x1000, 0x1001), each with an
// entry of its own (0x1002, 0x1003).
ByteVec composite_fonts_named_alike();

// A font family (UID 0x1000) of two fonts with the style name "Bold".
ByteVec fonts_of_one_style_name();

// A one-row table whose row list holds the cell key 1 twice.
ByteVec row_list_repeating_a_cell_key();

// Two dashed stroke styles named "Twin" (UIDs 0x1000, 0x1001).
ByteVec stroke_styles_named_alike();

}  // namespace quib::fixture::hostile_selves
