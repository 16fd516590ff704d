/*
 * Builds a Story from its strands and the records attached to the story object. read_story works
 * in a fixed order: strands give text, markers and runs in character positions, which are then
 * converted to UTF-16 offsets; markers fill the story with the objects that own text; only then
 * are the text ranges handed out. Hyperlink ranges and story-level records come last. An error in
 * most steps loses the story, while XML structure, settings and a dangling TOC style reference
 * cost only themselves and a warning.
 */
#include "model/stories/story.hpp"

#include <bit>

#include "database.hpp"
#include "model/reader.hpp"
#include "model/stories/inline_content.hpp"
#include "model/stories/strands.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kEndnoteStoryClass = 0x2801;
constexpr std::uint32_t kStoryPreferenceChunk = 0x2EE;
constexpr std::uint32_t kTitleChunk = 0xA44C;
constexpr std::uint32_t kDirectionChunk = 0x50F96;
constexpr std::uint32_t kGridDataChunk = 0xCD02;
constexpr std::uint32_t kTocStyleChunk = 0x8C40;
constexpr std::uint32_t kTocStyleTargetChunk = 0x11613;
constexpr std::uint32_t kXmlElementKeyChunk = 0xBF14;
// Documents up to this major version also mark hyperlink sources with marker pairs.
constexpr std::uint32_t kLastMarkerHyperlinkVersion = 5;

WarningText story_prefix(std::uint32_t uid) { return "story " + decimal(uid) + ": "; }

std::optional<StoryPreferenceRecord> decode_story_preference(Bytes data, ByteOrder order) {
    // The layout is a u16 at 0, a double at 2 and a u16 at 12, so 14 bytes hold the basic record.
    if (data.size() < 14) return std::nullopt;
    StoryPreferenceRecord record;
    // The double is loaded as an integer first, so that the file's byte order is applied before
    // the bits are reinterpreted.
    record.optical_margin_size = std::bit_cast<double>(load_u64(data, 2, order));
    record.optical_margin_alignment = load_u16(data, 12, order);
    // The frame type at offset 14 ends at byte 16. The orientation at offset 0 is in shorter
    // chunks too, but is kept only together with the frame type.
    if (data.size() >= 16) {
        record.orientation_and_frame_type = {load_u16(data, 0, order), load_u16(data, 14, order)};
    }
    return record;
}

// The two hops of the TOC style: the story names an object whose chunk
// names the style. Short chunks and zeros give none, silently.
Expected<std::optional<std::uint32_t>> read_toc_style(Reader& reader, std::uint32_t uid) {
    auto chunk = reader.get_chunk(uid, kTocStyleChunk);
    if (!chunk) return pass_error(chunk);
    if (!*chunk || (*chunk)->size() < 4) return std::nullopt;
    const std::uint32_t holder = load_u32(**chunk, 0, reader.byte_order());
    if (holder == 0) return std::nullopt;
    // The first fetch is on the story itself and returns its error; this one is on the object the
    // story names, and its error is softened to a warning.
    auto target = reader.get_chunk(holder, kTocStyleTargetChunk);
    if (!target) {
        // A dangling reference costs the TOC style, not the story's text.
        reader.push_warning("story TOC style left out", [&] {
            return story_prefix(uid) + "TOC style left out: " + shown_error(target.error());
        });
        return std::nullopt;
    }
    if (!*target || (*target)->size() < 4) return std::nullopt;
    const std::uint32_t style = load_u32(**target, 0, reader.byte_order());
    if (style == 0) return std::nullopt;
    return style;
}

// Step 9: the story-level records, in their fixed order.
Expected<void> read_story_records(Reader& reader, Story& story) {
    const std::uint32_t uid = story.uid;
    const ByteOrder order = reader.byte_order();

    auto preference = reader.get_chunk(uid, kStoryPreferenceChunk);
    if (!preference) return pass_error(preference);
    if (*preference) story.story_preference = decode_story_preference(**preference, order);

    story.is_endnote_story = find_class_of_uid(reader.database(), uid) == kEndnoteStoryClass;

    auto title = reader.get_chunk(uid, kTitleChunk);
    if (!title) return pass_error(title);
    if (*title) {
        Cursor c = reader.cursor(**title);
        auto text = c.read_flag_and_string();
        // A title that does not decode fails the whole story, unlike the settings further down.
        if (!text) return pass_error(text);
        story.title = format_flagged_string(*text);
    }

    auto direction = reader.get_chunk(uid, kDirectionChunk);
    if (!direction) return pass_error(direction);
    if (*direction && (*direction)->size() >= 2) story.direction = load_u16(**direction, 0, order);

    auto grid = reader.get_chunk(uid, kGridDataChunk);
    if (!grid) return pass_error(grid);
    if (*grid) {
        Cursor c = reader.cursor(**grid);
        auto data = read_grid_data(c);
        if (!data) return pass_error(data);
        story.grid_data = std::move(*data);
    }

    auto named_grid = read_kind_and_value(reader, uid);
    if (!named_grid) return pass_error(named_grid);
    story.named_grid = *named_grid;

    // Settings are taken whole or not at all: after an error the defaults stay, even if some
    // chunks had already been decoded.
    if (auto settings = read_story_settings(reader, uid)) {
        story.settings = std::move(*settings);
    } else {
        reader.push_warning("story options left out", [&] {
            return story_prefix(uid) + "link and import options left out: " +
                   shown_error(settings.error());
        });
    }

    auto toc_style = read_toc_style(reader, uid);
    if (!toc_style) return pass_error(toc_style);
    story.toc_style = *toc_style;
    return {};
}

}  // namespace

Expected<Story> read_story(Reader& reader, std::uint32_t uid) {
    Story story;
    story.uid = uid;

    // 1. Strands; 2. hyperlink sources from markers in old documents.
    auto contents = read_strands(reader, uid);
    if (!contents) return pass_error(contents);
    // Spans added here are still in characters, so this has to run before convert_positions, which
    // converts them together with those from the strands.
    if (reader.version_major <= kLastMarkerHyperlinkVersion) {
        auto spans = collect_marker_hyperlink_spans(reader, contents->markers,
                                                    contents->hyperlink_spans);
        if (!spans) return pass_error(spans);
    }

    // 3. Positions from characters to UTF-16 offsets.
    const PositionMap positions(contents->text);
    // This must run exactly once. A second pass would take UTF-16 offsets for character indexes
    // and shift positions behind a surrogate pair again.
    convert_positions(positions, *contents);

    // 4. XML markers; 5. the key of the story's own XML element.
    if (auto nodes = place_story_xml_nodes(reader, uid, contents->xml_strand, positions)) {
        story.xml_nodes = std::move(*nodes);
    } else {
        reader.push_warning("story XML structure left out", [&] {
            return story_prefix(uid) + "XML structure left out: " + shown_error(nodes.error());
        });
    }
    auto key = reader.get_chunk(uid, kXmlElementKeyChunk);
    if (!key) return pass_error(key);
    if (*key && (*key)->size() >= 8) {
        story.xml_element_key = XmlElementKey{load_u32(**key, 0, reader.byte_order()),
                                              load_u32(**key, 4, reader.byte_order())};
    }

    // 6. Markers; 7. text ranges to their owners.
    if (auto markers = read_story_markers(reader, story, contents->markers); !markers) {
        return pass_error(markers);
    }
    // Each cut range names its owner by index into contents->owner_ranges, so both calls need the
    // same unchanged list.
    hand_out_text_ranges(story, cut_text_ranges(*contents), contents->owner_ranges);
    story.tracked_changes = std::move(contents->tracked_changes);

    // 8. Hyperlink source and endnote ranges.
    if (auto spans = finish_hyperlink_ranges(reader, story, std::move(contents->hyperlink_spans));
        !spans) {
        return pass_error(spans);
    }

    // 9. Story-level records; 10. the frames' orientation comes later.
    if (auto records = read_story_records(reader, story); !records) return pass_error(records);
    story.frame_orientation = kOrientationUnknown;
    return story;
}

}  // namespace quib
