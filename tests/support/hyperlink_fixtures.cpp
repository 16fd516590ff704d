/*
 * Serialises single records of the hyperlink and index family into bytes, field by field in stored
 * order. The functions share no state and do not check their arguments, so a caller can store
 * counts that disagree with the data. Some filler words are nonzero, so that reading the wrong
 * field shows. Strings take one of two forms, from flagged or encode_counted_text, and a record
 * may mix both.
 */
#include "hyperlink_fixtures.hpp"

#include "record_fixtures.hpp"

namespace quib::fixture::hyperlinks {

Object hyperlink_object(ByteOrder order, std::uint32_t uid, std::uint32_t class_id,
                        const std::vector<Chunk>& chunks) {
    Object object(order, chunk_run(order, chunks));
    object.class_id = class_id;
    object.uid = uid;
    return object;
}

ByteVec destination_header(ByteOrder order, std::string_view name, bool hidden,
                           std::optional<std::uint32_t> key) {
    ByteWriter w(order);
    w.u8(hidden ? 1 : 0).u8(0x77).bytes(flagged(order, name));
    // Without a key the record ends at the name, which is not the same as storing a key of zero.
    if (key) w.u32(*key);
    return w.take();
}

ByteVec page_view(ByteOrder order, std::uint32_t page, double zoom, std::uint32_t view,
                  std::optional<std::array<double, 4>> bounds, std::size_t tail) {
    ByteWriter w(order);
    w.u32(page).f64(zoom).u32(view);
    // The fixed head is 16 bytes (4 + 8 + 4) and bounds add 32 more. The zero tail follows in
    // either case.
    if (bounds) {
        for (double value : *bounds) w.f64(value);
    }
    w.zeros(tail);
    return w.take();
}

ByteVec hyperlink_record(ByteOrder order, std::uint32_t version_major, std::uint32_t source,
                         std::uint32_t destination, std::uint32_t type, std::string_view name,
                         bool hidden) {
    ByteWriter w(order);
    w.u32(source).u16(0xAAAA).u16(hidden ? 1 : 0).u32(destination);
    // The unread words hold values that would be wrong if read.
    if (version_major >= 6) {
        // The type sits at offset 12 from version 6 on and at offset 16 before it, so a reader
        // that picks the wrong layout gets 0xBBBB as the type.
        w.u32(type).u32(0xBBBB).u32(0xCCCC);
    } else {
        w.u32(0xBBBB).u32(type).u32(0xCCCC);
    }
    w.bytes(flagged(order, name));
    return w.take();
}

ByteVec appearance(std::uint8_t highlight) {
    ByteVec bytes(18, 0);
    bytes[2] = 1;
    bytes[6] = 0x55;
    bytes[10] = highlight;
    return bytes;
}

ByteVec source_header(ByteOrder order, std::string_view name, bool hidden) {
    ByteWriter w(order);
    w.u8(hidden ? 1 : 0).zeros(5).bytes(flagged(order, name));
    return w.take();
}

ByteVec toc_anchor(ByteOrder order, std::uint32_t kind, std::string_view name,
                   std::uint32_t marker, std::string_view page_number, std::uint32_t level) {
    ByteWriter w(order);
    w.u32(kind).bytes(flagged(order, name)).u32(marker);
    w.bytes(encode_counted_text(order, page_number)).u32(level);
    return w.take();
}

ByteVec cross_reference_source(ByteOrder order, std::uint32_t format) {
    ByteWriter w(order);
    // The two strings come before the format, so a reader has to measure both to find it.
    w.u32(0).bytes(flagged(order, "a")).bytes(flagged(order, "b")).u32(format);
    return w.take();
}

ByteVec bookmark_record(ByteOrder order, std::string_view name, std::uint32_t parent,
                        const std::vector<std::uint32_t>& children, std::uint32_t destination) {
    ByteWriter w(order);
    w.bytes(flagged(order, name)).u32(0x1234).u32(parent).u32(static_cast<std::uint32_t>(children.size()));
    // The destination follows the children, so its place moves with their count: two children push
    // it 8 bytes further on.
    for (std::uint32_t child : children) w.u32(child);
    w.u32(destination);
    return w.take();
}

ByteVec cross_reference_format(ByteOrder order, std::string_view name, std::uint32_t style,
                               const std::vector<FormatBlockSpec>& blocks,
                               std::optional<std::uint32_t> count) {
    ByteWriter w(order);
    w.bytes(flagged(order, name)).u32(style).u16(0);
    // A given count replaces the real one without changing the blocks, so a record can promise
    // more blocks than it holds.
    w.u32(count.value_or(static_cast<std::uint32_t>(blocks.size())));
    for (const FormatBlockSpec& block : blocks) {
        w.u32(block.type);
        ByteVec gap(10, 0);
        if (!block.plain) gap[3] = 1;
        w.bytes(gap).bytes(flagged(order, block.text, block.builtin));
    }
    return w.take();
}

ByteVec index_topics(ByteOrder order, std::uint32_t expected, const std::vector<TopicSpec>& topics,
                     std::size_t trailing) {
    ByteWriter w(order);
    w.u32(expected).u16(0).u32(static_cast<std::uint32_t>(topics.size()));
    for (const TopicSpec& topic : topics) {
        w.u16(0).u16(topic.level).u32(0);
        w.bytes(encode_counted_text(order, topic.name));
        w.bytes(encode_counted_text(order, topic.sort_order));
        w.u32(topic.reference_count.value_or(static_cast<std::uint32_t>(topic.page_references.size())));
        for (std::uint32_t reference : topic.page_references) w.u32(reference);
        // Each cross reference takes four zero bytes, with four more after the last: two give 12.
        // The 4ull makes the product 64 bits wide, so a large count cannot wrap at 32 bits.
        w.u32(topic.cross_references).zeros(4ull * topic.cross_references + 4);
    }
    w.zeros(trailing);
    return w.take();
}

ByteVec index_sections(ByteOrder order, const std::vector<std::uint32_t>& sections) {
    ByteWriter w(order);
    // The count has 16 bits, so the list must stay within 65535 sections for the number to match.
    w.u16(0).u16(static_cast<std::uint16_t>(sections.size()));
    for (std::uint32_t section : sections) w.u32(section);
    return w.take();
}

ByteVec index_sort_record(ByteOrder order, const std::vector<SortGroupSpec>& groups,
                          std::size_t trailing) {
    ByteWriter w(order);
    w.u32(static_cast<std::uint32_t>(groups.size()));
    for (const SortGroupSpec& group : groups) {
        w.bytes(flagged(order, group.name)).u8(group.include ? 1 : 0).u8(0).u16(group.selected).u16(0);
        w.u32(static_cast<std::uint32_t>(group.entries.size()));
        for (const SortEntrySpec& entry : group.entries) {
            w.bytes(flagged(order, entry.name)).bytes(flagged(order, "unread"));
            w.bytes(encode_counted_text(order, "xyz")).u16(0).u32(entry.sub_entries);
            // The sub-entries all have the same fixed content; just their number varies.
            for (std::uint32_t s = 0; s < entry.sub_entries; ++s) {
                w.bytes(encode_counted_text(order, "A")).bytes(encode_counted_text(order, ""));
                w.bytes(flagged(order, "s")).u16(0);
            }
        }
    }
    w.zeros(trailing);
    return w.take();
}

ByteVec range_tree_chunk(ByteOrder order, std::uint32_t next, const std::vector<RangeNodeSpec>& nodes,
                         std::uint32_t skipped) {
    ByteWriter w(order);
    w.u32(next).zeros(12).u32(skipped).zeros(4ull * skipped);
    // The count is one higher than the nodes because a record of type 0x1234 with three bytes of
    // data comes first, which a reader has to step over by its length.
    w.u32(static_cast<std::uint32_t>(nodes.size()) + 1);
    w.u32(0x1234).u32(3).zeros(3);
    for (const RangeNodeSpec& node : nodes) {
        // The length 60 covers what follows: 12 zeros, four flag and value pairs (32), three words
        // (12) and four zeros.
        w.u32(0xCA1E).u32(60).zeros(12);
        // A flag of 0 hides the value beside it.
        for (std::uint32_t value : {node.parent, node.id, node.first_child, node.second_child}) {
            // A node with no parent stores 0 and 0xDEAD, so a reader that ignores the flag gets a
            // wrong link instead of 0.
            w.u32(value != 0 ? 1 : 0).u32(value != 0 ? value : 0xDEAD);
        }
        w.u32(node.offset).u32(node.length).u32(node.source).zeros(4);
    }
    return w.take();
}

}  // namespace quib::fixture::hyperlinks
