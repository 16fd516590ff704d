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
        if (c.code == kTableMarker || c.code == kAnchorMarker) return std::nullopt;
        i += c.length;
        position += c.code > 0xFFFF ? 2 : 1;
    }
    return found;
}

// The first inline span at the position, when its source has a record.
const TextSpan* inline_source_span_at(const WriterContext& context, const Story& story,
                                      std::uint64_t position) {
    const TextSpan* span = inline_span_at(story, position);
    if (span == nullptr || find_source(context.document, span->uid) == nullptr) return nullptr;
    return span;
}

// Opens the source of a span that inline_source_steps_at opens: after an
// empty Change of an insertion shorter than it, or inside the Change of an
// insertion around it.
void open_inline_source(ContentWalk& walk, const TextSpan& span) {
    const HyperlinkTextSource* source = find_source(walk.context.document, span.uid);
    if (source == nullptr) return;
    walk.prepare_element();
    if (const auto before = insertion_before(walk, span)) {
        close_inline_change(walk);
        open_insertion_change(walk, *before);
        walk.writer.end_element();
        walk.insertion_before_source = span.position;
    } else if (const auto around = insertion_around(walk, span, walk.piece_offset)) {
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
    const AttributeText* self = claim_text_source(walk.context, *source);
    if (self) write_text_source_elements(walk.context, walk.writer, *source, *self);
    walk.inline_source_written = self != nullptr;
    walk.inline_source_end = span.position + span.length;
}

}  // namespace

InlineSourceSteps inline_source_steps_at(const ContentWalk& walk, const InlineSourceState& before,
                                         std::uint64_t position) {
    InlineSourceSteps steps;
    InlineSourceState& state = steps.after;
    state = before;
    // 1. At or past: an end inside a surrogate pair closes after the pair.
    if (state.source_end && position >= *state.source_end) {
        steps.ends = true;
        state.source_end.reset();
    }
    // 2. An EndnoteRange closes or opens outside the source.
    const EndnoteRangeStep range =
        written_endnote_range_step(walk.context, walk.story, state.endnote_range_end, position);
    if (range.closes) {
        state.endnote_range_end.reset();
        state.source_end.reset();
    }
    if (range.begins != nullptr) {
        state.source_end.reset();
        state.endnote_range_end = position + range.begins->length;
        state.endnote_range_began = position;
    }
    // 4. and 8. A source at a paragraph destination opens after the
    // destinations, even where an XML marker is.
    const bool marker = has_xml_marker(walk, position);
    if (!state.source_end && state.endnote_range_began != position) {
        const bool paragraph = holds_paragraph_destination(walk.story, position);
        if (paragraph || !marker) steps.opens = inline_source_span_at(walk.context, walk.story, position);
        if (steps.opens != nullptr) {
            steps.opens_after_destinations = paragraph;
            state.source_end = steps.opens->position + steps.opens->length;
        }
    }
    // 9. An XML marker closes it.
    if (marker) state.source_end.reset();
    return steps;
}

void add_written_source_ids(const WriterContext& context, const Story& story, UidSet& ids) {
    if (story.hyperlink_sources.empty()) return;
    InlineSourceState state;
    // The texts the story part writes, nested ones too: a source in a
    // footnote or a cell is as much in the package as one in the story's
    // own text.
    for_each_walked_text(
        context, story,
        [&](std::span<const ContentPiece> pieces) {
            for (const ContentPiece& piece : pieces) {
                for (const TextSpan* span : paragraph_level_sources_at(context, story, piece.start)) {
                    ids.insert(span->uid);
                }
            }
        },
        [&](const WalkedCharacter& c) {
            // Nothing is open at a piece's start: the walk closed it all.
            if (c.piece_begins) state = InlineSourceState{};
            const InlineSourceSteps steps = inline_source_steps_at(*c.walk, state, c.position);
            if (steps.opens != nullptr) ids.insert(steps.opens->uid);
            state = steps.after;
        });
}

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

const AttributeText* claim_text_source(const WriterContext& context, const HyperlinkTextSource& source) {
    return context.selves.claim(format_object_ref(source.uid), {kSelfTaken, "hyperlink source", source.uid});
}

void write_text_source_elements(const WriterContext& context, XmlWriter& writer,
                                const HyperlinkTextSource& source, const AttributeText& self) {
    const std::optional<std::uint32_t> format = source.cross_reference_format_uid;
    // A cross-reference source must name its format, and only a written one.
    const std::optional<AttributeText> applied_format =
        format ? reference_if_written(context, Target::cross_reference_format, *format) : std::nullopt;
    const bool format_written = applied_format.has_value();
    if (format && !format_written) {
        push_writer_warning(context, "cross-reference format not written", [&] {
            return "cross-reference source " + decimal(source.uid) + ": format " +
                   decimal(*format) + " is not written; written as a plain hyperlink source";
        });
    }
    if (format_written) {
        writer.start_element("CrossReferenceSource");
        writer.set_attribute("Self", self);
        writer.set_attribute("AppliedFormat", *applied_format);
    } else {
        writer.start_element("HyperlinkTextSource");
        writer.set_attribute("Self", self);
    }
    writer.set_attribute("Name", source.name);
    writer.set_attribute("Hidden", bool_text(source.hidden));
    writer.set_attribute("AppliedCharacterStyle",
                         source.character_style_uid
                             ? applied_character_style(context, source.character_style_uid)
                             : AttributeText("n"));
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

std::vector<const TextSpan*> paragraph_level_sources_at(const WriterContext& context,
                                                        const Story& story,
                                                        std::uint64_t piece_start) {
    std::vector<const TextSpan*> found;
    for (const TextSpan& span : spans_at(story, piece_start)) {
        if (span.kind != kParagraphLevelKind) continue;
        if (find_source(context.document, span.uid) != nullptr) found.push_back(&span);
    }
    return found;
}

void open_paragraph_level_source(ContentWalk& walk, const TextSpan& span) {
    const HyperlinkTextSource* source = find_source(walk.context.document, span.uid);
    if (source == nullptr) return;
    const AttributeText* self = claim_text_source(walk.context, *source);
    if (!self) return;
    // An insertion shorter than the source at its start: a character range
    // of its own holds the deleted text there and an empty Change.
    if (const auto before = insertion_before(walk, span)) {
        walk.open_character_range();
        // The span begins the piece: the deleted text at its first character.
        if (!walk.piece->text.empty()) {
            write_change(walk, span.position, next_text_character(walk.piece->text, 0).code);
        }
        open_insertion_change(walk, *before);
        walk.writer.end_element();
        walk.writer.end_element();
        walk.character_range_open = false;
        walk.insertion_before_source = span.position;
    }
    write_text_source_elements(walk.context, walk.writer, *source, *self);
    walk.paragraph_level.push_back({span.position + span.length});
}

void end_inline_source_at(ContentWalk& walk, std::uint64_t position) {
    walk.inline_source_steps = inline_source_steps_at(
        walk, {walk.inline_source_end, walk.endnote_range_end, walk.endnote_range_began}, position);
    if (!walk.inline_source_steps.ends) return;
    walk.write_pending();
    close_inline_change(walk);
    if (walk.inline_source_written) walk.writer.end_element();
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

void begin_inline_source_at(ContentWalk& walk) {
    const InlineSourceSteps& steps = walk.inline_source_steps;
    if (steps.opens != nullptr && !steps.opens_after_destinations) open_inline_source(walk, *steps.opens);
}

void close_inline_hyperlink_source(ContentWalk& walk) {
    if (!walk.inline_source_end) return;
    walk.write_pending();
    close_inline_change(walk);
    if (walk.inline_source_written) walk.writer.end_element();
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
    const AttributeText* self = walk.context.selves.claim(format_object_ref(reference.uid),
                                                          {kSelfTaken, "page reference", reference.uid});
    if (!self) return true;
    walk.prepare_element();
    XmlWriter& writer = walk.writer;
    writer.start_element("PageReference");
    writer.set_attribute("Self", *self);
    if (reference.is_current_page) writer.set_attribute("PageReferenceType", "CurrentPage");
    // A topic not written, or whose id its references cannot repeat once
    // more, is not named.
    if (const std::optional<AttributeText> topic = topic_reference(walk.context, reference.uid)) {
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
    for (const HyperlinkDestination& destination : it->second) {
        const bool is_paragraph = destination.kind == DestinationKind::Paragraph;
        const AttributeText* self =
            walk.context.selves.claim(destination_self_id(destination.kind, destination.name, destination.uid),
                                      {"destination name taken", "hyperlink destination", destination.uid});
        if (!self) continue;
        writer.start_element(is_paragraph ? "ParagraphDestination" : "HyperlinkTextDestination");
        writer.set_attribute("Self", *self);
        writer.set_attribute("Name", destination.name);
        writer.set_attribute("Hidden", bool_text(destination.hidden));
        if (destination.unique_key) {
            writer.set_attribute("DestinationUniqueKey", std::to_string(*destination.unique_key));
        }
        writer.end_element();
    }
    const InlineSourceSteps& steps = walk.inline_source_steps;
    if (steps.opens != nullptr && steps.opens_after_destinations) {
        close_inline_change(walk);
        open_inline_source(walk, *steps.opens);
    }
    return true;
}

}  // namespace quib
