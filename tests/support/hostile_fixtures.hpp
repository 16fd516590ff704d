// Small hostile documents: each names one object again and again, or names
// more than a package can hold, so that a reader that repeats its work per
// entry multiplies it. Tests build them small; make_hostile writes them at
// the sizes that cost seconds before the repairs.
#pragma once

#include <cstddef>
#include <cstdint>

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

// The root's spread list (chunk 0x501) names `count` distinct spreads, each
// with nothing on it.
ByteVec many_spreads(std::size_t count);

}  // namespace quib::fixture::hostile
