// Hyperlink and cross-reference sources, destinations and page references
// inside story text.
#include "idml/hyperlinks/story_text.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <utility>

#include "idml/format.hpp"
#include "idml/names.hpp"
#include "idml/object_refs.hpp"
#include "idml/stories/changes.hpp"
#include "idml/stories/content.hpp"
#include "idml/stories/endnote_ranges.hpp"
#include "idml/stories/inline_steps.hpp"
#include "idml/stories/text_formatting.hpp"
#include "idml/stories/walk.hpp"
#include "idml/stories/written_texts.hpp"
#include "idml/xml_writer.hpp"
#include "idml/xml/story_markup.hpp"
#include "model/document.hpp"
#include "model/stories/story.hpp"

namespace quib {

namespace {

constexpr std::uint8_t kParagraphLevelKind = 1;
constexpr std::uint32_t kTocEntrySource = 2;
constexpr char32_t kZeroWidthNoBreakSpace = 0xFEFF;
constexpr char32_t kTableCharacter = 0x16;
constexpr char32_t kAnchorCharacter = 0xFFFC;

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

bool is_selected_insertion(const ContentWalk& walk, std::size_t change_range) {
    return std::binary_search(walk.selected_insertions.begin(), walk.selected_insertions.end(),
                              change_range);
}

// The insertion that gets an empty Change before a source beginning at its
// position: it begins there too and is shorter than the span. Insertions
// written around whole text ranges have their Change already.
std::optional<std::size_t> insertion_before(const ContentWalk& walk, const TextSpan& span) {
    if (walk.insertion_before_source == span.position) return std::nullopt;
    const auto found = insertion_range_at(walk.context, walk.story, span.position);
    if (!found || is_selected_insertion(walk, *found)) return std::nullopt;
    const TrackedChangeRange& range = walk.story.tracked_changes[*found];
    if (range.position != span.position || range.length >= span.length) return std::nullopt;
    return found;
}

// The insertion whose Change is written around an inline source: the span
// lies wholly inside it and inside the piece, and holds no table, anchored
// object or XML marker. `offset` is the byte of the span's first character
// in the piece's text.
std::optional<std::size_t> insertion_around(const ContentWalk& walk, const TextSpan& span,
                                            std::size_t offset) {
    if (span.length == 0 || walk.insertion_before_source == span.position) return std::nullopt;
    const auto found = insertion_range_at(walk.context, walk.story, span.position);
    if (!found || is_selected_insertion(walk, *found)) return std::nullopt;
    const TrackedChangeRange& range = walk.story.tracked_changes[*found];
    const std::uint64_t end = span.position + span.length;
    const ContentPiece& piece = *walk.piece;
    if (end > range.position + range.length || end > walk.piece_end) {
        return std::nullopt;
    }
    const auto marker = walk.story.xml_nodes.lower_bound(span.position);
    if (marker != walk.story.xml_nodes.end() && marker->first < end) return std::nullopt;
    // Only the span's own characters are read, so that the sources of a
    // piece read its text once.
    std::uint64_t position = span.position;
    for (std::size_t i = offset; i < piece.text.size() && position < end;) {
        const Utf8Char c = next_text_character(piece.text, i);
        if (c.code == kTableCharacter || c.code == kAnchorCharacter) return std::nullopt;
        i += c.length;
        position += c.code > 0xFFFF ? 2 : 1;
    }
    return found;
}

// Steps 2 to 6 of an inline source: nothing opens for a span without record.
void open_inline_source(ContentWalk& walk, std::uint64_t position) {
    const TextSpan* span = inline_span_at(walk.story, position);
    if (span == nullptr) return;
    const HyperlinkTextSource* source = find_source(walk.context.document, span->uid);
    if (source == nullptr) return;
    walk.prepare_element();
    if (const auto before = insertion_before(walk, *span)) {
        close_inline_change(walk);
        open_insertion_change(walk, *before);
        walk.writer.end_element();
        walk.insertion_before_source = position;
    } else if (const auto around = insertion_around(walk, *span, walk.piece_offset)) {
        // An inline Change of that insertion already open stays open around it.
        if (walk.inline_change == around) {
            walk.inline_change.reset();
        } else {
            close_inline_change(walk);
            open_insertion_change(walk, *around);
        }
        walk.change_around_source = around;
    } else {
        close_inline_change(walk);
    }
    write_text_source_elements(walk.context, walk.writer, *source);
    walk.inline_source_end = span->position + span->length;
}

bool endnote_range_began_at(const ContentWalk& walk, std::uint64_t position) {
    return walk.endnote_range_began == position;
}

// GCC 12 warns falsely (-Wmaybe-uninitialized) on these optionals, each reset before use.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// The inline sources that the walk of one piece opens, as the steps of the
// content writer open and close them without writing anything.
class InlineSourceWalk {
public:
    InlineSourceWalk(const WriterContext& context, const Story& story, UidSet& ids)
        : context_(context), document_(context.document), story_(story), ids_(ids) {}

    void walk(const ContentPiece& piece) {
        source_end_.reset();
        endnote_end_.reset();
        endnote_began_.reset();
        std::uint64_t position = piece.start;
        for (std::size_t i = 0; i < piece.text.size();) {
            const Utf8Char c = next_text_character(piece.text, i);
            at(position);
            i += c.length;
            position += c.code > 0xFFFF ? 2 : 1;
        }
    }

private:
    void at(std::uint64_t p) {
        if (source_end_ && p >= *source_end_) source_end_.reset();
        if (endnote_end_ && *endnote_end_ == p) {
            endnote_end_.reset();
            source_end_.reset();
        }
        if (!endnote_end_) {
            const EndnoteRange* range = endnote_range_at(story_, p);
            if (range != nullptr && writes_endnote_range(context_, *range)) {
                source_end_.reset();
                endnote_end_ = p + range->length;
                endnote_began_ = p;
            }
        }
        const bool marker = story_.xml_nodes.contains(p);
        const bool paragraph = holds_paragraph_destination(story_, p);
        if (!marker && !paragraph) open(p);
        if (paragraph) open(p);
        if (marker) source_end_.reset();
    }

    void open(std::uint64_t p) {
        if (source_end_ || endnote_began_ == p) return;
        const TextSpan* span = inline_span_at(story_, p);
        if (span == nullptr || find_source(document_, span->uid) == nullptr) return;
        ids_.insert(span->uid);
        source_end_ = span->position + span->length;
    }

    const WriterContext& context_;
    const Document& document_;
    const Story& story_;
    UidSet& ids_;
    std::optional<std::uint64_t> source_end_;
    std::optional<std::uint64_t> endnote_end_;
    std::optional<std::uint64_t> endnote_began_;
};

}  // namespace

void add_written_source_ids(const WriterContext& context, const Story& story, UidSet& ids) {
    if (story.hyperlink_sources.empty()) return;
    const Document& document = context.document;
    InlineSourceWalk inline_sources(context, story, ids);
    // The texts the story part writes, nested ones too: a source in a
    // footnote or a cell is as much in the package as one in the story's
    // own text.
    for_each_written_text(context, story, [&](std::span<const ContentPiece> pieces) {
        for (const ContentPiece& piece : pieces) {
            for (const TextSpan& span : spans_at(story, piece.start)) {
                if (span.kind == kParagraphLevelKind && find_source(document, span.uid) != nullptr) {
                    ids.insert(span.uid);
                }
            }
            inline_sources.walk(piece);
        }
    });
}
#pragma GCC diagnostic pop

void add_written_destination_ids(const WriterContext& context, const Story& story, UidSet& ids) {
    const auto& destinations = story.text_destinations;
    if (destinations.empty()) return;
    for_each_written_text(context, story, [&](std::span<const ContentPiece> pieces) {
        for (const ContentPiece& piece : pieces) {
            std::uint64_t position = piece.start;
            for (std::size_t i = 0; i < piece.text.size();) {
                if (const auto found = destinations.find(position); found != destinations.end()) {
                    for (const HyperlinkDestination& destination : found->second) {
                        ids.insert(destination.uid);
                    }
                }
                const Utf8Char c = next_text_character(piece.text, i);
                i += c.length;
                position += c.code > 0xFFFF ? 2 : 1;
            }
        }
    });
}

void write_text_source_elements(const WriterContext& context, XmlWriter& writer,
                                const HyperlinkTextSource& source) {
    const std::optional<std::uint32_t> format = source.cross_reference_format_uid;
    // A cross-reference source must name its format, and only a written one.
    const std::optional<std::string> applied_format =
        format ? reference_if_written(context, Target::cross_reference_format, *format) : std::nullopt;
    const bool format_written = applied_format.has_value();
    if (format && !format_written) {
        push_writer_warning(context, "cross-reference format not written", [&] {
            return "cross-reference source " + std::to_string(source.uid) + ": format " +
                   std::to_string(*format) + " is not written; written as a plain hyperlink source";
        });
    }
    if (format_written) {
        writer.start_element("CrossReferenceSource");
        writer.set_attribute("Self", format_object_ref(source.uid));
        writer.set_attribute("AppliedFormat", *applied_format);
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
    return found;
}

void open_paragraph_level_source(ContentWalk& walk, const TextSpan& span) {
    const HyperlinkTextSource* source = find_source(walk.context.document, span.uid);
    if (source == nullptr) return;
    // An insertion shorter than the source at its start: a character range
    // of its own holds the deleted text there and an empty Change.
    if (const auto before = insertion_before(walk, span)) {
        walk.open_character_range();
        write_change(walk, span.position);
        open_insertion_change(walk, *before);
        walk.writer.end_element();
        walk.writer.end_element();
        walk.character_range_open = false;
        walk.insertion_before_source = span.position;
    }
    write_text_source_elements(walk.context, walk.writer, *source);
    walk.paragraph_level.push_back({span.position + span.length});
}

void end_inline_source_at(ContentWalk& walk, std::uint64_t position) {
    // At or past: an end inside a surrogate pair closes after the pair.
    if (!walk.inline_source_end || position < *walk.inline_source_end) return;
    walk.write_pending();
    close_inline_change(walk);
    walk.writer.end_element();
    walk.inline_source_end.reset();
    // The Change around the source goes on as the inline Change while its
    // insertion does.
    const auto around = std::exchange(walk.change_around_source, std::nullopt);
    if (!around) return;
    const TrackedChangeRange& range = walk.story.tracked_changes[*around];
    if (range.position + range.length <= position) {
        walk.writer.end_element();
    } else {
        walk.inline_change = around;
    }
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
    walk.write_pending();
    close_inline_change(walk);
    walk.writer.end_element();
    walk.inline_source_end.reset();
    if (walk.change_around_source) {
        walk.writer.end_element();
        walk.change_around_source.reset();
    }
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
    // A topic not written, or whose id its references cannot repeat once
    // more, is not named.
    if (const std::string* topic = walk.context.topic_self_ids.pay(reference.uid)) {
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
        close_inline_change(walk);
        open_inline_source(walk, position);
    }
    return true;
}

}  // namespace quib
