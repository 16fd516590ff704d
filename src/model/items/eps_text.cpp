/*
 * Re-encodes an EPS text record from the document's byte order into one big-endian byte vector and
 * reads the item's two rectangles. read_eps_text fetches the chunks and decode_eps_text_record
 * walks the record with one cursor, appending to the output as it reads. The parts must be read in
 * stored order, since each starts where the one before it ended.
 */
#include "model/items/eps_text.hpp"

#include <string>

#include "model/cursor.hpp"
#include "model/reader.hpp"
#include "text.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kRecordChunk = 0x6611;
constexpr std::uint32_t kPathBoundsChunk = 0x154;
constexpr std::uint32_t kAttributeBoundsChunk = 0x6612;
constexpr std::size_t kTailBytes = 210;

constexpr std::uint16_t kLatin1Segment = 0x4000;
constexpr std::uint16_t kUtf16Segment = 0x8000;
constexpr std::uint16_t kSegmentKind = 0xC000;
constexpr std::uint16_t kSegmentCount = 0x3FFF;

// Shifting puts the high byte first whatever the byte order of the machine. The wider writers
// build on this one.
void put_be16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void put_be32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put_be16(out, static_cast<std::uint16_t>(value >> 16));
    put_be16(out, static_cast<std::uint16_t>(value));
}

void put_be64(std::vector<std::uint8_t>& out, std::uint64_t value) {
    put_be32(out, static_cast<std::uint32_t>(value >> 32));
    put_be32(out, static_cast<std::uint32_t>(value));
}

void put_bytes(std::vector<std::uint8_t>& out, Bytes bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// A text has a total count, then segments until that count is used up. The top two bits of a
// segment header give the kind and the low 14 the length: 0x4005 is 5 single bytes, 0x8003 is 3
// units of 16 bits. On failure `out` keeps what was written so far, and the decoder discards it.
Expected<void> read_eps_text_segments(Cursor& c, std::vector<std::uint8_t>& out) {
    auto header = c.read_u16();
    if (!header) return pass_error(header);
    const auto tag = static_cast<std::uint8_t>(*header >> 8);
    if (tag != c.string_tag()) return corrupt("EPS text: string tag " + std::to_string(tag));
    auto further = c.read_u8();
    if (!further) return pass_error(further);
    auto count = c.read_u16();
    if (!count) return pass_error(count);
    out.push_back(tag);
    out.push_back(static_cast<std::uint8_t>(*header));
    out.push_back(*further);
    put_be16(out, *count);
    std::uint32_t left = *count;
    while (left > 0) {
        auto segment = c.read_u16();
        if (!segment) return pass_error(segment);
        const std::uint16_t kind = *segment & kSegmentKind;
        const std::uint16_t k = *segment & kSegmentCount;
        // A length of 0 would make no progress, and one above `left` would wrap the unsigned
        // subtraction below. Of the four possible kinds, 0x0000 and 0xC000 are refused.
        if (k == 0 || k > left || (kind != kLatin1Segment && kind != kUtf16Segment)) {
            return corrupt("EPS text: bad text segment");
        }
        put_be16(out, *segment);
        if (kind == kLatin1Segment) {
            auto bytes = c.read_bytes(k);
            if (!bytes) return pass_error(bytes);
            put_bytes(out, *bytes);
        } else {
            for (std::uint16_t i = 0; i < k; ++i) {
                auto unit = c.read_u16();
                if (!unit) return pass_error(unit);
                put_be16(out, *unit);
            }
        }
        left -= k;
    }
    return {};
}

// Unlike many optional chunks, a missing rectangle is an error here. Four doubles are read, and
// bytes after them are ignored.
Expected<std::array<double, 4>> read_required_bounds(Reader& reader, std::uint32_t uid,
                                                     std::uint32_t tag) {
    auto chunk = reader.get_chunk(uid, tag);
    if (!chunk) return pass_error(chunk);
    if (!*chunk) {
        return corrupt("EPS text " + std::to_string(uid) + ": no chunk " + hex0x(tag));
    }
    Cursor c = reader.cursor(**chunk);
    std::array<double, 4> bounds{};
    for (double& value : bounds) {
        auto read = c.read_f64();
        if (!read) return pass_error(read);
        value = *read;
    }
    return bounds;
}

}  // namespace

Expected<std::vector<std::uint8_t>> decode_eps_text_record(ByteOrder order, std::uint8_t string_tag,
                                                           Bytes data) {
    Cursor c(data, order, string_tag);
    std::vector<std::uint8_t> out;
    auto lead = c.read_u32();
    if (!lead) return pass_error(lead);
    put_be32(out, *lead);
    if (auto ok = read_eps_text_segments(c, out); !ok) return pass_error(ok);
    // These nine values are moved as 64-bit patterns without being interpreted, so only their byte
    // order can change.
    for (int i = 0; i < 9; ++i) {
        auto value = c.read_u64();
        if (!value) return pass_error(value);
        put_be64(out, *value);
    }
    if (auto ok = read_eps_text_segments(c, out); !ok) return pass_error(ok);
    // The exact size makes the fixed offsets below valid, and means the read of the tail that
    // follows cannot run short.
    if (c.remaining() != kTailBytes) {
        return corrupt("EPS text: tail of " + std::to_string(c.remaining()) + " bytes, expected 210");
    }
    const Bytes tail = *c.read_bytes(kTailBytes);
    // Only the numbers at 0 and 76 are reordered; the rest is copied byte for byte. Bytes 72 to 75
    // and 78 to 81 are left out, so the 210 bytes become 4 + 68 + 2 + 128 = 202.
    put_be32(out, load_u32(tail, 0, order));
    put_bytes(out, tail.subspan(4, 68));
    put_be16(out, load_u16(tail, 76, order));
    put_bytes(out, tail.subspan(82));
    return out;
}

Expected<EpsText> read_eps_text(Reader& reader, std::uint32_t uid) {
    auto record = reader.get_chunk(uid, kRecordChunk);
    if (!record) return pass_error(record);
    if (!*record) return corrupt("EPS text " + std::to_string(uid) + ": no text record");
    EpsText eps;
    auto data = decode_eps_text_record(reader.byte_order(), reader.string_tag(), **record);
    if (!data) return pass_error(data);
    eps.data = std::move(*data);
    auto bounds = read_required_bounds(reader, uid, kPathBoundsChunk);
    if (!bounds) return pass_error(bounds);
    eps.bounds = *bounds;
    auto attribute_bounds = read_required_bounds(reader, uid, kAttributeBoundsChunk);
    if (!attribute_bounds) return pass_error(attribute_bounds);
    eps.attribute_bounds = *attribute_bounds;
    return eps;
}

}  // namespace quib
