// A story's XML node objects and the marker tree of its text.

#include "model/reader.hpp"
#include "model/xml/structure.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kNodeObjectChunk = 0x16127;
constexpr std::uint32_t kElementEntry = 0xBF34;
constexpr std::uint32_t kRootEntry = 0xBF2F;
constexpr std::uint32_t kMarkerItem = 0x1032;
constexpr std::uint32_t kRecordItem = 0xBF0D;
// A start or end marker field with this value names no marker, and read_node_entry leaves the
// matching optional empty.
constexpr std::uint32_t kNoMarker = 0xFFFFFFFF;
// One marker record: 2 skipped bytes, a 4-byte offset, a 4-byte id, 4 skipped bytes and 2 bytes of
// flags.
constexpr std::uint64_t kMarkerRecordBytes = 16;

Expected<XmlElementKey> read_key(Cursor& cursor) {
    auto a = cursor.read_u32();
    if (!a) return std::unexpected(a.error());
    auto b = cursor.read_u32();
    if (!b) return std::unexpected(b.error());
    return XmlElementKey{*a, *b};
}

// A 32-bit id or class, a 32-bit length and that many bytes.
Expected<std::pair<std::uint32_t, Bytes>> read_tagged_block(Cursor& cursor) {
    auto id = cursor.read_u32();
    if (!id) return std::unexpected(id.error());
    auto length = cursor.read_u32();
    if (!length) return std::unexpected(length.error());
    auto bytes = cursor.read_bytes(*length);
    if (!bytes) return std::unexpected(bytes.error());
    return std::pair{*id, *bytes};
}

// A 32-bit unit count, then text segments holding that many units.
Expected<std::string> read_counted_text(Cursor& cursor) {
    auto units = cursor.read_u32();
    if (!units) return std::unexpected(units.error());
    // A count above the bytes left is refused before any text is read, so a corrupt count fails
    // here with its own message.
    if (*units > cursor.remaining()) return corrupt("XML attribute text is too long");
    return cursor.read_utf16_string(*units);
}

// The header with attributes, tried from the cursor's position; nothing
// when any of its conditions fails.
std::optional<std::vector<std::pair<std::string, std::string>>> try_attribute_header(
    Cursor& cursor) {
    // The reads go through a copy, so a failed try leaves the caller's cursor at the header, where
    // the plain layout is tried next. Read errors on the copy only mean that this layout does not
    // fit.
    Cursor trial = cursor;
    if (!trial.skip_bytes(18)) return std::nullopt;
    auto count = trial.read_u32();
    // An attribute takes at least ten bytes: a 4-byte name count, 2 skipped bytes and a 4-byte
    // value count. The division keeps a corrupt count from driving the loop. A count of zero is
    // left to the plain layout.
    if (!count || *count == 0 || *count > trial.remaining() / 10) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> attributes;
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto name = read_counted_text(trial);
        if (!name || !trial.skip_bytes(2)) return std::nullopt;
        auto value = read_counted_text(trial);
        if (!value) return std::nullopt;
        attributes.emplace_back(std::move(*name), std::move(*value));
    }
    // After the attributes come the parent key, the node's own key and the child count: 8 + 8 + 4
    // = 20 bytes. The count is peeked at offset 16 without moving the cursor.
    if (trial.remaining() < 20) return std::nullopt;
    const std::uint64_t children = load_u32(trial.data(), trial.position() + 16, trial.byte_order());
    // The child list must end exactly at the record's end, which is what tells this layout from
    // the others. With two children, 20 + 16 = 36 bytes must remain. The 64-bit count keeps the
    // product from wrapping.
    if (trial.remaining() != 20 + 8 * children) return std::nullopt;
    cursor = trial;
    return attributes;
}

// The length of the header without attributes: the first of 22, 20 and 4
// for which the record ends right after the child list.
std::optional<std::uint64_t> plain_header_length(Bytes record, ByteOrder order) {
    // The count sits after tag and content (8 bytes), the header and two keys (16 bytes). With a
    // header of 22 and one child it is at 46 and the record is 58 bytes long. Lengths 20 and 4
    // differ by two child keys, so one record can fit both, and the order of trial then decides.
    for (const std::uint64_t h : {22u, 20u, 4u}) {
        const std::uint64_t count_at = 8 + h + 16;
        if (record.size() < count_at + 4) continue;
        const std::uint64_t children = load_u32(record, count_at, order);
        if (record.size() == count_at + 4 + 8 * children) return h;
    }
    return std::nullopt;
}

// Fills the node from its record: tag, content, a header of unstored length, parent key, own key
// and child keys. The header's layout is found by testing which one makes the child list end at
// the record's end. On an error the node may be partly filled, so the caller must drop it.
Expected<void> read_node_record(ByteOrder order, std::uint8_t string_tag, Bytes record,
                                XmlStructureNode& node) {
    Cursor cursor(record, order, string_tag);
    auto tag = cursor.read_u32();
    if (!tag) return std::unexpected(tag.error());
    auto content = cursor.read_u32();
    if (!content) return std::unexpected(content.error());
    node.tag = *tag;
    node.content = *content;
    if (auto attributes = try_attribute_header(cursor)) {
        node.attributes = std::move(*attributes);
    } else if (auto h = plain_header_length(record, order)) {
        // The cursor still stands at byte 8, after tag and content, because the failed attribute
        // try did not move it. That is also where plain_header_length starts counting.
        auto skipped = cursor.skip_bytes(*h);
        if (!skipped) return std::unexpected(skipped.error());
    } else {
        return corrupt("XML node of unknown layout");
    }
    // The parent's key is stored before the node's own; swapping the two reads would turn the
    // tree's links around.
    auto parent = read_key(cursor);
    if (!parent) return std::unexpected(parent.error());
    auto key = read_key(cursor);
    if (!key) return std::unexpected(key.error());
    auto children = cursor.read_u32();
    if (!children) return std::unexpected(children.error());
    node.parent = *parent;
    node.key = *key;
    // A child key takes 8 bytes, so a larger count cannot be met. The check stands before the loop
    // that grows the list.
    if (*children > cursor.remaining() / 8) return corrupt("XML node child list is too long");
    for (std::uint32_t i = 0; i < *children; ++i) {
        auto child = read_key(cursor);
        if (!child) return std::unexpected(child.error());
        node.children.push_back(*child);
    }
    return {};
}

// Collects the entry's items first and parses the record only after the loop, so record and marker
// items may come in either order. Items with other ids are passed over, and the last record item
// counts. Markers may be missing, the record may not.
Expected<XmlStructureNode> read_node_entry(ByteOrder order, std::uint8_t string_tag, Bytes entry,
                                           bool is_root) {
    Cursor cursor(entry, order, string_tag);
    auto items = cursor.read_u16();
    if (!items) return std::unexpected(items.error());
    std::optional<Bytes> record;
    std::optional<std::uint32_t> start_marker;
    std::optional<std::uint32_t> end_marker;
    for (std::uint16_t i = 0; i < *items; ++i) {
        auto item = read_tagged_block(cursor);
        if (!item) return std::unexpected(item.error());
        const auto& [id, bytes] = *item;
        if (id == kRecordItem) {
            record = bytes;
        } else if (id == kMarkerItem) {
            // A later item of the same id counts, a short one too.
            start_marker.reset();
            end_marker.reset();
            if (bytes.size() >= 8) {
                const std::uint32_t start = load_u32(bytes, 0, order);
                const std::uint32_t end = load_u32(bytes, 4, order);
                if (start != kNoMarker) start_marker = start;
                if (end != kNoMarker) end_marker = end;
            }
        }
    }
    if (!record) return corrupt("XML node without chunk 0xBF0D");
    XmlStructureNode node;
    node.is_root = is_root;
    node.start_marker = start_marker;
    node.end_marker = end_marker;
    auto read = read_node_record(order, string_tag, *record, node);
    if (!read) return std::unexpected(read.error());
    return node;
}

}  // namespace

WarningText format_xml_key(const XmlElementKey& key) {
    return "(" + decimal(key.first) + ", " + decimal(key.second) + ")";
}

// Walks a binary tree stored as a flat run of records, with a stack of its own in place of
// recursion. Each record's flags say which children follow it, and each child's offset is relative
// to its parent's position. An id that occurs twice keeps the position read last.
Expected<std::map<std::uint32_t, std::uint64_t>> read_xml_marker_tree(ByteOrder order,
                                                                     std::uint8_t string_tag,
                                                                     Bytes chunk) {
    enum class Relation { None, After, Before };
    std::map<std::uint32_t, std::uint64_t> tree;
    Cursor cursor(chunk, order, string_tag);
    auto first = cursor.read_u16();
    if (!first) return std::unexpected(first.error());
    // Zero means an empty tree. Any other value only says that a root record follows; it is not
    // used as a count.
    if (*first == 0) return tree;
    // Every entry stands for a record still to read, so the stack never
    // holds more than twice the records the chunk can hold.
    std::vector<std::pair<std::int64_t, Relation>> stack{{0, Relation::None}};
    // Each pass consumes one 16-byte record or fails, so the walk ends even when the flags keep
    // asking for children.
    while (!stack.empty()) {
        const auto [base, relation] = stack.back();
        stack.pop_back();
        // A record cut short fails whole, where it begins.
        if (cursor.remaining() < kMarkerRecordBytes) return chunk_data_ends(cursor.position());
        auto skip_head = cursor.skip_bytes(2);
        if (!skip_head) return std::unexpected(skip_head.error());
        auto offset = cursor.read_u32();
        if (!offset) return std::unexpected(offset.error());
        auto id = cursor.read_u32();
        if (!id) return std::unexpected(id.error());
        auto skip_mid = cursor.skip_bytes(4);
        if (!skip_mid) return std::unexpected(skip_mid.error());
        auto flags = cursor.read_u16();
        if (!flags) return std::unexpected(flags.error());
        // The root's offset is its position, an After child adds to its parent's and a Before
        // child subtracts from it. A root at 100, its After child with offset 20 and that child's
        // Before child with offset 5 give 100, 120 and 115.
        const std::int64_t position = relation == Relation::None    ? std::int64_t{*offset}
                                      : relation == Relation::After ? base + std::int64_t{*offset}
                                                                    : base - std::int64_t{*offset};
        // Refusing a negative position here keeps the cast to unsigned below from turning it into
        // a huge one.
        if (*flags > 3 || position < 0) return corrupt("XML marker tree is inconsistent");
        tree[*id] = static_cast<std::uint64_t>(position);
        // The stack gives back the last entry first. With flags 3 the Before child and its whole
        // subtree are therefore read ahead of the After child. Swapping the two pushes would pair
        // records with the wrong base.
        if (*flags & 2) stack.emplace_back(position, Relation::After);
        if (*flags & 1) stack.emplace_back(position, Relation::Before);
    }
    return tree;
}

// Reads the next object's UID, passes over 12 bytes and a counted list of 32-bit values, then
// reads the entries. Nodes appended before an error stay in the vector, so a caller that gets an
// error should not use it.
Expected<std::uint32_t> read_xml_node(ByteOrder order, std::uint8_t string_tag, Bytes chunk,
                                      std::vector<XmlStructureNode>& nodes) {
    Cursor cursor(chunk, order, string_tag);
    auto next = cursor.read_u32();
    if (!next) return std::unexpected(next.error());
    auto header = cursor.skip_bytes(12);
    if (!header) return std::unexpected(header.error());
    auto skipped = cursor.read_u32();
    if (!skipped) return std::unexpected(skipped.error());
    // Widened before the multiplication: a count of 0x40000000 would wrap to 0 bytes in 32 bits
    // and the skip would wrongly succeed.
    auto skip_list = cursor.skip_bytes(std::uint64_t{*skipped} * 4);
    if (!skip_list) return std::unexpected(skip_list.error());
    auto entries = cursor.read_u32();
    if (!entries) return std::unexpected(entries.error());
    for (std::uint32_t i = 0; i < *entries; ++i) {
        auto entry = read_tagged_block(cursor);
        if (!entry) return std::unexpected(entry.error());
        const auto& [class_id, bytes] = *entry;
        // The block's bytes are already consumed, so skipping another class leaves the cursor at
        // the next entry.
        if (class_id != kElementEntry && class_id != kRootEntry) continue;
        auto node = read_node_entry(order, string_tag, bytes, class_id == kRootEntry);
        if (!node) return std::unexpected(node.error());
        nodes.push_back(std::move(*node));
    }
    return *next;
}

Expected<std::vector<XmlStructureNode>> read_story_xml(ByteOrder order, std::uint8_t string_tag,
                                                       std::uint32_t first_uid, Reader& reader) {
    std::vector<XmlStructureNode> nodes;
    // Each node object is read once per document: a chain that loops, or
    // that runs into another story's chain, ends there.
    for (std::uint32_t uid = first_uid; uid != 0 && reader.first_listing("XML node object", uid);) {
        auto chunk = reader.get_chunk(uid, kNodeObjectChunk);
        if (!chunk) return std::unexpected(chunk.error());
        // An object without the chunk ends the chain normally and the nodes read so far are kept.
        // A chunk that fails to parse loses the whole list.
        if (!*chunk) break;
        auto next = read_xml_node(order, string_tag, Bytes(**chunk), nodes);
        if (!next) return std::unexpected(next.error());
        uid = *next;
    }
    return nodes;
}

}  // namespace quib
