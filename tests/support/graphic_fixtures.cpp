/*
 * Encodes layer, image-property and EPS chunks, and gathers whole objects into a document that can
 * be opened. The free functions return bytes; GraphicDocument's methods append objects to one
 * list, which open sorts and passes on. Objects refer to each other by UID, so they may be added
 * in any order.
 */
#include "graphic_fixtures.hpp"

#include <algorithm>

#include "item_fixtures.hpp"

namespace quib::fixture::graphics {

ByteVec layer_chunk(ByteOrder order, std::uint16_t leading, const std::vector<LayerSpec>& layers,
                    std::optional<std::uint32_t> count) {
    ByteWriter w(order);
    w.u16(leading).zeros(8).u32(count.value_or(static_cast<std::uint32_t>(layers.size())));
    for (const LayerSpec& layer : layers) {
        w.bytes(encode_string(order, layer.name, false));
        // The stored order differs from LayerSpec's: the parent comes after original and current.
        w.u32(layer.id).u32(layer.original).u32(layer.current).u32(layer.parent).u32(layer.flags);
    }
    return w.take();
}

ByteVec image_property_chunk(ByteOrder order, const std::vector<ImagePropertySpec>& entries,
                             std::optional<std::uint32_t> count) {
    ByteWriter w(order);
    w.u32(count.value_or(static_cast<std::uint32_t>(entries.size())));
    for (const ImagePropertySpec& entry : entries) {
        // The length counts the value alone, not the unread byte between them.
        w.u32(entry.key).u32(static_cast<std::uint32_t>(entry.value.size())).u8(0).bytes(entry.value);
    }
    return w.take();
}

ByteVec eps_string(ByteOrder order, std::uint8_t tag, std::uint8_t flag, std::uint16_t count,
                   const std::vector<EpsSegment>& segments) {
    ByteWriter w(order);
    // Written as one 16-bit number, so that its two bytes follow the byte order: tag 0x12 and flag
    // 0x01 give 0x1201.
    w.u16(static_cast<std::uint16_t>(tag << 8 | flag)).u8(0x55).u16(count);
    for (const EpsSegment& segment : segments) {
        w.u16(segment.header);
        for (std::uint16_t unit : segment.units) {
            // Only the top bits 01 mean one byte per unit: header 0x4003 has them, while 0x0003,
            // 0x8003 and 0xC003 take two bytes.
            if ((segment.header & 0xC000) == 0x4000) {
                w.u8(static_cast<std::uint8_t>(unit));
            } else {
                w.u16(unit);
            }
        }
    }
    return w.take();
}

ByteVec eps_record(ByteOrder order, const ByteVec& first, const ByteVec& second,
                   std::size_t tail_size) {
    ByteWriter w(order);
    w.u32(7).bytes(first);
    for (int i = 1; i <= 9; ++i) w.f64(i);
    w.bytes(second);
    ByteVec tail(tail_size);
    for (std::size_t i = 0; i < tail.size(); ++i) tail[i] = static_cast<std::uint8_t>(i);
    // Both values need 78 bytes, the second ending at 76 + 2; a shorter tail keeps the plain
    // counting bytes.
    if (tail_size >= 78) {
        ByteWriter numbers(order);
        numbers.u32(0x01020304);
        std::copy_n(numbers.data().begin(), 4, tail.begin());
        ByteWriter short_value(order);
        short_value.u16(0x0506);
        std::copy_n(short_value.data().begin(), 2, tail.begin() + 76);
    }
    w.bytes(tail);
    return w.take();
}

// Chunks are encoded here in the current order, which open uses again, so order must not change
// once an object is added.
void GraphicDocument::object(std::uint32_t uid, std::uint32_t class_id, std::vector<Chunk> chunks) {
    objects_.push_back({uid, class_id, chunk_run(order, chunks), {}});
}

void GraphicDocument::stream(std::uint32_t uid, ByteVec bytes) {
    objects_.push_back({uid, kByteStreamClass, std::move(bytes), {}});
}

// Adds two objects: the link holds the resource's UID and the resource the stream's; the stream
// itself is added separately.
void GraphicDocument::link(std::uint32_t uid, std::uint32_t resource, std::uint32_t stream) {
    ByteWriter link(order);
    link.zeros(8).u32(resource);
    object(uid, 0x8C44, {{0x8C9B, link.take()}});
    ByteWriter w(order);
    const std::string uri = "file:/a.jpg";
    w.u8(0).u32(static_cast<std::uint32_t>(uri.size())).text(uri);
    w.zeros(8).u32(0).u32(stream);
    w.u32(0).zeros(8).u32(0).u32(4).bytes(encode_string(order, "JPEG", true));
    object(resource, 0x8C46, {{0x8C92, w.take()}});
}

void GraphicDocument::preview(std::uint32_t uid, std::uint32_t stream) {
    object(uid, kPreviewObjectClass, {{0x119, u32s(order, {stream})}});
}

void GraphicDocument::frame(std::uint32_t uid, const std::vector<std::uint32_t>& contents) {
    object(uid, kFrameItemClass, {{0x15B, counted(order, contents, true)}});
}

std::unique_ptr<OpenedIndd> GraphicDocument::open() const {
    // Sorting a copy keeps open const and repeatable; of two objects with one UID, std::sort
    // leaves the order unspecified.
    std::vector<ObjectSpec> objects = objects_;
    std::sort(objects.begin(), objects.end(),
              [](const ObjectSpec& a, const ObjectSpec& b) { return a.uid < b.uid; });
    return open_objects(order, std::move(objects));
}

}  // namespace quib::fixture::graphics
