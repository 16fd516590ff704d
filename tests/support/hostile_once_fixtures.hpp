// Hostile documents whose cost is what happens once too often: one shared
// list walked again by every referrer, one warning printed over thousands
// of lines, one long reference built for every use before a budget refuses
// it. Each shape has a control of the same size that differs only in what
// is aimed. Tests build them small; make_hostile writes them at about 0.7
// to 4 MB. Sizes below are those of the little-endian files the builders
// write, with the document basics of hostile_names.
#pragma once

#include "hostile_hash_fixtures.hpp"

namespace quib::fixture::hostile_once {

using hostile_hashes::Aim;
// The object holding the XML structure's elements, as in the hash shapes.
using hostile_hashes::kXmlNodeObject;

// The cell-data object that the tables of tables_sharing_a_cell_data share,
// the one cell block that its list names, and the long-named style.
inline constexpr std::uint32_t kSharedCellData = 0x300;
inline constexpr std::uint32_t kSharedCellBlock = 0x301;
inline constexpr std::uint32_t kLongStyle = 0x1000;

// A story of `tables` one-cell tables, each alone in its paragraph and
// naming kSharedCellData as its cell data. That object's block list holds
// `entries` entries (at most 65,535), each naming kSharedCellBlock, one
// block of one cell. The control stores a count of one before the same
// entries. About 180 bytes a table and 8 an entry (4,000 tables and 65,535
// entries: 1.3 MB).
ByteVec tables_sharing_a_cell_data(std::size_t tables, std::size_t entries, Aim aim);

// An XML structure whose root holds `elements` elements, each with two
// attributes of empty values: one named by `length` line feeds, the other
// by the same and U+0001, which a Self drops, so that the two are one Self.
// The control names them by letters instead of line feeds. About 2 `length`
// + 60 bytes an element (160 elements of 12,000: 3.9 MB).
ByteVec attributes_named_by_line_feeds(std::size_t elements, std::size_t length, Aim aim);

// One character style named by `name_length` letters, applied by `ranges`
// ranges of one character, filled by Black and Paper in turn, in the story
// that the XML structure is backed by (aimed) or in one the root lists
// (control). About 35 bytes a range (112,000 ranges of a 4,000-letter
// name: 4.0 MB).
ByteVec long_named_style_in_backing_story(std::size_t ranges, std::size_t name_length, Aim aim);

}  // namespace quib::fixture::hostile_once
