// The hypertext of story text: hyperlink and cross-reference sources,
// text and paragraph destinations and index page references. The content
// writer calls these at fixed steps of its walk.
#pragma once

#include <cstdint>
#include <vector>

#include "idml/context.hpp"
#include "idml/stories/walk.hpp"

namespace quib {

class XmlWriter;
struct HyperlinkTextSource;
struct Story;
struct TextSpan;

// The source's Self, claimed; null when the package holds it already (a
// source spanned twice), and then nothing of it is written again.
const AttributeText* claim_text_source(const WriterContext& context, const HyperlinkTextSource& source);

// Opens HyperlinkTextSource or CrossReferenceSource with its attributes
// and, for a TOC entry, its Properties; the caller closes it.
void write_text_source_elements(const WriterContext& context, XmlWriter& writer,
                                const HyperlinkTextSource& source, const AttributeText& self);

// The paragraph-level sources (kind 1) that begin at a piece's start and
// have a record, in list order.
std::vector<const TextSpan*> paragraph_level_sources_at(const WriterContext& context,
                                                        const Story& story,
                                                        std::uint64_t piece_start);
// Opens one of them and pushes it on the paragraph-level stack; before it,
// the empty Change of an insertion that begins with it and is shorter.
void open_paragraph_level_source(ContentWalk& walk, const TextSpan& span);

// What steps 1 to 9 at a position do with the inline source, given where
// the piece's walk stands before it. Step 1 ends the open source at or
// past its end; step 2 closes it when an EndnoteRange closes or a written
// one begins; a source with a record opens unless one is open or an
// EndnoteRange began here: at step 4 where no XML marker and no paragraph
// destination is, at step 8 after a paragraph destination's
// destinations; step 9 closes it at an XML marker.
InlineSourceSteps inline_source_steps_at(const ContentWalk& walk, const InlineSourceState& before,
                                         std::uint64_t position);

// Step 1 of a position: decides the position's inline source steps; the
// open inline source ends here; the Change around it ends with it or goes
// on as the inline Change.
void end_inline_source_at(ContentWalk& walk, std::uint64_t position);
// Step 4: the inline source that opens here before the destinations;
// inside an insertion, in its Change or after an empty one.
void begin_inline_source_at(ContentWalk& walk);
// Step 6: the page reference anchored here. True when written.
bool write_page_reference_at(ContentWalk& walk, std::uint64_t position, char32_t character);
// Step 8: the destinations anchored here, then the inline source that opens
// after a paragraph destination. True when the position holds destinations.
bool write_text_destinations_at(ContentWalk& walk, std::uint64_t position);

// The text sources that the content writer opens in the story's own text
// and in every nested text it writes, added to `ids`: what designmap.xml
// may name as a hyperlink's source. Taken from the walk's own decisions:
// paragraph_level_sources_at and inline_source_steps_at.
void add_written_source_ids(const WriterContext& context, const Story& story, UidSet& ids);
// The text destinations the content writer writes: those at the positions
// its walk visits in the story's own text and in every nested text it
// writes.
void add_written_destination_ids(const WriterContext& context, const Story& story, UidSet& ids);

}  // namespace quib
