// Hostile documents whose resources name one long name over and over in the
// resource parts themselves: gradient stops, colour groups and their
// entries, the lists of mixed inks, composite-font entries and bullets. A
// record of a few bytes costs a whole stored name in the package, so each
// passes the ceiling many times over; the rendering must end there. Tests
// build them small; make_hostile writes them at about 4 MB.
//
// `long_ones` makes a control: only the first records name the long name,
// the others a short one of their own kind. It does the shape's work up to
// where the ceiling stops it, and past that records that cost little.
#pragma once

#include <cstddef>
#include <limits>

#include "indd_builder.hpp"

namespace quib::fixture::hostile_resources {

// Every record names the long name.
inline constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

// One colour named by 60,000 quotation marks and `gradients` gradients of
// `stops` stops (at most 65,535) each naming it: about 20 bytes a stop
// (3 x 60,000: 3.6 MB; 2 x 50,000: 2.0 MB).
ByteVec gradient_stops(std::size_t gradients, std::size_t stops, std::size_t long_ones = kAll);

// That colour and n colour groups, each listing it: about 90 bytes a group
// (n = 40,000: 3.7 MB).
ByteVec colour_groups(std::size_t n, std::size_t long_ones = kAll);

// That colour, `tints` tints of it and one colour group of `entries`
// entries naming the tints in turn: 4 bytes an entry (500,000: 2.0 MB).
ByteVec colour_group_entries(std::size_t entries, std::size_t tints, std::size_t long_ones = kAll);

// That colour as the spot colour of a mixed-ink group, and n members of the
// group, each writing the group's lists: about 350 bytes a member
// (n = 3,000: 1.05 MB).
ByteVec mixed_ink_members(std::size_t n, std::size_t long_ones = kAll);

// A composite font of n entries whose font family is named by 60,000
// quotation marks: about 130 bytes an entry (n = 28,000: 3.8 MB).
ByteVec composite_font_entries(std::size_t n, std::size_t long_ones = kAll);

// n bullets naming a font family named by 60,000 ampersands: about 23 bytes
// a bullet (n = 175,000: 4.0 MB).
ByteVec bullets_of_a_long_family(std::size_t n, std::size_t long_ones = kAll);

}  // namespace quib::fixture::hostile_resources
