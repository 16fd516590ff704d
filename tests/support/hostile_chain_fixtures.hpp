// BasedOn chains as deep as the input allows, each style used by many
// objects: what costs depth times uses when every use walks the chain again.
// Tests build them small; make_hostile writes them at about 4 MB.
//
// Input size (little-endian, with the document basics of hostile_names):
// object styles about 170 bytes each with their frame; cell and table
// styles about 100 bytes each, over some 500 KB for the 100 x 100 table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "indd_builder.hpp"

namespace quib::fixture::items {
class ItemDocument;
}

namespace quib::fixture::hostile_chains {

// The document of the objects so far (little-endian), the basics of
// hostile_names and one spread (UID 3) holding the frames.
ByteVec with_frames_on_spread(items::ItemDocument& doc, const std::vector<std::uint32_t>& frames);

// The first style of each chain; the others follow in UID order, each based
// on the one before it. The deepest is the last.
inline constexpr std::uint32_t kFirstChainStyle = 0x10000;

// `styles` object styles in one chain (the first based on [None]), each
// stating a fill tint of its own, and one frame on the spread applying
// each style.
ByteVec object_style_chain(std::size_t styles);

// A `rows` x `columns` table of text cells, each with a width and one
// paragraph; every cell applies the deepest of `depth` cell styles in one
// chain, each stating a left inset of its own.
ByteVec cell_style_chain(std::size_t depth, std::size_t rows = 100, std::size_t columns = 100);

// The same table without cell styles, applying the deepest of `depth` table
// styles in one chain, each stating a right inset of its own; the deepest
// names a body cell style.
ByteVec table_style_chain(std::size_t depth, std::size_t rows = 100, std::size_t columns = 100);

// One object style (based on [None]) whose category list holds `codes`
// codes, none a category the writers test, and `frames` frames on the
// spread applying it: what costs codes times tests when every test scans
// the list. About 4 bytes a code and 170 a frame.
ByteVec long_category_list(std::size_t codes, std::size_t frames);

}  // namespace quib::fixture::hostile_chains
