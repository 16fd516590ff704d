// place_story_xml_nodes: a story's XML node chain placed on its text through
// the marker tree, each node entered into the document-wide node map.
#include <map>
#include <optional>

#include "bytes.hpp"
#include "model/reader.hpp"
#include "model/stories/inline_content.hpp"
#include "model/stories/strands.hpp"
#include "model/stories/story.hpp"
#include "model/xml/structure.hpp"

namespace quib {

namespace {

// Read from the story itself; its first four bytes are the UID of the first node object. The
// marker tree chunk below is read from the strand instead.
constexpr std::uint32_t kFirstNodeChunk = 0x16126;
constexpr std::uint32_t kMarkerTreeChunk = 0xCA57;

using MarkerTree = std::map<std::uint32_t, std::uint64_t>;

WarningText story_xml_prefix(std::uint32_t story_uid) { return "story " + decimal(story_uid) + ": "; }

// The marker tree of the strand, when there is a strand with the chunk.
Expected<std::optional<MarkerTree>> read_story_marker_tree(Reader& reader,
                                                           std::optional<std::uint32_t> strand) {
    // An empty optional means there is no tree to look in, while an error means the tree could not
    // be read. The caller goes on after the first and fails on the second.
    if (!strand) return std::optional<MarkerTree>{};
    auto chunk = reader.get_chunk(*strand, kMarkerTreeChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return std::optional<MarkerTree>{};
    auto tree = read_xml_marker_tree(reader.byte_order(), reader.string_tag(), Bytes(**chunk));
    if (!tree) return std::unexpected(tree.error());
    return std::optional<MarkerTree>(std::move(*tree));
}

// The text position of a marker id, when the tree has it.
std::optional<std::uint64_t> marker_position(const std::optional<MarkerTree>& tree,
                                             std::uint32_t id, const PositionMap& positions) {
    if (!tree) return std::nullopt;
    auto it = tree->find(id);
    if (it == tree->end()) return std::nullopt;
    return positions.map_text_index(it->second);
}

}  // namespace

// Resolves the markers of each node through the marker tree and the position map, and returns the
// XML markers keyed by mapped text position. As a side effect the nodes go into the reader's
// xml_node_placements. A broken marker tree fails the call, but a broken node chain only gives a
// warning.
Expected<std::map<std::uint64_t, XmlMarker>> place_story_xml_nodes(
    Reader& reader, std::uint32_t story_uid, std::optional<std::uint32_t> xml_strand,
    const PositionMap& positions) {
    std::map<std::uint64_t, XmlMarker> placed;
    auto first = reader.get_chunk(story_uid, kFirstNodeChunk);
    if (!first) return std::unexpected(first.error());
    // A chunk too short for a UID counts as a story without XML, and the load below needs those
    // four bytes.
    if (!*first || (*first)->size() < 4) return placed;
    const std::uint32_t first_uid = load_u32(**first, 0, reader.byte_order());

    auto tree = read_story_marker_tree(reader, xml_strand);
    if (!tree) return std::unexpected(tree.error());

    auto nodes = read_story_xml(reader.byte_order(), reader.string_tag(), first_uid, reader);
    if (!nodes) {
        reader.push_warning("story XML structure left out", [&] {
            return story_xml_prefix(story_uid) + "XML structure left out: " +
                   shown_error(nodes.error());
        });
        // Without nodes the markers cannot be tied to elements, but their positions are still
        // known from the tree. Each one gets a default marker.
        if (*tree) {
            for (const auto& [id, position] : **tree) {
                placed[positions.map_text_index(position)] = XmlMarker{};
            }
        }
        return placed;
    }

    for (XmlStructureNode& node : *nodes) {
        std::optional<std::uint64_t> start;
        std::optional<std::uint64_t> end;
        // Only markers that the node names have to resolve. A node that names none stays found,
        // gets no marker in the text and is still entered in the node map.
        bool found = true;
        if (node.start_marker) {
            start = marker_position(*tree, *node.start_marker, positions);
            found = found && start.has_value();
        }
        if (node.end_marker) {
            end = marker_position(*tree, *node.end_marker, positions);
            found = found && end.has_value();
        }
        if (!found) {
            reader.push_warning("XML node without its marker", [&] {
                return story_xml_prefix(story_uid) + "XML node " + format_xml_key(node.key) +
                       " left out: marker not found";
            });
        } else if (start && node.is_root) {
            // A root's start gets a default marker without a key, and its end marker is not
            // placed.
            placed[*start] = XmlMarker{};
        } else if (start && end) {
            // The map holds one marker for each position and the last assignment wins. If start
            // and end map to the same position, the end marker stays.
            placed[*start] = XmlMarker{XmlMarkerKind::ElementStart, node.key};
            placed[*end] = XmlMarker{XmlMarkerKind::ElementEnd, node.key};
        } else if (start) {
            // A start without an end becomes a single marker. A node with only an end falls
            // through all branches and places nothing.
            placed[*start] = XmlMarker{XmlMarkerKind::Element, node.key};
        }
        // Copied out first, so the call below does not take its key from the node it moves from. A
        // later node with the same key replaces the earlier one.
        const XmlElementKey key = node.key;
        reader.xml_node_placements.insert_or_assign(key, std::move(node));
    }
    return placed;
}

}  // namespace quib
