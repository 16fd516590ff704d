// The INDD container: master pages, and the contiguous objects that follow
// the object database (the XMP packet among them).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "bytes.hpp"
#include "error.hpp"

namespace quib {

inline constexpr std::uint64_t kPageSize = 4096;

inline constexpr std::array<std::uint8_t, 16> kMasterGuid = {
    0x06, 0x06, 0xED, 0xF5, 0xD8, 0x1D, 0x46, 0xE5,
    0xBD, 0x31, 0xEF, 0xE7, 0xFE, 0x74, 0xB7, 0x1D};
inline constexpr std::array<std::uint8_t, 16> kContigHeaderGuid = {
    0xDE, 0x39, 0x39, 0x79, 0x51, 0x88, 0x4B, 0x6C,
    0x8E, 0x63, 0xEE, 0xF8, 0xAE, 0xE0, 0xDD, 0x38};
inline constexpr std::array<std::uint8_t, 16> kContigTrailerGuid = {
    0xFD, 0xCE, 0xDB, 0x70, 0xF7, 0x86, 0x4B, 0x4F,
    0xA4, 0xD3, 0xC7, 0x28, 0xB3, 0x41, 0x71, 0x06};

// Field offsets inside a master page.
namespace master_field {
inline constexpr std::uint64_t kByteOrder = 24;
inline constexpr std::uint64_t kVersionMajor = 29;
inline constexpr std::uint64_t kVersionMinor = 33;
inline constexpr std::uint64_t kOldLayoutMark = 92;
inline constexpr std::uint64_t kSequence = 264;
inline constexpr std::uint64_t kDbPages = 280;
inline constexpr std::uint64_t kDirectoryPage = 936;
inline constexpr std::uint64_t kTreeRoots = 2940;
inline constexpr std::uint64_t kTreeCounts = 2952;
}  // namespace master_field

struct MasterPageInfo {
    std::uint64_t sequence = 0;
    std::uint32_t db_pages = 0;
};

struct ContainerHeader {
    Bytes data;
    unsigned current_master = 0;
    std::array<MasterPageInfo, 2> masters{};
    std::uint32_t version_major = 0;
    std::uint32_t version_minor = 0;
    ByteOrder byte_order = ByteOrder::Little;

    std::uint64_t master_offset() const { return std::uint64_t{current_master} * kPageSize; }
    // Where the contiguous objects begin: the end of the database pages.
    std::uint64_t contiguous_start() const {
        return std::uint64_t{masters[current_master].db_pages} * kPageSize;
    }
};

Expected<ContainerHeader> parse_container_header(Bytes data);

// The checks of parse_container_header that the first bytes of a file decide
// (the first master page's GUID and byte order), so that an input can be
// refused with the same error before the rest of it is read. Shorter
// starts than those checks need pass.
Expected<void> check_container_start(Bytes first_bytes);

std::string format_version(const ContainerHeader& header);

// Little-endian 32-bit value at a position the caller has checked.
inline std::uint32_t read_u32_at(Bytes data, std::uint64_t position) {
    return load_le32(data, position);
}

struct ContiguousObject {
    std::uint64_t offset = 0;
    Bytes data;
};

struct ContiguousWalk {
    Bytes data;
    std::uint64_t offset = 0;
    bool finished = false;
};

ContiguousWalk start_contiguous_walk(const ContainerHeader& header);

struct EndOfWalk {};

// The next object, the end of the walk, or the first broken trailer.
Expected<std::variant<ContiguousObject, EndOfWalk>> next_contiguous_object(ContiguousWalk& walk);

// The packet's bytes (borrowed from the file), or nothing when no object holds one.
Expected<std::optional<Bytes>> find_xmp_packet(const ContainerHeader& header);

}  // namespace quib
