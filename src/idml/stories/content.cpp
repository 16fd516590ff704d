/*
 * Turns a call's text ranges into paragraph and character style ranges holding text, line breaks
 * and inline elements. prepare_call plans the story-level elements, cuts the ranges into pieces,
 * drops the final paragraph mark and classifies the XML elements. ContentWriter then groups the
 * pieces into paragraph runs and walks each piece character by character. The shared state is the
 * ContentWalk: text gathers in its pending buffer and must be flushed before an element opens or
 * closes, or it lands on the wrong side of the tag. walked_pieces repeats the preparation and
 * grouping without writing, so its decisions must stay in step with the writer's.
 */
#include "idml/stories/content.hpp"

#include <algorithm>

#include "idml/context.hpp"
#include "idml/stories/inline_steps.hpp"
#include "idml/stories/text_formatting.hpp"
#include "idml/stories/walk.hpp"
#include "idml/utf8.hpp"
#include "idml/xml/story_markup.hpp"
#include "idml/xml_writer.hpp"
#include "model/stories/story.hpp"
#include "model/strings.hpp"

namespace quib {

namespace {

constexpr char32_t kCarriageReturn = U'\r';
constexpr char32_t kLineFeed = U'\n';
constexpr std::string_view kLineSeparator = "\u2028";
constexpr std::uint8_t kInlineHyperlinkKind = 1;

// Both callers run this right after start_element and its style attribute, before any content,
// because attributes belong to the start tag.
void set_formatting(XmlWriter& writer, const TextAttributes& formatting) {
    for (const auto& [name, value] : formatting.pairs) writer.set_attribute(name, value);
    write_properties(writer, formatting.properties, {});
}

// Calls emit(start, text) for each piece of the range cut at the sorted,
// distinct positions strictly inside it, in UTF-16 units: a cut between the
// halves of a surrogate pair leaves U+FFFD on both sides.
template <class Emit>
void cut_range(const TextRange& range, std::span<const std::uint64_t> cuts, Emit&& emit) {
    const std::uint64_t start = range.start;
    const std::uint64_t end = range_end(range);
    // The two searches leave out cuts at the range's own start and end, which would make empty
    // pieces. For a range from 10 to 15 and cuts 10, 12 and 15, only 12 is left, giving pieces
    // that start at 10 and 12.
    auto first = std::upper_bound(cuts.begin(), cuts.end(), start);
    auto last = std::lower_bound(first, cuts.end(), end);
    // An uncut range skips the UTF-16 conversion, and an empty range still gives one empty piece.
    if (first == last) {
        emit(start, std::string(range.text));
        return;
    }
    // Positions count UTF-16 units but the text is UTF-8, so offsets from the start can only be
    // applied to the converted units.
    const std::vector<std::uint16_t> units = string_to_utf16(range.text);
    const std::span<const std::uint16_t> all(units);
    std::uint64_t from = start;
    for (auto it = first; it != last; ++it) {
        emit(from, utf16_to_string(all.subspan(from - start, *it - from)));
        from = *it;
    }
    emit(from, utf16_to_string(all.subspan(from - start, end - from)));
}

// cut_range relies on this: a repeated cut would emit an empty piece between its two copies.
std::vector<std::uint64_t> sorted_distinct(std::vector<std::uint64_t> positions) {
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

// The last paragraph mark of every call is not written.
void drop_final_carriage_return(std::vector<ContentPiece>& pieces) {
    if (pieces.empty() || pieces.back().text.empty() || pieces.back().text.back() != '\r') {
        return;
    }
    pieces.back().text.pop_back();
    // A piece left empty goes, except when it is the only one, so that a call whose text is a lone
    // carriage return still has a piece to form a paragraph from.
    if (pieces.back().text.empty() && pieces.size() > 1) pieces.pop_back();
}

// Whether the piece continues the run of the piece before it.
bool continues_run(std::span<const ContentPiece> pieces, std::size_t next,
                   const StoryLevelPlan& plan) {
    // Needs next to be at least 1 and the plan's breaks in ascending order. A planned break ends
    // the run even between pieces of the same paragraph group.
    return same_paragraph_group(*pieces[next - 1].range, *pieces[next].range) &&
           !std::binary_search(plan.paragraph_breaks.begin(), plan.paragraph_breaks.end(),
                               pieces[next].start);
}

// Owns the pieces, but each piece points to a range of the caller, which must outlive the writer.
// The walk also points into pieces_ while a piece is written, so the vector must not change then.
class ContentWriter {
public:
    ContentWriter(ContentWalk& walk, std::vector<ContentPiece> pieces, StoryLevelPlan plan)
        : walk_(walk), pieces_(std::move(pieces)), plan_(std::move(plan)) {}

    void write() {
        std::size_t i = 0;
        while (i < pieces_.size()) i = write_paragraph_run(i);
        close_story_level(walk_, walk_.range_end, true);
    }

private:
    // One ParagraphStyleRange for the pieces from `first` on that form one
    // paragraph group; gives the index of the next piece.
    std::size_t write_paragraph_run(std::size_t first) {
        const ContentPiece& head = pieces_[first];
        // On false only the head piece is passed over, without a ParagraphStyleRange; the next
        // piece starts a run of its own.
        if (!open_story_level(walk_, plan_, head)) return first + 1;
        XmlWriter& writer = walk_.writer;
        writer.start_element("ParagraphStyleRange");
        writer.set_attribute("AppliedParagraphStyle",
                             applied_paragraph_style(walk_.context, head.range->paragraph_style));
        // The head's attributes can stand for the whole run, since continues_run lets in only
        // pieces with equal ones.
        set_formatting(writer, map_range_formatting(walk_.context, *head.range->paragraph_attributes));

        std::size_t next = first;
        do {
            write_piece(pieces_[next]);
            ++next;
        } while (next < pieces_.size() && continues_run(pieces_, next, plan_));

        // write_piece closes only what ends by its piece. What reaches further is closed here,
        // because it lies inside the ParagraphStyleRange and must end before it.
        while (!walk_.paragraph_level.empty()) {
            writer.end_element();
            walk_.paragraph_level.pop_back();
        }
        close_paragraph_level_xml(walk_);
        writer.end_element();
        const ContentPiece& last = pieces_[next - 1];
        // The end is that of the piece's text, not of its range. With "abc\r" at 10 as the last
        // range, the dropped mark makes it 13, not 14; an element ending at 14 is left to the
        // closing call in write().
        close_story_level(walk_, last.start + utf16_length(last.text), false);
        return next;
    }

    // Elements nest as paragraph level, character range, character level, so they open in that
    // order and close in reverse.
    void write_piece(const ContentPiece& piece) {
        walk_.piece = &piece;
        walk_.piece_end = piece.start + utf16_length(piece.text);
        open_paragraph_level(walk_, piece);
        // Before a leading XML end marker no range is opened yet; write_pending or prepare_element
        // opens it once there is something to put inside.
        if (!starts_with_xml_end_marker(walk_, piece)) walk_.open_character_range();
        walk_characters(piece);
        // The last text has to go out while the elements around it are still open.
        walk_.write_pending();
        close_character_level(walk_);
        if (walk_.character_range_open) {
            walk_.writer.end_element();
            walk_.character_range_open = false;
        }
        // The innermost element is at the back. For a piece ending at 15, one ending at 15 closes,
        // while one ending at 20 stays open for the next piece.
        while (!walk_.paragraph_level.empty() && walk_.paragraph_level.back().end <= walk_.piece_end) {
            walk_.writer.end_element();
            walk_.paragraph_level.pop_back();
        }
        // Without a piece, open_character_range does nothing, so no range can open between pieces.
        walk_.piece = nullptr;
    }

    void walk_characters(const ContentPiece& piece) {
        const std::string_view text = piece.text;
        std::uint64_t position = piece.start;
        std::size_t i = 0;
        while (i < text.size()) {
            const Utf8Char c = next_text_character(text, i);
            walk_.piece_offset = i;
            // Runs before the character is handled, so that what begins at this position opens
            // ahead of it.
            walk_open_and_close(walk_, position, c.code);
            if (!walk_consumes_character(walk_, position, c.code)) {
                write_character(position, c.code, text.substr(i, c.length));
            }
            i += c.length;
            // The byte offset and the position advance separately: U+00E9 takes two bytes but one
            // unit, U+1F600 four bytes and two units.
            position += c.code > 0xFFFF ? 2 : 1;
        }
    }

    // A marker for which no element is written joins the pending text like an ordinary character,
    // except the dropped marker, which leaves nothing.
    void write_character(std::uint64_t position, char32_t code, std::string_view bytes) {
        bool written = false;
        switch (code) {
        case kCarriageReturn:
            // Flushes first to keep the order: "ab\rcd" becomes a Content with ab, a Br and a
            // Content with cd.
            walk_.prepare_element();
            walk_.writer.start_element("Br");
            walk_.writer.end_element();
            return;
        case kDroppedMarker:
            return;
        case kFootnoteMarker:
            written = write_footnote_or_endnote(walk_, position);
            break;
        case kTableMarker:
            written = write_anchored_table(walk_, position);
            break;
        case kTextVariableMarker:
            written = write_text_variable(walk_, position);
            break;
        case kAnchorMarker:
            written = write_anchored_items(walk_, position);
            break;
        default:
            break;
        }
        if (!written) walk_.pending.append(bytes);
    }

    ContentWalk& walk_;
    std::vector<ContentPiece> pieces_;
    StoryLevelPlan plan_;
};

}  // namespace

void ContentWalk::open_character_range() {
    if (character_range_open || piece == nullptr) return;
    write_character_style_range(context, writer, *piece->range);
    character_range_open = true;
}

void ContentWalk::write_pending() {
    if (pending.empty()) return;
    // U+FFFE and U+FFFF cannot stand in XML: a text of nothing else makes
    // no Content at all.
    std::string text;
    text.reserve(pending.size());
    // Going byte by byte is sound, as the line feed byte never occurs inside a multi-byte UTF-8
    // character.
    for (const char ch : strip_noncharacters(pending)) {
        if (ch == static_cast<char>(kLineFeed)) {
            text.append(kLineSeparator);
        } else {
            text.push_back(ch);
        }
    }
    // Cleared before the early return, or text that was stripped to nothing would be looked at
    // again at each flush.
    pending.clear();
    if (text.empty()) return;
    open_character_range();
    writer.start_element("Content");
    writer.write_text(text);
    writer.end_element();
}

void ContentWalk::prepare_element() {
    // Needed although write_pending opens the range too: with no text pending that call returns
    // early, and the element would stand outside a range.
    open_character_range();
    write_pending();
}

std::optional<std::uint64_t> final_paragraph_mark(std::span<const TextRange> ranges) {
    if (ranges.empty() || !ranges.back().text.ends_with('\r')) return std::nullopt;
    return range_end(ranges.back()) - 1;
}

void write_character_style_range(const WriterContext& context, XmlWriter& writer,
                                 const TextRange& piece) {
    const TextAttributes formatting = map_range_formatting(context, *piece.character_attributes);
    writer.start_element("CharacterStyleRange");
    writer.set_attribute("AppliedCharacterStyle",
                         applied_character_style(context, piece.character_style));
    set_formatting(writer, formatting);
}

std::vector<const TextSpan*> paragraph_hyperlink_spans(const Story& story,
                                                      std::span<const TextRange> ranges,
                                                      std::uint64_t call_start,
                                                      std::uint64_t call_end) {
    std::vector<const TextSpan*> found;
    const auto& sources = story.hyperlink_sources;
    // The sources are sorted by position: only those of the call are looked at.
    auto it = std::lower_bound(sources.begin(), sources.end(), call_start,
                               [](const TextSpan& span, std::uint64_t p) { return span.position < p; });
    // Counted at the first such source, once for the call.
    std::optional<std::vector<std::uint64_t>> ends;
    for (; it != sources.end() && it->position < call_end; ++it) {
        if (it->kind != kInlineHyperlinkKind) continue;
        if (!ends) ends = range_ends(ranges);
        // The ranges of a call may leave gaps, so a position between call_start and call_end can
        // still lie in none of them.
        if (!range_holding(ranges, *ends, it->position)) continue;
        found.push_back(&*it);
    }
    return found;
}

bool same_paragraph_group(const TextRange& a, const TextRange& b) {
    // The index keeps apart runs that agree in style and attributes.
    return a.paragraph_style == b.paragraph_style && a.paragraph_index == b.paragraph_index &&
           a.paragraph_attributes.equals(b.paragraph_attributes);
}

namespace {

// The plan of a call and its text cut into pieces, the final paragraph
// mark dropped and the XML elements classified.
std::pair<std::vector<ContentPiece>, StoryLevelPlan> prepare_call(
    ContentWalk& walk, std::span<const TextRange> ranges) {
    // The ranges must not be empty here; both callers return before this if they are.
    walk.range_start = ranges.front().start;
    walk.range_end = range_end(ranges.back());

    StoryLevelPlan plan;
    // Nested calls keep an empty plan: no paragraph breaks, and cuts only from hyperlinks.
    if (walk.top_level) plan = plan_story_level(walk, ranges);
    std::vector<std::uint64_t> cuts = plan.cut_positions;
    // Kind-1 hyperlink spans cut the text at both their ends.
    for (const TextSpan* span :
         paragraph_hyperlink_spans(walk.story, ranges, walk.range_start, walk.range_end)) {
        // A span at 12 of length 3 cuts at 12 and 15, so no piece lies partly inside it. Cuts
        // outside a range are ignored by cut_range.
        cuts.push_back(span->position);
        cuts.push_back(span->position + span->length);
    }
    cuts = sorted_distinct(std::move(cuts));

    std::vector<ContentPiece> pieces;
    for (const TextRange& range : ranges) {
        cut_range(range, cuts, [&](std::uint64_t start, std::string text) {
            pieces.push_back(ContentPiece{&range, std::move(text), start});
        });
    }
    // Has to precede the classification, as it may remove the last piece.
    drop_final_carriage_return(pieces);
    classify_xml_elements(walk, pieces, plan.paragraph_breaks);
    return {std::move(pieces), std::move(plan)};
}

}  // namespace

void write_story_content(const WriterContext& context, XmlWriter& writer,
                         std::span<const TextRange> ranges, const Story& story,
                         std::string_view owner, bool top_level) {
    if (ranges.empty()) return;
    ContentWalk walk(context, writer, story, owner, top_level);
    auto [pieces, plan] = prepare_call(walk, ranges);
    ContentWriter(walk, std::move(pieces), std::move(plan)).write();
}

std::vector<ContentPiece> walked_pieces(ContentWalk& walk, std::span<const TextRange> ranges) {
    std::vector<ContentPiece> walked;
    if (ranges.empty()) return walked;
    auto [pieces, plan] = prepare_call(walk, ranges);
    std::size_t i = 0;
    while (i < pieces.size()) {
        // A run's first piece may be a lone end marker that is left out.
        if (walk.xml.skipped_pieces.contains(pieces[i].start)) {
            ++i;
            continue;
        }
        do {
            walked.push_back(pieces[i]);
            ++i;
        } while (i < pieces.size() && continues_run(pieces, i, plan));
    }
    return walked;
}

Utf8Char next_text_character(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return {1, lead};
    Utf8Char c = decode_utf8_multibyte(text, i);
    // A length of 0 marks an invalid sequence; stepping one byte instead keeps the caller's loop
    // moving.
    return c.length == 0 ? Utf8Char{1, 0xFFFD} : c;
}

ContentWalk::ContentWalk(const WriterContext& context, XmlWriter& writer, const Story& story,
                         std::string_view owner, bool top_level)
    : ContentWalk(context, writer, story, owner, top_level, context.text_nesting) {}

// The destructor pops the last open table, whichever it is, so these objects must end in the
// reverse order of their creation, as nested scopes do.
EnteredText::EnteredText(TextNesting& nesting, std::optional<std::uint32_t> table)
    : nesting_(nesting), table_(table.has_value()) {
    ++nesting.depth;
    if (table) nesting.open_tables.push_back(*table);
}

EnteredText::~EnteredText() {
    --nesting_.depth;
    if (table_) nesting_.open_tables.pop_back();
}

void warn_text_too_deep(const WriterContext& context, std::uint32_t story_uid) {
    push_writer_warning(context, "text nested too deep", [&] {
        return "story " + decimal(story_uid) + ": text nested more than " +
               decimal(kMaxTextNesting) + " deep; left out";
    });
}

}  // namespace quib
