// Whole documents whose hyperlink and cross-reference sources lie in one
// kind of text of a story: its own text, a table cell, a footnote, a note or
// deleted text. The package of each must hold both links in designmap.xml.
#pragma once

#include <cstdint>
#include <string_view>

#include "indd_builder.hpp"

namespace quib::fixture::nested_links {

enum class LinkPlace { StoryText, TableCell, Footnote, Note, DeletedText };

std::string_view place_name(LinkPlace place);

inline constexpr std::uint32_t kLinkedStory = 0x100;
// A hyperlink from a text source to a URL destination.
inline constexpr std::uint32_t kTextSource = 0x300;
inline constexpr std::uint32_t kUrlHyperlink = 0x310;
inline constexpr std::uint32_t kUrlDestination = 0x320;
inline constexpr std::string_view kUrlDestinationSelf = "HyperlinkURLDestination/Site";
// A cross-reference from its source to a text destination in the same text.
inline constexpr std::uint32_t kCrossReferenceSource = 0x301;
inline constexpr std::uint32_t kCrossReference = 0x311;
inline constexpr std::uint32_t kTextDestination = 0x321;
inline constexpr std::string_view kTextDestinationSelf = "HyperlinkTextDestination/Here";

// Little-endian, version 16. The linked text reads "Link \uFEFF xref.\r":
// the text source over "Link", the destination on U+FEFF, the
// cross-reference source over "xref". For every place but the story's own
// text, it follows the story's own text and belongs to the place's owner.
ByteVec linked_text_document(LinkPlace place);

}  // namespace quib::fixture::nested_links
