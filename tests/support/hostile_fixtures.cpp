#include "hostile_fixtures.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "item_fixtures.hpp"

namespace quib::fixture::hostile {

namespace {

constexpr std::uint32_t kNoneSwatchClass = 0x6e0b;

ByteVec uid_list(const std::vector<std::uint32_t>& uids) {
    ByteWriter w(ByteOrder::Little);
    w.u32(static_cast<std::uint32_t>(uids.size()));
    for (std::uint32_t uid : uids) w.u32(uid);
    return w.take();
}

InddSpec document(std::vector<Chunk> root_chunks) {
    InddSpec spec;
    spec.set_document(ByteOrder::Little);
    spec.objects.push_back({1, items::kRootClass, chunk_run(ByteOrder::Little, root_chunks), {}});
    return spec;
}

// A slotted segment of `length` bytes in records a page can hold.
SegmentSpec slotted_segment(std::size_t length) {
    SegmentSpec segment{SegmentKind::Slotted, length, {}, 0};
    for (std::size_t left = length; left > 4000; left -= 4000) segment.pieces.push_back(4000);
    return segment;
}

}  // namespace

ByteVec repeated_class_entries(std::size_t repeats, std::size_t record_bytes) {
    InddSpec spec = document({});
    spec.objects.push_back({2, kNoneSwatchClass, ByteVec(record_bytes, 0x5a), {}});
    // Empty objects whose class entries become further entries of object 2.
    for (std::size_t i = 1; i < repeats; ++i) {
        spec.objects.push_back({static_cast<std::uint32_t>(3 + i), kNoneSwatchClass, {}, {}});
    }
    BuiltIndd built = build_indd(spec);
    const std::vector<std::uint64_t>& entries = built.layout.tree_entry_offsets[1];
    for (std::size_t i = 1; i < entries.size(); ++i) built.put_u32_le(entries[i] + 4, 2);
    return built.bytes;
}

ByteVec interleaved_root_bytes(std::size_t runs) {
    ByteVec bytes = chunk_run(ByteOrder::Little, {});
    bytes.resize(65535 + runs, 0x3c);
    return bytes;
}

ByteVec interleaved_record_locations(std::size_t runs) {
    InddSpec spec;
    spec.set_document(ByteOrder::Little);
    std::vector<SegmentSpec> segments{slotted_segment(65535)};
    for (std::size_t i = 0; i < runs; ++i) segments.push_back(slotted_segment(1));
    spec.objects.push_back({1, items::kRootClass, interleaved_root_bytes(runs), segments});
    for (std::size_t i = 0; i < runs; ++i) {
        spec.objects.push_back({static_cast<std::uint32_t>(2 + i), kNoneSwatchClass, {}, {}});
    }
    BuiltIndd built = build_indd(spec);
    // Tree 0 holds object 1's segments, then one entry per other object:
    // rewrite it as segment, other, segment, other...
    const std::vector<std::uint64_t>& offsets = built.layout.tree_entry_offsets[0];
    std::vector<std::array<std::uint8_t, 16>> entries(offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        std::copy_n(built.bytes.begin() + static_cast<std::ptrdiff_t>(offsets[i]), 16, entries[i].begin());
    }
    const std::size_t root_segments = 1 + runs;
    std::vector<std::array<std::uint8_t, 16>> order;
    for (std::size_t i = 0; i < root_segments; ++i) {
        order.push_back(entries[i]);
        if (root_segments + i < entries.size()) order.push_back(entries[root_segments + i]);
    }
    for (std::size_t i = 0; i < offsets.size(); ++i) built.put_bytes(offsets[i], order[i]);
    return built.bytes;
}

ByteVec repeated_layer(std::size_t repeats, std::size_t chunk_bytes) {
    InddSpec spec = document({{0x301, uid_list(std::vector<std::uint32_t>(repeats, 2))}});
    spec.objects.push_back({2, items::kLayerClass, chunk_run(ByteOrder::Little, {{0x304, ByteVec(chunk_bytes, 0)}}), {}});
    return build_indd(spec).bytes;
}

ByteVec many_spreads(std::size_t count) {
    std::vector<std::uint32_t> uids(count);
    for (std::size_t i = 0; i < count; ++i) uids[i] = static_cast<std::uint32_t>(0x1000 + i);
    InddSpec spec = document({{0x501, uid_list(uids)}});
    // Each a spread with an empty spread layer list, the one chunk a spread needs.
    const ByteVec spread = chunk_run(ByteOrder::Little, {{0x503, ByteVec(12, 0)}});
    for (std::uint32_t uid : uids) spec.objects.push_back({uid, items::kSpreadClass, spread, {}});
    return build_indd(spec).bytes;
}

}  // namespace quib::fixture::hostile
