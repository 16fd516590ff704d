/*
 * Builds whole documents whose links, endnotes or XML markers sit at chosen characters of a story.
 * A public builder makes the story's objects, with a range tree tying character spans to source
 * UIDs, and hands them to link_document. That adds the link objects, the basic objects and the
 * root, sorts everything by UID and returns the bytes. Positions count characters from the start
 * of a story, so text put in front shifts them. The UIDs are fixed constants shared by these
 * steps, so a new object needs one that no other object of the same document uses.
 */
#include "nested_link_fixtures.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "hostile_name_fixtures.hpp"
#include "hyperlink_fixtures.hpp"
#include "inline_fixtures.hpp"
#include "story_fixtures.hpp"
#include "table_fixtures.hpp"

namespace quib::fixture::nested_links {

namespace {

constexpr ByteOrder kLinkOrder = ByteOrder::Little;
constexpr std::uint32_t kLinkRootClass = 0xE01;
constexpr std::uint32_t kRangeTreeStrandClass = 0xCA1C;
constexpr std::uint32_t kRangeTreeClass = 0xCA1D;
constexpr std::uint32_t kHyperlinkObjectClass = 0x13501;
constexpr std::uint32_t kTextSourceClass = 0x13502;
constexpr std::uint32_t kTextDestinationObjectClass = 0x13504;
constexpr std::uint32_t kUrlDestinationObjectClass = 0x13506;
constexpr std::uint32_t kCrossReferenceFormatObjectClass = 0x1355E;
constexpr std::uint32_t kFootnoteClass = 0x24F;
constexpr std::uint32_t kDeletedTextClass = 0xA40A;
constexpr std::uint32_t kNoteClass = 0xA429;
constexpr std::uint32_t kDestinationMarkerClass = 0x1353C;
constexpr std::uint32_t kEndnoteMarkerClass = 0x2805;
constexpr std::uint32_t kEndnoteRangeClass = 0x2804;

constexpr std::uint32_t kRangeTree = 0x110;
constexpr std::uint32_t kNoteMarker = 0x140;
constexpr std::uint32_t kFootnoteMarker = 0x141;
constexpr std::uint32_t kDeletedTextMarker = 0x142;
constexpr std::uint32_t kLinkTableAnchor = 0x150;
// The table's cell data and block take the next two UIDs, 0x152 and 0x153, so those must stay
// free.
constexpr std::uint32_t kLinkTable = 0x151;
constexpr std::uint32_t kDestinationMarker = 0x322;
constexpr std::uint32_t kSecondRangeTree = 0x190;
constexpr std::uint32_t kSecondDestinationMarker = 0x1A2;

// The linked text and, in characters from its start, where its parts lie.
constexpr std::string_view kLinkedText = "Link \uFEFF xref.\r";
// These are characters, not bytes: U+FEFF takes three bytes in UTF-8 but counts as one. "Link "
// fills 0 to 4, the mark is at 5, a space at 6, and "xref" starts at 7. A change to the text above
// needs new numbers here.
constexpr std::uint32_t kLinkAt = 0, kLinkLength = 4;
constexpr std::uint32_t kDestinationAt = 5;
constexpr std::uint32_t kXrefAt = 7, kXrefLength = 4;

// The story's own text before the linked text, and the marker that
// anchors the place in it.
struct OwnText {
    std::string text;
    std::vector<stories::MarkerAt> markers;
    std::uint32_t owner = 0;  // of the linked text; 0: the story's own
};

// The marker positions count within the returned text, and the owner must be the UID that the
// place's content is stored under: for a table cell that is the table, not its anchor; for the
// other places it is the marker itself.
OwnText own_text(LinkPlace place) {
    switch (place) {
        case LinkPlace::StoryText: return {"", {}, 0};
        case LinkPlace::TableCell:
            return {"\x16\r", {{0, tables::kTableAnchorClass, kLinkTableAnchor}}, kLinkTable};
        case LinkPlace::Footnote:
            return {"Text\x04.\r", {{4, kFootnoteClass, kFootnoteMarker}}, kFootnoteMarker};
        case LinkPlace::Note:
            return {"Text\uFEFF.\r", {{4, kNoteClass, kNoteMarker}}, kNoteMarker};
        case LinkPlace::DeletedText:
            // Unlike the other places, deleted text has no marker character of its own: position 4
            // is the full stop.
            return {"Text.\r", {{4, kDeletedTextClass, kDeletedTextMarker}}, kDeletedTextMarker};
    }
    return {};
}

using RangeNodes = std::vector<hyperlinks::RangeNodeSpec>;

// The story's objects, its text strand carrying the range tree of the nodes.
std::vector<ObjectSpec> story_with_range_tree(const stories::StorySpec& story, std::uint32_t tree,
                                              const RangeNodes& nodes) {
    std::vector<ObjectSpec> objects = stories::story_objects(kLinkOrder, story);
    for (ObjectSpec& object : objects) {
        // The text strand is the object one UID above its story. Its data is replaced as a whole,
        // so the block list has to be written again beside the reference to the tree; with the
        // reference alone the strand would lose its text blocks.
        if (object.uid != story.uid + 1) continue;
        object.class_id = kRangeTreeStrandClass;
        const ByteVec blocks = stories::block_list_chunk(kLinkOrder, story.strands[0].blocks);
        object.data = chunk_run(kLinkOrder, {{0x261, blocks}, {0x16126, u32s(kLinkOrder, {tree})}});
    }
    // The tree's UID here must be the one stored in the strand's 0x16126 chunk, the link by which
    // the strand names it.
    objects.push_back(object_of(kLinkOrder, tree, kRangeTreeClass,
                                {{0x16127, hyperlinks::range_tree_chunk(kLinkOrder, 0, nodes)}}));
    return objects;
}

// `more_nodes` are added to the range tree, their positions in the linked text.
std::vector<ObjectSpec> linked_story(LinkPlace place, RangeNodes more_nodes = {}) {
    OwnText own = own_text(place);
    // Everything in the linked text is shifted by the length of the own text. For a footnote,
    // "Text\x04.\r" is 7 characters, so the text source starts at 7, the destination is at 12 and
    // the cross-reference source starts at 14. For the story's own text the shift is 0.
    const std::uint32_t base = stories::characters_of(own.text);
    const std::uint32_t linked = stories::characters_of(kLinkedText);
    own.markers.push_back({base + kDestinationAt, kDestinationMarkerClass, kDestinationMarker});
    std::vector<stories::OwnerAt> owners;
    // The owner gets all of the linked text, its paragraph mark included: for a footnote, 13
    // characters from 7 on. With owner 0 no entry is made and the text stays the story's own.
    if (own.owner != 0) owners.push_back({base, linked, own.owner, 1});
    const stories::StorySpec story = stories::inline_story(
        kLinkOrder, kLinkedStory, own.text + std::string(kLinkedText), own.markers, owners);
    // These two nodes are numbered 1 and 2, so added nodes go on from 3.
    RangeNodes nodes{{1, 0, 0, 0, base + kLinkAt, kLinkLength, kTextSource},
                     {2, 0, 0, 0, base + kXrefAt, kXrefLength, kCrossReferenceSource}};
    // The node is taken by copy because its offset is shifted; the two nodes above already include
    // `base`.
    for (hyperlinks::RangeNodeSpec node : more_nodes) {
        node.offset += base;
        nodes.push_back(node);
    }
    std::vector<ObjectSpec> objects = story_with_range_tree(story, kRangeTree, nodes);
    // The anchor marker in the own text needs a table behind it. Its table UID is the owner given
    // by own_text, which is what puts the linked text into the single cell of this 1 x 1 grid.
    if (place == LinkPlace::TableCell) {
        tables::TableSpec table;
        table.anchor_uid = kLinkTableAnchor;
        table.table_uid = kLinkTable;
        table.cell_data_uid = kLinkTable + 1;
        table.block_uid = kLinkTable + 2;
        table.rows = 1;
        table.columns = 1;
        table.column_records = {{{1, {tables::f64_entry(kLinkOrder, 0xB60D, 100)}}}};
        table.blocks = {tables::full_grid(1, 1)};
        for (ObjectSpec& object : tables::table_objects(kLinkOrder, table)) {
            objects.push_back(std::move(object));
        }
    }
    if (place == LinkPlace::Note) {
        objects.push_back(object_of(kLinkOrder, kNoteMarker, kNoteClass,
                                    {{0xA412, stories::note_chunk(kLinkOrder, "Ann", 1, 2)}}));
    }
    return objects;
}

// A key pairs a hyperlink record with the header of its destination, so both must be given the
// same one; the two destinations need different keys.
constexpr std::uint32_t kUrlKey = 7, kTextKey = 8;

// The two sources, their hyperlinks and destinations. Hyperlinks of
// version 16 name their destinations by unique key. The cross-reference
// format's record holds more blocks than it stores when it is not
// `readable`.
std::vector<ObjectSpec> link_objects(std::string_view url_name, bool format_readable = true) {
    // The format is given two blocks either way; when it is not readable, 1000 is passed as the
    // count in place of the real one.
    const ByteOrder o = kLinkOrder;
    std::vector<ObjectSpec> objects{
        object_of(o, kTextSource, kTextSourceClass, {{0x13504, hyperlinks::source_header(o, "Link")}}),
        object_of(o, kCrossReferenceSource, kTextSourceClass,
                  {{0x13504, hyperlinks::source_header(o, "Xref")},
                   {0x135A0, hyperlinks::cross_reference_source(o, kCrossReferenceFormat)}}),
        object_of(o, kUrlHyperlink, kHyperlinkObjectClass,
                  {{0x13502, hyperlinks::hyperlink_record(o, 16, kTextSource, kUrlKey, 0, "Link")}}),
        object_of(o, kCrossReference, kHyperlinkObjectClass,
                  {{0x13502,
                    hyperlinks::hyperlink_record(o, 16, kCrossReferenceSource, kTextKey, 0, "Xref")}}),
        object_of(o, kUrlDestination, kUrlDestinationObjectClass,
                  {{0x13509, hyperlinks::destination_header(o, url_name, false, kUrlKey)}}),
        object_of(o, kTextDestination, kTextDestinationObjectClass,
                  {{0x13508, hyperlinks::destination_header(o, "Here", false, kTextKey)},
                   {0x13526, join({u32s(o, {0}), u16s(o, {0})})}}),
        object_of(o, kDestinationMarker, kDestinationMarkerClass,
                  {{0x1352B, u32s(o, {kTextDestination})}}),
        object_of(o, kCrossReferenceFormat, kCrossReferenceFormatObjectClass,
                  {{0x13593, hyperlinks::cross_reference_format(
                                 o, "Page", 0, {{0, true, "see "}, {3, true, ""}},
                                 format_readable ? std::nullopt : std::optional<std::uint32_t>(1000))}}),
    };
    return objects;
}

// The stories' objects with the links, in a document whose story list
// holds `story_uids`; the URL destination named `url_name`, and
// `more_links` hyperlinks more from the text source to it.
ByteVec link_document(std::vector<ObjectSpec> story_objects,
                      std::vector<std::uint32_t> story_uids, std::string_view url_name = "Site",
                      std::size_t more_links = 0, bool format_readable = true) {
    InddSpec spec;
    spec.set_document(kLinkOrder);
    spec.objects = std::move(story_objects);
    for (ObjectSpec& object : link_objects(url_name, format_readable)) spec.objects.push_back(std::move(object));
    // These differ from the first hyperlink in UID and name only: all carry kUrlKey, so they lead
    // to the same destination.
    for (std::size_t i = 0; i < more_links; ++i) {
        spec.objects.push_back(object_of(
            kLinkOrder, static_cast<std::uint32_t>(kMoreLinks + i), kHyperlinkObjectClass,
            {{0x13502, hyperlinks::hyperlink_record(kLinkOrder, 16, kTextSource, kUrlKey, 0, "L")}}));
    }
    for (ObjectSpec& object : hostile_names::document_basic_objects()) {
        spec.objects.push_back(std::move(object));
    }
    // The story list keeps the caller's order, which decides the story in which a doubly named
    // object comes first. The sort below moves objects, not this list.
    spec.objects.push_back(object_of(kLinkOrder, 1, kLinkRootClass,
                                     {{0x301, counted(kLinkOrder, hostile_names::basic_layer_list())},
                                      {0x222, counted(kLinkOrder, story_uids)}}));
    // The objects were gathered in the order they were made, so they are put in ascending UID
    // order before building. std::sort gives no fixed order to equal UIDs, so a duplicate would
    // make the layout unpredictable.
    std::sort(spec.objects.begin(), spec.objects.end(),
              [](const ObjectSpec& a, const ObjectSpec& b) { return a.uid < b.uid; });
    return build_indd(spec).bytes;
}

// Endnote kEndnote, its marker at the second story's character 5, naming
// `range`; endnote range kEndnoteRange naming `endnote`.
void add_endnote(std::vector<ObjectSpec>& objects, std::vector<stories::MarkerAt>& markers,
                 std::uint32_t endnote, std::uint32_t range) {
    const ByteOrder o = kLinkOrder;
    // The caller's text must hold the marker character \x04 at position 5, right after the five
    // letters of "Again".
    markers.push_back({5, kEndnoteMarkerClass, kEndnote});
    // The two objects name each other. Passing another UID for `range` or `endnote` breaks one
    // direction and leaves the other whole.
    objects.push_back(object_of(o, kEndnote, kEndnoteMarkerClass, {{0x22616, u32s(o, {range})}}));
    objects.push_back(object_of(o, kEndnoteRange, kEndnoteRangeClass, {{0x2261A, u32s(o, {endnote})}}));
}

}  // namespace

std::string_view place_name(LinkPlace place) {
    switch (place) {
        case LinkPlace::StoryText: return "the story's own text";
        case LinkPlace::TableCell: return "a table cell";
        case LinkPlace::Footnote: return "a footnote";
        case LinkPlace::Note: return "a note";
        case LinkPlace::DeletedText: return "deleted text";
    }
    return "";
}

ByteVec linked_text_document(LinkPlace place) {
    return link_document(linked_story(place), {kLinkedStory});
}

ByteVec links_to_a_long_named_destination(std::size_t count, std::size_t name_length) {
    // The long name is stored once, in the destination, while the hyperlinks hold only its key.
    // The input thus grows with the sum of the two sizes but the repeated names with their
    // product: 1,000 links to a name of 1,000 letters repeat a million letters.
    return link_document(linked_story(LinkPlace::StoryText), {kLinkedStory},
                         hostile_names::letters(name_length, 0), count);
}

std::string_view named_twice_name(NamedTwice what) {
    switch (what) {
        case NamedTwice::SourceInOneStory: return "a text source named twice in one story";
        case NamedTwice::SourceInTwoStories: return "a text source named in two stories";
        case NamedTwice::EndnoteRange: return "an endnote range named twice";
        case NamedTwice::DestinationInTwoStories: return "a text destination named in two stories";
    }
    return "";
}

ByteVec named_twice_document(NamedTwice what) {
    // This case needs no second story: the extra node sits at character 11 of the linked text.
    // Returning here leaves its case in the switch below with nothing to do.
    if (what == NamedTwice::SourceInOneStory) {
        // Again on the full stop after "xref".
        const RangeNodes again{{3, 0, 0, 0, kXrefAt + kXrefLength, 1, kTextSource}};
        return link_document(linked_story(LinkPlace::StoryText, again), {kLinkedStory});
    }
    std::vector<ObjectSpec> objects = linked_story(LinkPlace::StoryText);
    const ByteOrder o = kLinkOrder;
    // The second story counts from 0: "Again" is 0 to 4. A marker character, where a case adds
    // one, is at 5 and moves the full stop to 6.
    std::string text = "Again";
    std::vector<stories::MarkerAt> markers;
    RangeNodes nodes;
    switch (what) {
        case NamedTwice::SourceInOneStory: break;
        case NamedTwice::SourceInTwoStories:
            // The second story has a range tree of its own, so node numbers start again at 1; the
            // repeat lies in the source UID, which the first story's tree names too.
            nodes.push_back({1, 0, 0, 0, 0, 5, kTextSource});
            break;
        case NamedTwice::EndnoteRange:
            text += "\x04";
            add_endnote(objects, markers, kEndnote, kEndnoteRange);
            // Over "Again", and again on the full stop.
            nodes.push_back({1, 0, 0, 0, 0, 5, kEndnoteRange});
            nodes.push_back({2, 0, 0, 0, 6, 1, kEndnoteRange});
            break;
        case NamedTwice::DestinationInTwoStories:
            text += "\uFEFF";
            // The marker is a new object with its own UID; what is named twice is the text
            // destination its chunk points to.
            markers.push_back({5, kDestinationMarkerClass, kSecondDestinationMarker});
            objects.push_back(object_of(o, kSecondDestinationMarker, kDestinationMarkerClass,
                                        {{0x1352B, u32s(o, {kTextDestination})}}));
            break;
    }
    const stories::StorySpec second = stories::inline_story(o, kSecondStory, text + ".\r", markers);
    // In the destination case `nodes` is empty, and the story still gets a range tree, one without
    // nodes.
    for (ObjectSpec& object : story_with_range_tree(second, kSecondRangeTree, nodes)) {
        objects.push_back(std::move(object));
    }
    // The linked story must come first in the list, so that the repeat is the one in the second
    // story.
    return link_document(std::move(objects), {kLinkedStory, kSecondStory});
}

ByteVec not_written_document(NotWritten what) {
    if (what == NotWritten::CrossReferenceFormat) {
        return link_document(linked_story(LinkPlace::StoryText), {kLinkedStory}, "Site", 0, false);
    }
    std::vector<ObjectSpec> objects = linked_story(LinkPlace::StoryText);
    std::vector<stories::MarkerAt> markers;
    // The arguments are the endnote, then the range. The first call spoils what the range names,
    // the second what the endnote names.
    if (what == NotWritten::SourceEndnote) {
        add_endnote(objects, markers, kNotAnEndnoteObject, kEndnoteRange);
    } else {
        add_endnote(objects, markers, kEndnote, kNotAnEndnoteObject);
    }
    const stories::StorySpec second = stories::inline_story(kLinkOrder, kSecondStory, "Again\x04.\r", markers);
    for (ObjectSpec& object :
         story_with_range_tree(second, kSecondRangeTree, {{1, 0, 0, 0, 0, 5, kEndnoteRange}})) {
        objects.push_back(std::move(object));
    }
    return link_document(std::move(objects), {kLinkedStory, kSecondStory});
}

namespace {

constexpr std::uint32_t kXmlStrandClass = 0x2B8;
constexpr std::uint32_t kXmlMarkerTreeChunk = 0xCA57;
constexpr std::uint32_t kFirstXmlNodeChunk = 0x16126;
// One below kFirstLongRunUse, so a use's UID cannot take it.
constexpr std::uint32_t kMissingXmlNode = 0x1FFFF;

// A marker tree of `count` records, each one character after the one before.
ByteVec marker_chain(std::size_t count) {
    ByteWriter w(kLinkOrder);
    w.u16(1);
    for (std::size_t i = 0; i < count; ++i) {
        // The last record is told apart by a closing 0. Three records get the steps 0, 1, 1, the
        // numbers 1, 2, 3 and the closing values 2, 2, 0; a count of 0 writes only the leading
        // 16-bit value.
        const std::uint16_t after = i + 1 < count ? 2 : 0;
        w.u16(0).u32(i == 0 ? 0 : 1).u32(static_cast<std::uint32_t>(i + 1)).u32(0).u16(after);
    }
    return w.take();
}

// One node of one character per use, on characters `first`, `first + step`, ...
RangeNodes spread_nodes(std::size_t uses, std::size_t first, std::size_t step) {
    RangeNodes nodes;
    nodes.reserve(uses);
    for (std::size_t i = 0; i < uses; ++i) {
        // UIDs run upwards from kFirstLongRunUse. Only the nodes are made here; a caller that
        // wants objects behind them takes each UID from `source`.
        const auto uid = static_cast<std::uint32_t>(kFirstLongRunUse + i);
        nodes.push_back({static_cast<std::uint32_t>(i + 1), 0, 0, 0,
                         static_cast<std::uint32_t>(first + i * step), 1, uid});
    }
    return nodes;
}

}  // namespace

ByteVec long_run_uses(LongRunUse use, std::size_t characters, std::size_t uses) {
    const ByteOrder o = kLinkOrder;
    std::string text = hostile_names::letters(characters, 0);
    std::vector<stories::MarkerAt> markers;
    std::vector<ObjectSpec> objects;
    RangeNodes nodes;
    // Whole division spreads the uses: 1,000 characters and 300 uses give step 3, the last use at
    // 897. While `uses` is no more than `characters`, the last one stays inside the run. No uses
    // would divide by zero, and more uses than characters would give step 0 and pile them all on
    // one character; both get 1 instead.
    const std::size_t step = uses == 0 ? 1 : std::max<std::size_t>(1, characters / uses);
    switch (use) {
        case LongRunUse::TextSources:
            nodes = spread_nodes(uses, 0, step);
            for (const hyperlinks::RangeNodeSpec& node : nodes) {
                objects.push_back(object_of(o, node.source, kTextSourceClass,
                                            {{0x13504, hyperlinks::source_header(o, "S")}}));
            }
            break;
        case LongRunUse::EndnoteRanges:
            // The endnote's marker ends the run.
            text += "\x04";
            // The letters take positions 0 to `characters` - 1, so the marker just appended is at
            // `characters`.
            markers.push_back({static_cast<std::uint32_t>(characters), kEndnoteMarkerClass, kEndnote});
            // The endnote names only the first range, while each range below names the endnote.
            objects.push_back(object_of(o, kEndnote, kEndnoteMarkerClass,
                                        {{0x22616, u32s(o, {kFirstLongRunUse})}}));
            nodes = spread_nodes(uses, 0, step);
            for (const hyperlinks::RangeNodeSpec& node : nodes) {
                objects.push_back(object_of(o, node.source, kEndnoteRangeClass, {{0x2261A, u32s(o, {kEndnote})}}));
            }
            break;
        case LongRunUse::BareXmlMarkers:
            break;
    }
    stories::StorySpec story = stories::inline_story(o, kLinkedStory, text + "\r", markers);
    // The strand has to be added before the objects are made, and behind the text strand, because
    // story_with_range_tree reads the text blocks from strands[0].
    if (use == LongRunUse::BareXmlMarkers) {
        story.strands.push_back({kLinkedStory + 9, kXmlStrandClass, {}, false});
        story.extra_chunks.push_back({kFirstXmlNodeChunk, u32s(o, {kMissingXmlNode})});
    }
    for (ObjectSpec& object : story_with_range_tree(story, kRangeTree, nodes)) {
        // The XML strand was declared without blocks; its data is set here to the marker chain,
        // found by the UID given to it above.
        if (object.uid == kLinkedStory + 9) {
            object.data = chunk_run(o, {{kXmlMarkerTreeChunk, marker_chain(uses)}});
        }
        objects.push_back(std::move(object));
    }
    return link_document(std::move(objects), {kLinkedStory});
}

ByteVec sources_fitting_no_cell(std::size_t rows, std::size_t columns, std::size_t sources) {
    // The text is the table's anchor character and a paragraph mark, positions 0 and 1. Three
    // sources would lie at 2, 3 and 4, beyond both.
    const stories::StorySpec story = stories::inline_story(
        kLinkOrder, kLinkedStory, "\x16\r", {{0, tables::kTableAnchorClass, kLinkTableAnchor}});
    // Past the story's two characters.
    std::vector<ObjectSpec> objects = story_with_range_tree(story, kRangeTree, spread_nodes(sources, 2, 1));
    tables::TableSpec table;
    table.anchor_uid = kLinkTableAnchor;
    table.table_uid = kLinkTable;
    table.cell_data_uid = kLinkTable + 1;
    table.block_uid = kLinkTable + 2;
    table.rows = static_cast<std::uint32_t>(rows);
    table.columns = static_cast<std::uint32_t>(columns);
    // A single record carries the whole column count and no entries, however wide the table is.
    table.column_records = std::vector<tables::RunRecordSpec>{{table.columns, {}}};
    table.blocks = {tables::full_grid(table.rows, table.columns)};
    for (ObjectSpec& object : tables::table_objects(kLinkOrder, table)) objects.push_back(std::move(object));
    return link_document(std::move(objects), {kLinkedStory});
}

}  // namespace quib::fixture::nested_links
