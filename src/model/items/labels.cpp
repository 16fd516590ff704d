/*
 * Turns the label block of an object into key and value pairs. read_item_labels picks the chunk by
 * class, and decode_label_pairs checks the marker and count before it reads the pairs in stored
 * order. One unreadable pair fails the whole list, while a class or chunk without labels gives an
 * empty list and no error.
 */
#include "model/items/labels.hpp"

#include "model/reader.hpp"

namespace quib {

namespace {

constexpr std::uint16_t kLabelMarker = 0x7B7B;

struct LabelChunk {
    std::uint32_t class_id;
    std::uint32_t tag;
    std::uint64_t skip;
};

constexpr LabelChunk kLabelChunks[] = {
    {0x401, 0x2C0B, 0},     // group
    {0x6201, 0x6204, 6},    // shape or frame: the shape record comes first
    {0x1450C, 0x14582, 0},  // button
    {0x145D8, 0x14582, 0},  // multi-state object
    {0x14801, 0x1480C, 0},  // movie
    {0x14F01, 0x14F03, 0},  // sound
};

Expected<LabelPair> read_label_pair(Cursor& c) {
    LabelPair pair;
    // Key first, then value, each behind a flag that is read only to move the cursor past it.
    for (std::string* text : {&pair.key, &pair.value}) {
        auto flag = c.read_string_flag();
        if (!flag) return failed(flag.error());
        auto read = c.read_tagged_string();
        if (!read) return failed(read.error());
        *text = std::move(*read);
    }
    return pair;
}

}  // namespace

Expected<std::vector<LabelPair>> decode_label_pairs(ByteOrder order, std::uint8_t string_tag,
                                                    Bytes data, std::uint64_t skip) {
    Cursor c(data, order, string_tag);
    if (skip > data.size()) return chunk_data_ends(0);
    if (auto ok = c.skip_bytes(skip); !ok) return failed(ok.error());
    auto marker = c.read_u16();
    if (!marker) return failed(marker.error());
    if (*marker != kLabelMarker) return corrupt("label of unknown layout");
    auto count = c.read_u32();
    if (!count) return failed(count.error());
    // Bounds the count by the data before the loop trusts it: an 80-byte chunk may claim 10 pairs
    // at most, and 11 is an error.
    if (*count > data.size() / 8) return corrupt(std::to_string(*count) + " label pairs");
    std::vector<LabelPair> pairs;
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto pair = read_label_pair(c);
        if (!pair) return failed(pair.error());
        pairs.push_back(std::move(*pair));
    }
    return pairs;
}

Expected<std::vector<LabelPair>> read_item_labels(Reader& reader, std::uint32_t uid,
                                                  std::optional<std::uint32_t> class_id) {
    if (!class_id) return std::vector<LabelPair>{};
    for (const LabelChunk& entry : kLabelChunks) {
        if (entry.class_id != *class_id) continue;
        auto chunk = reader.get_chunk(uid, entry.tag);
        if (!chunk) return failed(chunk.error());
        // A chunk that ends at or before the skip holds no labels: for class 0x6201, 6 bytes or
        // fewer give an empty list, not an error.
        if (!*chunk || (*chunk)->size() <= entry.skip) return std::vector<LabelPair>{};
        return decode_label_pairs(reader.byte_order(), reader.string_tag(), **chunk, entry.skip);
    }
    return std::vector<LabelPair>{};
}

}  // namespace quib
