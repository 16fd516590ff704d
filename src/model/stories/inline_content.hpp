// The story reader's steps for what sits inside or over the text: hyperlink
// source and endnote ranges, the story's XML markers and the anchored things
// that markers name. Each is called by read_story at its fixed step; until
// the readers of these contents are built, each adds nothing and fetches
// nothing, so the text is read without them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "error.hpp"
#include "model/stories/text_range.hpp"

namespace quib {

class Reader;
class PositionMap;
struct Story;
struct XmlMarker;

// Step 1, for a strand of class 0xCA1C, before its blocks are read: the
// spans of its hyperlink range tree, appended in character positions.
Expected<void> collect_strand_hyperlink_spans(Reader& reader, std::uint32_t story_uid,
                                              std::uint32_t strand_uid,
                                              std::vector<TextSpan>& spans);

// Step 2, only in documents of major version 5 and below: spans built from
// pairs of start and end markers, appended in character positions.
Expected<void> collect_marker_hyperlink_spans(Reader& reader,
                                              const std::vector<MarkerEntry>& markers,
                                              std::vector<TextSpan>& spans);

// Step 4: the story's XML markers by UTF-16 position; every node read enters
// reader.xml_node_placements. A node chain that cannot be read warns here and
// gives the bare markers. `xml_strand` is the last strand of class 0x2B8,
// when there is one.
Expected<std::map<std::uint64_t, XmlMarker>> place_story_xml_nodes(
    Reader& reader, std::uint32_t story_uid, std::optional<std::uint32_t> xml_strand,
    const PositionMap& positions);

// Step 6: every marker entry (positions converted) turned into the record
// of the story that its class names (footnotes, notes, deleted text,
// anchored items, tables, endnotes, page references, text variables,
// hyperlink text destinations), in list order (markers.cpp). A marker that
// cannot be read is left out with a warning; the story is kept.
Expected<void> read_story_markers(Reader& reader, Story& story,
                                  const std::vector<MarkerEntry>& markers);

// Step 8, after the text ranges reached their owners: the converted spans
// split into endnote ranges and hyperlink sources, tested and sorted into
// the story.
Expected<void> finish_hyperlink_ranges(Reader& reader, Story& story, std::vector<TextSpan> spans);

}  // namespace quib
