// Documents holding what the format's elements cannot carry where the
// converter writes it: an attribute or Properties child the element's schema
// does not allow, or an element without an attribute it requires. The
// package leaves each out (or gives the format's own value) with a warning
// and stays valid.
#pragma once

#include <initializer_list>
#include <string_view>

#include "indd_builder.hpp"

namespace quib::fixture::hostile_schema {

// Beside the basics of a document and a story in the basic paragraph style:
enum class Unfit {
    CharacterIndent,       // character style "Indented" (0x520) with a left indent of 4
    CharacterEverything,   // character style "Everything" (0x521) with a value for every text row
    ParagraphRuby,         // paragraph style "Ruby" (0x522) with a ruby flag of 1
    DefaultRuby,           // text defaults with a ruby flag of 1
    CellPriorities,        // cell style "Edged" (0x523) with the four edge-stroke priorities
    ObjectGradientLengths, // object style "Graded" (0x524) with integer gradient lengths
    NamelessShade,         // a constant shade (0x525) without its name chunk
};

std::string_view unfit_name(Unfit what);

ByteVec document_with(std::initializer_list<Unfit> what);

}  // namespace quib::fixture::hostile_schema
