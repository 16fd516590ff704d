/*
 * Validates the two master pages at the start of a file, picks the current one, and walks the
 * objects after the database pages to find the XMP packet. parse_container_header comes first: its
 * header tells where the walk starts, and its length check puts that start inside the input. Each
 * next_contiguous_object call then moves the walk on until the end or a broken object. Header,
 * walk and packet are views into the input, so that memory must outlive them.
 */
#include "container.hpp"

namespace quib {

namespace {

constexpr std::array<std::uint8_t, 8> kOldLayoutMark = {'D', 'O', 'C', 'U', 'M', 'E', 'N', 'T'};
constexpr std::array<std::uint8_t, 16> kXpacketStart = {'<', '?', 'x', 'p', 'a', 'c', 'k', 'e',
                                                        't', ' ', 'b', 'e', 'g', 'i', 'n', '='};

// Every field of the first master page that the first checks read.
constexpr std::uint64_t kMinimumFileLength = 37;

std::unexpected<Error> truncated(std::uint64_t needed, std::uint64_t got) {
    return std::unexpected(Error{Error::Truncated{needed, got}});
}

// GUID check of one master page; the old-layout mark is looked for only where it fits.
Expected<void> check_master_guid(Bytes data, std::uint64_t base) {
    if (bytes_equal(data, base, kMasterGuid)) return {};
    if (bytes_equal(data, base + master_field::kOldLayoutMark, kOldLayoutMark)) {
        return std::unexpected(Error::unsupported("InDesign 1.x file layout"));
    }
    return std::unexpected(Error{Error::NotIndd{}});
}

Expected<ByteOrder> check_byte_order(Bytes data, std::uint64_t base) {
    // The index is unchecked; callers make sure beforehand that the page's first fields are
    // present.
    std::uint8_t flag = data[base + master_field::kByteOrder];
    if (flag == 1) return ByteOrder::Little;
    if (flag == 2) return ByteOrder::Big;
    return std::unexpected(Error{Error::UnknownByteOrder{flag}});
}

}  // namespace

Expected<void> check_container_start(Bytes first_bytes) {
    if (first_bytes.size() < kMinimumFileLength) return {};
    if (auto ok = check_master_guid(first_bytes, 0); !ok) return ok;
    if (auto order = check_byte_order(first_bytes, 0); !order) return std::unexpected(order.error());
    return {};
}

Expected<ContainerHeader> parse_container_header(Bytes data) {
    const std::uint64_t length = data.size();
    if (length < kMinimumFileLength) return truncated(kMinimumFileLength, length);

    std::array<ByteOrder, 2> orders{};
    if (auto ok = check_master_guid(data, 0); !ok) return std::unexpected(ok.error());
    auto first = check_byte_order(data, 0);
    if (!first) return std::unexpected(first.error());
    orders[0] = *first;

    // Tested only after the first page's GUID and byte order, so a short file of another format is
    // reported as such and not as truncated.
    if (length < 2 * kPageSize) return truncated(2 * kPageSize, length);
    if (auto ok = check_master_guid(data, kPageSize); !ok) return std::unexpected(ok.error());
    auto second = check_byte_order(data, kPageSize);
    if (!second) return std::unexpected(second.error());
    orders[1] = *second;

    ContainerHeader header;
    header.data = data;
    for (unsigned i = 0; i < 2; ++i) {
        std::uint64_t base = i * kPageSize;
        // Sequence and page count are little-endian whatever the byte-order flag says; only the
        // version numbers below follow the flag.
        header.masters[i].sequence = load_le64(data, base + master_field::kSequence);
        header.masters[i].db_pages = load_le32(data, base + master_field::kDbPages);
    }
    // The higher sequence number wins, and a tie keeps page 0: sequences 7 and 8 select page 1, 8
    // and 8 select page 0.
    header.current_master = header.masters[1].sequence > header.masters[0].sequence ? 1 : 0;

    std::uint64_t needed = header.contiguous_start();
    if (length < needed) return truncated(needed, length);

    std::uint64_t base = header.master_offset();
    header.byte_order = orders[header.current_master];
    header.version_major = load_u32(data, base + master_field::kVersionMajor, header.byte_order);
    header.version_minor = load_u32(data, base + master_field::kVersionMinor, header.byte_order);
    return header;
}

std::string format_version(const ContainerHeader& header) {
    return std::to_string(header.version_major) + "." + std::to_string(header.version_minor);
}

ContiguousWalk start_contiguous_walk(const ContainerHeader& header) {
    return ContiguousWalk{header.data, header.contiguous_start(), false};
}

Expected<std::variant<ContiguousObject, EndOfWalk>> next_contiguous_object(ContiguousWalk& walk) {
    // Stays set after a broken object too, so a caller that goes on after the error gets the end
    // of the walk.
    if (walk.finished) return EndOfWalk{};
    const std::uint64_t size = walk.data.size();
    const std::uint64_t at = walk.offset;
    // Too little room or another GUID is the normal end of the objects, not an error.
    if (!fits(size, at, 32) || !bytes_equal(walk.data, at, kContigHeaderGuid)) {
        walk.finished = true;
        return EndOfWalk{};
    }
    // An object is a 32-byte header, the data and a 32-byte trailer that repeats the header's
    // words at 16 and 24. With length 100 the trailer starts at 132 and the next object at 164.
    // The fits test must stay first, because the loads after it are unchecked.
    const std::uint64_t length = load_le32(walk.data, at + 24);
    // 64 + a 32-bit length cannot wrap in 64 bits.
    if (!fits(size, at, 64 + length) ||
        !bytes_equal(walk.data, at + 32 + length, kContigTrailerGuid) ||
        load_le32(walk.data, at + 48 + length) != load_le32(walk.data, at + 16) ||
        load_le32(walk.data, at + 56 + length) != length) {
        walk.finished = true;
        return std::unexpected(Error{Error::BadContigObject{at}});
    }
    walk.offset = at + 64 + length;
    return ContiguousObject{at, walk.data.subspan(at + 32, length)};
}

Expected<std::optional<Bytes>> find_xmp_packet(const ContainerHeader& header) {
    ContiguousWalk walk = start_contiguous_walk(header);
    for (;;) {
        auto next = next_contiguous_object(walk);
        if (!next) return std::unexpected(next.error());
        auto* object = std::get_if<ContiguousObject>(&*next);
        if (object == nullptr) return std::optional<Bytes>{};
        Bytes data = object->data;
        // Four bytes of length prefix and the 16-byte packet mark are the least a packet can have.
        if (data.size() < 20) continue;
        const std::uint64_t n = data.size() - 4;
        const std::uint64_t little = load_u32(data, 0, ByteOrder::Little);
        const std::uint64_t big = load_u32(data, 0, ByteOrder::Big);
        std::uint64_t length;
        // The prefix's byte order is inferred by reading it both ways against n, the bytes after
        // it. An exact match wins, then the only reading that fits. For n = 100, the prefix 00 00
        // 00 50 is far too large as little-endian, so the big-endian 80 is taken.
        if (little == n) {
            length = little;
        } else if (big == n) {
            length = big;
        } else if (little > n && big > n) {
            continue;
        } else if (little <= n && big > n) {
            length = little;
        } else if (big <= n && little > n) {
            length = big;
        } else {
            // Both readings fit, so the file's own byte order decides.
            length = header.byte_order == ByteOrder::Little ? little : big;
        }
        // Every branch that gets here left length at or below n, which keeps the subspan inside
        // the object.
        if (length >= 16 && bytes_equal(data, 4, kXpacketStart)) {
            return std::optional<Bytes>{data.subspan(4, length)};
        }
    }
}

}  // namespace quib
