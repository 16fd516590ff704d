/*
 * Builds whole little-endian documents in memory in which a list, a thread or the class table
 * names the same object many times over, along with a few small ones whose records name things the
 * document lacks or does not write. Builders working on items start from document_with_basics, add
 * objects and chunks by UID and end with bytes(); those working on records fill an InddSpec and
 * hand it to build_indd. Where two table entries must carry one UID, or entries must change
 * places, the finished bytes are patched at the offsets the built layout reports. The builders
 * keep no state between calls, so their order does not matter.
 */
#include "hostile_fixtures.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "colour_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "item_fixtures.hpp"
#include "media_fixtures.hpp"
#include "record_fixtures.hpp"
#include "story_fixtures.hpp"

namespace quib::fixture::hostile {

namespace {

// Class of the objects that the record-level builders add beside the root. These hold filler or
// nothing at all, not a chunk run.
constexpr std::uint32_t kNoneSwatchClass = 0x6e0b;

// A 32-bit count, then each UID in 32 bits: {3, 2} becomes the twelve bytes of 2, 3, 2. An empty
// list is still written, as a count of zero.
ByteVec uid_list(const std::vector<std::uint32_t>& uids) {
    ByteWriter w(ByteOrder::Little);
    w.u32(static_cast<std::uint32_t>(uids.size()));
    for (std::uint32_t uid : uids) w.u32(uid);
    return w.take();
}

// The root goes in first and nothing but the root is added. repeated_class_entries relies on both,
// since it leaves the first class entry alone and rewrites all that follow.
InddSpec document(std::vector<Chunk> root_chunks) {
    InddSpec spec;
    spec.set_document(ByteOrder::Little);
    spec.objects.push_back({1, items::kRootClass, chunk_run(ByteOrder::Little, root_chunks), {}});
    return spec;
}

// What every real document holds and the package's defaults name (the
// colours, the root styles), so that the package of a document can be held
// to resolve every reference; their UIDs lie far above the fixture's own,
// and no list of the root names them.
InddSpec with_basics(InddSpec spec) {
    for (ObjectSpec& object : hostile_names::document_basic_objects()) {
        spec.objects.push_back(std::move(object));
    }
    return spec;
}

// The counterpart of with_basics for builders that go on adding objects and chunks by UID; nothing
// is serialised until they call bytes().
items::ItemDocument document_with_basics() {
    items::ItemDocument doc(ByteOrder::Little);
    for (hostile_names::ChunkObject& object : hostile_names::document_basics()) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    return doc;
}

// A slotted segment of `length` bytes in records a page can hold.
SegmentSpec slotted_segment(std::size_t length) {
    SegmentSpec segment{SegmentKind::Slotted, length, {}, 0};
    // Lists only the full pieces and leaves the rest implied by the length: 65,535 bytes give
    // sixteen pieces of 4,000 and a remainder of 1,535. A length of 4,000 or less lists no piece.
    for (std::size_t left = length; left > 4000; left -= 4000) segment.pieces.push_back(4000);
    return segment;
}

// UIDs that the class table does not hold, to fill content lists.
constexpr std::uint32_t kUnlistedUid = 0x70000000;

constexpr std::uint32_t kTextPathClass = 0xB320;
constexpr std::uint32_t kPathFrameClass = 0xB318;
constexpr std::uint32_t kThreadClass = 0x204;
constexpr std::uint32_t kNamedGridClass = 0xCD12;
constexpr std::uint32_t kIndexClass = 0x13004;

// `length` - 1 unlisted UIDs, then `last`.
std::vector<std::uint32_t> list_ending_in(std::size_t length, std::uint32_t last) {
    std::vector<std::uint32_t> uids;
    // Counting from 1 leaves room for `last`: length 3 ending in 11 gives 0x70000001, 0x70000002,
    // 11. Lengths 0 and 1 both give `last` alone. With the wanted UID at the end, a search from
    // the front passes each unlisted one first.
    for (std::size_t i = 1; i < length; ++i) uids.push_back(kUnlistedUid + static_cast<std::uint32_t>(i));
    uids.push_back(last);
    return uids;
}

// A text-frame content object owned by `owner`, listing `contents`, with
// the column chunk that frame settings need.
void frame_content(items::ItemDocument& doc, std::uint32_t uid, std::uint32_t owner,
                   const std::vector<std::uint32_t>& contents) {
    // Chunk 0x15B carries both the link up to the owner and the list of children below. Nothing
    // here adds `uid` to the owner's own list, so the caller has to write that side.
    const ByteOrder order = doc.order;
    doc.object(uid, items::kFrameContentClass,
               {{0x15B, join({u32s(order, {0, owner}), counted(order, contents)})},
                {0x2D1, join({u32s(order, {2}), zeros(18)})}});
}

// A frame object owned by `owner`, in `thread`.
void frame_object(items::ItemDocument& doc, std::uint32_t uid, std::uint32_t class_id,
                  std::uint32_t owner, std::uint32_t thread) {
    // The same 0x15B layout as in frame_content, with an empty child list. The frame object names
    // its thread here, and the caller makes the thread name it in return.
    const ByteOrder order = doc.order;
    doc.object(uid, class_id,
               {{0x15B, join({u32s(order, {0, owner}), counted(order, {})})},
                {0x220, u32s(order, {thread})}});
}

// Spread 2 holding the items on layer 5, the second of the root's two
// layers (the first is not written), so that the items' layer is written.
void spread_on_a_layer(items::ItemDocument& doc, const std::vector<std::uint32_t>& items) {
    // Takes UIDs 2 to 5 for the spread, its spread layer and the two layers, so callers keep their
    // own objects at 9 and above.
    for (std::uint32_t layer : {4u, 5u}) doc.object(layer, items::kLayerClass, {{0x304, zeros(18)}});
    // The order of this list decides which layer goes unwritten. With 5 before 4 the items' own
    // layer would be left out, and kUnwrittenLayerOfSpread would name the wrong one.
    doc.chunk(1, 0x301, counted(doc.order, {4, 5}));
    doc.spread(2, 3, 5, items);
    doc.list_spreads({2});
}

// Stands outside items_sharing_content because the callers' `make_item` functions need the UID
// too, to name the object that the template makes afterwards.
constexpr std::uint32_t kSharedContent = 10;

// `items` items from UID 100 on, each made by `make_item`, and the one
// text-frame content object they name: it lists `list_length` UIDs, its
// frame object (of `frame_class`) last, alone in a thread. One spread holds
// the items.
template <class MakeItem>
ByteVec items_sharing_content(std::size_t items, std::size_t list_length,
                              std::uint32_t frame_class, MakeItem make_item) {
    // The references run from item to content object 10, from there to frame object 11 at the end
    // of a long list, and on to thread 12, which lists the frame object again. The content object
    // is stored once, so the file grows by the sum of the counts while a reader that repeats its
    // work grows by their product.
    constexpr std::uint32_t kFrameObject = 11, kThread = 12, kFirstItem = 100;
    items::ItemDocument doc = document_with_basics();
    std::vector<std::uint32_t> children;
    for (std::size_t i = 0; i < items; ++i) {
        const auto uid = static_cast<std::uint32_t>(kFirstItem + i);
        // `make_item` must create an object under exactly this UID, because the spread lists it as
        // a child whatever the function did.
        make_item(doc, uid);
        children.push_back(uid);
    }
    // An owner field holds one UID, so the content object names the first item although every item
    // leads to it.
    frame_content(doc, kSharedContent, kFirstItem, list_ending_in(list_length, kFrameObject));
    frame_object(doc, kFrameObject, frame_class, kSharedContent, kThread);
    doc.thread(kThread, 0, {kFrameObject});
    spread_on_a_layer(doc, children);
    return doc.bytes();
}

}  // namespace

// The copies are built as separate empty objects and given UID 2 only in the finished bytes. Tree
// 1 alone is patched, so their entries in the other tree keep the UIDs they were built with. A
// `repeats` of 0 or 1 gives a single entry.
ByteVec repeated_class_entries(std::size_t repeats, std::size_t record_bytes) {
    InddSpec spec = document({});
    spec.objects.push_back({2, kNoneSwatchClass, ByteVec(record_bytes, 0x5a), {}});
    // Empty objects whose class entries become further entries of object 2.
    for (std::size_t i = 1; i < repeats; ++i) {
        // The UIDs start at 4, as `i` starts at 1. They only have to be distinct and above 2, so
        // that their class entries follow those of objects 1 and 2.
        spec.objects.push_back({static_cast<std::uint32_t>(3 + i), kNoneSwatchClass, {}, {}});
    }
    BuiltIndd built = build_indd(spec);
    const std::vector<std::uint64_t>& entries = built.layout.tree_entry_offsets[1];
    // The UID lies four bytes into an entry. For three repeats the entries 1, 2, 4, 5 become 1, 2,
    // 2, 2. Starting at index 1 spares the root; with the basics in the document, their entries
    // would be overwritten as well.
    for (std::size_t i = 1; i < entries.size(); ++i) built.put_u32_le(entries[i] + 4, 2);
    return built.bytes;
}

// Pads the empty run to exactly the sum of the segment lengths in interleaved_record_locations,
// 65,535 and one byte for each run. The two must change together.
ByteVec interleaved_root_bytes(std::size_t runs) {
    ByteVec bytes = chunk_run(ByteOrder::Little, {});
    bytes.resize(65535 + runs, 0x3c);
    return bytes;
}

ByteVec interleaved_record_locations(std::size_t runs) {
    InddSpec spec;
    spec.set_document(ByteOrder::Little);
    // The long first segment already holds the whole empty chunk run, so the one-byte segments
    // after it carry nothing but filler.
    std::vector<SegmentSpec> segments{slotted_segment(65535)};
    for (std::size_t i = 0; i < runs; ++i) segments.push_back(slotted_segment(1));
    spec.objects.push_back({1, items::kRootClass, interleaved_root_bytes(runs), segments});
    for (std::size_t i = 0; i < runs; ++i) {
        spec.objects.push_back({static_cast<std::uint32_t>(2 + i), kNoneSwatchClass, {}, {}});
    }
    BuiltIndd built = build_indd(spec);
    // Tree 0 holds object 1's segments, then one entry per other object:
    // rewrite it as segment, other, segment, other...
    const std::vector<std::uint64_t>& offsets = built.layout.tree_entry_offsets[0];
    // All entries are copied out before any is written back, since writing in place would destroy
    // entries that are still to be moved.
    std::vector<std::array<std::uint8_t, 16>> entries(offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        std::copy_n(built.bytes.begin() + static_cast<std::ptrdiff_t>(offsets[i]), 16, entries[i].begin());
    }
    const std::size_t root_segments = 1 + runs;
    std::vector<std::array<std::uint8_t, 16>> order;
    for (std::size_t i = 0; i < root_segments; ++i) {
        order.push_back(entries[i]);
        // There is one segment more than there are other objects, so the last segment has no
        // partner and the test keeps the index in range. With two runs, S0 S1 S2 O2 O3 becomes S0
        // O2 S1 O3 S2, the segments keeping their own order.
        if (root_segments + i < entries.size()) order.push_back(entries[root_segments + i]);
    }
    for (std::size_t i = 0; i < offsets.size(); ++i) built.put_bytes(offsets[i], order[i]);
    return built.bytes;
}

// The layer's record is stored once and only the list grows, by four bytes a repeat: 1,000 repeats
// cost 4,000 bytes, however long the chunk they all lead to.
ByteVec repeated_layer(std::size_t repeats, std::size_t chunk_bytes) {
    InddSpec spec = with_basics(document({{0x301, uid_list(std::vector<std::uint32_t>(repeats, 2))}}));
    spec.objects.push_back({2, items::kLayerClass, chunk_run(ByteOrder::Little, {{0x304, ByteVec(chunk_bytes, 0)}}), {}});
    return build_indd(spec).bytes;
}

ByteVec layer_repeated_after_first(std::size_t repeats, std::size_t chunk_bytes) {
    // Layer 3 takes the first place, the one that is not written, so the repeated layer 2 falls
    // among those that are. Two repeats give 3, 2, 2.
    std::vector<std::uint32_t> uids{3};
    uids.insert(uids.end(), repeats, 2);
    InddSpec spec = with_basics(document({{0x301, uid_list(uids)}}));
    for (std::uint32_t uid : {2u, 3u}) {
        spec.objects.push_back({uid, items::kLayerClass, chunk_run(ByteOrder::Little, {{0x304, ByteVec(chunk_bytes, 0)}}), {}});
    }
    return build_indd(spec).bytes;
}

// Unlike the repeated lists, this one names each UID once, from 0x1000 up. The cost lies in the
// number of spreads alone, and skipping duplicates saves a reader nothing.
ByteVec many_spreads(std::size_t count) {
    std::vector<std::uint32_t> uids(count);
    for (std::size_t i = 0; i < count; ++i) uids[i] = static_cast<std::uint32_t>(0x1000 + i);
    InddSpec spec = with_basics(document({{0x501, uid_list(uids)}}));
    // Each a spread with an empty spread layer list, the one chunk a spread needs.
    const ByteVec spread = chunk_run(ByteOrder::Little, {{0x503, ByteVec(12, 0)}});
    for (std::uint32_t uid : uids) spec.objects.push_back({uid, items::kSpreadClass, spread, {}});
    return build_indd(spec).bytes;
}

// The prefix is stored once in section 2, however often the root's list names it: 1,000 repeats of
// a 5,000-character prefix stand for five million characters if each entry is expanded.
ByteVec repeated_section(std::size_t repeats, std::size_t prefix_characters) {
    items::ItemDocument doc = document_with_basics();
    const ByteOrder order = doc.order;
    doc.chunk(1, 0x4C01, counted(order, std::vector<std::uint32_t>(repeats, 2)));
    doc.object(2, 0x4C00,
               {{0x4C02, join({flagged(order, std::string(prefix_characters, 'p')), flagged(order, "m"),
                               u32s(order, {0, 1, 0x4C15, 1})})}});
    // One page for the section to start at.
    doc.page(12);
    // The spread is built here by hand because spread_on_a_layer would take UID 2, which the
    // section already has.
    doc.spread(10, 11, 0, {12});
    doc.list_spreads({10});
    return doc.bytes();
}

// Three counts multiply here. With 3 items, 4 repeats and a list of 5, the one content object is
// named 12 times, and reading its list each time visits 60 UIDs.
ByteVec repeated_frame_content(std::size_t items, std::size_t repeats, std::size_t list_length) {
    return items_sharing_content(items, list_length, items::kTextFrameObjectClass,
                                 [&](items::ItemDocument& doc, std::uint32_t uid) {
                                     doc.item(uid, items::kFrameClass,
                                              std::vector<std::uint32_t>(repeats, kSharedContent));
                                 });
}

// The repetition lies one step further down than in repeated_frame_content: each item names the
// text path, and the path's list names the content object `repeats` times. The frame object at the
// end has the path frame class instead of the text frame one.
ByteVec repeated_path_content(std::size_t items, std::size_t repeats, std::size_t list_length) {
    constexpr std::uint32_t kTextPath = 9;
    return items_sharing_content(
        items, list_length, kPathFrameClass, [&](items::ItemDocument& doc, std::uint32_t uid) {
            const ByteOrder order = doc.order;
            // The path object, the standard effects, no flip, brackets at 0 and 10.
            doc.item(uid, items::kFrameClass, {});
            // The item's content list is empty, so the text path is reached through the first word
            // of this chunk and not as a child.
            doc.chunk(uid, 0xB30A, join({u32s(order, {kTextPath}), u16s(order, {1, 4}), u32s(order, {3}),
                                         zeros(2), f64s(order, {0, 10})}));
            doc.object(kTextPath, kTextPathClass);
            doc.chunk(kTextPath, 0xB334,
                      counted(order, std::vector<std::uint32_t>(repeats, kSharedContent), true));
        });
}

// Frame i takes UIDs 100 + 3i to 102 + 3i: the first is 100, 101, 102 and the second 103, 104,
// 105. Each of the three names the next, and the frame objects all meet in thread 9.
ByteVec threaded_frames(std::size_t frames, std::size_t rounds) {
    items::ItemDocument doc = document_with_basics();
    constexpr std::uint32_t kThread = 9, kFirst = 100;
    std::vector<std::uint32_t> children;
    std::vector<std::uint32_t> frame_objects;
    for (std::size_t i = 0; i < frames; ++i) {
        // Item, content object and frame object, three UIDs apart.
        const auto item = static_cast<std::uint32_t>(kFirst + 3 * i);
        doc.item(item, items::kFrameClass, {item + 1});
        frame_content(doc, item + 1, item, {item + 2});
        frame_object(doc, item + 2, items::kTextFrameObjectClass, item + 1, kThread);
        children.push_back(item);
        frame_objects.push_back(item + 2);
    }
    std::vector<std::uint32_t> listed;
    for (std::size_t round = 0; round < rounds; ++round) {
        // Whole rounds are appended, so two frames in two rounds read a, b, a, b. A repeat never
        // follows its original directly unless there is only one frame, and comparing neighbours
        // would not find it. No rounds leave the thread empty.
        listed.insert(listed.end(), frame_objects.begin(), frame_objects.end());
    }
    doc.thread(kThread, 0, listed);
    spread_on_a_layer(doc, children);
    return doc.bytes();
}

// Only the UID of an entry is patched, not its class, so objects 4 and 5 are built with the
// classes of the objects they will stand for.
ByteVec repeated_grid_and_index() {
    constexpr ByteOrder order = ByteOrder::Little;
    InddSpec spec = with_basics(document({}));
    spec.objects.push_back(
        {2, kNamedGridClass, chunk_run(order, {{0xCD28, join({zeros(4), flagged(order, "Grid")})}}), {}});
    spec.objects.push_back({3, kIndexClass, chunk_run(order, {}), {}});
    // Empty objects whose class entries become second entries of 2 and 3.
    spec.objects.push_back({4, kNamedGridClass, {}, {}});
    spec.objects.push_back({5, kIndexClass, {}, {}});
    BuiltIndd built = build_indd(spec);
    // The entries are picked by the UID they hold, not by position, because the basics have
    // entries in this tree too and must keep theirs. Subtracting 2 turns 4 into 2 and 5 into 3.
    for (std::uint64_t entry : built.layout.tree_entry_offsets[1]) {
        const std::uint32_t uid = load_le32(built.bytes, entry + 4);
        if (uid == 4 || uid == 5) built.put_u32_le(entry + 4, uid - 2);
    }
    return built.bytes;
}

ByteVec repeated_list_members(std::size_t repeats, std::size_t members) {
    using namespace items;
    using namespace colour;
    using namespace media;
    constexpr ByteOrder order = ByteOrder::Little;
    constexpr std::uint32_t kItem = 100, kInk = 0x20, kSpot = 0x11, kGroup = 0x30;
    constexpr std::uint32_t kColourGroup = 0x70, kArticle = 0x90, kFirstMember = 0x1000;
    constexpr std::uint32_t kPreferenceClass = 0x2202, kArticleClass = 0x21B01;
    ItemDocument doc = document_with_basics();
    doc.item(kItem, kFrameClass, {});
    spread_on_a_layer(doc, {kItem});

    doc.add(ink_object(order, kInk, {.name = "Process Cyan"}));
    doc.add(colour_object(order, kSpot, {.name = "Spot Red", .model = 1}));
    // The group lists its one ink `repeats` times, while the members point up to the group through
    // their chunk 0x117. A reader that goes from each member to the group's inks meets the
    // product: 10 members and 100 repeats make 1,000 entries.
    doc.add(colour_object(
        order, kGroup,
        {.name = "Group", .model = std::nullopt, .kind = 0,
         .extra = {{0x1F09, mixed_model_chunk(order, std::vector<std::uint32_t>(repeats, kInk))}}}));
    for (std::size_t i = 0; i < members; ++i) {
        doc.add(colour_object(order, kFirstMember + static_cast<std::uint32_t>(i),
                              {.name = "Member " + std::to_string(i), .space_code = 9, .values = {0.5},
                               .model = std::nullopt,
                               .extra = {{0x117, u32s(order, {kGroup})}}}));
    }
    doc.add(colour_group_object(order, kColourGroup, "Brand", std::vector<std::uint32_t>(repeats, kSpot)));
    // This object's chunk 0x1F61 lists the colour group once; the repetition is inside the group,
    // whose members are all the one spot colour.
    doc.object(0x800, kPreferenceClass, {{0x1F61, counted(order, {kColourGroup})}});

    doc.chunk(1, 0x21B03, counted(order, {kArticle}));
    doc.object(kArticle, kArticleClass,
               {{0x13C, flagged(order, "Story")},
                {0x21B02, counted(order, std::vector<std::uint32_t>(repeats, kItem))}});

    TimingGroupSpec group{{}, 1};
    // All targets are equal and belong to one group, so the repetition stays within a single list.
    // The chunk goes on spread 2, the UID that spread_on_a_layer gives its spread.
    group.targets.assign(repeats, TimingTargetSpec{kItem, 1, 2, 0});
    doc.chunk(2, 0x2056D, timing_chunk(order, {{1, {group}}}));
    return doc.bytes();
}

ByteVec image_on_a_layer_not_written() {
    constexpr std::uint32_t kFrame = 100, kImage = 101, kImageClass = 0x1702;
    items::ItemDocument doc = document_with_basics();
    // Images name the layer they stood on before grouping from 21.4 on.
    doc.version_major = 21;
    doc.version_minor = 4;
    doc.item(kFrame, items::kFrameClass, {kImage});
    // Layer 4 exists and the root lists it, so this reference finds an object, but one that gets
    // no place in the output. A check that the UID exists is therefore not enough.
    doc.object(kImage, kImageClass, {{0x324, u32s(doc.order, {kUnwrittenLayerOfSpread, 0})}});
    spread_on_a_layer(doc, {kFrame});
    return doc.bytes();
}

ByteVec behaviours_naming_items_not_written() {
    using namespace media;
    constexpr std::uint32_t kRectangle = 100, kButton = 101, kShowHide = 102, kGotoState = 103;
    constexpr std::uint32_t kButtonClass = 0x1450C, kShowHideClass = 0x15636, kGotoStateClass = 0x1563F;
    constexpr std::uint32_t kMouseDown = 0x15602;
    items::ItemDocument doc = document_with_basics();
    const ByteOrder order = doc.order;
    doc.item(kRectangle, items::kFrameClass, {});
    // The button leads to both behaviours through one event. The show/hide list pairs a UID with
    // an action, (100, 0) then (0x7001, 1), so an entry that resolves stands beside one that does
    // not, and dropping the entry can be told from dropping the list.
    doc.object(kButton, kButtonClass, {{0x15601, behaviour_groups(order, {{kMouseDown, {kShowHide, kGotoState}}})}});
    // Hide the rectangle, show an item the document lacks.
    doc.object(kShowHide, kShowHideClass,
               {{0x15634, behaviour_chunk(order, "Fields", false, 1,
                                          u32s(order, {2, kRectangle, 0, kNotWrittenItem, 1}))}});
    // Go to a state of a multi-state object the document lacks.
    doc.object(kGotoState, kGotoStateClass,
               {{0x1566D, behaviour_chunk(order, "State", false, 1,
                                          join({u32s(order, {kNotWrittenState, 0}), u16s(order, {0, 0}),
                                                u32s(order, {1})}))}});
    // Only the rectangle and the button are children of the spread; the behaviours are reached
    // through the button's chunk.
    spread_on_a_layer(doc, {kRectangle, kButton});
    return doc.bytes();
}

namespace {

// Every content object, and the story if there is one, carries the same 0x8CBC bytes naming
// `link`. The link names resource 0x201, and that holds the URI, so the URI is stored once for any
// number of contents.
ByteVec shared_link_document(const std::vector<std::uint32_t>& content_classes, bool with_story,
                             std::uint32_t link, std::string_view uri) {
    constexpr std::uint32_t kResource = 0x201, kLinkClass = 0x8C44, kResourceClass = 0x8C46;
    items::ItemDocument doc = document_with_basics();
    const ByteOrder order = doc.order;
    const ByteVec names_link = u32s(order, {0, 1, link});
    std::vector<std::uint32_t> frames;
    for (std::size_t i = 0; i < content_classes.size(); ++i) {
        // Frames take the even UIDs and their contents the odd ones after them: three classes give
        // 100/101, 102/103 and 104/105. Callers rely on this to pass a content's UID as `link`.
        const auto frame = static_cast<std::uint32_t>(100 + 2 * i);
        doc.item(frame, items::kFrameClass, {frame + 1});
        doc.object(frame + 1, content_classes[i], {{0x8CBC, names_link}});
        frames.push_back(frame);
    }
    const ByteVec link_chunk = media::link_object_chunk(order, kResource);
    // A link of 0x200 needs an object of its own. A link of 101, say, is a content object made in
    // the loop above, which only gains the link chunk. Story 0x50 gets the chunk with its own
    // chunks further down, so that value needs `with_story`.
    if (link == kSharedLink) doc.object(link, kLinkClass);
    if (link != kSharedLinkStory) doc.chunk(link, 0x8C9B, link_chunk);
    doc.object(kResource, kResourceClass, {{0x8C92, media::link_resource_chunk(order, uri)}});
    if (with_story) {
        stories::StorySpec story = stories::simple_story(order, kSharedLinkStory, "Placed\r");
        // The extra chunks have to be in the spec before story_objects turns it into records.
        story.extra_chunks.push_back({0x8CBC, names_link});
        if (link == kSharedLinkStory) story.extra_chunks.push_back({0x8C9B, link_chunk});
        for (ObjectSpec& object : stories::story_objects(order, story)) doc.add(std::move(object));
        doc.list_stories({kSharedLinkStory});
    }
    spread_on_a_layer(doc, frames);
    return doc.bytes();
}

}  // namespace

ByteVec contents_sharing_a_link(const std::vector<std::uint32_t>& content_classes, bool with_story,
                                std::uint32_t link) {
    return shared_link_document(content_classes, with_story, link, "file:shared.png");
}

// In a double-quoted XML attribute a quotation mark is written as a six-character entity, so a URI
// of 1,000 marks takes 6,000 characters each time it is written out that way, once for every image
// that repeats it.
ByteVec images_sharing_a_long_link(std::size_t images, std::size_t uri_bytes) {
    constexpr std::uint32_t kImageClass = 0x1702;
    return shared_link_document(std::vector<std::uint32_t>(images, kImageClass), false, kSharedLink,
                                std::string(uri_bytes, '"'));
}

}  // namespace quib::fixture::hostile
