// Whole documents whose hyperlink and cross-reference sources lie in one
// kind of text of a story: its own text, a table cell, a footnote, a note or
// deleted text. The package of each must hold both links in designmap.xml.
#pragma once

#include <cstddef>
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

// The document of the story's own text, its URL destination named by
// `name_length` letters and `count` more hyperlinks (UIDs from kMoreLinks
// on) from the text source to it: each repeats the destination's name.
inline constexpr std::uint32_t kMoreLinks = 0x10000;
ByteVec links_to_a_long_named_destination(std::size_t count, std::size_t name_length);

// The linked text in the story's own text, with an object of story text
// named a second time. Each is to be written once, where it is named
// first; the repeat is left out with a warning.
enum class NamedTwice {
    SourceInOneStory,         // a second node of the range tree names the text source
    SourceInTwoStories,       // the range tree of a second story names it
    EndnoteRange,             // two nodes of the second story's tree name one endnote range
    DestinationInTwoStories,  // a marker of the second story names the text destination
};

std::string_view named_twice_name(NamedTwice what);

// The second story, after the linked story in the story list: "Again",
// then the endnote's or the destination's marker character, then ".\r".
inline constexpr std::uint32_t kSecondStory = 0x180;
// The endnote range over "Again" and the endnote whose text it is.
inline constexpr std::uint32_t kEndnoteRange = 0x1A1;
inline constexpr std::uint32_t kEndnote = 0x1A0;

ByteVec named_twice_document(NamedTwice what);

// The linked text in the story's own text, and a reference to something
// the package does not write. The endnote cases add the second story with
// kEndnote at its character 5 and kEndnoteRange over "Again".
enum class NotWritten {
    CrossReferenceFormat,  // the cross-reference source's format cannot be read
    SourceEndnote,         // the endnote range names kNotAnEndnoteObject; the endnote names the range
    EndnoteTextRange,      // the endnote names kNotAnEndnoteObject; the range names the endnote
};
inline constexpr std::uint32_t kCrossReferenceFormat = 0x330;
inline constexpr std::uint32_t kNotAnEndnoteObject = 0x1A5;

ByteVec not_written_document(NotWritten what);

// One story of one long run: `characters` letters and a paragraph mark, and
// per shape many uses, each of which asked once for the run's length.
// Little-endian; the story is kLinkedStory, with the link objects beside it.
// Input: about a byte a letter, 68 bytes a range tree node, 18 an XML marker.
enum class LongRunUse {
    TextSources,    // `uses` text sources of one character each, spread over the run, each with its object
    EndnoteRanges,  // `uses` endnote ranges of one character each, every one naming one endnote
    BareXmlMarkers, // `uses` XML markers on the first characters: the story's node chain names
                    // no object, so each stays a bare marker
};
inline constexpr std::uint32_t kFirstLongRunUse = 0x20000;
ByteVec long_run_uses(LongRunUse use, std::size_t characters, std::size_t uses);

// A story holding only a `rows` x `columns` table of empty cells, and
// `sources` text sources of one character past the story's text: none fits
// the story's text or any cell's.
ByteVec sources_fitting_no_cell(std::size_t rows, std::size_t columns, std::size_t sources);

}  // namespace quib::fixture::nested_links
