// Hostile documents whose long names are named by many records the package
// does not write: a topic named alike with an earlier one. What is not
// written must not take the budget of repeated names from what is.
// Little-endian, with the basics of hostile_names.
#pragma once

#include <cstddef>

#include "indd_builder.hpp"

namespace quib::fixture::hostile_paid {

// Index 2 of one topic named by 4,000 letters, holding `alike` subtopics
// named "a" and then one named "b": the id of "b" is "u2Topicn", the
// letters, "Topicnb".
ByteVec subtopics_named_alike(std::size_t alike);

}  // namespace quib::fixture::hostile_paid
