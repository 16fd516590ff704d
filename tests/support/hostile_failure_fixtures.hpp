// Hostile documents whose damage lies where a read fails: one chain of
// continued records, its last record spoiled, named by many records or
// shared by many tables. A reader that walked the chain again for every
// record or table that names it would need their number times the chain.
// Tests build them small; make_hostile writes them at about 0.4 to 4 MB.
// Sizes are those of the little-endian files the builders write, with the
// document basics of hostile_names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "indd_builder.hpp"
#include "table_fixtures.hpp"

namespace quib::fixture::hostile_failures {

// The object whose record is the broken chain, for `object` and `dump`.
inline constexpr std::uint32_t kBrokenChain = 0x100;

// A document that converts whole, and object kBrokenChain: one segment of
// `chain` bytes (at most 65,535) in `chain` records of one byte each, the
// last of which is too short for its byte. Objects kBrokenChain + 1 on,
// `records` of them, each name the chain's first record as their own
// segment. With `classes`, the UID-to-class table lists the chain and
// every record naming it (then the conversion fails); without, none of
// them. About 17 bytes a chain record and 24 a record naming it, 16 more
// with classes (5,000 records on a chain of 65,535: 1.3 MB).
ByteVec records_naming_a_broken_chain(std::size_t records, std::size_t chain, bool classes);

// A story holding `tables` tables, each anchored by its own anchor and each
// naming object kBrokenChain, a broken chain of `chain` records as above
// that the UID-to-class table does not list, as its cell data: every table
// is left out with a warning. About 180 bytes a table (8,000 tables on a
// chain of 65,535: 2.6 MB).
ByteVec tables_sharing_a_broken_cell_data(std::size_t tables, std::size_t chain);

// The story `story` (its strands and blocks the UIDs up to story + 11) of
// `tables` tables, each alone in its paragraph, anchors and tables taking
// the UIDs in turn from 0x10000 on, each as `table` gives it: the story,
// the anchors and the tables, without the cell data and its blocks.
std::vector<ObjectSpec> story_of_tables(std::uint32_t story, std::size_t tables, tables::TableSpec table);

}  // namespace quib::fixture::hostile_failures
