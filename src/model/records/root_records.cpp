// Small records of the root object: the version record, the document's
// labels and the link source IDs.
#include "model/document.hpp"
#include "model/items/item.hpp"
#include "model/reader.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kRootUid = 1;
constexpr std::uint32_t kVersionRecordChunk = 0x1D8;
constexpr std::uint32_t kDocumentLabelChunk = 0x1630B;
constexpr std::uint32_t kLinkSourceIdChunk = 0x21D06;

// Five 16-bit values, the flag, the smallest string and ten trailing bytes.
constexpr std::uint64_t kSmallestVersionRecord = 25;

Expected<VersionRecord> read_version_record(Cursor& c) {
    VersionRecord record;
    std::uint16_t words[5] = {};
    for (std::uint16_t& word : words) {
        auto value = c.read_u16();
        if (!value) return std::unexpected(value.error());
        word = *value;
    }
    // Only the second and fifth words are kept; the other three are read to move the cursor on to
    // the string flag.
    record.first_code = words[1];
    record.second_code = words[4];
    if (auto flag = c.read_string_flag(); !flag) return std::unexpected(flag.error());
    auto text = c.read_tagged_string();
    if (!text) return std::unexpected(text.error());
    record.text = std::move(*text);
    if (auto ok = c.skip_bytes(10); !ok) return std::unexpected(ok.error());
    return record;
}

}  // namespace

// Returns the last record of the chunk, or nothing when the chunk is absent, unreadable, empty or
// damaged. No error or warning is raised, so the caller cannot tell these cases apart.
std::optional<VersionRecord> read_last_version_record(Reader& reader) {
    auto chunk = reader.get_chunk(kRootUid, kVersionRecordChunk);
    if (!chunk || !*chunk) return std::nullopt;
    const Bytes data = **chunk;
    Cursor c = reader.cursor(data);
    auto count = c.read_u32();
    // Bounds the loop by what the chunk could hold: 100 bytes allow at most four records, so a
    // count of 5 is refused. Dividing the size avoids multiplying a count taken from the file.
    if (!count || *count == 0 || *count > data.size() / kSmallestVersionRecord) return std::nullopt;
    std::optional<VersionRecord> last;
    for (std::uint32_t i = 0; i < *count; ++i) {
        // Records vary in length with their text, so the last one can be reached only by reading
        // those before it. One bad record discards the result, even if earlier ones decoded.
        auto record = read_version_record(c);
        if (!record) return std::nullopt;
        last = std::move(*record);
    }
    return last;
}

Expected<std::vector<LabelPair>> read_document_labels(Reader& reader) {
    auto chunk = reader.get_chunk(kRootUid, kDocumentLabelChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return std::vector<LabelPair>{};
    return decode_label_pairs(reader.byte_order(), reader.string_tag(), **chunk, 0);
}

// Builds a map from the pairs that follow an 8-byte head, of which the first four bytes are
// skipped and the next four are the count. An absent chunk gives an empty map, but a chunk too
// short for the head is an error.
Expected<std::map<std::uint32_t, std::uint32_t>> read_link_source_ids(Reader& reader) {
    auto chunk = reader.get_chunk(kRootUid, kLinkSourceIdChunk);
    if (!chunk) return std::unexpected(chunk.error());
    std::map<std::uint32_t, std::uint32_t> ids;
    if (!*chunk) return ids;
    const Bytes data = **chunk;
    if (data.size() < 4) return chunk_data_ends(0);
    Cursor c = reader.cursor(data);
    if (auto ok = c.skip_bytes(4); !ok) return std::unexpected(ok.error());
    auto count = c.read_u32();
    if (!count) return std::unexpected(count.error());
    // A count beyond the whole pairs that follow is cut to them, not an error.
    const std::uint64_t pairs = std::min<std::uint64_t>(*count, c.remaining() / 8);
    // With 20 bytes left and a count of 5, 20 / 8 gives two pairs, and the last four bytes stay
    // unread.
    for (std::uint64_t i = 0; i < pairs; ++i) {
        auto value = c.read_u32();
        if (!value) return std::unexpected(value.error());
        auto key = c.read_u32();
        if (!key) return std::unexpected(key.error());
        // The value is stored ahead of its key, so the order of the two reads matters. If a key
        // occurs twice, the later pair wins.
        ids[*key] = *value;
    }
    return ids;
}

}  // namespace quib
