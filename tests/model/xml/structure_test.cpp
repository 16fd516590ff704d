// The XML structure of stories: marker trees, node objects and their
// chain, and the element tree built from the nodes.
#include <gtest/gtest.h>

#include "expect_error.hpp"
#include "model/reader.hpp"
#include "model/xml/structure.hpp"
#include "opened_indd.hpp"
#include "text.hpp"
#include "xml_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::xml;
using fixture::ByteVec;
using fixture::kByteOrders;
using MarkerTree = std::map<std::uint32_t, std::uint64_t>;

constexpr std::uint8_t kStringTag = 2;

// Records stand parent first. Flag 1 announces a child before the parent and flag 2 one after it,
// and a child's number is its distance from the parent, not from the start of the text.
TEST(XmlMarkerTreeTest, PositionsAndFaults) {
    struct Case {
        const char* name;
        std::vector<MarkerRecordSpec> records;
        MarkerTree tree;
        std::string error;
    };
    // In the first case marker 1 is at 10, its child before at 10 - 4 = 6 and its child after at
    // 10 + 6 = 16. Nested, marker 2 is at 10 + 5 = 15 and marker 3 at 15 - 3 = 12. The negative
    // position is 3 - 5 = -2. The record cut short has flag 2 set but no child record behind it,
    // so the read runs off the chunk.
    const std::vector<Case> cases = {
        {"the child before is read first", {{10, 1, 3}, {4, 2, 0}, {6, 3, 0}}, {{1, 10}, {2, 6}, {3, 16}}, ""},
        {"nested children", {{10, 1, 2}, {5, 2, 1}, {3, 3, 0}}, {{1, 10}, {2, 15}, {3, 12}}, ""},
        {"a later id replaces", {{10, 1, 2}, {6, 1, 0}}, {{1, 16}}, ""},
        {"records after the tree are ignored", {{4, 9, 0}, {1, 1, 7}}, {{9, 4}}, ""},
        {"flags above 3", {{10, 1, 4}}, {}, "corrupt database: XML marker tree is inconsistent"},
        {"a negative position", {{3, 1, 1}, {5, 2, 0}}, {}, "corrupt database: XML marker tree is inconsistent"},
        {"a record cut short", {{10, 1, 2}}, {},
         "corrupt database: chunk data ends while reading bytes at 18"},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const ByteVec chunk = xml_marker_tree(order, c.records);
            auto tree = read_xml_marker_tree(order, kStringTag, chunk);
            if (c.error.empty()) {
                ASSERT_TRUE(tree) << fixture::error_text(tree);
                EXPECT_EQ(*tree, c.tree);
            } else {
                EXPECT_EQ(fixture::error_text(tree), c.error);
            }
        }
    }
    // A first word of 0 is an empty tree, whatever follows.
    const ByteVec empty = {0, 0, 1, 2, 3};
    auto tree = read_xml_marker_tree(ByteOrder::Little, kStringTag, empty);
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->empty());
}

TEST(XmlNodeTest, LayoutsMarkersAndEntries) {
    // Every optional part is set here, with a non-ASCII attribute value, so a part read at the
    // wrong offset shows up in the comparison below.
    XmlNodeSpec with_attributes{.key = {5, 0x1F}, .parent = {5, 1}, .tag = 0x40, .content = 0x201,
                                .start_marker = 7, .end_marker = 8,
                                .attributes = {{"id", "a1"}, {"lang", "fr\u00e9"}},
                                .children = {{5, 0x20}}};
    // Three records without attributes that differ in header size: the default one, then 20 and 4.
    // The reader has to tell them apart and still find the same fields behind each. The last has
    // an end marker and no start marker, which must not be taken for a start.
    XmlNodeSpec plain22{.key = {5, 2}, .parent = {5, 1}, .tag = 0x41, .start_marker = 9};
    XmlNodeSpec plain20{.key = {5, 3}, .parent = {5, 1}, .tag = 0x42, .children = {{5, 4}, {5, 6}},
                        .plain_header = 20};
    XmlNodeSpec plain4{.key = {5, 4}, .parent = {5, 3}, .tag = 0x43, .end_marker = 3, .plain_header = 4};
    XmlNodeSpec root{.key = {5, 1}, .tag = 0x44, .root = true};
    for (ByteOrder order : kByteOrders) {
        std::vector<std::pair<std::uint32_t, ByteVec>> entries;
        for (const XmlNodeSpec* node : {&with_attributes, &plain22, &plain20, &plain4, &root}) {
            // The root is stored under an entry class of its own, and its node must come back with
            // is_root set.
            entries.emplace_back(node->root ? kXmlRootEntry : kXmlElementEntry,
                                 xml_node_entry(order, *node));
        }
        // Standing second, it shows that the read goes on behind a skipped entry. Its three bytes
        // hold no node, so parsing them would fail the read.
        entries.insert(entries.begin() + 1, {0xBF99, ByteVec{1, 2, 3}});  // another class: skipped
        std::vector<XmlStructureNode> nodes;
        // The nodes are appended to the vector passed in, while the value returned is the uid of
        // the next node object in the chain, here 0x77.
        auto next = read_xml_node(order, kStringTag, xml_node_chunk(order, 0x77, entries), nodes);
        ASSERT_TRUE(next) << fixture::error_text(next);
        EXPECT_EQ(*next, 0x77u);
        ASSERT_EQ(nodes.size(), 5u);
        EXPECT_EQ(nodes[0], (XmlStructureNode{{5, 0x1F}, {5, 1}, 0x40, 0x201, 7, 8,
                                              {{"id", "a1"}, {"lang", "fr\u00e9"}}, {{5, 0x20}}, false}));
        // A content of 0 means that the node names none, whereas a missing marker is nullopt,
        // since markers are optional.
        EXPECT_EQ(nodes[1], (XmlStructureNode{{5, 2}, {5, 1}, 0x41, 0, 9, std::nullopt, {}, {}, false}));
        EXPECT_EQ(nodes[2], (XmlStructureNode{{5, 3}, {5, 1}, 0x42, 0, std::nullopt, std::nullopt, {},
                                              {{5, 4}, {5, 6}}, false}));
        EXPECT_EQ(nodes[3], (XmlStructureNode{{5, 4}, {5, 3}, 0x43, 0, std::nullopt, 3, {}, {}, false}));
        EXPECT_TRUE(nodes[4].is_root);
        EXPECT_EQ(nodes[4].tag, 0x44u);
    }
}

TEST(XmlNodeTest, FaultsOfOneEntryEndTheRead) {
    const XmlNodeSpec node{.key = {1, 2}, .parent = {1, 1}, .tag = 0x40, .children = {{1, 3}}};
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing. Each
        // builds the bytes of one damaged entry from the byte order and the sound node.
        ByteVec (*entry)(ByteOrder, const XmlNodeSpec&);
        std::string error;
    };
    const std::vector<Case> cases = {
        {"no items",
         [](ByteOrder o, const XmlNodeSpec&) { return fixture::ByteWriter(o).u16(0).take(); },
         "corrupt database: XML node without chunk 0xBF0D"},
        {"markers but no record",
         [](ByteOrder o, const XmlNodeSpec&) {
             // One item of 8 bytes holding the markers 1 and 2. Markers alone do not make a node:
             // the 0xBF0D item is required.
             return fixture::ByteWriter(o).u16(1).u32(0x1032).u32(8).u32(1).u32(2).take();
         },
         "corrupt database: XML node without chunk 0xBF0D"},
        {"a record one byte too long",
         [](ByteOrder o, const XmlNodeSpec& n) {
             // The record must be used up exactly, so a surplus byte is refused rather than
             // ignored.
             ByteVec record = xml_node_record(o, n);
             record.push_back(0);
             return xml_node_entry(o, n, record);
         },
         "corrupt database: XML node of unknown layout"},
        {"a child count past the record",
         [](ByteOrder o, const XmlNodeSpec& n) {
             ByteVec record = xml_node_record(o, n);
             // The top byte of the count is the fourth in little-endian order and the first in
             // big-endian. Multiplied by 4 or 8 in 32 bits, 0x40000001 wraps round to the size of
             // a single child, so a length check done in 32 bits would let it through.
             record[8 + 22 + 16 + (o == ByteOrder::Little ? 3 : 0)] = 0x40;  // C = 0x40000001
             return xml_node_entry(o, n, record);
         },
         "corrupt database: XML node of unknown layout"},
        {"an attribute text longer than the record",
         [](ByteOrder o, const XmlNodeSpec& n) {
             XmlNodeSpec with = n;
             with.attributes = {{"id", "x"}};
             ByteVec record = xml_node_record(o, with);
             // Only the top byte of the length is changed, which makes it far larger than the
             // record. The damaged record is then passed explicitly, so that the entry is not
             // built from the sound node.
             record[8 + 18 + 4 + (o == ByteOrder::Little ? 3 : 0)] = 0x7F;  // name units
             return xml_node_entry(o, n, record);
         },
         "corrupt database: XML node of unknown layout"},
        {"an item cut short",
         [](ByteOrder o, const XmlNodeSpec&) { return fixture::ByteWriter(o).u16(1).u32(0xBF0D).u32(40).take(); },
         fixture::data_ends(10)},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<XmlStructureNode> nodes;
            const ByteVec chunk = xml_node_chunk(
                order, 0, std::vector<std::pair<std::uint32_t, ByteVec>>{{kXmlElementEntry,
                                                                         c.entry(order, node)}});
            // For the item cut short, the count takes 2 bytes, the item's class 4 and its length
            // 4, so the 40 bytes announced are missed at offset 10.
            EXPECT_EQ(fixture::error_text(read_xml_node(order, kStringTag, chunk, nodes)), c.error);
        }
    }
}

TEST(XmlNodeTest, LaterMarkerItemCountsAndNoMarkerValue) {
    for (ByteOrder order : kByteOrders) {
        const XmlNodeSpec spec{.key = {1, 2}, .parent = {1, 1}, .tag = 0x40};
        fixture::ByteWriter w(order);
        // Two marker items come before the record, the first with markers 4 and 5, the second with
        // 6 and 0xFFFFFFFF.
        w.u16(3).u32(0x1032).u32(8).u32(4).u32(5);
        w.u32(0x1032).u32(8).u32(6).u32(0xFFFFFFFF);
        const ByteVec record = xml_node_record(order, spec);
        w.u32(0xBF0D).u32(static_cast<std::uint32_t>(record.size())).bytes(record);
        std::vector<XmlStructureNode> nodes;
        const ByteVec chunk = xml_node_chunk(
            order, 0, std::vector<std::pair<std::uint32_t, ByteVec>>{{kXmlElementEntry, w.take()}});
        ASSERT_TRUE(read_xml_node(order, kStringTag, chunk, nodes));
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes[0].start_marker, 6u);
        // The second item replaces the first as a whole: 0xFFFFFFFF says there is no end marker,
        // and the 5 read earlier must not survive.
        EXPECT_EQ(nodes[0].end_marker, std::nullopt);
    }
}

// Node objects chained 0x30 -> 0x31 -> 0x30: each is read once.
TEST(XmlNodeTest, ChainEndsAtAUidSeenBeforeOrWithoutChunk) {
    for (ByteOrder order : kByteOrders) {
        const XmlNodeSpec a{.key = {1, 2}, .parent = {1, 1}, .tag = 0x40};
        const XmlNodeSpec b{.key = {1, 3}, .parent = {1, 1}, .tag = 0x40};
        // Object 0x32 leads to 0x33, which exists but has no node chunk. That is the other way a
        // chain ends, and it is no error.
        auto indd = fixture::open_objects(
            order, {{0x30, 0x2C6, fixture::chunk_run(order, {{kXmlNodeObjectTag,
                                                              xml_node_chunk(order, 0x31, {a})}}), {}},
                    {0x31, 0x2C6, fixture::chunk_run(order, {{kXmlNodeObjectTag,
                                                              xml_node_chunk(order, 0x30, {b})}}), {}},
                    {0x32, 0x2C6, fixture::chunk_run(order, {{kXmlNodeObjectTag,
                                                              xml_node_chunk(order, 0x33, {b, a})}}), {}},
                    {0x33, 0x2C6, fixture::chunk_run(order, {}), {}}});
        Reader reader = indd->reader();
        // The reader remembers the node objects it has read, so the order of the four calls
        // matters: the last depends on this one having read 0x31.
        auto looped = read_story_xml(order, reader.string_tag(), 0x30, reader);
        ASSERT_TRUE(looped) << fixture::error_text(looped);
        ASSERT_EQ(looped->size(), 2u);
        EXPECT_EQ((*looped)[0].key, (XmlElementKey{1, 2}));
        EXPECT_EQ((*looped)[1].key, (XmlElementKey{1, 3}));
        auto ended = read_story_xml(order, reader.string_tag(), 0x32, reader);
        ASSERT_TRUE(ended);
        // The keys are those of the first chain, yet both nodes are returned: objects are read
        // once, but nodes are not compared by key here.
        EXPECT_EQ(ended->size(), 2u);
        // A uid of 0 stands for no node object and gives an empty list without a warning.
        auto none = read_story_xml(order, reader.string_tag(), 0, reader);
        ASSERT_TRUE(none);
        EXPECT_TRUE(none->empty());
        // Node objects are read once per document: a chain that runs into
        // one read before (another story's) ends there.
        auto shared = read_story_xml(order, reader.string_tag(), 0x31, reader);
        ASSERT_TRUE(shared);
        EXPECT_TRUE(shared->empty());
        // Uids are printed in decimal: 48 is 0x30, where the loop closed, and 49 is 0x31, where
        // the last call started. The chains that ended at 0x33 and at 0 add nothing.
        EXPECT_EQ(reader.warnings(),
                  (std::vector<std::string>{"XML node object 48 is listed more than once; left out",
                                            "XML node object 49 is listed more than once; left out"}));
    }
}

// Builds the elements of the nodes against a document holding a story
// (0x201), content holders (0x2C65) and an object of another class.
struct Built {
    XmlElementMap elements;
    std::vector<std::string> warnings;
};

// Puts the nodes straight into the reader's map, so that the element tree is tested without node
// chunks or markers.
Built build(ByteOrder order, const std::vector<XmlStructureNode>& nodes,
            const HashMap<std::uint32_t, std::string>& tags) {
    const auto holder = [&](std::uint32_t uid, ByteVec data) {
        return fixture::ObjectSpec{uid, 0x2C65, fixture::chunk_run(order, {{0x15B, std::move(data)}}), {}};
    };
    // Holder 0x51 names item 0x99 in its second word. The next three give no content: 0x52 has 0
    // there, 0x53 ends after half the word, and 0x54 has no such chunk. No object 0x56 is made,
    // although a node below names it.
    auto indd = fixture::open_objects(
        order, {{0x50, 0x201, fixture::chunk_run(order, {}), {}},
                holder(0x51, fixture::ByteWriter(order).u32(0).u32(0x99).take()),
                holder(0x52, fixture::ByteWriter(order).u32(0).u32(0).take()),
                holder(0x53, fixture::ByteWriter(order).u32(0).u16(0x99).take()),
                {0x54, 0x2C65, fixture::chunk_run(order, {}), {}},
                {0x55, 0x1F05, fixture::chunk_run(order, {}), {}}});
    Reader reader = indd->reader();
    for (const XmlStructureNode& node : nodes) reader.xml_node_placements[node.key] = node;
    auto elements = build_xml_elements(reader, tags);
    // Thrown because a fatal gtest assertion can only be used in a function returning void.
    if (!elements) throw std::runtime_error(display_error(elements.error()));
    return {std::move(*elements), reader.warnings()};
}

// The defaults suit most nodes: tag 0x40, which the tests mostly name para, and no content.
XmlStructureNode node(XmlElementKey key, XmlElementKey parent, std::uint32_t tag = 0x40,
                      std::uint32_t content = 0) {
    XmlStructureNode n;
    n.key = key;
    n.parent = parent;
    n.tag = tag;
    n.content = content;
    return n;
}

// The parent {0, 0} is a placeholder, since a path ends at the node marked as root.
XmlStructureNode root_node(XmlElementKey key) {
    XmlStructureNode n = node(key, {0, 0}, 0x41);
    n.is_root = true;
    return n;
}

TEST(XmlElementTreeTest, SelfIdsContentAndWarnings) {
    const HashMap<std::uint32_t, std::string> tags = {{0x40, "para"}, {0x41, "Root"}};
    // A Self is "d" and then, from below the root down to the element, "i" and the second number
    // of each key in hex. So {7, 10} below {7, 3} below {7, 2} becomes di2i3ia, and {7, 31}
    // becomes di1f.
    std::vector<XmlStructureNode> nodes = {
        root_node({7, 1}),
        node({7, 31}, {7, 1}),
        node({7, 2}, {7, 1}, 0x40, 0x50),
        node({7, 3}, {7, 2}, 0x40, 0x51),
        node({7, 10}, {7, 3}, 0x40, 0x52),
        node({7, 11}, {7, 3}, 0x40, 0x53),
        node({7, 12}, {7, 3}, 0x40, 0x54),
        node({7, 13}, {7, 3}, 0x40, 0x55),
        node({7, 14}, {7, 3}, 0x40, 0x56),
        node({8, 1}, {9, 9}),           // parent unknown
        node({8, 2}, {8, 3}),           // a loop of two
        node({8, 3}, {8, 2}),
        node({8, 4}, {9, 9}, 0x77),     // unknown tag wins over no path
    };
    // An attribute's Self is its element's id and its name: a name given
    // again is left out, so that no Self is written twice.
    nodes[1].attributes = {{"id", "x"}, {"lang", "fr"}, {"id", "y"}};
    for (ByteOrder order : kByteOrders) {
        const Built built = build(order, nodes, tags);
        // A key left out reads as "(none)", so the test reports a mismatch instead of throwing.
        const auto self = [&](XmlElementKey key) {
            const auto it = built.elements.find(key);
            return it == built.elements.end() ? std::string("(none)") : it->second.self_id;
        };
        EXPECT_EQ(self({7, 31}), "di1f");
        EXPECT_EQ(self({7, 2}), "di2");
        EXPECT_EQ(self({7, 3}), "di2i3");
        EXPECT_EQ(self({7, 10}), "di2i3ia");
        // The eight are the nodes of file 7 other than the root, which serves as the end of paths
        // and is not an element itself.
        EXPECT_EQ(built.elements.size(), 8u);
        EXPECT_EQ(built.elements.at({7, 31}),
                  (XmlElement{"di1f", "para", {{"id", "x"}, {"lang", "fr"}}, std::nullopt}));
        // Elements of one tag share its name rather than each holding a copy.
        EXPECT_EQ(&built.elements.at({7, 31}).tag.text(), &built.elements.at({7, 10}).tag.text());
        using K = XmlContentKind;
        EXPECT_EQ(built.elements.at({7, 2}).content, (XmlContent{K::Story, 0x50}));
        // The content is the item the holder names, not the holder 0x51 itself.
        EXPECT_EQ(built.elements.at({7, 3}).content, (XmlContent{K::Item, 0x99}));
        for (XmlElementKey key : {XmlElementKey{7, 10}, {7, 11}, {7, 12}}) {
            EXPECT_EQ(built.elements.at(key).content, std::nullopt);
        }
        // Content of another class, or without class, is kept for the
        // writer, which names it only where the package writes it.
        EXPECT_EQ(built.elements.at({7, 13}).content, (XmlContent{K::Object, 0x55, 0x1F05}));
        EXPECT_EQ(built.elements.at({7, 14}).content, (XmlContent{K::Object, 0x56, std::nullopt}));
        // Tag 119 is 0x77. Element (8, 4) also has an unknown parent, but it is reported once, for
        // its tag. Both members of the loop are reported, each on its own.
        const std::vector<std::string> expected = {
            "XML element (7, 31): attribute id is named again; left out",
            "XML element (8, 1) left out: no path to the root",
            "XML element (8, 2) left out: no path to the root",
            "XML element (8, 3) left out: no path to the root",
            "XML element (8, 4) left out: tag 119 unknown",
        };
        EXPECT_EQ(built.warnings, expected);
    }
}

// Two hundred elements name one content holder whose chunk is long: it is
// copied once, and every element gets its item.
TEST(XmlElementTreeTest, HolderNamedByManyElementsIsReadOnce) {
    constexpr ByteOrder order = ByteOrder::Little;
    fixture::ByteWriter holder(order);
    // The item's uid is in the first 8 bytes. The 4000 zeros behind it only make the chunk long
    // enough for repeated copies to matter.
    holder.u32(0).u32(0x99).zeros(4000);
    auto indd = fixture::open_objects(
        order, {{0x51, 0x2C65, fixture::chunk_run(order, {{0x15B, holder.take()}}), {}}});
    Reader reader = indd->reader();
    const XmlStructureNode root = root_node({7, 1});
    reader.xml_node_placements[root.key] = root;
    for (std::uint32_t i = 2; i < 202; ++i) {
        const XmlStructureNode n = node({7, i}, {7, 1}, 0x40, 0x51);
        reader.xml_node_placements[n.key] = n;
    }
    auto elements = build_xml_elements(reader, {{0x40, "para"}, {0x41, "Root"}});
    ASSERT_TRUE(elements) << fixture::error_text(elements);
    ASSERT_EQ(elements->size(), 200u);
    for (const auto& [key, element] : *elements) {
        ASSERT_EQ(element.content, (XmlContent{XmlContentKind::Item, 0x99})) << key.second;
    }
    // The count covers the whole build, so one copy has served all 200 elements.
    EXPECT_EQ(reader.chunks_copied(), 1u);
}

TEST(XmlElementTreeTest, NoTagNamesOrNoNodes) {
    // The root's tag is unknown too but draws no warning, as the root does not become an element.
    const Built untagged = build(ByteOrder::Little, {root_node({1, 1}), node({1, 2}, {1, 1})}, {});
    EXPECT_TRUE(untagged.elements.empty());
    EXPECT_EQ(untagged.warnings, std::vector<std::string>{"XML element (1, 2) left out: tag 64 unknown"});
    // Having no nodes, and so no root, is a valid state and not an error.
    const Built empty = build(ByteOrder::Little, {}, {{0x40, "para"}});
    EXPECT_TRUE(empty.elements.empty());
    EXPECT_TRUE(empty.warnings.empty());
}

// A chain of 150 below the root: the first 100 levels are elements, the
// rest are too deep; a loop longer than 100 is too deep as well.
TEST(XmlElementTreeTest, ChainsPastTheDepthLimit) {
    // The chain leaves out nodes 101 to 150, which is 50. The loop of 101 adds its 101 nodes,
    // making 151 too deep. The loop of 100 stays within the limit, so the walk notices that it
    // closes and reports no path to the root instead.
    std::vector<XmlStructureNode> nodes = {root_node({2, 0})};
    for (std::uint32_t i = 1; i <= 150; ++i) nodes.push_back(node({2, i}, {2, i - 1}));
    for (std::uint32_t i = 0; i < 101; ++i) nodes.push_back(node({3, i}, {3, (i + 1) % 101}));
    for (std::uint32_t i = 0; i < 100; ++i) nodes.push_back(node({4, i}, {4, (i + 1) % 100}));
    const Built built = build(ByteOrder::Big, nodes, {{0x40, "para"}, {0x41, "Root"}});
    EXPECT_EQ(built.elements.size(), 100u);
    // Builds the longest Self allowed, from di1 down to i64, which is 100 in hex.
    std::string hundredth = "d";
    for (std::uint32_t i = 1; i <= 100; ++i) hundredth.append("i").append(hex(i));
    EXPECT_EQ(built.elements.at({2, 100}).self_id, hundredth);
    EXPECT_FALSE(built.elements.contains({2, 101}));
    // 151 too deep: past the hundredth of the kind they are counted.
    ASSERT_EQ(built.warnings.size(), 100u + 1u + 100u);
    EXPECT_EQ(built.warnings.front(), "XML element (2, 101) left out: nested more than 100 deep");
    // Entries 0 to 49 are the chain's 50 nodes, so the loop of 101 starts at entry 50.
    EXPECT_EQ(built.warnings[50], "XML element (3, 0) left out: nested more than 100 deep");
    EXPECT_EQ(built.warnings[100], "51 more like the last left out");
    EXPECT_EQ(built.warnings[101], "XML element (4, 0) left out: no path to the root");
}

// A hundred thousand elements, wide or in one chain: every chain is resolved
// once, so both finish in time linear in the count.
TEST(XmlElementTreeTest, HundredThousandNodesWideAndInOneChain) {
    // An empty database is enough, because no node here names any content to look up.
    const ObjectDatabase database;
    const HashMap<std::uint32_t, std::string> tags = {{0x40, "para"}};
    constexpr std::uint32_t kCount = 100000;
    Reader wide(database);
    wide.xml_node_placements[{1, 0}] = root_node({1, 0});
    for (std::uint32_t i = 1; i <= kCount; ++i) {
        // Nodes 1 to 10 hang from the root and each later one from a tenth of its number, so no
        // path is longer than five levels and nothing is left out.
        wide.xml_node_placements[{1, i}] = node({1, i}, {1, i <= 10 ? 0 : i / 10});
    }
    auto wide_elements = build_xml_elements(wide, tags);
    ASSERT_TRUE(wide_elements);
    EXPECT_EQ(wide_elements->size(), kCount);
    // The path of node 100000 runs through 10, 100, 1000 and 10000, which gives
    // diai64i3e8i2710i186a0.
    EXPECT_EQ(wide_elements->at({1, kCount}).self_id, "di" + hex(kCount / 10000) + "i" + hex(kCount / 1000) + "i" +
                                                          hex(kCount / 100) + "i" + hex(kCount / 10) +
                                                          "i" + hex(kCount));
    Reader deep(database);
    deep.xml_node_placements[{2, 0}] = root_node({2, 0});
    // Each node is the child of the one before, so walking up to the root anew for every node
    // would take time quadratic in the count.
    for (std::uint32_t i = 1; i <= kCount; ++i) deep.xml_node_placements[{2, i}] = node({2, i}, {2, i - 1});
    auto deep_elements = build_xml_elements(deep, tags);
    ASSERT_TRUE(deep_elements);
    EXPECT_EQ(deep_elements->size(), kMaxXmlElementDepth);
    // The count includes warnings that are summed up rather than listed, so it equals the number
    // of nodes left out and not the number of lines.
    EXPECT_EQ(deep.warnings().count(), kCount - kMaxXmlElementDepth);
}

}  // namespace
}  // namespace quib
