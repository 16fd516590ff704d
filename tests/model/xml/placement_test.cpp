// A story's XML nodes placed on its text through the marker tree.
#include <gtest/gtest.h>

#include "expect_error.hpp"
#include "model/reader.hpp"
#include "model/stories/inline_content.hpp"
#include "model/stories/strands.hpp"
#include "model/stories/story.hpp"
#include "opened_indd.hpp"
#include "xml_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::xml;
using fixture::kByteOrders;
using Placed = std::map<std::uint64_t, XmlMarker>;

constexpr XmlElementKey kRoot{7, 1};
constexpr XmlElementKey kA{7, 2};
constexpr XmlElementKey kB{7, 3};

// Character 0 of the text is a surrogate pair: character x > 0 sits at
// UTF-16 offset x + 1.
const std::u16string kText = u"\U0001F600abcdefghijklmnop";

XmlMarker start(XmlElementKey key) { return {XmlMarkerKind::ElementStart, key}; }
XmlMarker end(XmlElementKey key) { return {XmlMarkerKind::ElementEnd, key}; }
XmlMarker point(XmlElementKey key) { return {XmlMarkerKind::Element, key}; }
// Expected in two situations: for the marker a root node names, and for the whole marker tree when
// the node chain cannot be read.
XmlMarker bare() { return {}; }

// The markers given decide the placement expected: both make a start and an end, a start marker
// alone makes a point, and none places nothing and warns of nothing. The parent is kRoot even for
// kRoot itself, so a root also needs its root flag set by the caller.
XmlNodeSpec node(XmlElementKey key, std::optional<std::uint32_t> start_marker = std::nullopt,
                 std::optional<std::uint32_t> end_marker = std::nullopt) {
    return XmlNodeSpec{.key = key, .parent = kRoot, .tag = 0x40, .start_marker = start_marker,
                       .end_marker = end_marker};
}

// Marker ids 1 to 4 at characters 2, 5, 9 and 0.
const std::vector<MarkerRecordSpec> kMarkers = {
    {5, 2, 3}, {3, 1, 1}, {2, 4, 0}, {4, 3, 0}};

// An empty error means the placement succeeded. On failure placed stays empty, while warnings and
// keys are still filled from the reader.
struct Placement {
    Placed placed;
    std::vector<std::string> warnings;
    std::vector<XmlElementKey> keys;  // of the reader's node map
    std::string error;
};

// Without a strand the call gets nullopt, so the marker tree is not reached even if the spec has
// one.
Placement place(ByteOrder order, const XmlStorySpec& spec, bool with_strand = true) {
    auto indd = fixture::open_objects(order, xml_story_objects(order, spec));
    Reader reader = indd->reader();
    const std::vector<std::uint16_t> units(kText.begin(), kText.end());
    const PositionMap positions(units);
    auto placed = place_story_xml_nodes(reader, spec.story,
                                        with_strand ? std::optional(spec.strand) : std::nullopt,
                                        positions);
    Placement out;
    if (placed) {
        out.placed = *placed;
    } else {
        out.error = display_error(placed.error());
    }
    // The node map is a second result of the call, left in the reader for the element tree to be
    // built from later, so it is checked apart from the placed markers.
    out.warnings = reader.warnings();
    for (const auto& [key, n] : reader.xml_node_placements) out.keys.push_back(key);
    return out;
}

TEST(XmlPlacementTest, MarkersAndNodes) {
    XmlNodeSpec root = node(kRoot, 4);
    root.root = true;
    struct Case {
        const char* name;
        XmlStorySpec spec;
        Placed placed;
        std::vector<std::string> warnings;
        std::vector<XmlElementKey> keys;
    };
    // Markers 1, 2, 3 and 4 come out at offsets 3, 6, 10 and 0, one past their characters except
    // at 0. In the second case marker 1 exists but 9 does not, so kA gets neither, yet its key
    // stays in the map. In the third, marker 3 turns from kA's end into a point, while the start
    // at 3 remains. kB without markers does not warn, even with no tree.
    const std::vector<Case> cases = {
        {"the four kinds, positions in UTF-16",
         {.markers = kMarkers,
          .node_objects = {{0x30, {root, node(kA, 1, 3)}}, {0x31, {node(kB, 2), node({7, 4})}}}},
         {{0, bare()}, {3, start(kA)}, {10, end(kA)}, {6, point(kB)}},
         {},
         {kRoot, kA, kB, {7, 4}}},
        {"a marker missing from the tree places none of the node's",
         {.markers = kMarkers, .node_objects = {{0x30, {node(kA, 1, 9), node(kB, 2)}}}},
         {{6, point(kB)}},
         {"story 32: XML node (7, 2) left out: marker not found"},
         {kA, kB}},
        {"a later node of a key replaces the earlier and its markers",
         {.markers = kMarkers, .node_objects = {{0x30, {node(kA, 1, 3), node(kA, 3)}}}},
         {{3, start(kA)}, {10, point(kA)}},
         {},
         {kA}},
        {"no marker tree: every node with a marker warns",
         {.markers = std::nullopt, .node_objects = {{0x30, {node(kA, 1), node(kB)}}}},
         {},
         {"story 32: XML node (7, 2) left out: marker not found"},
         {kA, kB}},
        {"no chunk naming the first node object",
         {.first_node = std::nullopt, .markers = kMarkers, .node_objects = {{0x30, {node(kA, 1)}}}},
         {},
         {},
         {}},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const Placement p = place(order, c.spec);
            EXPECT_EQ(p.error, "");
            EXPECT_EQ(p.placed, c.placed);
            EXPECT_EQ(p.warnings, c.warnings);
            EXPECT_EQ(p.keys, c.keys);
        }
    }
}

TEST(XmlPlacementTest, WithoutStrandAndUnreadableParts) {
    for (ByteOrder order : kByteOrders) {
        // With no strand the outcome is that of a missing marker tree: kA warns because it names a
        // marker, kB does not, and both keys are kept.
        const XmlStorySpec spec{.markers = kMarkers, .node_objects = {{0x30, {node(kA, 1), node(kB)}}}};
        const Placement no_strand = place(order, spec, false);
        EXPECT_TRUE(no_strand.placed.empty());
        EXPECT_EQ(no_strand.warnings,
                  std::vector<std::string>{"story 32: XML node (7, 2) left out: marker not found"});
        EXPECT_EQ(no_strand.keys, (std::vector<XmlElementKey>{kA, kB}));

        // The marker tree's error is returned, for the story reader to report.
        XmlStorySpec broken = spec;
        // Flags of 4 are above the highest valid value, 3. The empty keys below show that the
        // nodes are not recorded once the tree has failed.
        broken.markers = {{{10, 1, 4}}};
        const Placement p = place(order, broken);
        EXPECT_EQ(p.error, "corrupt database: XML marker tree is inconsistent");
        EXPECT_TRUE(p.warnings.empty());
        EXPECT_TRUE(p.keys.empty());

        // A node chain that cannot be read: one warning, bare markers, no nodes.
        XmlStorySpec unreadable{.markers = kMarkers};
        // Object 0x30 is sound and leads to 0x31, whose one entry has an item count of 0. The
        // fault in the second object discards the first one's node too, so kA appears neither in
        // the keys nor on its markers.
        unreadable.raw_node_objects = {
            {0x30, xml_node_chunk(order, 0x31, std::vector<XmlNodeSpec>{node(kA, 1, 3)})},
            {0x31, xml_node_chunk(
                       order, 0, {{kXmlElementEntry, fixture::ByteWriter(order).u16(0).take()}})}};
        const Placement bare_markers = place(order, unreadable);
        EXPECT_EQ(bare_markers.error, "");
        // The tree itself was read, so its four positions are still reported, without a node:
        // characters 0, 2, 5 and 9 at offsets 0, 3, 6 and 10.
        EXPECT_EQ(bare_markers.placed, (Placed{{0, bare()}, {3, bare()}, {6, bare()}, {10, bare()}}));
        EXPECT_EQ(bare_markers.warnings,
                  std::vector<std::string>{"story 32: XML structure left out: corrupt database: "
                                           "XML node without chunk 0xBF0D"});
        EXPECT_TRUE(bare_markers.keys.empty());
    }
}

}  // namespace
}  // namespace quib
