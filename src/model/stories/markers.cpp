// Step 6 of read_story: each marker entry becomes the record of the story
// that its class names. A marker that cannot be read costs only itself:
// its character keeps its place in the text and the rest of the story is
// read.
#include <string>

#include "model/hyperlinks/hyperlinks.hpp"
#include "model/items/item_reader.hpp"
#include "model/prefs/anchored.hpp"
#include "model/prefs/chunks.hpp"
#include "model/reader.hpp"
#include "model/stories/inline_content.hpp"
#include "model/stories/markers.hpp"
#include "model/stories/story.hpp"
#include "model/tables/table_reader.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kAnchoredSettingsChunk = 0x2800;
constexpr std::uint32_t kAnchoredItemListChunk = 0x2C8;
constexpr std::uint32_t kNoteChunk = 0xA412;
constexpr std::uint32_t kEndnoteChunk = 0x22616;
constexpr std::uint32_t kTextVariableNameChunk = 0x100B;
constexpr std::uint32_t kPageReferenceChunk = 0x13009;
constexpr std::uint32_t kDestinationChunk = 0x1352B;
constexpr std::uint32_t kDestinationFallbackChunk = 0x1351E;

// Page reference chunk: the topic only in chunks of exactly this size.
constexpr std::size_t kPageReferenceTopicSize = 30;
constexpr std::size_t kPageReferenceTopicOffset = 26;
constexpr std::size_t kCurrentPageSize = 14;

// Reads nothing from the marker object, so it cannot fail: the record gets the marker's UID and an
// empty first member. A later footnote at the same position replaces this one.
Expected<void> read_footnote(Reader&, Story& story, const MarkerEntry& marker) {
    story.footnotes[marker.position] = Footnote{{}, marker.marker_uid};
    return {};
}

Expected<void> read_deleted_text(Reader&, Story& story, const MarkerEntry& marker) {
    // Each position holds a list, so several deleted texts at one position all stay, in marker
    // order.
    story.deleted_text[marker.position].push_back(DeletedText{{}, marker.marker_uid});
    return {};
}

// The cursor reads the fields in the order they are stored, the user name first and then the four
// 32-bit halves, so the reads cannot be reordered.
Expected<Note> decode_note(Reader& reader, std::uint32_t uid, Bytes chunk) {
    Cursor c = reader.cursor(chunk);
    Note note;
    note.uid = uid;
    // The count is not trusted: the text segments stop at the chunk's end.
    auto name = c.read_counted_utf16_string();
    if (!name) return pass_error(name);
    note.user_name = std::move(*name);
    std::uint32_t halves[4] = {};
    for (std::uint32_t& half : halves) {
        auto value = c.read_u32();
        if (!value) return pass_error(value);
        half = *value;
    }
    // The high half comes first, whatever the byte order within each half: halves 1 and 2 give
    // 0x100000002. Widening to 64 bits before the shift is needed, as shifting a 32-bit value by
    // 32 is undefined.
    note.created = std::uint64_t{halves[0]} << 32 | halves[1];
    note.modified = std::uint64_t{halves[2]} << 32 | halves[3];
    return note;
}

Expected<void> read_note(Reader& reader, Story& story, const MarkerEntry& marker) {
    // A note must have its chunk: the result here has no empty case to test, unlike that of
    // get_chunk, where absence is a normal answer.
    auto chunk = reader.require_chunk(marker.marker_uid, kNoteChunk);
    if (!chunk) return pass_error(chunk);
    auto note = decode_note(reader, marker.marker_uid, *chunk);
    if (!note) return pass_error(note);
    story.notes[marker.position] = std::move(*note);
    return {};
}

Expected<void> read_anchored_items(Reader& reader, Story& story, const MarkerEntry& marker) {
    auto settings_chunk = reader.get_chunk(marker.marker_uid, kAnchoredSettingsChunk);
    if (!settings_chunk) return pass_error(settings_chunk);
    // Stays empty when the marker has no settings chunk; its items are then still anchored, only
    // without settings.
    std::optional<AnchoredObjectSettings> settings;
    if (*settings_chunk) {
        settings = decode_anchored_object_settings(reader.byte_order(), **settings_chunk);
    }
    auto uids = reader.get_uid_list_after_header(marker.marker_uid, kAnchoredItemListChunk);
    if (!uids) return pass_error(uids);
    for (const std::uint32_t uid : *uids) {
        auto item = read_item(reader, uid, false, 0);
        // An item that gives no result is passed over and the rest of the list is still read, so
        // the marker as a whole succeeds.
        if (!item) continue;
        // One settings chunk serves the whole list, so each item gets its own copy.
        item->anchored_settings = settings;
        // The list at this position is created by the first item that was read; a marker whose
        // items all fail leaves no entry in the map.
        story.anchored_items[marker.position].push_back(std::move(*item));
    }
    return {};
}

// The first 32-bit value of a chunk of at least 4 bytes.
Expected<std::optional<std::uint32_t>> first_u32(Reader& reader, std::uint32_t uid,
                                                std::uint32_t tag) {
    auto chunk = reader.get_chunk(uid, tag);
    if (!chunk) return pass_error(chunk);
    if (!*chunk || (*chunk)->size() < 4) return std::nullopt;
    return load_u32(**chunk, 0, reader.byte_order());
}

Expected<void> read_endnote(Reader& reader, Story& story, const MarkerEntry& marker) {
    auto endnote = first_u32(reader, marker.marker_uid, kEndnoteChunk);
    if (!endnote) return pass_error(endnote);
    // A missing or short chunk and a UID of 0 all mean that there is no endnote: nothing is
    // stored, and as this is no error, no warning follows.
    if (!*endnote || **endnote == 0) return {};
    story.endnotes[marker.position] = EndnoteMarker{marker.marker_uid, **endnote};
    return {};
}

Expected<void> read_text_variable(Reader& reader, Story& story, const MarkerEntry& marker) {
    // The object's content is not used here; fetching it makes a marker whose object cannot be
    // read fail before anything is stored.
    auto object = reader.get_object(marker.marker_uid);
    if (!object) return pass_error(object);
    auto chunk = reader.get_chunk(marker.marker_uid, kTextVariableNameChunk);
    if (!chunk) return pass_error(chunk);
    TextVariableMarker variable;
    variable.uid = marker.marker_uid;
    // With no chunk, or one under 2 bytes, the variable is still stored with its UID and an unset
    // name.
    if (*chunk && (*chunk)->size() >= 2) {
        Cursor c = reader.cursor(**chunk);
        // The flag's value is not used, but it stands before the string and has to be read to
        // reach it.
        auto flag = c.read_string_flag();
        if (!flag) return pass_error(flag);
        auto name = c.read_tagged_string();
        if (!name) return pass_error(name);
        variable.name = std::move(*name);
    }
    story.text_variables[marker.position] = std::move(variable);
    return {};
}

Expected<void> read_page_reference(Reader& reader, Story& story, const MarkerEntry& marker) {
    auto chunk = reader.get_chunk(marker.marker_uid, kPageReferenceChunk);
    if (!chunk) return pass_error(chunk);
    PageReferenceMarker reference;
    reference.uid = marker.marker_uid;
    // Without the chunk the reference is still stored, with its UID and the defaults of the other
    // members.
    if (*chunk) {
        const Bytes data = **chunk;
        const ByteOrder order = reader.byte_order();
        // The topic fills the last four bytes, 26 to 29. A chunk of another size leaves topic_uid
        // unset but can still mark the current page.
        if (data.size() == kPageReferenceTopicSize) {
            reference.topic_uid = load_u32(data, kPageReferenceTopicOffset, order);
        }
        // The size test must come first, as the last load ends at byte 14. The values 1, 0, 1, 0
        // with widths 4, 2, 4, 4 must all match; little-endian that is 01 00 00 00, 00 00, 01 00
        // 00 00, 00 00 00 00. Longer chunks qualify by their first 14 bytes.
        reference.is_current_page = data.size() >= kCurrentPageSize &&
                                    load_u32(data, 0, order) == 1 &&
                                    load_u16(data, 4, order) == 0 &&
                                    load_u32(data, 6, order) == 1 && load_u32(data, 10, order) == 0;
    }
    story.page_references[marker.position] = reference;
    return {};
}

// Chunk 0x1352B names the destination whenever it is present, even when
// too short to; only without it does chunk 0x1351E.
Expected<std::optional<std::uint32_t>> destination_uid(Reader& reader, std::uint32_t marker) {
    auto chunk = reader.get_chunk(marker, kDestinationChunk);
    if (!chunk) return pass_error(chunk);
    if (*chunk) {
        // Returns here instead of falling through, so a short chunk yields no destination and the
        // fallback chunk is not consulted.
        if ((*chunk)->size() < 4) return std::nullopt;
        return load_u32(**chunk, 0, reader.byte_order());
    }
    auto fallback = reader.get_chunk(marker, kDestinationFallbackChunk);
    if (!fallback) return pass_error(fallback);
    if (!*fallback) return std::nullopt;
    return read_chunk_u32_at_8(reader.byte_order(), **fallback);
}

Expected<void> read_text_destination(Reader& reader, Story& story, const MarkerEntry& marker) {
    auto uid = destination_uid(reader, marker.marker_uid);
    if (!uid) return pass_error(uid);
    // No destination, or UID 0, is a success that stores nothing.
    if (!*uid || **uid == 0) return {};
    // Two markers naming one destination would write its Self twice.
    if (!place_in_text_once(reader, story.uid, "text destination", **uid)) return {};
    auto object = reader.get_object(**uid);
    if (!object) return pass_error(object);
    // The class is passed as a constant, not looked up for the UID: what a text marker names is
    // decoded as a text destination.
    auto destination = read_hyperlink_destination(**uid, kTextDestinationClass, **object);
    if (!destination) return pass_error(destination);
    if (*destination) {
        story.text_destinations[marker.position].push_back(std::move(**destination));
    }
    return {};
}

// The table reader warns of what it cannot read itself.
Expected<void> read_table_marker(Reader& reader, Story& story, const MarkerEntry& marker) {
    read_story_table(reader, story, marker);
    return {};
}

// A row of the dispatch table. The readers in it return their errors before they store anything in
// the story, so a marker that is left out leaves no half-made record; a new reader should keep to
// that. `what` names the marker in the warning's kind and in its text.
struct MarkerClass {
    std::uint32_t class_id;
    ProgramText what;
    Expected<void> (*read)(Reader&, Story&, const MarkerEntry&);
};

// Table markers have no row here: read_story_markers handles them before the lookup.
constexpr MarkerClass kMarkerClasses[] = {
    {kFootnoteMarkerClass, "footnote", read_footnote},
    {kAnchoredItemsMarkerClass, "anchored items", read_anchored_items},
    {kEndnoteMarkerClass, "endnote", read_endnote},
    {kDeletedTextMarkerClass, "deleted text", read_deleted_text},
    {kNoteMarkerClass, "note", read_note},
    {kTextVariableMarkerClass, "text variable", read_text_variable},
    {kPageReferenceMarkerClass, "page reference", read_page_reference},
    {kTextDestinationMarkerClass, "hyperlink destination", read_text_destination},
};

const MarkerClass* find_marker_class(std::uint32_t class_id) {
    for (const MarkerClass& marker : kMarkerClasses) {
        if (marker.class_id == class_id) return &marker;
    }
    return nullptr;
}

}  // namespace

Expected<void> read_story_markers(Reader& reader, Story& story,
                                  const std::vector<MarkerEntry>& markers) {
    for (const MarkerEntry& marker : markers) {
        // Tables skip both the lookup and the repeat test below, so a table marker goes to its
        // reader each time it is listed.
        if (marker.marker_class == kTableMarkerClass) {
            if (auto table = read_table_marker(reader, story, marker); !table) {
                return pass_error(table);
            }
            continue;
        }
        const MarkerClass* kind = find_marker_class(marker.marker_class);
        // Decided before the UID is offered to first_listing, so an entry of an unlisted class
        // does not count as a listing of its object.
        if (kind == nullptr) continue;
        // A marker object named twice would anchor its record twice.
        if (!reader.first_listing("marker", marker.marker_uid)) continue;
        // The error ends here as a warning and the loop goes on, so one failed marker does not
        // stop those after it.
        if (auto read = kind->read(reader, story, marker); !read) {
            reader.push_list_warning(WarningKind(kind->what.view(), " left out"), [&] {
                return "story " + decimal(story.uid) + ": " + kind->what + " " +
                       decimal(marker.marker_uid) + " at " +
                       decimal(marker.position) + " left out: " + shown_error(read.error());
            });
        }
    }
    return {};
}

}  // namespace quib
