/*
 * Writes a stored ZIP archive in one forward pass. Each added entry goes out as a local header and
 * its data and is then remembered; zip_finish turns the remembered entries into the central
 * directory and the end record. The writer's offset moves on after each successful write, and the
 * header and directory offsets are read from it. After a failed write or a passed size limit the
 * sink may hold part of an archive, so the run is to be abandoned. write_stored_zip runs the whole
 * sequence, and stored_zip_size works out its length beforehand.
 */
#include "idml/archive/zip.hpp"

#include <array>

#include "idml/archive/crc32.hpp"

namespace quib {
namespace {

constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kUtf8NameFlag = 0x0800;
// Years since 1980 sit above bit 8, the month in bits 5 to 8 and the day below: 0, 1 and 1 give
// 0x20 + 0x01.
constexpr std::uint16_t kDosDate1980 = 0x0021;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralRecordSize = 46;
constexpr std::size_t kEndRecordSize = kZipEndRecordBytes;

// A header assembled in one buffer so that it goes to the sink in one write.
class HeaderBytes {
public:
    explicit HeaderBytes(std::size_t reserve) { bytes_.reserve(reserve); }
    // ZIP fields are little-endian, so 0x0800 goes out as 00 then 08.
    void u16(std::uint16_t v) {
        bytes_.push_back(static_cast<std::uint8_t>(v));
        bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void text(std::string_view s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }
    std::span<const std::uint8_t> span() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

std::unexpected<Error> too_large() {
    return std::unexpected(Error::io_message("package larger than 4 GB"));
}

std::unexpected<Error> too_many_entries() { return std::unexpected(too_many_zip_entries()); }

// offset += n, failing when the sum passes the 32-bit range.
bool advance(std::uint32_t& offset, std::uint64_t n) {
    // Summed in 64 bits so that it cannot wrap: 0xFFFFFFF0 + 0x20 is 0x100000010, which is refused
    // and leaves offset as it was.
    std::uint64_t sum = std::uint64_t{offset} + n;
    if (sum > 0xFFFFFFFFu) return false;
    offset = static_cast<std::uint32_t>(sum);
    return true;
}

}  // namespace

Error too_many_zip_entries() { return Error::io_message("package has more than 65535 entries"); }

Expected<void> zip_add_stored_entry(ZipWriter& zip, std::string_view name,
                                    std::span<const std::uint8_t> data) {
    // These three checks come before any write, so an entry refused here leaves the sink and the
    // writer unchanged.
    if (data.size() > 0xFFFFFFFFu) return std::unexpected(Error::io_message("entry too large"));
    if (zip.entries_.size() >= kMaxZipEntries) return too_many_entries();
    // The name length is a 16-bit field in both headers.
    if (name.size() > 0xFFFF) return std::unexpected(Error::io_message("entry name too long"));
    // The header comes before the data and the sink cannot seek back, so the checksum is worked
    // out first.
    const std::uint32_t crc = crc32(data);
    const auto size = static_cast<std::uint32_t>(data.size());
    // Taken before the header moves the offset on: the directory record has to point at the
    // header's first byte.
    const std::uint32_t header_offset = zip.offset_;

    HeaderBytes header(kLocalHeaderSize + name.size());
    header.u32(kLocalSignature);
    header.u16(kVersion);
    // Declares the name to be UTF-8; its bytes are copied as given, so the caller must pass UTF-8.
    header.u16(kUtf8NameFlag);
    header.u16(0);  // stored
    header.u16(0);  // time
    header.u16(kDosDate1980);
    header.u32(crc);
    // Compressed and uncompressed size, equal because the data is stored.
    header.u32(size);
    header.u32(size);
    header.u16(static_cast<std::uint16_t>(name.size()));
    header.u16(0);  // extra field
    header.text(name);
    if (auto written = zip.sink_.write(header.span()); !written) return written;
    if (!advance(zip.offset_, header.span().size())) return too_large();
    if (auto written = zip.sink_.write(data); !written) return written;
    if (!advance(zip.offset_, data.size())) return too_large();
    // Remembered only once header and data are out, so the directory lists complete entries.
    zip.entries_.push_back(ZipEntry{std::string(name), crc, size, header_offset});
    return {};
}

Expected<void> zip_add_stored_entry(ZipWriter& zip, std::string_view name, std::string_view data) {
    return zip_add_stored_entry(
        zip, name, std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

Expected<void> zip_finish(ZipWriter& zip) {
    // The directory starts where the last entry ended; the records below move the offset on.
    const std::uint32_t directory_offset = zip.offset_;
    for (const ZipEntry& entry : zip.entries_) {
        HeaderBytes record(kCentralRecordSize + entry.name.size());
        record.u32(kCentralSignature);
        record.u16(kVersion);  // made by: MS-DOS attributes
        record.u16(kVersion);
        record.u16(kUtf8NameFlag);
        record.u16(0);  // stored
        record.u16(0);  // time
        record.u16(kDosDate1980);
        record.u32(entry.crc);
        record.u32(entry.size);
        record.u32(entry.size);
        record.u16(static_cast<std::uint16_t>(entry.name.size()));
        record.u16(0);  // extra field
        record.u16(0);  // comment
        record.u16(0);  // disk number start
        record.u16(0);  // internal attributes
        record.u32(0);  // external attributes
        record.u32(entry.header_offset);
        record.text(entry.name);
        if (auto written = zip.sink_.write(record.span()); !written) return written;
        if (!advance(zip.offset_, record.span().size())) return too_large();
    }
    // Fits in 16 bits, as zip_add_stored_entry refuses an entry once 65535 are held.
    const auto count = static_cast<std::uint16_t>(zip.entries_.size());
    HeaderBytes end(kEndRecordSize);
    end.u32(kEndSignature);
    end.u16(0);  // this disk
    end.u16(0);  // disk of the central directory
    // Entries on this disk and entries in total, the same for a single-disk archive.
    end.u16(count);
    end.u16(count);
    end.u32(zip.offset_ - directory_offset);
    end.u32(directory_offset);
    end.u16(0);  // comment
    if (auto written = zip.sink_.write(end.span()); !written) return written;
    if (!advance(zip.offset_, kEndRecordSize)) return too_large();
    return {};
}

Expected<void> write_stored_zip(ByteSink& sink, std::span<const ArchiveEntry> entries) {
    if (entries.size() > kMaxZipEntries) return too_many_entries();
    ZipWriter zip(sink);
    for (const ArchiveEntry& entry : entries) {
        if (auto added = zip_add_stored_entry(zip, entry.name, entry.data); !added) return added;
    }
    return zip_finish(zip);
}

// The name is stored twice, once in each header: 12 bytes of name give 30 + 46 + 24 = 100.
std::uint64_t zip_entry_overhead(std::size_t name_bytes) {
    return kLocalHeaderSize + kCentralRecordSize + 2 * std::uint64_t{name_bytes};
}

// No entries give the 22 bytes of the end record alone; one entry with a 12-byte name and 100
// bytes of data gives 22 + 100 + 100 = 222.
std::uint64_t stored_zip_size(std::span<const ArchiveEntry> entries) {
    std::uint64_t size = kEndRecordSize;
    for (const ArchiveEntry& entry : entries) {
        size += zip_entry_overhead(entry.name.size()) + entry.data.size();
    }
    return size;
}

}  // namespace quib
