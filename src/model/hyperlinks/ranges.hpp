// Where hyperlink sources lie in story text: the range trees of a story's
// strands, flattened into spans, and the test each span passes before the
// story keeps it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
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

// Every list of runs of a story (its own, its cells', notes' and so on),
// with what the test of a source asks of them worked out once: each run's
// end, where paragraph formatting or contiguity breaks within a list, and
// the runs of all lists sorted by start. The lists are cut from one text,
// so no two runs overlap and one search finds the run holding a position.
class StoryRunLists {
public:
    StoryRunLists(std::vector<std::span<const TextRange>> lists);
    StoryRunLists(std::initializer_list<std::span<const TextRange>> lists)
        : StoryRunLists(std::vector<std::span<const TextRange>>(lists)) {}

    struct Found {
        std::span<const TextRange> runs;  // the list
        std::size_t first = 0;  // the run holding the position
        std::size_t last = 0;  // the run holding the unit before the end
        bool one_format = false;  // runs first..last follow on with one paragraph formatting
    };
    // The runs of one list that hold [position, end); none when no list does.
    std::optional<Found> find(std::uint64_t position, std::uint64_t end) const;

private:
    struct Run {
        std::uint64_t start = 0;
        std::uint64_t end = 0;
        std::size_t list = 0;
        std::size_t index = 0;
    };
    std::vector<std::span<const TextRange>> lists_;
    std::vector<std::vector<std::uint64_t>> ends_;
    // Per list and run: the breaks counted from the list's first run to it.
    std::vector<std::vector<std::size_t>> breaks_;
    std::vector<Run> by_start_;
};

// What check_hyperlink_source looks at of one story.
struct HyperlinkSourceContext {
    Reader& reader;
    std::uint32_t story_uid = 0;
    StoryRunLists text_ranges;
    const std::map<std::uint64_t, TextVariableMarker>& marked_characters;
    const std::map<std::uint64_t, XmlMarker>& xml_nodes;
    const std::map<std::uint64_t, std::vector<PageItem>>& anchored_items;
};

// Keep (true) or drop (false, with at most one warning); sets the span's
// kind to kParagraphLevelSpan when it is written around pieces.
bool check_hyperlink_source(const HyperlinkSourceContext& context, TextSpan& span);

}  // namespace quib
