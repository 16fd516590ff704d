// Stories with what sits inside their text, for tests of the marker reader
// and the content writer: marker objects and their chunks, stories with
// marker, owner and tracked-change runs at given positions, and the written
// content of a list of text ranges.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "indd_builder.hpp"
#include "model/stories/text_range.hpp"
#include "story_fixtures.hpp"

namespace quib {
struct Document;
struct Story;
struct WriterContext;
}  // namespace quib

namespace quib::fixture::stories {

// Chunk 0xA412 of a note: the name's unit count (`count` overrides it),
// the name as text segments, then the two dates as high and low halves.
ByteVec note_chunk(ByteOrder order, std::string_view user, std::uint64_t created,
                   std::uint64_t modified, std::optional<std::uint32_t> count = std::nullopt);
// Chunk 0x100B of a text variable marker: a flag byte and a tagged string.
ByteVec text_variable_chunk(ByteOrder order, std::string_view name);
// Chunk 0x13009 of a page reference of `size` bytes: 1, 0, 1, 0 at bytes
// 0, 4, 6, 10 when `current_page`, the topic at 26 when it fits.
ByteVec page_reference_chunk(ByteOrder order, std::size_t size, bool current_page,
                             std::uint32_t topic);
// A text destination object (class 0x13504) named `name`.
ObjectSpec text_destination_object(ByteOrder order, std::uint32_t uid, std::string_view name);
// A rectangle frame with nothing in it.
ObjectSpec rectangle_object(ByteOrder order, std::uint32_t uid);

struct MarkerAt {
    std::uint32_t position = 0;  // characters
    std::uint32_t marker_class = 0;
    std::uint32_t uid = 0;
};
struct OwnerAt {
    std::uint32_t position = 0;
    std::uint32_t length = 0;
    std::uint32_t owner = 0;
    std::uint32_t cell_key = 0;  // the cell of a table owner
};
struct ChangesAt {
    std::uint32_t position = 0;
    std::uint32_t length = 0;
    std::vector<ChangeSpec> changes;
};

// A story of the text's strand (UIDs from uid + 1 on) and a strand each
// for the markers, the owner ranges and the tracked changes (when there
// are any), each run at its position and the gaps filled with empty runs
// (owner gaps belong to the story itself).
StorySpec inline_story(ByteOrder order, std::uint32_t uid, std::string_view text,
                       const std::vector<MarkerAt>& markers, const std::vector<OwnerAt>& owners = {},
                       const std::vector<ChangesAt>& changes = {});

// Ranges that follow each other from `start`, one per text, each in its
// own paragraph when `paragraphs` is set.
std::vector<TextRange> consecutive_ranges(std::initializer_list<std::string> texts,
                                          std::uint64_t start = 0, bool paragraphs = false);

// The document holding the story, with the ranges as its text, and a story
// of its own (kEndnotePartnerStory) holding the other side of each of the
// story's endnotes and endnote ranges: a marker for each range, a range
// for each marker. The package writes neither side of a pair alone.
inline constexpr std::uint32_t kEndnotePartnerStory = 0xE0000;
Document with_endnote_partners(Document document, Story story, const std::vector<TextRange>& ranges);

// What write_story_content writes for the ranges inside an element, as one
// line: the line breaks and indentation between elements are removed.
std::string written_content(const WriterContext& context, const std::vector<TextRange>& ranges,
                            const Story& story);

// The written story content in short: ParagraphStyleRange as P(...),
// CharacterStyleRange as C(...), Content as its text, Br as "|", Change as
// ins(...), del(...) or chg(...) by its ChangeType, Note as note(...),
// Footnote as fn(...), EndnoteRange as er(...), Endnote as "en",
// TextVariableInstance as "var", any other element by its name; siblings
// apart by a space.
struct Outline {
    std::string shape;
    // The Content texts and line breaks of the text itself, outside
    // notes, footnotes and deleted text.
    std::string text;
    // The first fault: an element closed out of order or left open, an
    // empty Content, a paragraph inside a paragraph of the same text.
    std::string fault;
};
Outline outline(std::string_view xml);

}  // namespace quib::fixture::stories
