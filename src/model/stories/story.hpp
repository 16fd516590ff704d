// Stories with their text, anchored items and tables; the XML element tree.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "error.hpp"
#include "keyed_hash.hpp"
#include "model/hyperlinks/hyperlink.hpp"
#include "model/items/item.hpp"
#include "model/records/records.hpp"
#include "model/stories/settings.hpp"
#include "model/stories/text_range.hpp"
#include "model/tables/table.hpp"
#include "model/xml/structure.hpp"

namespace quib {

class Reader;

inline constexpr std::uint8_t kOrientationHorizontal = 0;
inline constexpr std::uint8_t kOrientationVertical = 1;
inline constexpr std::uint8_t kOrientationUnknown = 2;

// Chunk 0x2EE of a story.
struct StoryPreferenceRecord {
    double optical_margin_size = 0;
    std::uint16_t optical_margin_alignment = 0;
    // (orientation, frame type); only in chunks of 16 bytes or more.
    std::optional<std::pair<std::uint16_t, std::uint16_t>> orientation_and_frame_type;
};

// Records anchored in the text, each keyed by its marker's position.
struct Footnote {
    std::vector<TextRange> text_ranges;
    std::uint32_t uid = 0;
};

struct DeletedText {
    std::vector<TextRange> text_ranges;
    std::uint32_t uid = 0;
};

struct Note {
    std::vector<TextRange> text_ranges;
    std::string user_name;
    std::uint64_t created = 0;   // Windows file times
    std::uint64_t modified = 0;
    std::uint32_t uid = 0;
};

struct EndnoteMarker {
    std::uint32_t uid = 0;
    std::uint32_t endnote_uid = 0;
};

struct PageReferenceMarker {
    std::optional<std::uint32_t> topic_uid;
    std::uint32_t uid = 0;
    bool is_current_page = false;
};

struct TextVariableMarker {
    std::string name;
    std::uint32_t uid = 0;
};

using XmlElementKey = std::pair<std::uint32_t, std::uint32_t>;

enum class XmlMarkerKind : std::uint8_t { ElementStart = 0, ElementEnd = 1, Element = 2, Marker = 3 };

// What sits at one position of the text in the document's XML structure.
struct XmlMarker {
    XmlMarkerKind kind = XmlMarkerKind::Marker;
    XmlElementKey key{};  // not used by a bare Marker

    bool operator==(const XmlMarker&) const = default;
};

// Every position and length is a UTF-16 offset in the story's own text.
struct Story {
    std::uint32_t uid = 0;
    bool is_endnote_story = false;
    std::uint8_t frame_orientation = kOrientationUnknown;
    std::optional<StoryPreferenceRecord> story_preference;
    StorySettings settings;
    std::optional<std::string> title;
    std::optional<GridData> grid_data;
    KindAndValue named_grid;
    std::optional<std::uint16_t> direction;  // 1: right to left
    std::optional<std::uint32_t> toc_style;
    std::optional<XmlElementKey> xml_element_key;
    std::vector<TextRange> text_ranges;
    std::vector<TrackedChangeRange> tracked_changes;
    std::map<std::uint64_t, std::vector<PageItem>> anchored_items;
    std::map<std::uint64_t, Table> tables;
    std::map<std::uint64_t, Footnote> footnotes;
    std::map<std::uint64_t, Note> notes;
    std::map<std::uint64_t, std::vector<DeletedText>> deleted_text;
    std::map<std::uint64_t, EndnoteMarker> endnotes;
    std::map<std::uint64_t, PageReferenceMarker> page_references;
    std::map<std::uint64_t, TextVariableMarker> text_variables;
    std::map<std::uint64_t, std::vector<HyperlinkDestination>> text_destinations;
    std::map<std::uint64_t, XmlMarker> xml_nodes;
    std::vector<TextSpan> hyperlink_sources;
    std::vector<EndnoteRange> endnote_ranges;
};

// Reads one story object; an error leaves the whole story out.
Expected<Story> read_story(Reader& reader, std::uint32_t uid);

}  // namespace quib
