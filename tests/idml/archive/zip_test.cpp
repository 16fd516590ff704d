/*
 * Checks the ZIP archives that carry IDML packages: byte by byte, through python's zipfile and
 * unzip, and at the limits of their 16-bit and 32-bit fields. Entries go through a ZipWriter into
 * a sink: header, name and data as each is added, then zip_finish appends the central directory
 * and the end record. The sink decides what a test can see: the bytes in memory, a bare count, a
 * real file, or a failure after a set size. CRC-32 is checked against a slow version first,
 * because the layout test takes its expected checksum from crc32.
 */
#include "idml/archive/zip.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "bytes.hpp"
#include "fileio.hpp"
#include "idml/archive/crc32.hpp"
#include "indd_builder.hpp"
#include "run_quib.hpp"
#include "schema_tool.hpp"

namespace quib {
namespace {

// The span points into the caller's characters, so the text must outlive every use of the result.
std::span<const std::uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Bit-at-a-time CRC-32 to check the table-driven one against.
std::uint32_t slow_crc32(std::span<const std::uint8_t> data) {
    // The register starts as all ones and is inverted on return, so empty input gives ~0xFFFFFFFF
    // = 0, as crc32({}) must.
    std::uint32_t c = 0xFFFFFFFF;
    for (std::uint8_t byte : data) {
        c ^= byte;
        // Bits leave at the low end, so the polynomial is in its reflected form and the shift goes
        // right.
        for (int i = 0; i < 8; ++i) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
}

TEST(Crc32Test, KnownValuesAndContinuation) {
    EXPECT_EQ(crc32({}), 0u);
    // The standard check value for this CRC: the nine ASCII digits must give 0xCBF43926.
    EXPECT_EQ(crc32(as_bytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(crc32(as_bytes("The quick brown fox jumps over the lazy dog")), 0x414FA339u);

    // A fixed seed gives the same bytes on every run, so a failing start and length can be
    // reproduced.
    std::mt19937 random(7);
    std::vector<std::uint8_t> data(300);
    for (auto& b : data) b = static_cast<std::uint8_t>(random());
    // Every length and start, so the sixteen-byte path meets every alignment and tail.
    for (std::size_t start = 0; start < 9; ++start) {
        // Lengths step by 7, which shares no factor with 16, so the lengths from 0 to 294 leave
        // every remainder modulo 16.
        for (std::size_t length = 0; start + length <= data.size(); length += 7) {
            const auto piece = std::span(data).subspan(start, length);
            ASSERT_EQ(crc32(piece), slow_crc32(piece)) << start << " " << length;
            // The second argument of crc32 is the checksum of the bytes before. A length of 7
            // splits into 3 and 4 bytes, and a length of 0 continues an empty piece with an empty
            // piece.
            const std::size_t half = length / 2;
            ASSERT_EQ(crc32(piece.subspan(half), crc32(piece.first(half))), crc32(piece));
        }
    }
}

constexpr std::string_view kMimetype = "application/vnd.adobe.indesign-idml-package";

TEST(ZipWriterTest, SingleEntryLayout) {
    MemorySink sink;
    ZipWriter zip(sink);
    ASSERT_TRUE(zip_add_stored_entry(zip, "mimetype", kMimetype));
    ASSERT_TRUE(zip_finish(zip));
    const std::vector<std::uint8_t>& b = sink.bytes();
    // Local header 30 + name 8 + data 43 = 81 bytes, central record 46 + 8 = 54, end record 22:
    // 157 in all. The offsets below follow from these sums.
    ASSERT_EQ(b.size(), 30u + 8 + 43 + 54 + 22);
    const std::uint32_t crc = crc32(as_bytes(kMimetype));

    // Local header.
    EXPECT_EQ(load_le32(b, 0), 0x04034B50u);
    EXPECT_EQ(load_le16(b, 4), 20);
    // Bit 11 of the flags marks the name as UTF-8.
    EXPECT_EQ(load_le16(b, 6), 0x0800);
    EXPECT_EQ(load_le16(b, 8), 0);
    EXPECT_EQ(load_le16(b, 10), 0);
    // DOS date: the year since 1980 in the high bits, then month << 5, then day. 1 January 1980 is
    // 0 + 32 + 1 = 0x0021.
    EXPECT_EQ(load_le16(b, 12), 0x0021);
    EXPECT_EQ(load_le32(b, 14), crc);
    // A stored entry has the same compressed and uncompressed size.
    EXPECT_EQ(load_le32(b, 18), 43u);
    EXPECT_EQ(load_le32(b, 22), 43u);
    EXPECT_EQ(load_le16(b, 26), 8);
    EXPECT_EQ(load_le16(b, 28), 0);
    EXPECT_EQ(std::string(b.begin() + 30, b.begin() + 38), "mimetype");
    EXPECT_EQ(std::string(b.begin() + 38, b.begin() + 81), kMimetype);

    // Central directory record at 81.
    EXPECT_EQ(load_le32(b, 81), 0x02014B50u);
    EXPECT_EQ(load_le16(b, 85), 20);
    EXPECT_EQ(load_le16(b, 87), 20);
    EXPECT_EQ(load_le16(b, 89), 0x0800);
    EXPECT_EQ(load_le16(b, 93), 0);
    // The central record repeats the date, checksum and sizes of the local header, and readers
    // that start from the directory rely on this copy.
    EXPECT_EQ(load_le16(b, 95), 0x0021);
    EXPECT_EQ(load_le32(b, 97), crc);
    EXPECT_EQ(load_le32(b, 101), 43u);
    EXPECT_EQ(load_le32(b, 105), 43u);
    EXPECT_EQ(load_le16(b, 109), 8);
    EXPECT_EQ(load_le32(b, 119), 0u);  // external attributes
    EXPECT_EQ(load_le32(b, 123), 0u);  // local header offset

    // End record at 135.
    EXPECT_EQ(load_le32(b, 135), 0x06054B50u);
    // The entry count stands twice, for this disk and for the whole archive. A single-file archive
    // needs both equal.
    EXPECT_EQ(load_le16(b, 143), 1);
    EXPECT_EQ(load_le16(b, 145), 1);
    // Size of the central directory, then its offset: one record of 54 bytes that starts right
    // after the 81 bytes of the entry.
    EXPECT_EQ(load_le32(b, 147), 54u);
    EXPECT_EQ(load_le32(b, 151), 81u);
    EXPECT_EQ(load_le16(b, 155), 0);
}

TEST(ZipWriterTest, EmptyEntry) {
    MemorySink sink;
    ZipWriter zip(sink);
    ASSERT_TRUE(zip_add_stored_entry(zip, "empty", std::string_view()));
    const std::vector<std::uint8_t>& b = sink.bytes();
    // 30 bytes of header and 5 of name. No data follows, and the checksum and both sizes are zero.
    ASSERT_EQ(b.size(), 35u);
    EXPECT_EQ(load_le32(b, 14), 0u);
    EXPECT_EQ(load_le32(b, 18), 0u);
    EXPECT_EQ(load_le32(b, 22), 0u);
    // The writer's own offset must agree with what the sink received, since the central directory
    // records its positions from it.
    EXPECT_EQ(zip.offset(), 35u);
}

constexpr std::string_view kContainer =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "\t<rootfiles>\n"
    "\t\t<rootfile full-path=\"designmap.xml\" media-type=\"text/xml\">\n"
    "\t\t</rootfile>\n"
    "\t</rootfiles>\n"
    "</container>";

// Checks the archive with python's zipfile: names in order, CRCs, stored,
// fixed date and the UTF-8 flag, and the contents of the small entries.
constexpr std::string_view kZipCheck = R"(
import sys, zipfile
path, expected = sys.argv[1], sys.argv[2:]
with zipfile.ZipFile(path) as z:
    infos = z.infolist()
    names = [i.filename for i in infos]
    assert names == expected, names
    assert z.testzip() is None
    for i in infos:
        assert i.compress_type == zipfile.ZIP_STORED, i.filename
        assert i.date_time == (1980, 1, 1, 0, 0, 0), i.date_time
        assert i.flag_bits & 0x800, i.flag_bits
        assert not i.extra, i.filename
    assert z.read('mimetype') == b'application/vnd.adobe.indesign-idml-package'
    assert z.read('empty.txt') == b''
    assert len(z.read('Resources/big.bin')) == 100000
print('ok')
)";

TEST(ZipWriterTest, PackageReadsBackWithIndependentReaders) {
    std::mt19937 random(11);
    std::vector<std::uint8_t> big(100000);  // passes through the 8,192-byte buffer
    for (auto& b : big) b = static_cast<std::uint8_t>(random());
    const std::string designmap =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Document xmlns:idPkg=\"http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging\" "
        "DOMVersion=\"16.2\">\n\t<idPkg:Fonts src=\"Resources/big.bin\" />\n</Document>";
    // The name holds a two-byte UTF-8 character. Without the UTF-8 flag zipfile would decode it as
    // code page 437 and the name comparison in the script would fail.
    const std::string name_utf8 = "Stories/Story_\xC3\xA9.xml";
    const ArchiveEntry entries[] = {
        {"mimetype", as_bytes(kMimetype)},
        {"META-INF/container.xml", as_bytes(kContainer)},
        {"Resources/big.bin", big},
        {"Stories/Story_u1f.xml", as_bytes("<?xml version=\"1.0\"?>\n<a />")},
        {name_utf8, as_bytes("<b />")},
        {"designmap.xml", as_bytes(designmap)},
        {"empty.txt", {}},
    };

    const std::string path = fixture::temp_path("package.idml");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    FileSink sink(BufferedWriter(fd, true));
    ASSERT_TRUE(write_stored_zip(sink, entries));
    // Closing comes before the readers start, because bytes still in the buffer would be absent
    // from the file they open.
    ASSERT_TRUE(sink.close());

    // With -c, sys.argv[0] is "-c" itself, so the path arrives as argv[1] and the expected names
    // follow it in entry order.
    std::vector<std::string> check{"python3", "-c", std::string(kZipCheck), path};
    for (const ArchiveEntry& e : entries) check.emplace_back(e.name);
    const fixture::RunResult zipfile_result = fixture::run_program(check);
    EXPECT_EQ(zipfile_result.status, 0) << zipfile_result.err;
    // The script prints ok after its last assertion, so this output shows that it ran to the end.
    EXPECT_EQ(zipfile_result.out, "ok\n");

    // unzip -t reads each entry and compares its checksum without extracting anything.
    const fixture::RunResult unzip = fixture::run_program({"unzip", "-tq", path});
    EXPECT_EQ(unzip.status, 0) << unzip.out << unzip.err;

    // The same entries over the discarding sink count the same bytes.
    DiscardSink discard;
    ASSERT_TRUE(write_stored_zip(discard, entries));
    const auto file = read_file(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(discard.bytes_written(), file->size());
    // And the size known before a byte is written is the archive's.
    EXPECT_EQ(stored_zip_size(entries), file->size());
    ::unlink(path.c_str());
}

TEST(ZipWriterTest, PackageCheckTool) {
    QUIB_REQUIRE_SHARED_CHECK(fixture::SharedCheck::package_tool, "idml_package_check.py");
    const std::string tool = fixture::shared_tool_path("idml_package_check.py");
    const std::string designmap =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Document DOMVersion=\"16.2\" />";
    const ArchiveEntry entries[] = {
        {"mimetype", as_bytes(kMimetype)},
        {"META-INF/container.xml", as_bytes(kContainer)},
        {"designmap.xml", as_bytes(designmap)},
    };
    MemorySink sink;
    ASSERT_TRUE(write_stored_zip(sink, entries));
    const std::string path = fixture::write_temp_file(sink.bytes(), "check.idml");
    const fixture::RunResult result = fixture::run_program(
        {"python3", tool, "--strict-order", path});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    // The report is searched for FAIL as well, so a printed failure counts even when the exit
    // status is 0.
    EXPECT_EQ(result.out.find("FAIL"), std::string::npos) << result.out;
    ::unlink(path.c_str());
}

// The assertions leave this helper alone, not the calling test, which goes on after a failure
// here. The first one must come before any use of error(), which a successful result does not
// have.
void expect_io_message(const Expected<void>& result, std::string_view message) {
    ASSERT_FALSE(result);
    ASSERT_TRUE(result.error().is<Error::Io>()) << debug_error(result.error());
    EXPECT_EQ(display_error(result.error()), message);
}

TEST(ZipWriterTest, EntryLargerThan32BitsFailsBeforeWriting) {
    const std::size_t size = std::size_t{1} << 32;  // one byte more than the field holds
    // An anonymous mapping without reserved swap gives 4 GiB of readable zero bytes as address
    // space, so the test does not need that much memory.
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    DiscardSink sink;
    ZipWriter zip(sink);
    expect_io_message(zip_add_stored_entry(zip, "huge", std::span(static_cast<const std::uint8_t*>(map), size)),
                      "entry too large");
    // The size is checked before the header goes out, so a refused entry leaves neither bytes in
    // the sink nor a record in the writer.
    EXPECT_EQ(sink.bytes_written(), 0u);
    EXPECT_TRUE(zip.entries().empty());
    ::munmap(map, size);
}

TEST(ZipWriterTest, OffsetsPastFourGigabytes) {
    // After the local header.
    {
        DiscardSink sink;
        // The second argument is the offset the writer starts from, which puts it near 4 GB
        // without writing that much. Header and name take 32 bytes where 30 are left.
        ZipWriter zip(sink, 0xFFFFFFFFu - 30);
        expect_io_message(zip_add_stored_entry(zip, "ab", std::string_view("x")),
                          "package larger than 4 GB");
    }
    // After the data: the header fits exactly, the data does not.
    {
        DiscardSink sink;
        ZipWriter zip(sink, 0xFFFFFFFFu - 32);
        expect_io_message(zip_add_stored_entry(zip, "ab", std::string_view("x")),
                          "package larger than 4 GB");
        // 32 bytes of header and name plus the single data byte: the data is already in the sink
        // when the offset is found too large.
        EXPECT_EQ(sink.bytes_written(), 33u);
    }
    // After a central directory record.
    {
        DiscardSink sink;
        // The entry takes 30 + 1 + 2 = 33 of the 100 bytes left. zip_finish then needs 47 for the
        // central record and 22 for the end record, 69 where 67 remain.
        ZipWriter zip(sink, 0xFFFFFFFFu - 100);
        ASSERT_TRUE(zip_add_stored_entry(zip, "a", std::string_view("xy")));
        expect_io_message(zip_finish(zip), "package larger than 4 GB");
    }
    // After the end record, which has reached the sink: offset 0xFFFFFFEA.
    {
        DiscardSink sink;
        // 0xFFFFFFEA + 22 is 0x100000000, one past the largest allowed offset.
        ZipWriter zip(sink, 0xFFFFFFEAu);
        expect_io_message(zip_finish(zip), "package larger than 4 GB");
        EXPECT_EQ(sink.bytes_written(), 22u);
    }
    {
        DiscardSink sink;
        // One byte lower, the 22-byte end record finishes at exactly 0xFFFFFFFF, which is still
        // accepted.
        ZipWriter zip(sink, 0xFFFFFFE9u);
        EXPECT_TRUE(zip_finish(zip));
        EXPECT_EQ(zip.offset(), 0xFFFFFFFFu);
    }
}

TEST(ZipWriterTest, EntryCountLimit) {
    const std::string_view data = "x";
    std::vector<std::string> names;
    // The loop includes the limit itself, so it makes 65536 names, e0 to e65535.
    for (std::size_t i = 0; i <= kMaxZipEntries; ++i) names.push_back(std::string("e").append(std::to_string(i)));
    std::vector<ArchiveEntry> entries;
    for (const std::string& name : names) entries.push_back({name, as_bytes(data)});

    // One too many: refused before the first byte.
    DiscardSink too_many;
    expect_io_message(write_stored_zip(too_many, entries), "package has more than 65535 entries");
    EXPECT_EQ(too_many.bytes_written(), 0u);

    // Exactly the limit: written, and the end record counts them all.
    entries.pop_back();
    MemorySink sink;
    ASSERT_TRUE(write_stored_zip(sink, entries));
    const std::vector<std::uint8_t>& b = sink.bytes();
    // The end record is the last 22 bytes, with the two counts at 8 and 10 bytes into it, so 14
    // and 12 bytes from the end.
    EXPECT_EQ(load_le16(b, b.size() - 14), 65535);
    EXPECT_EQ(load_le16(b, b.size() - 12), 65535);

    // The writer itself refuses the entry past the limit.
    DiscardSink discard;
    ZipWriter zip(discard);
    // The writer takes repeated names. At 32 bytes an entry the archive stays near 2 MB, so the
    // count is the limit that is reached, not the offset.
    for (std::size_t i = 0; i < kMaxZipEntries; ++i) ASSERT_TRUE(zip_add_stored_entry(zip, "e", data));
    const std::uint64_t before = discard.bytes_written();
    expect_io_message(zip_add_stored_entry(zip, "e", data), "package has more than 65535 entries");
    EXPECT_EQ(discard.bytes_written(), before);
}

TEST(ZipWriterTest, NameTooLongForItsField) {
    MemorySink sink;
    ZipWriter zip(sink);
    expect_io_message(zip_add_stored_entry(zip, std::string(65536, 'n'), std::string_view("x")),
                      "entry name too long");
    EXPECT_TRUE(sink.bytes().empty());
    // The refusal leaves the writer usable: the same one takes a name of 65535 bytes, the most a
    // 16-bit length can hold.
    EXPECT_TRUE(zip_add_stored_entry(zip, std::string(65535, 'n'), std::string_view("x")));
}

// Fails every write once `limit` bytes have been accepted.
class CappedSink final : public ByteSink {
public:
    explicit CappedSink(std::size_t limit) : limit_(limit) {}
    Expected<void> write(std::span<const std::uint8_t> bytes) override {
        // A write that would pass the limit is refused whole and not counted. With a limit of 40
        // and 38 bytes taken, a write of 43 fails and written_ stays at 38.
        if (written_ + bytes.size() > limit_) return std::unexpected(Error::io(OsError{EIO}));
        written_ += bytes.size();
        return {};
    }
    Expected<void> flush() override { return {}; }

private:
    std::size_t limit_;
    std::size_t written_ = 0;
};

TEST(ZipWriterTest, SinkErrorsComeBackUnchanged) {
    // The full archive is 157 bytes, so every limit must fail somewhere: 0 to 70 lie within the
    // entry, 100 in the central record and 140 in the end record.
    for (std::size_t limit : {0u, 30u, 40u, 70u, 100u, 140u}) {
        CappedSink sink(limit);
        ZipWriter zip(sink);
        Expected<void> result = zip_add_stored_entry(zip, "mimetype", kMimetype);
        // Finishing is tried only after a successful add, so the error kept is the first one.
        if (result) result = zip_finish(zip);
        ASSERT_FALSE(result) << limit;
        ASSERT_TRUE(result.error().cause().has_value()) << limit;
        EXPECT_EQ(result.error().cause()->code, EIO);
    }

    // The output file on a full device.
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    FileSink full(BufferedWriter(fd, true));
    ZipWriter zip(full);
    // 20000 bytes do not fit in the 8,192-byte buffer, so the device error shows during the add,
    // without a flush or close.
    Expected<void> result = zip_add_stored_entry(zip, "big", std::string(20000, 'x'));
    ASSERT_FALSE(result);
    ASSERT_TRUE(result.error().cause().has_value());
    EXPECT_EQ(result.error().cause()->code, ENOSPC);
}

}  // namespace
}  // namespace quib
