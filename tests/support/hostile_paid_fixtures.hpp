// Hostile documents whose long names are named by many records the package
// does not write: a topic or style named alike with an earlier one, a style
// left out for its references. What is not written must not take the budget
// of repeated names from what is. Little-endian, with the basics of
// hostile_names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "indd_builder.hpp"

namespace quib::fixture::hostile_paid {

// Index 2 of one topic named by 4,000 letters, holding `alike` subtopics
// named "a" and then one named "b": the id of "b" is "u2Topicn", the
// letters, "Topicnb".
ByteVec subtopics_named_alike(std::size_t alike);

// The paragraph style group kGroup, named by letters below the paragraph
// root group: each style of it repeats the letters and "%3a" in its Self
// ("ParagraphStyle/", the letters, "%3a", its name), 3,003 bytes for
// kGroupLetters.
inline constexpr std::uint32_t kGroup = 0x30;
inline constexpr std::size_t kGroupLetters = 3000;

// The group of `group_letters` letters holding `alike` paragraph styles
// named "A" (UIDs 0x1000 on), then one named "B".
ByteVec group_styles_named_alike(std::size_t alike, std::size_t group_letters);

// The group of kGroupLetters letters holding style "s" (0x1000), applied by the story's one run;
// style "r" (0x1001), the next style of style "x" (0x40) of the root group;
// `fillers` styles of other short names; and style "t", the last member.
// With 1,395 fillers, "s" and "r" cannot be named: the budget left by the
// paths pays no reference to a style of the group. "s" is left out before
// the package is written and "r" while it is, which has the package written
// again with both left out.
ByteVec group_styles_left_out_for_references(std::size_t fillers);

}  // namespace quib::fixture::hostile_paid
