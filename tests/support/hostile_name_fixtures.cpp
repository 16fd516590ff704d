/*
 * Builds documents in which records are left out, listed over and over or named by long paths.
 * Those with frames or XML go through ItemDocument, which takes the basics and the root's layer
 * list before the damaged or repeated parts; the others fill an InddSpec directly. The XML
 * builders first link their nodes by key, then let marked_xml_story turn them into objects. The
 * topic builders make a flat list of levels and names, which index_document wraps in an index with
 * one section.
 */
#include "hostile_name_fixtures.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "colour_fixtures.hpp"
#include "hyperlink_fixtures.hpp"
#include "item_fixtures.hpp"
#include "story_fixtures.hpp"
#include "style_fixtures.hpp"

namespace quib::fixture::hostile_names {

using namespace fixture::items;
using namespace fixture::xml;
using namespace fixture::hyperlinks;
using namespace fixture::stories;
using namespace fixture::styles;
using namespace fixture::colour;

namespace {

constexpr ByteOrder kOrder = ByteOrder::Little;
constexpr std::uint32_t kTextPathClass = 0xB320;
constexpr std::uint32_t kPathFrameClass = 0xB318;
constexpr std::uint32_t kXmlTagClass = 0xBF19;
constexpr std::uint32_t kContentHolderClass = 0x2C65;
constexpr std::uint32_t kIndexClass = 0x13004;
constexpr std::uint32_t kIndexSectionClass = 0x13005;

}  // namespace

// Least significant digit first: 0 gives "a", 25 "z", 26 "ab" and 27 "bb". The loop runs once even
// for 0, so the name is never empty.
std::string short_name(std::size_t i) {
    std::string name;
    do {
        name += static_cast<char>('a' + i % 26);
        i /= 26;
    } while (i != 0);
    return name;
}

// letters(3, 25) is "zab". Seeds 26 apart give the same text, so a caller that needs more distinct
// names must add a mark of its own.
std::string letters(std::size_t n, std::size_t seed) {
    std::string text(n, 'a');
    for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>('a' + (seed + i) % 26);
    return text;
}

ByteVec absent_and_repeated_entries(std::size_t count) {
    std::vector<std::uint32_t> absent(count);
    for (std::size_t i = 0; i < count; ++i) absent[i] = static_cast<std::uint32_t>(0x100000 + i);
    InddSpec spec;
    spec.set_document(kOrder);
    spec.objects.push_back({1, kRootClass,
                            chunk_run(kOrder, {{0x301, counted(kOrder, basic_layer_list())},
                                               {0x501, counted(kOrder, absent)},
                                               {0x1401, counted(kOrder, std::vector<std::uint32_t>(count, 2))}}),
                            {}});
    spec.objects.push_back({2, kMasterSpreadClass,
                            chunk_run(kOrder, {{0x503, counted(kOrder, {}, true)}}), {}});
    for (ObjectSpec& object : document_basic_objects()) spec.objects.push_back(std::move(object));
    return build_indd(spec).bytes;
}

// Needs a count of at least 1: object 9 names thread 0x100004, which the first pass of the loop
// creates.
ByteVec damaged_story_frames(std::size_t count) {
    const ByteOrder o = kOrder;
    ItemDocument doc(o);
    for (ChunkObject& object : document_basics()) doc.object(object.uid, object.class_id, std::move(object.chunks));
    doc.chunk(1, 0x301, counted(o, basic_layer_list()));
    // Master spread 2 lacks the spread-layer list every spread needs.
    doc.object(2, kMasterSpreadClass);
    doc.list_master_spreads({2});
    doc.page(5);
    doc.chunk(5, 0x140F, join({u32s(o, {2}), u16s(o, {0})}));

    std::vector<std::uint32_t> children{5, 6};
    std::vector<std::uint32_t> stories;
    for (std::size_t i = 0; i < count; ++i) {
        // Each pass has 16 UIDs to itself and uses five: the story at base, the frame at base + 1,
        // two more for the frame, and the thread at base + 4. For i = 1 these are 0x100010 to
        // 0x100014.
        const auto base = static_cast<std::uint32_t>(0x100000 + 16 * i);
        // A story without its strand list cannot be read.
        doc.object(base, kStoryClass, {{0x2DF, u32s(o, {0})}});
        doc.text_frame(base + 1, base + 2, base + 3, base + 4);
        // Only the first thread gets a second entry, object 9, which names this thread in its
        // 0x220 chunk.
        doc.thread(base + 4, base, i == 0 ? std::vector<std::uint32_t>{base + 3, 9}
                                          : std::vector<std::uint32_t>{base + 3});
        children.push_back(base + 1);
        stories.push_back(base);
    }
    // Item 6 carries text on its path (object 7), threaded after the first frame.
    doc.object(6, kFrameClass, {{0xB30A, join({u32s(o, {7}), u16s(o, {1, 4}), u32s(o, {3}),
                                              ByteVec{0, 0}, f64s(o, {0, 1})})}});
    doc.object(7, kTextPathClass, {{0xB334, counted(o, {8}, true)}});
    // The references run both ways: 8 names item 6 and lists 9, while 9 names 8. Changing one of
    // these UIDs means changing it at both ends.
    doc.object(8, kFrameContentClass, {{0x15B, join({u32s(o, {0, 6}), counted(o, {9})})}});
    doc.object(9, kPathFrameClass,
               {{0x15B, join({u32s(o, {0, 8}), counted(o, {})})}, {0x220, u32s(o, {0x100004})}});
    doc.spread(3, 4, kBasicLayer, children);
    doc.list_spreads({3});

    // The XML story (0x50 to 0x54) and tag 0x60.
    doc.object(0x60, kXmlTagClass, {{0xBF2F, encode_counted_text(o, "Story")}});
    std::vector<XmlNodeSpec> nodes;
    XmlNodeSpec root{.key = {1, 1}, .tag = 0x60};
    root.root = true;
    // The first half of the elements take stories, the second half holders. With a count of 2,
    // indexes 2 and 3 hold 0x100000 and 0x100010; indexes 4 and 5 hold 0x200002 and 0x200003,
    // which name the absent 0x300002 and 0x300003.
    for (std::size_t i = 0; i < 2 * count; ++i) {
        const auto index = static_cast<std::uint32_t>(2 + i);
        root.children.push_back({1, index});
        XmlNodeSpec node{.key = {1, index}, .parent = {1, 1}, .tag = 0x60};
        if (i < count) {
            node.content = stories[i];
        } else {
            // A content holder naming an item the document does not hold.
            node.content = static_cast<std::uint32_t>(0x200000 + i);
            doc.object(node.content, kContentHolderClass,
                       {{0x15B, u32s(o, {0, static_cast<std::uint32_t>(0x300000 + i)})}});
        }
        nodes.push_back(std::move(node));
    }
    // The root goes in only now, as a copy, because its list of children grew with the loop.
    nodes.insert(nodes.begin(), root);
    for (ChunkObject& object : marked_xml_story(0x50, std::move(nodes))) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    doc.chunk(1, 0xBF14, u32s(o, {0x50}));
    doc.list_stories(stories);
    return doc.bytes();
}

ByteVec deep_xml_elements(std::size_t count, std::size_t attributes) {
    const ByteOrder o = kOrder;
    ItemDocument doc(o);
    for (ChunkObject& object : document_basics()) doc.object(object.uid, object.class_id, std::move(object.chunks));
    doc.chunk(1, 0x301, counted(o, basic_layer_list()));
    doc.object(0x60, kXmlTagClass, {{0xBF2F, encode_counted_text(o, "item")}});
    // Keys of eight hex digits: every level adds nine bytes to the Self id.
    XmlNodeSpec root{.key = {1, 1}, .tag = 0x60, .root = true};
    std::vector<XmlNodeSpec> nodes{root};
    XmlElementKey parent = root.key;
    for (std::uint32_t level = 0; level < 98; ++level) {
        const XmlElementKey key{1, 0x10000000 + level};
        // The key must reach the parent's list before the push, since back() is the new node
        // afterwards.
        nodes.back().children.push_back(key);
        nodes.push_back({.key = key, .parent = parent, .tag = 0x60});
        parent = key;
    }
    // An index rather than a reference, since the pushes below can move the nodes. With the root
    // at 0 and 98 levels below it, this is 98.
    const std::size_t chain_end = nodes.size() - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const XmlElementKey key{2, static_cast<std::uint32_t>(0x20000000 + i)};
        const XmlElementKey child{3, static_cast<std::uint32_t>(0x30000000 + i)};
        nodes[chain_end].children.push_back(key);
        XmlNodeSpec node{.key = key, .parent = parent, .tag = 0x60, .children = {child}};
        for (std::size_t a = 0; a < attributes; ++a) node.attributes.emplace_back(short_name(a), "");
        nodes.push_back(std::move(node));
        nodes.push_back({.key = child, .parent = key, .tag = 0x60});
    }
    for (ChunkObject& object : marked_xml_story(0x50, std::move(nodes))) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    doc.chunk(1, 0xBF14, u32s(o, {0x50}));
    return doc.bytes();
}

namespace {

// Topics come as a flat list with their levels, each subtopic after the topic it belongs to; both
// callers pass the number of level 1 entries as top_topics.
ByteVec index_document(std::uint32_t top_topics, const std::vector<TopicSpec>& topics) {
    InddSpec spec;
    spec.set_document(kOrder);
    spec.objects.push_back({1, kRootClass, chunk_run(kOrder, {{0x301, counted(kOrder, basic_layer_list())}}), {}});
    spec.objects.push_back({2, kIndexClass, chunk_run(kOrder, {{0x13005, index_sections(kOrder, {3})}}), {}});
    spec.objects.push_back({3, kIndexSectionClass,
                            chunk_run(kOrder, {{0x13007, index_topics(kOrder, top_topics, topics)}}), {}});
    for (ObjectSpec& object : document_basic_objects()) spec.objects.push_back(std::move(object));
    return build_indd(spec).bytes;
}

}  // namespace

ByteVec deep_topic_chains(std::size_t chains, std::size_t depth, std::size_t name_length) {
    std::vector<TopicSpec> topics;
    for (std::size_t chain = 0; chain < chains; ++chain) {
        for (std::size_t level = 1; level <= depth; ++level) {
            // The chain's own mark first: top topics of one name would share a Self.
            std::string name = letters(name_length, chain + level);
            const std::string mark = short_name(chain) + "-";
            // Overwrites instead of inserting, so the length stays name_length: chain 1, level 2
            // at length 5 turns "defgh" into "b-fgh". A name shorter than the mark keeps only the
            // mark's start, so at length 1 chains 0 and 26 are both "a".
            name.replace(0, std::min(mark.size(), name.size()), mark.substr(0, name.size()));
            topics.push_back({static_cast<std::uint16_t>(level), std::move(name), "", {}});
        }
    }
    return index_document(static_cast<std::uint32_t>(chains), topics);
}

ByteVec wide_topic_fan(std::size_t count) {
    std::vector<TopicSpec> topics{{1, letters(4000, 0), "", {}}};
    for (std::size_t i = 0; i < count; ++i) topics.push_back({2, short_name(i), "", {}});
    return index_document(1, topics);
}

}  // namespace quib::fixture::hostile_names
