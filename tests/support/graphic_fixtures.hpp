// Builders of placed graphics, their links, byte streams and previews, and
// of the layer and image-property chunks, in either byte order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "indd_builder.hpp"
#include "opened_indd.hpp"

namespace quib::fixture::graphics {

inline constexpr std::uint32_t kImageClass = 0x1702;
inline constexpr std::uint32_t kPdfGraphicClass = 0x2501;
inline constexpr std::uint32_t kEpsGraphicClass = 0x6601;
inline constexpr std::uint32_t kSvgClass = 0x6639;
inline constexpr std::uint32_t kImportedPageClass = 0x6607;
inline constexpr std::uint32_t kPreviewObjectClass = 0x1708;
inline constexpr std::uint32_t kByteStreamClass = 0x129;
inline constexpr std::uint32_t kFrameItemClass = 0x6201;

struct LayerSpec {
    std::string name;
    std::uint32_t id = 0;
    std::uint32_t parent = 0xFFFFFFFF;
    std::uint32_t original = 1;
    std::uint32_t current = 1;
    std::uint32_t flags = 0;
};
// Chunk 0x177A: the leading value, 8 unread bytes, the count, the layers.
ByteVec layer_chunk(ByteOrder order, std::uint16_t leading, const std::vector<LayerSpec>& layers,
                    std::optional<std::uint32_t> count = std::nullopt);

// One entry of chunk 0x1708: key, value length, one unread byte, value.
struct ImagePropertySpec {
    std::uint32_t key = 0;
    ByteVec value;
};
ByteVec image_property_chunk(ByteOrder order, const std::vector<ImagePropertySpec>& entries,
                             std::optional<std::uint32_t> count = std::nullopt);

// One string of an EPS text record: header (tag << 8 | flag), one further
// byte, the unit count, then the segments as given (header and payload).
struct EpsSegment {
    std::uint16_t header = 0;
    std::vector<std::uint16_t> units;  // Latin-1 bytes or 16-bit units by the header
};
ByteVec eps_string(ByteOrder order, std::uint8_t tag, std::uint8_t flag, std::uint16_t count,
                   const std::vector<EpsSegment>& segments);
// A record: lead value 7, the first string, nine values 1..9 as doubles, the
// second string, and a tail of `tail_size` bytes counting up from 0 with the
// value 0x01020304 at 0 and 0x0506 at 76 in the document's order.
ByteVec eps_record(ByteOrder order, const ByteVec& first, const ByteVec& second,
                   std::size_t tail_size = 210);

// Objects of one document: chunk records and raw records by UID.
class GraphicDocument {
public:
    explicit GraphicDocument(ByteOrder order) : order(order) {}
    ByteOrder order;

    void object(std::uint32_t uid, std::uint32_t class_id, std::vector<Chunk> chunks = {});
    // A byte-stream object whose record is the bytes themselves.
    void stream(std::uint32_t uid, ByteVec bytes);
    // A link object and its resource naming the stream (0: none).
    void link(std::uint32_t uid, std::uint32_t resource, std::uint32_t stream);
    // A preview object leading to the stream through chunk 0x119.
    void preview(std::uint32_t uid, std::uint32_t stream);
    // A frame whose content list names the graphics.
    void frame(std::uint32_t uid, const std::vector<std::uint32_t>& contents);

    std::unique_ptr<OpenedIndd> open() const;

private:
    std::vector<ObjectSpec> objects_;
};

}  // namespace quib::fixture::graphics
