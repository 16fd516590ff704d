// Where hyperlink sources lie in story text: the range trees of a story's
// strands, flattened into spans, and the test each span passes before the
// story keeps it.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "bytes.hpp"
#include "error.hpp"
#include "model/stories/story.hpp"

namespace quib {

class Reader;

// A span with this kind lies over several runs (or is a cross-reference not
// on a marked character) and is written around whole pieces of text.
inline constexpr std::uint8_t kParagraphLevelSpan = 1;

struct RangeTreeNode {
    std::uint32_t parent = 0;  // 0 for a root
    std::uint32_t first_child = 0;
    std::uint32_t second_child = 0;
    std::uint32_t offset = 0;  // relative to the parent's position
    std::uint32_t length = 0;
    std::uint32_t source_uid = 0;
};

// By node id; a later node with the same id replaces the earlier one.
using RangeTreeNodes = std::map<std::uint32_t, RangeTreeNode>;

// Adds the nodes of one chunk 0x16127; gives the next object of the chain.
Expected<std::uint32_t> decode_range_tree_chunk(ByteOrder order, std::uint8_t string_tag,
                                                Bytes chunk, RangeTreeNodes& nodes);
// The spans of every tree, sorted by position (kind 0); fails with "range
// tree is inconsistent" on a missing node, a negative position or a walk
// longer than the node count.
Expected<std::vector<TextSpan>> flatten_range_tree(const RangeTreeNodes& nodes);
// Follows the chain from `first_uid` until it ends or comes back.
Expected<std::vector<TextSpan>> build_hyperlink_ranges(ByteOrder order, std::uint8_t string_tag,
                                                       std::uint32_t first_uid, Reader& reader);

// What check_hyperlink_source looks at of one story.
struct HyperlinkSourceContext {
    Reader& reader;
    std::uint32_t story_uid = 0;
    // Every list of runs of the story: its own, its cells', notes' and so on.
    std::vector<std::span<const TextRange>> text_ranges;
    const std::map<std::uint64_t, TextVariableMarker>& marked_characters;
    const std::map<std::uint64_t, XmlMarker>& xml_nodes;
    const std::map<std::uint64_t, std::vector<PageItem>>& anchored_items;
};

// Keep (true) or drop (false, with at most one warning); sets the span's
// kind to kParagraphLevelSpan when it is written around pieces.
bool check_hyperlink_source(const HyperlinkSourceContext& context, TextSpan& span);

}  // namespace quib
