// Documents holding one number outside the range the format allows, each in
// a place that writes it: the package leaves it out with a warning and stays
// valid.
#pragma once

#include <string_view>

#include "indd_builder.hpp"

namespace quib::fixture::hostile_numbers {

// Beside the basics of a document and a page with a rectangle:
enum class OutOfRange {
    BaselineDivision,  // the baseline grid divides by 5.3e-279 (at least 1)
    RulerGuideColour,  // the ruler guides' UI colour has a red of -9.2e219 (0 to 1)
    InsetSpacing,      // object style "Inset" has a left inset of 3.1e236 (at most 8640)
};

std::string_view out_of_range_name(OutOfRange what);

ByteVec document_with(OutOfRange what);

}  // namespace quib::fixture::hostile_numbers
