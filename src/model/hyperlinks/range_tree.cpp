// The range trees that place hyperlink sources in story text: a chain of
// objects holding tree nodes, flattened into spans sorted by position.
#include <algorithm>
#include <map>

#include "model/colour/colour_readers.hpp"
#include "model/hyperlinks/ranges.hpp"
#include "model/reader.hpp"

namespace quib {

namespace {

// Turns a chain of objects holding tree nodes into text spans sorted by position.
// build_hyperlink_ranges follows the chain and decode_range_tree_chunk adds each object's nodes to
// one shared map. flatten_range_tree runs only once the chain has ended, so a node may name a
// child that came from another object. Stored offsets are relative, and absolute positions appear
// only during the walk down from a root. A decoding error or an inconsistent tree fails the whole
// result, not just the part it touches.
constexpr std::uint32_t kRangeTreeChunk = 0x16127;
constexpr std::uint32_t kNodeRecord = 0xCA1E;
constexpr std::uint32_t kNodeSize = 60;

// A flagged value: the value when the flag is set, else 0.
std::uint32_t flagged_value(Cursor& c) {
    // The reads are unchecked because the caller has already matched the record size. The value is
    // read even when the flag is clear, which keeps the cursor on the next field.
    const std::uint32_t flag = *c.read_u32();
    const std::uint32_t value = *c.read_u32();
    return flag != 0 ? value : 0;
}

std::unexpected<Error> inconsistent() { return corrupt("range tree is inconsistent"); }

}  // namespace

Expected<std::uint32_t> decode_range_tree_chunk(ByteOrder order, std::uint8_t string_tag,
                                                Bytes chunk, RangeTreeNodes& nodes) {
    Cursor c(chunk, order, string_tag);
    auto next = c.read_u32();
    if (!next) return failed(next.error());
    if (auto ok = c.skip_bytes(12); !ok) return failed(ok.error());
    auto skipped = c.read_u32();
    if (!skipped) return failed(skipped.error());
    // The product is taken in 64 bits: a count of 0x40000000 would wrap to 0 in 32 bits and pass.
    // After this check the skip cannot run out of data, so its result is ignored.
    if (std::uint64_t{*skipped} * 4 > c.remaining()) return chunk_data_ends(c.position());
    (void)c.skip_bytes(std::uint64_t{*skipped} * 4);
    auto records = c.read_u32();
    if (!records) return failed(records.error());
    // Each record takes 8 bytes at least, so a false count fails at the first missing one.
    for (std::uint32_t i = 0; i < *records; ++i) {
        auto type = c.read_u32();
        if (!type) return failed(type.error());
        auto size = c.read_u32();
        if (!size) return failed(size.error());
        auto data = c.read_bytes(*size);
        if (!data) return failed(data.error());
        // The payload has already been read by its stated size, so a record of another type or
        // size is passed over with the cursor on the next record.
        if (*type != kNodeRecord || *size != kNodeSize) continue;
        // A cursor of its own confines the reads to this record. They use 12 bytes skipped, four
        // flagged pairs of 8 and three plain values of 4, which is 56 of the 60.
        Cursor node_cursor(*data, order, string_tag);
        (void)node_cursor.skip_bytes(12);
        RangeTreeNode node;
        // An unset flag yields 0, which the walk takes as "root" for a parent and as "no child"
        // for the two child links.
        node.parent = flagged_value(node_cursor);
        const std::uint32_t id = flagged_value(node_cursor);
        node.first_child = flagged_value(node_cursor);
        node.second_child = flagged_value(node_cursor);
        node.offset = *node_cursor.read_u32();
        node.length = *node_cursor.read_u32();
        node.source_uid = *node_cursor.read_u32();
        nodes.insert_or_assign(id, node);
    }
    return *next;
}

Expected<std::vector<TextSpan>> flatten_range_tree(const RangeTreeNodes& nodes) {
    std::vector<TextSpan> spans;
    struct Pending {
        std::uint32_t id;
        // Signed and wider than the stored offsets, so a subtraction that goes below zero shows as
        // negative when the entry is popped instead of wrapping to a huge position.
        std::int64_t position;
    };
    std::vector<Pending> stack;
    const auto find = [&](std::uint32_t id) -> const RangeTreeNode* {
        const auto it = nodes.find(id);
        return it == nodes.end() ? nullptr : &it->second;
    };
    for (const auto& [root_id, root] : nodes) {
        // The parent field serves only to find the roots; from there the walk goes by the child
        // links alone.
        if (root.parent != 0) continue;
        stack.push_back({root_id, std::int64_t{root.offset}});
        while (!stack.empty()) {
            // A shared or cyclic child would emit more spans than there are nodes.
            if (spans.size() > nodes.size()) return inconsistent();
            const Pending pending = stack.back();
            stack.pop_back();
            const RangeTreeNode* node = find(pending.id);
            if (!node || pending.position < 0) return inconsistent();
            spans.push_back({static_cast<std::uint64_t>(pending.position), node->length,
                             node->source_uid, 0});
            if (node->first_child != 0) {
                const RangeTreeNode* child = find(node->first_child);
                if (!child) return inconsistent();
                // The first child lies before its parent and the second after it. From a node at
                // 100, a first child with offset 30 lands at 70 and a second child with offset 20
                // at 120.
                stack.push_back({node->first_child, pending.position - std::int64_t{child->offset}});
            }
            if (node->second_child != 0) {
                const RangeTreeNode* child = find(node->second_child);
                if (!child) return inconsistent();
                stack.push_back({node->second_child, pending.position + std::int64_t{child->offset}});
            }
        }
    }
    // Stable, so spans with equal positions keep the order in which the walk emitted them.
    std::stable_sort(spans.begin(), spans.end(),
                     [](const TextSpan& a, const TextSpan& b) { return a.position < b.position; });
    return spans;
}

Expected<std::vector<TextSpan>> build_hyperlink_ranges(ByteOrder order, std::uint8_t string_tag,
                                                       std::uint32_t first_uid, Reader& reader) {
    RangeTreeNodes nodes;
    // Each object of a chain is decoded once per document: a chain that
    // loops, or that runs into another story's chain, ends there.
    for (std::uint32_t uid = first_uid; uid != 0 && reader.first_listing("hyperlink range tree", uid);) {
        auto chunk = reader.get_chunk(uid, kRangeTreeChunk);
        if (!chunk) return failed(chunk.error());
        // An object without the chunk ends the chain quietly and the nodes gathered so far are
        // used, whereas a failed read rejects everything.
        if (!*chunk) break;
        auto next = decode_range_tree_chunk(order, string_tag, **chunk, nodes);
        if (!next) return failed(next.error());
        uid = *next;
    }
    return flatten_range_tree(nodes);
}

}  // namespace quib
