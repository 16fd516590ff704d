// A ZIP archive of stored (uncompressed) entries, written front to back to a
// byte sink without seeking. Time 0 and date 1980-01-01 on every entry keep
// the archive the same bytes for the same entries.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "error.hpp"
#include "idml/archive/sink.hpp"

namespace quib {

// The end record counts entries in 16 bits and there is no ZIP64 form.
inline constexpr std::size_t kMaxZipEntries = 65535;

// "package has more than 65535 entries", as an Io error.
Error too_many_zip_entries();

// What the central directory needs of one written entry.
struct ZipEntry {
    std::string name;
    std::uint32_t crc = 0;
    std::uint32_t size = 0;
    std::uint32_t header_offset = 0;
};

class ZipWriter {
public:
    // `start_offset` is the number of bytes already in the sink before the
    // archive (0 for a package file of its own).
    explicit ZipWriter(ByteSink& sink, std::uint32_t start_offset = 0)
        : sink_(sink), offset_(start_offset) {}

    std::uint32_t offset() const { return offset_; }
    const std::vector<ZipEntry>& entries() const { return entries_; }

private:
    friend Expected<void> zip_add_stored_entry(ZipWriter& zip, std::string_view name,
                                               std::span<const std::uint8_t> data);
    friend Expected<void> zip_finish(ZipWriter& zip);

    ByteSink& sink_;
    std::vector<ZipEntry> entries_;
    std::uint32_t offset_;
};

// Writes the local header and the data of one stored entry. Errors are Io:
// "entry too large", "package larger than 4 GB", "package has more than 65535
// entries", "entry name too long", or the sink's own.
Expected<void> zip_add_stored_entry(ZipWriter& zip, std::string_view name,
                                    std::span<const std::uint8_t> data);
Expected<void> zip_add_stored_entry(ZipWriter& zip, std::string_view name, std::string_view data);

// Writes the central directory and the end record. Call once, last; the
// caller flushes the sink.
Expected<void> zip_finish(ZipWriter& zip);

// One entry of a whole archive, borrowed from the caller.
struct ArchiveEntry {
    std::string_view name;
    std::span<const std::uint8_t> data;
};

// Writes every entry in order and the central directory. An archive of more
// than kMaxZipEntries entries fails before any byte is written.
Expected<void> write_stored_zip(ByteSink& sink, std::span<const ArchiveEntry> entries);

// What an entry adds to the archive besides its data: its local header and
// its central directory record, each with the name.
std::uint64_t zip_entry_overhead(std::size_t name_bytes);
// The end record, the one part of the archive that belongs to no entry.
inline constexpr std::uint64_t kZipEndRecordBytes = 22;

// The exact number of bytes write_stored_zip writes for these entries.
std::uint64_t stored_zip_size(std::span<const ArchiveEntry> entries);

}  // namespace quib
