/*
 * Builds a Document from an object database, driven by read_document. It starts from the lists of
 * the root object, reading layers, spreads and stories, then the resource objects, and then parts
 * that depend on these, such as table grids, tints and colour groups. Depending on the part, a
 * failure either ends the whole read with its error or leaves the part out, often with a warning
 * on the Reader. The steps share the Reader and the resources, so their order matters: the
 * resources move into the Document at the very end, since earlier steps still use them.
 */
#include "model/document.hpp"

#include <algorithm>

#include "keyed_hash.hpp"
#include "model/items/document_items.hpp"
#include "model/reader.hpp"
#include "model/seen_uids.hpp"
#include "model/strings.hpp"
#include "model/tables/cell_grid.hpp"
#include "text.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kRootUid = 1;
constexpr std::uint32_t kLayerListChunk = 0x301;
constexpr std::uint32_t kActiveLayerChunk = 0x313;
constexpr std::uint32_t kSpreadListChunk = 0x501;
constexpr std::uint32_t kMasterSpreadListChunk = 0x1401;
constexpr std::uint32_t kStoryListChunk = 0x222;
constexpr std::uint32_t kXmlStoryChunk = 0xBF14;
constexpr std::uint32_t kSectionListChunk = 0x4C01;
constexpr std::uint32_t kBookmarkListChunk = 0x13501;
constexpr std::uint32_t kColourGroupOrderChunk = 0x1F61;
constexpr std::uint32_t kAssignmentNameChunk = 0x1BE1B;
constexpr std::uint32_t kLayerChunk = 0x304;

constexpr std::uint32_t kStoryClass = 0x201;
constexpr std::uint32_t kEndnoteStoryClass = 0x2801;
constexpr std::uint32_t kAssignmentClass = 0x1BE01;

// A 32-bit value at byte 0 of a chunk, in the document's byte order.
Expected<std::uint32_t> leading_u32(const Reader& reader, Bytes chunk) {
    Cursor c = reader.cursor(chunk);
    return c.read_u32();
}

Expected<std::vector<Spread>> read_spread_list(Reader& reader, std::uint32_t list_chunk,
                                               ProgramText what) {
    auto uids = reader.get_uid_list(kRootUid, list_chunk);
    if (!uids) return failed(uids.error());
    std::vector<Spread> spreads;
    // Each distinct spread is a part of the package, which holds at most
    // 65,535 entries: once more spreads than that are read, the package is
    // refused whatever follows, so the rest of a longer list is not read.
    constexpr std::size_t kPackageEntryLimit = 65535;
    HashSet<std::uint32_t> kept;
    for (std::uint32_t uid : *uids) {
        // kept grows only with spreads that were read, so damaged ones do not count; the loop
        // stops once 65,536 are held.
        if (kept.size() > kPackageEntryLimit) break;
        if (!reader.first_listing(what, uid)) continue;
        auto spread = read_spread(reader, uid);
        // A damaged spread costs only itself: it is warned about and skipped, while an unreadable
        // list above fails the whole read.
        if (!spread) {
            reader.push_list_warning(WarningKind(what.view(), " left out"),
                                     [&] { return left_out_warning(what, uid, spread.error()); });
            continue;
        }
        kept.insert(uid);
        spreads.push_back(std::move(*spread));
    }
    return spreads;
}

// A story left out as damaged keeps an empty part under its Self, so that
// the frames, text paths and XML elements that name it stay valid. Pushes
// the warning and gives the empty story; nothing when the UID has one already.
std::optional<Story> damaged_story(Reader& reader, HashSet<std::uint32_t>& damaged,
                                   std::uint32_t uid, bool endnote_story, const Error& error) {
    reader.push_list_warning("story left out", [&] { return left_out_warning("story", uid, error); });
    // The warning above is pushed on each call, but the UID enters the set once, so a second
    // failure of the same story adds no second empty part.
    if (!damaged.insert(uid).second) return std::nullopt;
    Story story;
    story.uid = uid;
    story.is_endnote_story = endnote_story;
    return story;
}

// Every story is read once; those found through anchored frames follow the
// root list depth-first in document order, without recursion.
void read_anchored_stories(Reader& reader, const Story& xml_story, std::vector<Story>& stories,
                           HashSet<std::uint32_t>& damaged) {
    HashSet<std::uint32_t> visited;
    // Seeded with the stories already held, including the empty ones kept for damaged stories, so
    // none of them is read again.
    for (const Story& story : stories) visited.insert(story.uid);
    visited.insert(xml_story.uid);
    std::vector<std::uint32_t> work = collect_map_uids(xml_story);
    // The stack is popped from the back, so the UIDs go in reversed: for 7 and 9 the stack is 9, 7
    // and story 7 is read first.
    std::reverse(work.begin(), work.end());
    while (!work.empty()) {
        const std::uint32_t uid = work.back();
        work.pop_back();
        // Marked before the class is looked up, so a UID that is not a story is looked up once,
        // and stories that anchor each other cannot loop.
        if (!visited.insert(uid).second) continue;
        // Only the plain story class is followed here; an endnote story is passed over.
        if (find_class_of_uid(reader.database(), uid) != kStoryClass) continue;
        auto story = read_story(reader, uid);
        if (!story) {
            if (auto empty = damaged_story(reader, damaged, uid, false, story.error())) {
                stories.push_back(std::move(*empty));
            }
            continue;
        }
        // Collected before the story is moved from. Going on with the example, if 7 names 8 and 10
        // the stack becomes 9, 10, 8, so 8 and 10 are read before 9.
        std::vector<std::uint32_t> found = collect_map_uids(*story);
        work.insert(work.end(), found.rbegin(), found.rend());
        stories.push_back(std::move(*story));
    }
}

// The UIDs that the spread parts and the designmap's layers write as a
// Self of their own.
HashSet<std::uint32_t> spread_side_uids(const Document& doc) {
    HashSet<std::uint32_t> uids;
    for (const Layer& layer : doc.layers) uids.insert(layer.uid);
    for (const auto* list : {&doc.spreads, &doc.master_spreads}) {
        for (const Spread& spread : *list) {
            uids.insert(spread.uid);
            for (const Page& page : spread.pages) uids.insert(page.uid);
            for (const Guide& guide : spread.guides) uids.insert(guide.uid);
        }
    }
    for_each_document_item(doc, [&](const PageItem& item) {
        uids.insert(item.uid);
        for (const TextPath& path : item.text_paths) uids.insert(path.uid);
        for (const PlacedGraphic& graphic : item.graphics) uids.insert(graphic.uid);
        for (const MediaItem& media : item.media) uids.insert(media.uid);
    });
    return uids;
}

// A story that frames or text paths name but that was not read (no object,
// or not a story) keeps an empty part under its Self, as a damaged one
// does, so that no ParentStory names nothing; it is made once however many
// frames name it. A UID that the package writes as another object is not
// written again as a story: its frames name none.
void add_named_stories(Reader& reader, Document& doc) {
    HashSet<std::uint32_t> known;
    for (const Story& story : doc.stories) known.insert(story.uid);
    if (doc.xml_story) known.insert(doc.xml_story->uid);
    std::vector<std::uint32_t> missing;
    // insert reports whether the UID is new, so missing holds a UID once, in the order of first
    // naming. Stories are appended only after the walk over the document has ended, so that the
    // walk does not meet a list that is growing.
    const auto note = [&](const StoryLink& link) {
        if (link.story && known.insert(*link.story).second) missing.push_back(*link.story);
    };
    for_each_document_item(doc, [&](const PageItem& item) {
        if (const TextFrame* frame = item.text_frame()) note(frame->link);
        for (const TextPath& path : item.text_paths) note(path.link);
    });
    // Returning here spares the further walk over the document in spread_side_uids.
    if (missing.empty()) return;
    const HashSet<std::uint32_t> taken = spread_side_uids(doc);
    for (std::uint32_t uid : missing) {
        const WarningText story = "story " + decimal(uid);
        if (taken.contains(uid)) {
            reader.push_warning("story named by a frame", [&] {
                return story + " is named by a frame but is another object; its frames name no story";
            });
            continue;
        }
        reader.push_warning("story named by a frame", [&] {
            return story + " is named by a frame but is not in the document; written empty";
        });
        Story empty;
        empty.uid = uid;
        // The empty story keeps the kind that its object's class tells; a UID of another class
        // counts as a plain story.
        empty.is_endnote_story = find_class_of_uid(reader.database(), uid) == kEndnoteStoryClass;
        doc.stories.push_back(std::move(empty));
    }
}

void set_story_orientations(Reader& reader, std::vector<Story>& stories) {
    for (Story& story : stories) {
        auto entry = reader.story_frame_orientations.find(story.uid);
        // A story without recorded frames gets no warning; the warning below is for codes that are
        // unknown or disagree.
        if (entry == reader.story_frame_orientations.end() || entry->second.empty()) {
            story.frame_orientation = kOrientationUnknown;
            continue;
        }
        const std::vector<std::uint8_t>& codes = entry->second;
        // One code that differs from the first is enough: codes x, x give x, while x, y give
        // unknown. The list is not empty here, so front() is valid.
        const bool same = std::all_of(codes.begin(), codes.end(),
                                      [&](std::uint8_t code) { return code == codes.front(); });
        if (same && codes.front() != kOrientationUnknown) {
            story.frame_orientation = codes.front();
        } else {
            reader.push_warning("story orientation unknown", [&] {
                return "story " + decimal(story.uid) +
                       ": text orientation of its frames is not known or differs; " "written as horizontal";
            });
            story.frame_orientation = kOrientationUnknown;
        }
    }
}

// An entry is written under its own UID: one that a font lists again, or
// that a second font lists, is left out, and copied once.
std::vector<CompositeFont> join_composite_fonts(Reader& reader, DocumentResources& resources) {
    std::vector<CompositeFont> fonts = std::move(resources.composite_fonts);
    // Shared by the whole loop and not made anew for each font, so an entry listed by two fonts
    // stays with the first.
    SeenUids joined;
    for (CompositeFont& font : fonts) {
        std::vector<CompositeFontEntry> entries;
        for (const CompositeFontEntry& ref : font.entries) {
            if (!joined.first_time(ref.uid)) {
                reader.push_listed_again("composite font entry", ref.uid);
                continue;
            }
            auto it = resources.composite_font_entries.find(ref.uid);
            // The font's own entry serves only as a reference; the full record read under its UID
            // replaces it. A reference without a record is dropped without a warning.
            if (it != resources.composite_font_entries.end()) entries.push_back(it->second);
        }
        font.entries = std::move(entries);
    }
    resources.composite_font_entries.clear();
    return fonts;
}

std::vector<ColourGroup> order_colour_groups(DocumentResources& resources,
                                             const std::vector<std::uint32_t>& order) {
    std::vector<ColourGroup> groups;
    for (std::uint32_t uid : order) {
        auto it = resources.colour_groups.find(uid);
        if (it == resources.colour_groups.end()) continue;
        groups.push_back(std::move(it->second));
        // Erasing the moved group keeps a UID listed twice from giving a second, emptied group.
        // Groups that the order does not name are dropped by the clear below.
        resources.colour_groups.erase(it);
    }
    resources.colour_groups.clear();
    return groups;
}

}  // namespace

Expected<std::optional<LayerTail>> read_layer_record_tail(Reader& reader, Bytes chunk) {
    // 23 bytes are the 19 before the name plus its tag, one byte and the 16-bit unit count. The
    // fixed-offset loads below, none of which goes past byte 15, are then in range too. A record
    // of another form gives nothing, which is not an error.
    if (chunk.size() < 23 || reader.byte_order() != ByteOrder::Little || chunk[19] != 2) {
        return std::optional<LayerTail>{};
    }
    Cursor c(chunk.subspan(19), ByteOrder::Little, reader.string_tag());
    // The name is read just to move the cursor past it, since its length decides where the next
    // value lies; read_layer keeps the name itself.
    if (auto name = c.read_tagged_string(); !name) return failed(name.error());
    auto ignore_wrap = c.read_u16();
    if (!ignore_wrap) return failed(ignore_wrap.error());
    auto colour = read_ui_colour(reader, load_le32(chunk, 10));
    if (!colour) return failed(colour.error());
    LayerTail tail;
    tail.colour = *colour;
    tail.printable = load_le16(chunk, 4) != 0;
    tail.lock_guides = load_le16(chunk, 6) != 0;
    tail.ui = load_le16(chunk, 14) != 0;
    tail.ignore_wrap = *ignore_wrap != 0;
    return std::optional<LayerTail>{tail};
}

Expected<Layer> read_layer(Reader& reader, std::uint32_t uid, bool first_in_list) {
    auto chunk = reader.get_chunk(uid, kLayerChunk);
    if (!chunk) return failed(chunk.error());
    if (!*chunk) {
        return corrupt("object " + std::to_string(uid) + " has no chunk " + hex0x(kLayerChunk));
    }
    const Bytes data = **chunk;
    // The checks go field by field so that the error gives the place where the data ran out: 0 for
    // locked, 2 for visible and 4 for what follows.
    if (data.size() < 2) return chunk_data_ends(0);
    if (data.size() < 4) return chunk_data_ends(2);
    Layer layer;
    layer.uid = uid;
    layer.first_in_list = first_in_list;
    layer.locked = load_u16(data, 0, reader.byte_order()) != 0;
    layer.visible = load_u16(data, 2, reader.byte_order()) != 0;
    if (data.size() < 18) return chunk_data_ends(4);
    // The same test as in read_layer_record_tail but with a lower size. A record of 20 to 22 bytes
    // gets in here and then fails, as the name's tag, the next byte and the count need four bytes
    // from byte 19.
    if (data.size() >= 20 && data[19] == 2 && reader.byte_order() == ByteOrder::Little) {
        Cursor c(data.subspan(19), ByteOrder::Little, reader.string_tag());
        auto name = c.read_tagged_string();
        if (!name) return failed(name.error());
        layer.name = std::move(*name);
    } else {
        layer.name = find_unflagged_string(reader.byte_order(), reader.string_tag(), data, 18);
    }
    // An error in the tail fails the layer, while a record without that form leaves the tail
    // empty.
    auto tail = read_layer_record_tail(reader, data);
    if (!tail) return failed(tail.error());
    layer.tail = *tail;
    return layer;
}

Expected<std::vector<Layer>> read_layers(Reader& reader, const std::vector<std::uint32_t>& uids) {
    std::vector<Layer> layers;
    for (std::size_t i = 0; i < uids.size(); ++i) {
        // Two Layer elements with one Self would make the package invalid.
        if (!reader.first_listing("layer", uids[i])) continue;
        // first_in_list follows the position in the list. Unlike a damaged spread, a damaged layer
        // ends the whole read.
        auto layer = read_layer(reader, uids[i], i == 0);
        if (!layer) return failed(layer.error());
        layers.push_back(std::move(*layer));
    }
    return layers;
}

std::vector<std::uint32_t> collect_map_uids(const Story& story) {
    std::vector<std::uint32_t> uids;
    std::vector<const PageItem*> pending;
    for (const auto& [key, items] : story.anchored_items) {
        // A stack of pointers replaces recursion. Items and children are pushed in reverse so that
        // they come off in stored order, an item before its children. The pointers stay valid
        // because the story is not changed, and the stack is emptied for one key before the next
        // is taken.
        for (auto it = items.rbegin(); it != items.rend(); ++it) pending.push_back(&*it);
        while (!pending.empty()) {
            const PageItem* item = pending.back();
            pending.pop_back();
            // A UID is added for each item that names a story, so the same one can occur twice;
            // read_anchored_stories filters the repeats.
            if (const auto story = item->story()) uids.push_back(*story);
            for (auto child = item->children.rbegin(); child != item->children.rend(); ++child) {
                pending.push_back(&*child);
            }
        }
    }
    return uids;
}

std::vector<std::uint32_t> collect_assignment_uids(const ObjectDatabase& database) {
    return objects_of_class(database, kAssignmentClass);
}

std::optional<StoredName> read_assignment_name(ByteOrder order, std::uint8_t string_tag,
                                               Bytes chunk) {
    Cursor c(chunk, order, string_tag);
    // The flag has to come first, as reading it may consume the tag of the string that follows. A
    // failure of either gives nothing instead of an error.
    auto flag = c.read_string_flag();
    if (!flag) return std::nullopt;
    auto text = c.read_tagged_string();
    if (!text) return std::nullopt;
    return StoredName{*flag, std::move(*text)};
}

Expected<std::vector<std::uint32_t>> read_colour_group_order(Reader& reader) {
    auto owner = find_preference_object(reader);
    // Without a preference object the order is empty, and order_colour_groups then keeps no
    // groups.
    if (!owner) return std::vector<std::uint32_t>{};
    return reader.get_uid_list(*owner, kColourGroupOrderChunk);
}

Expected<std::vector<std::uint32_t>> read_bookmark_uids(ByteOrder order, std::uint8_t string_tag,
                                                       Bytes chunk, std::uint32_t version_major) {
    Cursor c(chunk, order, string_tag);
    // Up to major version 5 the chunk is read as four lists from its first byte; above that, six
    // bytes are skipped and three lists follow.
    int lists = 4;
    if (version_major > 5) {
        if (chunk.size() < 6) return chunk_data_ends(0);
        if (auto skipped = c.skip_bytes(6); !skipped) return failed(skipped.error());
        lists = 3;
    }
    std::vector<std::uint32_t> result;
    for (int i = 0; i < lists; ++i) {
        auto list = c.read_u32_list();
        if (!list) return failed(list.error());
        // Each round replaces the result, so the last list is returned. The earlier ones are still
        // read because their counts tell where the next begins.
        result = std::move(*list);
    }
    return result;
}

std::optional<std::uint32_t> version_component(const std::optional<VersionRecord>& record,
                                               std::size_t n) {
    if (!record) return std::nullopt;
    std::string_view text = record->text;
    for (std::size_t piece = 0;; ++piece) {
        const std::size_t dot = text.find('.');
        // Tested before the missing dot, so that the last piece is found too: with "7.5.0", n = 2
        // gives 0 and n = 3 gives nothing. With no dot left, substr takes the rest of the text.
        if (piece == n) return parse_u32_decimal(text.substr(0, dot));
        if (dot == std::string_view::npos) return std::nullopt;
        text.remove_prefix(dot + 1);
    }
}

Expected<Document> read_document(Reader& reader, std::uint32_t version_major,
                                 std::uint32_t version_minor) {
    // Set before the first read, so that steps which are handed just the reader can see the
    // version.
    reader.version_major = version_major;
    const ObjectDatabase& db = reader.database();
    Document doc;
    doc.version_major = version_major;
    doc.version_minor = version_minor;

    // Layers and the active layer.
    auto layer_uids = reader.get_uid_list(kRootUid, kLayerListChunk);
    if (!layer_uids) return failed(layer_uids.error());
    auto layers = read_layers(reader, *layer_uids);
    if (!layers) return failed(layers.error());
    doc.layers = std::move(*layers);
    auto active = reader.get_chunk(kRootUid, kActiveLayerChunk);
    if (!active) return failed(active.error());
    // A missing chunk is no error and leaves active_layer as it was made; a chunk too short for a
    // UID is an error.
    if (*active) {
        auto uid = leading_u32(reader, **active);
        if (!uid) return failed(uid.error());
        doc.active_layer = *uid;
    }

    // Spreads, master spreads and the settings pages take from their masters.
    auto spreads = read_spread_list(reader, kSpreadListChunk, "spread");
    if (!spreads) return failed(spreads.error());
    doc.spreads = std::move(*spreads);
    auto masters = read_spread_list(reader, kMasterSpreadListChunk, "master spread");
    if (!masters) return failed(masters.error());
    doc.master_spreads = std::move(*masters);
    // Works on both lists, so it has to wait until spreads and masters have been read.
    resolve_master_page_settings(doc.spreads, doc.master_spreads);

    // Stories of the root list, the XML story, and stories anchored in it.
    auto story_uids = reader.get_uid_list(kRootUid, kStoryListChunk);
    if (!story_uids) return failed(story_uids.error());
    // Shared by the root list and the anchored stories, so that a damaged story gets one empty
    // part over both passes.
    HashSet<std::uint32_t> damaged_stories;
    for (std::uint32_t uid : *story_uids) {
        auto class_id = find_class_of_uid(db, uid);
        if (class_id != kStoryClass && class_id != kEndnoteStoryClass) continue;
        if (!reader.first_listing("story", uid)) continue;
        auto story = read_story(reader, uid);
        if (!story) {
            if (auto empty = damaged_story(reader, damaged_stories, uid,
                                           class_id == kEndnoteStoryClass, story.error())) {
                doc.stories.push_back(std::move(*empty));
            }
            continue;
        }
        doc.stories.push_back(std::move(*story));
    }
    auto xml_chunk = reader.get_chunk(kRootUid, kXmlStoryChunk);
    if (!xml_chunk) return failed(xml_chunk.error());
    // A chunk shorter than a UID counts as naming no XML story. The story is held apart from
    // doc.stories, and a failure to read it costs a warning only.
    if (*xml_chunk && (*xml_chunk)->size() >= 4) {
        const std::uint32_t uid = load_u32(**xml_chunk, 0, reader.byte_order());
        if (find_class_of_uid(db, uid) == kStoryClass) {
            auto story = read_story(reader, uid);
            if (story) {
                doc.xml_story = std::move(*story);
            } else {
                reader.push_warning("XML story " + decimal(uid) +
                                    " left out: " + shown_error(story.error()));
            }
        }
    }
    // Must run before add_named_stories, which would otherwise take the stories that this step
    // reads for missing ones and add them empty.
    if (doc.xml_story) read_anchored_stories(reader, *doc.xml_story, doc.stories, damaged_stories);
    add_named_stories(reader, doc);

    auto resources = read_resource_objects(reader);
    if (!resources) return failed(resources.error());

    // The stories were read before the styles, so the grids of their tables are built here. The
    // context comes from the styles in resources, which must not have moved to doc yet.
    const TableStyleContext table_styles =
        make_table_style_context(resources->cell_styles, resources->table_styles);
    for (Story& story : doc.stories) {
        for (auto& [key, table] : story.tables) build_cell_grid(table, table_styles);
    }
    set_story_orientations(reader, doc.stories);

    auto xml_elements = build_xml_elements(reader, resources->xml_tag_names);
    if (!xml_elements) return failed(xml_elements.error());
    doc.xml_elements = std::move(*xml_elements);

    // Takes the tint sources out of resources, looks up their colours there and adds the tints'
    // ids to its self_ids, so it has to run before colours and self_ids move to doc.
    doc.tints = read_tints(reader, *resources);
    build_style_groups(resources->style_groups, reader);

    auto document_preferences = read_document_preferences(reader);
    if (!document_preferences) return failed(document_preferences.error());
    doc.document_preferences = *document_preferences;
    auto preferences = build_preferences(reader, version_major, version_minor);
    if (!preferences) return failed(preferences.error());
    doc.preferences = std::move(*preferences);

    doc.toc_styles = read_toc_styles(reader, version_major);
    doc.stroke_styles = read_stroke_styles(reader);
    doc.named_grids = read_named_grids(reader);
    doc.motion_presets = read_motion_presets(reader);
    doc.index_sort_options = read_index_sort_options(reader);
    // A failure here is reported and the document goes on without an index; numbering lists,
    // labels, users and link source ids below are treated the same way.
    if (auto index = read_index(reader)) {
        doc.index = std::move(*index);
    } else {
        reader.push_warning("index left out: " + shown_error(index.error()));
    }
    doc.constant_shade = read_constant_shade(reader);
    doc.pasted_smooth_shades = read_pasted_smooth_shades(reader);
    for (const PastedSmoothShade& shade : doc.pasted_smooth_shades) {
        // Added to the resources' map and not to doc.self_ids, which that map replaces at the end.
        resources->self_ids[shade.uid] = "PastedSmoothShade/u" + hex(shade.uid);
    }

    doc.assignment_uids = collect_assignment_uids(db);
    // Only the first assignment's name is read. A missing or unreadable name leaves both fields as
    // they were, and no warning is pushed here.
    if (!doc.assignment_uids.empty()) {
        auto name = reader.get_chunk(doc.assignment_uids.front(), kAssignmentNameChunk);
        if (name && *name) {
            if (auto stored = read_assignment_name(reader.byte_order(), reader.string_tag(), **name)) {
                doc.first_assignment_name = std::move(stored->text);
                doc.first_assignment_name_is_default = stored->flag == 2;
            }
        }
    }
    doc.articles = read_articles(reader);
    const UserScript script = scan_document_user_records(reader);
    doc.user_script_flag = script.flag;
    doc.user_script = script.script;

    const std::optional<VersionRecord> version = read_last_version_record(reader);
    if (version) {
        doc.version_record_first_code = version->first_code;
        doc.version_record_second_code = version->second_code;
    }
    auto first = version_component(version, 0);
    auto second = version_component(version, 1);
    // Set only when both parts are found: a text such as "7" leaves it empty. Parts three and four
    // are stored on their own, so either may be empty.
    if (first && second) doc.record_version = std::pair{*first, *second};
    doc.record_version_part3 = version_component(version, 2);
    doc.record_version_part4 = version_component(version, 3);

    if (auto lists = read_numbering_lists(reader)) {
        doc.numbering_lists = std::move(*lists);
    } else {
        reader.push_warning("numbering lists left out: " + shown_error(lists.error()));
    }
    if (auto labels = read_document_labels(reader)) {
        doc.labels = std::move(*labels);
    } else {
        reader.push_warning("document label left out: " + shown_error(labels.error()));
    }
    if (auto users = read_document_users(reader)) {
        doc.users = std::move(*users);
    } else {
        reader.push_warning("document users left out: " + shown_error(users.error()));
    }

    auto section_uids = reader.get_uid_list(kRootUid, kSectionListChunk);
    if (!section_uids) return failed(section_uids.error());
    for (std::uint32_t uid : *section_uids) {
        if (!reader.first_listing("section", uid)) continue;
        auto section = read_section(reader, uid);
        // A section that cannot be read ends the whole read, unlike a damaged spread or story.
        if (!section) return failed(section.error());
        doc.sections.push_back(std::move(*section));
    }

    auto bookmarks = reader.get_chunk(kRootUid, kBookmarkListChunk);
    if (!bookmarks) return failed(bookmarks.error());
    if (*bookmarks) {
        auto uids = read_bookmark_uids(reader.byte_order(), reader.string_tag(), **bookmarks,
                                       version_major);
        if (!uids) return failed(uids.error());
        doc.bookmark_uids = std::move(*uids);
    }

    // This and order_colour_groups take their objects out of resources and leave the maps they
    // draw on empty.
    doc.composite_fonts = join_composite_fonts(reader, *resources);
    auto group_order = read_colour_group_order(reader);
    if (!group_order) return failed(group_order.error());
    doc.colour_groups = order_colour_groups(*resources, *group_order);

    auto bullets = read_bullet_font_styles(reader);
    if (!bullets) return failed(bullets.error());
    doc.bullet_font_styles = std::move(*bullets);

    if (auto ids = read_link_source_ids(reader)) {
        doc.link_source_ids = std::move(*ids);
    } else {
        reader.push_warning("link source IDs left out: " + shown_error(ids.error()));
    }
    doc.style_mappings = read_document_style_mappings(reader);

    // Taken after the last step that uses the reader; a warning pushed later would not reach the
    // document.
    doc.warnings = reader.warnings();

    // These members move last because steps above still read them or add to them, as read_tints
    // does with colours and self_ids. A new step that needs them from resources has to go before
    // this point.
    DocumentResources& r = *resources;
    doc.text_styles = std::move(r.text_styles);
    doc.colours = std::move(r.colours);
    doc.mixed_inks = std::move(r.mixed_inks);
    doc.gradients = std::move(r.gradients);
    doc.self_ids = std::move(r.self_ids);
    doc.font_families = std::move(r.font_families);
    doc.language_names = std::move(r.language_names);
    doc.languages = std::move(r.languages);
    doc.style_groups = std::move(r.style_groups);
    doc.object_styles = std::move(r.object_styles);
    doc.cell_styles = std::move(r.cell_styles);
    doc.table_styles = std::move(r.table_styles);
    doc.text_variables = std::move(r.text_variables);
    doc.hyperlinks = std::move(r.hyperlinks);
    doc.hyperlink_text_sources = std::move(r.hyperlink_text_sources);
    doc.hyperlink_page_item_sources = std::move(r.hyperlink_page_item_sources);
    doc.hyperlink_destinations = std::move(r.hyperlink_destinations);
    doc.bookmarks = std::move(r.bookmarks);
    doc.cross_reference_formats = std::move(r.cross_reference_formats);
    doc.cjk_tables = std::move(r.cjk_tables);
    doc.xml_tags = std::move(r.xml_tags);
    doc.inks = std::move(r.inks);
    return doc;
}

}  // namespace quib
