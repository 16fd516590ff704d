// Hyperlink and cross-reference sources, destinations and page references
// inside story text.
#include "idml/hyperlinks/story_text.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>

#include "idml/format.hpp"
#include "idml/names.hpp"
#include "idml/stories/inline_steps.hpp"
#include "idml/stories/text_formatting.hpp"
#include "idml/stories/walk.hpp"
#include "idml/xml.hpp"
#include "idml/xml/story_markup.hpp"
#include "model/document.hpp"
#include "model/story.hpp"

namespace quib {

namespace {

constexpr std::uint8_t kParagraphLevelKind = 1;
constexpr std::uint32_t kTocEntrySource = 2;
constexpr char32_t kZeroWidthNoBreakSpace = 0xFEFF;

const char* bool_text(bool value) { return value ? "true" : "false"; }

// Control characters cannot stand in an attribute: each becomes the
// processing-instruction text the application writes for it.
std::string encode_page_number_text(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20) {
            out.push_back(ch);
            continue;
        }
        out += "<?AID 00";
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 0xF]);
        out += "?>";
    }
    return out;
}

const HyperlinkTextSource* find_source(const Document& document, std::uint32_t uid) {
    const auto it = document.hyperlink_text_sources.find(uid);
    return it == document.hyperlink_text_sources.end() ? nullptr : &it->second;
}

// The spans beginning at the position: the list is sorted by position.
std::span<const TextSpan> spans_at(const Story& story, std::uint64_t position) {
    const auto& spans = story.hyperlink_sources;
    const auto [from, to] = std::equal_range(
        spans.begin(), spans.end(), TextSpan{position, 0, 0, 0},
        [](const TextSpan& a, const TextSpan& b) { return a.position < b.position; });
    return {from, to};
}

// The first inline span of the list at the position.
const TextSpan* inline_span_at(const Story& story, std::uint64_t position) {
    for (const TextSpan& span : spans_at(story, position)) {
        if (span.kind != kParagraphLevelKind) return &span;
    }
    return nullptr;
}

bool holds_paragraph_destination(const Story& story, std::uint64_t position) {
    const auto it = story.text_destinations.find(position);
    if (it == story.text_destinations.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [](const HyperlinkDestination& d) {
        return d.kind == DestinationKind::Paragraph;
    });
}

// Steps 2 to 6 of an inline source: nothing opens for a span without record.
void open_inline_source(ContentWalk& walk, std::uint64_t position) {
    const TextSpan* span = inline_span_at(walk.story, position);
    if (span == nullptr) return;
    const HyperlinkTextSource* source = find_source(walk.context.document, span->uid);
    if (source == nullptr) return;
    walk.prepare_element();
    write_text_source_elements(walk.context, walk.writer, *source);
    walk.inline_source_end = span->position + span->length;
}

bool endnote_range_began_at(const ContentWalk& walk, std::uint64_t position) {
    return walk.endnote_range_began == position;
}

// Where the content writer's pieces of the story's own text end: every
// range's end and the cuts of paragraph-level spans inside a range.
class StoryPieces {
public:
    explicit StoryPieces(const Story& story) : ranges_(story.text_ranges) {
        for (const TextRange& range : ranges_) bounds_.push_back(range_end(range));
        for (const TextSpan& span : story.hyperlink_sources) {
            if (span.kind == kParagraphLevelKind && inside(span.position)) {
                bounds_.push_back(span.position);
                bounds_.push_back(span.position + span.length);
            }
        }
        std::sort(bounds_.begin(), bounds_.end());
        if (!ranges_.empty()) {
            written_end_ = range_end(ranges_.back());
            // The story's last paragraph mark is not written.
            if (ranges_.back().text.ends_with('\r')) --written_end_;
        }
    }

    // The position is a character the writer walks.
    bool written(std::uint64_t position) const { return position < written_end_ && inside(position); }
    std::uint64_t piece_end(std::uint64_t position) const {
        const auto it = std::upper_bound(bounds_.begin(), bounds_.end(), position);
        return it == bounds_.end() ? written_end_ : *it;
    }

private:
    bool inside(std::uint64_t position) const {
        const auto it = std::upper_bound(
            ranges_.begin(), ranges_.end(), position,
            [](std::uint64_t p, const TextRange& range) { return p < range.start; });
        return it != ranges_.begin() && position < range_end(*std::prev(it));
    }

    std::span<const TextRange> ranges_;
    std::vector<std::uint64_t> bounds_;
    std::uint64_t written_end_ = 0;
};

}  // namespace

void add_written_source_ids(const Document& document, const Story& story, UidSet& ids) {
    const StoryPieces pieces(story);
    // The inline source the walk holds open: until its end or its piece's end.
    std::uint64_t open_until = 0;
    std::optional<std::uint64_t> last_inline;
    for (const TextSpan& span : story.hyperlink_sources) {
        const bool has_record = find_source(document, span.uid) != nullptr;
        if (span.kind == kParagraphLevelKind) {
            if (has_record && pieces.written(span.position)) ids.insert(span.uid);
            continue;
        }
        // Only the first inline span of a position may open.
        const bool first_at_position = last_inline != span.position;
        last_inline = span.position;
        if (!first_at_position || !has_record || !pieces.written(span.position)) continue;
        if (span.position < open_until) continue;
        if (story.xml_nodes.contains(span.position) &&
            !holds_paragraph_destination(story, span.position)) {
            continue;
        }
        const auto& endnotes = story.endnote_ranges;
        if (std::binary_search(endnotes.begin(), endnotes.end(), EndnoteRange{span.position, 0, 0, 0},
                               [](const EndnoteRange& a, const EndnoteRange& b) {
                                   return a.position < b.position;
                               })) {
            continue;
        }
        ids.insert(span.uid);
        open_until = std::min(span.position + span.length, pieces.piece_end(span.position));
    }
}

void write_text_source_elements(const WriterContext& context, XmlWriter& writer,
                                const HyperlinkTextSource& source) {
    if (source.cross_reference_format_uid) {
        writer.start_element("CrossReferenceSource");
        writer.set_attribute("Self", format_object_ref(source.uid));
        writer.set_attribute("AppliedFormat", format_object_ref(*source.cross_reference_format_uid));
    } else {
        writer.start_element("HyperlinkTextSource");
        writer.set_attribute("Self", format_object_ref(source.uid));
    }
    writer.set_attribute("Name", source.name);
    writer.set_attribute("Hidden", bool_text(source.hidden));
    writer.set_attribute("AppliedCharacterStyle",
                         source.character_style_uid
                             ? applied_character_style(context, source.character_style_uid)
                             : std::string("n"));
    if (!source.toc_anchor || source.toc_anchor->anchor_kind != kTocEntrySource) return;
    const TocTextAnchor& anchor = *source.toc_anchor;
    writer.start_element("Properties");
    writer.start_element("AlternativeDestination");
    writer.set_attribute("Type", "TocTextAnchor");
    writer.set_attribute("IndexMarkerId", std::to_string(anchor.index_marker_id));
    writer.set_attribute("TextAnchorName", anchor.anchor_name);
    writer.set_attribute("TocEntryPageNumberString", encode_page_number_text(anchor.page_number_text));
    writer.set_attribute("TocEntryLevel", std::to_string(anchor.level));
    writer.end_element();
    writer.end_element();
}

std::vector<const TextSpan*> paragraph_level_sources_at(const ContentWalk& walk,
                                                        const ContentPiece& piece) {
    std::vector<const TextSpan*> found;
    for (const TextSpan& span : spans_at(walk.story, piece.start)) {
        if (span.kind != kParagraphLevelKind) continue;
        if (find_source(walk.context.document, span.uid) != nullptr) found.push_back(&span);
    }
    std::stable_sort(found.begin(), found.end(), [](const TextSpan* a, const TextSpan* b) {
        return a->position + a->length > b->position + b->length;
    });
    return found;
}

void open_paragraph_level_source(ContentWalk& walk, const TextSpan& span) {
    const HyperlinkTextSource* source = find_source(walk.context.document, span.uid);
    if (source == nullptr) return;
    write_text_source_elements(walk.context, walk.writer, *source);
    walk.paragraph_level.push_back({span.position + span.length});
}

void end_inline_source_at(ContentWalk& walk, std::uint64_t position) {
    // At or past: an end inside a surrogate pair closes after the pair.
    if (!walk.inline_source_end || position < *walk.inline_source_end) return;
    walk.write_pending();
    close_inline_hyperlink_source(walk);
}

void begin_inline_source_at(ContentWalk& walk, std::uint64_t position) {
    if (walk.inline_source_end || endnote_range_began_at(walk, position)) return;
    if (has_xml_marker(walk, position)) return;
    // A source at a paragraph destination opens after the destinations.
    if (holds_paragraph_destination(walk.story, position)) return;
    open_inline_source(walk, position);
}

void close_inline_hyperlink_source(ContentWalk& walk) {
    if (!walk.inline_source_end) return;
    walk.writer.end_element();
    walk.inline_source_end.reset();
}

bool write_page_reference_at(ContentWalk& walk, std::uint64_t position, char32_t character) {
    const auto it = walk.story.page_references.find(position);
    if (it == walk.story.page_references.end()) return false;
    if (character == kZeroWidthNoBreakSpace && has_xml_marker(walk, position)) return false;
    const PageReferenceMarker& reference = it->second;
    walk.prepare_element();
    XmlWriter& writer = walk.writer;
    writer.start_element("PageReference");
    writer.set_attribute("Self", format_object_ref(reference.uid));
    if (reference.is_current_page) writer.set_attribute("PageReferenceType", "CurrentPage");
    if (const std::string* topic = walk.context.topic_self_ids.find(reference.uid)) {
        writer.set_attribute("ReferencedTopic", *topic);
    }
    if (reference.topic_uid) writer.set_attribute("Id", std::to_string(*reference.topic_uid));
    writer.end_element();
    return true;
}

bool write_text_destinations_at(ContentWalk& walk, std::uint64_t position) {
    const auto it = walk.story.text_destinations.find(position);
    if (it == walk.story.text_destinations.end()) return false;
    walk.prepare_element();
    XmlWriter& writer = walk.writer;
    bool paragraph = false;
    for (const HyperlinkDestination& destination : it->second) {
        const bool is_paragraph = destination.kind == DestinationKind::Paragraph;
        paragraph = paragraph || is_paragraph;
        writer.start_element(is_paragraph ? "ParagraphDestination" : "HyperlinkTextDestination");
        writer.set_attribute("Self",
                             destination_self_id(destination.kind, destination.name, destination.uid));
        writer.set_attribute("Name", destination.name);
        writer.set_attribute("Hidden", bool_text(destination.hidden));
        if (destination.unique_key) {
            writer.set_attribute("DestinationUniqueKey", std::to_string(*destination.unique_key));
        }
        writer.end_element();
    }
    if (paragraph && !walk.inline_source_end && !endnote_range_began_at(walk, position)) {
        open_inline_source(walk, position);
    }
    return true;
}

}  // namespace quib
