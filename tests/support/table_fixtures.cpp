/*
 * Turns a TableSpec into the stored objects of one table. They are linked by UID: the anchor names
 * the table, the table lists the anchor and the cell data, the cell data lists the block, and the
 * block holds the encoded bodies. The smaller functions make cell records, payload items and
 * attribute entries to fill the spec with. Several stored counts can be set apart from the real
 * content, so tests can build tables whose counts disagree with their data.
 */
#include "table_fixtures.hpp"

namespace quib::fixture::tables {

namespace {

// Hands back the writer it was given, so callers can go on chaining after the list.
ByteWriter& entries(ByteWriter& w, const std::vector<AttributeSpec>& list) {
    w.u16(static_cast<std::uint16_t>(list.size()));
    return w.bytes(encode_attribute_list(w.order(), list));
}

ByteVec run_records(ByteOrder order, const std::vector<RunRecordSpec>& records) {
    ByteWriter w(order);
    w.u32(static_cast<std::uint32_t>(records.size()));
    for (const RunRecordSpec& record : records) {
        w.u32(record.length).u16(0);
        entries(w, record.attributes).zeros(8);
    }
    return w.take();
}

// The payload is built in its own writer because its 16-bit size has to be written before it.
ByteVec cell_record(ByteOrder order, const CellRecordSpec& record) {
    ByteWriter payload(order);
    // A raw payload replaces the item count as well, and `items` is then ignored. An empty raw
    // payload gives size 0, while no items at all gives size 2, the zero count.
    if (record.payload) {
        payload.bytes(*record.payload);
    } else {
        payload.u16(static_cast<std::uint16_t>(record.items.size()));
        for (const ByteVec& item : record.items) {
            payload.u32(0).u16(static_cast<std::uint16_t>(item.size())).bytes(item);
        }
    }
    ByteWriter w(order);
    w.u32(record.class_id).u16(static_cast<std::uint16_t>(payload.size())).bytes(payload.data());
    return w.take();
}

}  // namespace

// Three sections follow each other without any padding: runs, row lists with their keys, and cell
// records by row list.
ByteVec block_body(ByteOrder order, const BlockBodySpec& body) {
    ByteWriter w(order);
    w.u32(static_cast<std::uint32_t>(body.runs.size()));
    for (const CellRunSpec& run : body.runs) {
        w.u32(run.length);
        // An empty attribute list is not the same as none: it writes the flag 1 and then a count
        // of 0.
        if (run.attributes) {
            w.u16(1);
            entries(w, *run.attributes);
        } else {
            w.u16(0);
        }
        w.u32(run.priority).u32(run.cell_style);
    }
    w.u32(static_cast<std::uint32_t>(body.row_lists.size()));
    for (std::size_t i = 0; i < body.row_lists.size(); ++i) {
        const auto& keys = body.row_lists[i];
        // Row lists beyond the end of `stored_key_counts` get their true count. An override
        // changes only the number: a stored 5 with three keys writes 5 and then three keys.
        const auto stored = i < body.stored_key_counts.size() ? body.stored_key_counts[i]
                                                               : std::nullopt;
        w.u32(stored.value_or(static_cast<std::uint32_t>(keys.size())));
        for (const std::uint32_t key : keys) w.u32(key);
    }
    w.u32(body.record_list_count.value_or(static_cast<std::uint32_t>(body.records.size())));
    for (const auto& records : body.records) {
        w.u16(static_cast<std::uint16_t>(records.size()));
        for (const CellRecordSpec& record : records) w.bytes(cell_record(order, record));
    }
    return w.take();
}

std::vector<ObjectSpec> table_objects(ByteOrder order, const TableSpec& spec) {
    std::vector<ObjectSpec> objects;
    objects.push_back({spec.anchor_uid, kTableAnchorClass,
                       chunk_run(order, {{0xB67D, ByteWriter(order).u32(spec.table_uid).take()}}), {}});

    std::vector<Chunk> chunks;
    chunks.push_back({0xB608, ByteWriter(order)
                                  .u32(spec.rows)
                                  .u32(spec.columns)
                                  .u32(spec.header_rows)
                                  .u32(spec.footer_rows)
                                  .take()});
    // An absent optional leaves the chunk out, whereas an empty vector writes one with a count of
    // zero.
    if (spec.column_records) chunks.push_back({0xB617, run_records(order, *spec.column_records)});
    if (spec.row_records) chunks.push_back({0xB616, run_records(order, *spec.row_records)});
    ByteWriter parts(order);
    // The first value counts the pairs of UID and class that follow, so it has to change together
    // with the condition on the next line.
    parts.u32(spec.has_cell_data ? 2 : 1).u32(spec.anchor_uid).u32(kTableAnchorClass);
    if (spec.has_cell_data) parts.u32(spec.cell_data_uid).u32(kCellDataClass);
    chunks.push_back({0xB6FB, parts.take()});
    if (spec.table_style) chunks.push_back({0xB6FC, ByteWriter(order).u32(*spec.table_style).take()});
    if (!spec.attributes.empty()) {
        ByteWriter w(order);
        chunks.push_back({0xB668, entries(w, spec.attributes).take()});
    }
    if (spec.direction) chunks.push_back({0x50F65, ByteWriter(order).u16(*spec.direction).take()});
    objects.push_back({spec.table_uid, kTableClass, chunk_run(order, chunks), {}});

    // Without cell data the block object is left out too, and `blocks` has no effect.
    if (!spec.has_cell_data) return objects;
    ByteWriter list(order);
    list.u16(spec.block_listings);
    // The same block is named each time. With 0 listings the list is empty, yet the block object
    // is still written below.
    for (std::uint16_t i = 0; i < spec.block_listings; ++i) list.u32(0).u32(spec.block_uid);
    objects.push_back({spec.cell_data_uid, kCellDataClass, chunk_run(order, {{0x261, list.take()}}), {}});
    ByteWriter blocks(order);
    blocks.zeros(8).u16(static_cast<std::uint16_t>(spec.blocks.size()));
    for (const BlockBodySpec& body : spec.blocks) {
        // Each body is encoded first because its byte length goes before it.
        const ByteVec bytes = block_body(order, body);
        blocks.u32(static_cast<std::uint32_t>(bytes.size())).bytes(bytes);
    }
    objects.push_back({spec.block_uid, 0x27F, chunk_run(order, {{0x262, blocks.take()}}), {}});
    return objects;
}

// Without the extra words the item has 36 bytes and the width starts at byte 28; with both it has
// 44 and the width starts at 36. The width is written even when `has_width` is 0.
ByteVec width_item(ByteOrder order, double width, std::uint32_t flags, std::uint32_t extra,
                   std::uint32_t has_width) {
    ByteWriter w(order);
    w.u32(flags).u32(has_width);
    // A reader that does not skip this word takes it for `extra`, and its set bit 31 then shifts
    // the rest as well.
    if ((flags & 0xF) == 0xF) w.u32(0xDEADBEEF);
    w.u32(extra);
    if ((extra & 0x80000000u) != 0) w.u32(0xDEADBEEF);
    return w.zeros(16).f64(width).take();
}

CellRecordSpec text_cell(ByteOrder order, double width) {
    // The empty first item holds the place that makes the width item the second one.
    return {kTextCellClass, {ByteVec{}, width_item(order, width)}, std::nullopt};
}

CellRecordSpec bare_text_cell() { return {kTextCellClass, {}, std::nullopt}; }

CellRecordSpec graphic_cell(ByteOrder order, std::uint32_t content, std::size_t size) {
    ByteWriter w(order);
    w.zeros(70).u32(content);
    ByteVec item = w.take();
    // The 70 zeros and the UID make 74 bytes. A smaller size cuts into the UID, 72 leaving two of
    // its bytes, and a larger one adds zeros.
    item.resize(size, 0);
    return {kGraphicCellClass, {item}, std::nullopt};
}

ObjectSpec cell_content_object(ByteOrder order, std::uint32_t uid,
                               const std::vector<std::uint32_t>& items) {
    ByteWriter w(order);
    w.zeros(8).u32(static_cast<std::uint32_t>(items.size()));
    for (const std::uint32_t item : items) w.u32(item);
    return {uid, kCellContentClass, chunk_run(order, {{0x10466, w.take()}}), {}};
}

AttributeSpec u32_entry(ByteOrder order, std::uint32_t id, std::uint32_t value) {
    return attribute(id, 0, ByteWriter(order).u32(value).take());
}

AttributeSpec f64_entry(ByteOrder order, std::uint32_t id, double value) {
    return attribute(id, 0, ByteWriter(order).f64(value).take());
}

BlockBodySpec full_grid(std::uint32_t rows, std::uint32_t columns, std::uint32_t first_key) {
    BlockBodySpec body;
    std::uint32_t key = first_key;
    for (std::uint32_t r = 0; r < rows; ++r) {
        // Both references stay valid through the inner loop, as the outer vectors grow only at the
        // start of a row. For 2 rows, 3 columns and first key 1, the rows get keys 1 to 3 and 4 to
        // 6.
        std::vector<std::uint32_t>& keys = body.row_lists.emplace_back();
        std::vector<CellRecordSpec>& records = body.records.emplace_back();
        for (std::uint32_t c = 0; c < columns; ++c) {
            keys.push_back(key++);
            records.push_back(bare_text_cell());
        }
    }
    return body;
}

}  // namespace quib::fixture::tables
