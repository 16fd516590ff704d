// Hostile documents where many objects refer to one object's long data: a
// reader or writer that copied that data per referring object would need
// the input's size times the data's length. Tests build them small;
// make_hostile writes them at about 1 to 4 MB. Sizes are those of the
// little-endian files the builders write.
#pragma once

#include <cstddef>

#include "indd_builder.hpp"

namespace quib::fixture::hostile_copies {

// One colour named by 60,000 quotation marks and n tints of it: about
// 82 n + 100 KB bytes (n = 2,000: 0.26 MB; n = 20,000: 1.7 MB).
ByteVec tints_of_a_long_named_colour(std::size_t tints);

// A master page with its margins and `positions` column positions, applied
// by `pages` pages of one spread, which take both from it: about
// 8 positions + 170 pages bytes (250,000 and 1,000: 2.3 MB; 250,000 and
// 10,000: 3.8 MB).
ByteVec master_columns_on_many_pages(std::size_t positions, std::size_t pages);

// `families` families referring to one family whose name, native name and
// `fonts` fonts' style, PostScript and full names are 65,000 letters: about
// 240 KB + 210 KB fonts + 40 families bytes (1,000 and 2: 0.66 MB; 1,000
// and 14: 3.1 MB). `letters` makes the names shorter, for a control.
ByteVec families_referring_to_a_long_named_family(std::size_t families, std::size_t fonts,
                                                   std::size_t letters = 65000);

// One section from the first of `pages` pages, its prefix and marker
// `letters` letters each, the prefix in every page's name: about
// 4 letters + 150 pages bytes (60,000 and 25,000: 4 MB).
ByteVec long_section_strings_over_many_pages(std::size_t letters, std::size_t pages);

// One master spread of `pages` pages whose name prefix is `quotes`
// quotation marks, the name of each of its pages: about 2 quotes +
// 150 pages bytes (25,500 and 60,000: 4 MB).
ByteVec master_of_many_pages_with_a_long_prefix(std::size_t pages, std::size_t quotes);

}  // namespace quib::fixture::hostile_copies
