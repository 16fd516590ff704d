/*
 * Builds the story XML structure from the inside out: a node record goes into an entry, entries
 * into a chunk, and chunks into objects chained by UID. Each level takes the byte order and passes
 * it down, since lengths and payloads must agree on it. The last function puts such a story into a
 * whole little-endian document beside the page items that its elements name.
 */
#include "xml_fixtures.hpp"

#include "hostile_name_fixtures.hpp"
#include "item_fixtures.hpp"

namespace quib::fixture::xml {

namespace {

// The count before the segments is in UTF-16 units, not in bytes of the text or of the encoded
// segments.
void counted_text(ByteWriter& w, const std::string& text) {
    const std::u16string units = utf16_units(text);
    w.u32(static_cast<std::uint32_t>(units.size()));
    w.bytes(encode_text_segments(w.order(), units));
}

}  // namespace

ByteVec xml_node_record(ByteOrder order, const XmlNodeSpec& node) {
    ByteWriter w(order);
    w.u32(node.tag).u32(node.content);
    if (node.attributes.empty()) {
        w.zeros(node.plain_header);
    } else {
        // 18 zeros and the 4-byte count make 22 bytes, the default plain_header; a plain node of
        // that size therefore reads as one with zero attributes. plain_header has no effect here.
        w.zeros(18).u32(static_cast<std::uint32_t>(node.attributes.size()));
        for (const auto& [name, value] : node.attributes) {
            counted_text(w, name);
            w.u16(0);
            counted_text(w, value);
        }
    }
    w.u32(node.parent.first).u32(node.parent.second).u32(node.key.first).u32(node.key.second);
    w.u32(static_cast<std::uint32_t>(node.children.size()));
    for (const auto& [a, b] : node.children) w.u32(a).u32(b);
    return w.take();
}

// Only the markers are taken from the node; the record is wrapped as given, so a test can pass one
// that does not match the node.
ByteVec xml_node_entry(ByteOrder order, const XmlNodeSpec& node, const ByteVec& record) {
    const bool markers = node.start_marker || node.end_marker;
    ByteWriter w(order);
    // The item count must agree with the items below. A start marker of 5 without an end gives 2,
    // 0x1032, length 8, 5, 0xFFFFFFFF, then the record item.
    w.u16(markers ? 2 : 1);
    if (markers) {
        w.u32(0x1032).u32(8).u32(node.start_marker.value_or(0xFFFFFFFF));
        w.u32(node.end_marker.value_or(0xFFFFFFFF));
    }
    w.u32(0xBF0D).u32(static_cast<std::uint32_t>(record.size())).bytes(record);
    return w.take();
}

ByteVec xml_node_entry(ByteOrder order, const XmlNodeSpec& node) {
    return xml_node_entry(order, node, xml_node_record(order, node));
}

ByteVec xml_node_chunk(ByteOrder order, std::uint32_t next,
                       const std::vector<std::pair<std::uint32_t, ByteVec>>& entries) {
    ByteWriter w(order);
    // With the entry count after it, this fills 32 bytes, so the first entry starts at offset 32.
    w.u32(next).zeros(12).u32(2).u32(0x11).u32(0x22);
    w.u32(static_cast<std::uint32_t>(entries.size()));
    for (const auto& [class_id, bytes] : entries) {
        w.u32(class_id).u32(static_cast<std::uint32_t>(bytes.size())).bytes(bytes);
    }
    return w.take();
}

ByteVec xml_node_chunk(ByteOrder order, std::uint32_t next, const std::vector<XmlNodeSpec>& nodes) {
    std::vector<std::pair<std::uint32_t, ByteVec>> entries;
    for (const XmlNodeSpec& node : nodes) {
        entries.emplace_back(node.root ? kXmlRootEntry : kXmlElementEntry, xml_node_entry(order, node));
    }
    return xml_node_chunk(order, next, entries);
}

ByteVec xml_marker_tree(ByteOrder order, const std::vector<MarkerRecordSpec>& records) {
    ByteWriter w(order);
    w.u16(1);
    // Each record takes 16 bytes. Order and flags are written as given, so the caller must keep
    // them consistent with one tree.
    for (const MarkerRecordSpec& r : records) w.u16(0).u32(r.offset).u32(r.id).u32(0).u16(r.flags);
    return w.take();
}

std::vector<ObjectSpec> xml_story_objects(ByteOrder order, const XmlStorySpec& spec) {
    std::vector<Chunk> story_chunks;
    // Without a first node the story object is still made, just with no such chunk; the strand
    // below does the same without markers.
    if (spec.first_node) story_chunks.push_back({0x16126, ByteWriter(order).u32(*spec.first_node).take()});
    std::vector<Chunk> strand_chunks;
    if (spec.markers) strand_chunks.push_back({0xCA57, xml_marker_tree(order, *spec.markers)});
    std::vector<ObjectSpec> objects{{spec.story, 0x201, chunk_run(order, story_chunks), {}},
                                    {spec.strand, kXmlStrandClass, chunk_run(order, strand_chunks), {}}};
    const auto& nodes = spec.node_objects;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Node objects 0x30 and 0x31 give 0x30 the next UID 0x31, and 0x31 the 0 that ends the
        // chain. first_node is not derived from this list, so a caller changing the first UID must
        // set it too.
        const std::uint32_t next = i + 1 < nodes.size() ? nodes[i + 1].first : 0;
        objects.push_back({nodes[i].first, kXmlNodeObjectClass,
                           chunk_run(order, {{kXmlNodeObjectTag, xml_node_chunk(order, next, nodes[i].second)}}),
                           {}});
    }
    // Raw chunks get no link added: their bytes must already hold the next UID, and nothing above
    // chains to them.
    for (const auto& [uid, chunk] : spec.raw_node_objects) {
        objects.push_back({uid, kXmlNodeObjectClass, chunk_run(order, {{kXmlNodeObjectTag, chunk}}), {}});
    }
    return objects;
}

ByteVec tagged_content_document(const std::vector<std::uint32_t>& contents) {
    using namespace fixture::items;
    using namespace fixture::hostile_names;
    constexpr ByteOrder o = ByteOrder::Little;  // the order of the basics
    constexpr std::uint32_t kImageClass = 0x1702;
    constexpr std::uint32_t kHolderClass = 0x2C65;
    constexpr std::uint32_t kTagClass = 0xBF19;
    constexpr std::uint32_t kItemTag = 0x60;
    constexpr std::uint32_t kXmlStory = 0x50;  // and the four UIDs after it
    ItemDocument doc(o);
    for (ChunkObject& object : document_basics()) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    doc.chunk(1, 0x301, counted(o, basic_layer_list()));
    doc.spread(3, 4, kBasicLayer, {5, kTaggedFrame});
    doc.list_spreads({3});
    doc.page(5);
    const ByteVec square = f64s(o, {0, 0, 20, 20});
    doc.item(kTaggedFrame, items::kFrameClass, {kTaggedImage});
    doc.object(kTaggedImage, kImageClass, {{0x1633, square}});
    doc.object(kLooseImage, kImageClass, {{0x1633, square}});
    doc.object(kFrameHolder, kHolderClass, {{0x15B, u32s(o, {0, kTaggedFrame})}});
    doc.object(kLostItemHolder, kHolderClass, {{0x15B, u32s(o, {0, kLostItemHolder + 1})}});
    doc.object(kItemTag, kTagClass, {{0xBF2F, encode_counted_text(o, "item")}});

    XmlNodeSpec root{.key = {1, 1}, .tag = kItemTag, .root = true};
    std::vector<XmlNodeSpec> nodes;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // The root has (1, 1), so the elements start at 2: contents {0x40, 0x43} get keys (1, 2)
        // and (1, 3).
        const XmlElementKey key{1, static_cast<std::uint32_t>(i + 2)};
        root.children.push_back(key);
        nodes.push_back({.key = key, .parent = root.key, .tag = kItemTag, .content = contents[i]});
    }
    // The root moves only after the loop, which still fills its children and reads its key.
    // Placing it in front puts the nodes in pre-order.
    nodes.insert(nodes.begin(), std::move(root));
    for (ChunkObject& object : marked_xml_story(kXmlStory, std::move(nodes))) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    doc.chunk(1, 0xBF14, u32s(o, {kXmlStory}));
    return doc.bytes();
}

}  // namespace quib::fixture::xml
