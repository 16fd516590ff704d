// Hostile documents whose long names are named by many records the package
// does not write: a topic or style named alike with an earlier one, a style
// left out for its references, a hyperlink or bookmark that cannot be
// written. What is not written must not take the budget of repeated names
// from what is. Little-endian, with the basics of hostile_names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "indd_builder.hpp"

namespace quib::fixture::hostile_paths {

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

// A URL destination (kUrlDestination) named by `name_letters` letters, which
// every hyperlink and bookmark naming it repeats, and hyperlink kLink to it
// from page-item source kItemSource of the frame on the spread. Besides
// those, `count` records name the destination, as `use` says.
inline constexpr std::uint32_t kUrlDestination = 0x430;
inline constexpr std::uint32_t kLink = 0x420;
inline constexpr std::uint32_t kItemSource = 0x410;
enum class DestinationUse {
    written_link,          // hyperlinks from kItemSource: each is written
    link_without_source,   // hyperlinks of source 0
    link_source_unwritten,  // hyperlinks from a source the document lacks
    written_bookmark,      // top-level bookmarks: each is written
    bookmark_unlisted,     // bookmarks no list or parent lists
    bookmark_below_lost,   // bookmarks listed by a top bookmark whose destination is lost
};
std::string_view destination_use_name(DestinationUse use);
ByteVec named_destination(DestinationUse use, std::size_t count, std::size_t name_letters);

}  // namespace quib::fixture::hostile_paths
