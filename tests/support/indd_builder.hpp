// Builds the bytes of INDD containers for tests, from a short description.
//
// The builder writes two master pages, a page directory, index pages, the
// three object trees (leaves, inner nodes, optional chains of extra levels),
// objects as short or slotted segments (with continued records), and the
// contiguous objects after the database pages. Logical page numbers differ
// from physical ones, so a reader that forgets the page map fails. The
// returned layout names the file offsets of every structure, so a test can
// corrupt any field afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "error.hpp"

namespace quib::fixture {

using ByteVec = std::vector<std::uint8_t>;

// Appends fixed-width values in one byte order; the base of every encoder.
class ByteWriter {
public:
    explicit ByteWriter(ByteOrder order = ByteOrder::Little) : order_(order) {}

    ByteWriter& u8(std::uint8_t v);
    ByteWriter& u16(std::uint16_t v);
    ByteWriter& u32(std::uint32_t v);
    ByteWriter& u64(std::uint64_t v);
    ByteWriter& f64(double v);
    ByteWriter& bytes(std::span<const std::uint8_t> b);
    ByteWriter& text(std::string_view s);  // raw bytes of the text, no terminator
    ByteWriter& zeros(std::size_t n);

    ByteOrder order() const { return order_; }
    std::size_t size() const { return data_.size(); }
    const ByteVec& data() const { return data_; }
    ByteVec take() { return std::move(data_); }

private:
    ByteOrder order_;
    ByteVec data_;
};

// Both byte orders, for tests that run each case in both.
inline constexpr ByteOrder kByteOrders[] = {ByteOrder::Little, ByteOrder::Big};

inline std::string order_name(ByteOrder order) { return std::string(display_byte_order(order)); }

// Chunk data in one byte order.
ByteVec u16s(ByteOrder order, std::initializer_list<std::uint16_t> values);
ByteVec u32s(ByteOrder order, std::initializer_list<std::uint32_t> values);
ByteVec f64s(ByteOrder order, std::initializer_list<double> values);
// A 32-bit count and the values; after an 8-byte header when asked.
ByteVec counted(ByteOrder order, const std::vector<std::uint32_t>& values, bool header = false);
ByteVec join(std::initializer_list<ByteVec> parts);
ByteVec zeros(std::size_t n);

struct Chunk {
    std::uint32_t tag = 0;
    ByteVec data;
};

// A run of chunks (tag, length, data) in the given byte order.
ByteVec chunk_run(ByteOrder order, const std::vector<Chunk>& chunks);

// The UTF-16 units of a UTF-8 text (the text must be valid UTF-8).
std::u16string utf16_units(std::string_view utf8);

// Text segments holding the units: runs of units below 0x100 as Latin-1
// segments (kind 0x4000), the others as 16-bit segments (kind 0x8000),
// each segment at most `max_units` long.
ByteVec encode_text_segments(ByteOrder order, std::u16string_view units,
                             std::size_t max_units = 0x3FFF);

// A flag and string as documents store them: the 16-bit word
// string tag * 256 + flag, one unread byte, the 16-bit unit count, then the
// text segments (none for an empty text).
ByteVec encode_string(ByteOrder order, std::string_view text, bool builtin,
                      std::uint8_t string_tag = 2);

// A string without a flag, from its tag: little-endian the tag, one unread
// byte and the count; big-endian the tag, two skipped bytes and the count.
ByteVec encode_unflagged_string(ByteOrder order, std::string_view text,
                                std::uint8_t string_tag = 2);

// A flag byte and a tagged string, the flag 1 for a built-in name.
ByteVec flagged(ByteOrder order, std::string_view text, bool builtin = false);

// A 32-bit unit count, then the text segments (the counted text of values).
ByteVec encode_counted_text(ByteOrder order, std::string_view text);

struct SubItemSpec {
    std::uint32_t sub_id = 0;
    ByteVec bytes;
};

struct AttributeSpec {
    std::uint32_t id = 0;
    std::vector<SubItemSpec> items;
    // Written as the whole payload instead of the items, for broken entries.
    std::optional<ByteVec> payload;
};

// An entry with one sub-item.
AttributeSpec attribute(std::uint32_t id, std::uint32_t sub_id, ByteVec bytes);

// The payload of an entry: the 16-bit item count and the sub-items.
ByteVec encode_attribute_payload(ByteOrder order, const std::vector<SubItemSpec>& items);

// The entries of an attribute list, without the entry count that each
// chunk stores in its own way before them.
ByteVec encode_attribute_list(ByteOrder order, const std::vector<AttributeSpec>& entries);

// Data of a contiguous object holding an XMP packet, its length prefix in `prefix_order`.
ByteVec xmp_object_data(std::string_view packet, ByteOrder prefix_order);

// A minimal well-formed XMP packet.
std::string sample_xmp_packet();

enum class SegmentKind { Short, Slotted };

struct SegmentSpec {
    SegmentKind kind = SegmentKind::Slotted;
    std::size_t length = 0;           // bytes of the object's data held by this segment
    std::vector<std::size_t> pieces;  // slotted: sizes of the continued pieces before the last
    std::size_t padding = 0;          // slotted: bytes after the data of the plain record
};

struct ObjectSpec {
    std::uint32_t uid = 0;
    std::optional<std::uint32_t> class_id;
    ByteVec data;
    // Empty: one plain slotted record for short data, otherwise continued
    // records in segments of at most 65,535 bytes.
    std::vector<SegmentSpec> segments;
};

struct MasterSpec {
    ByteOrder order = ByteOrder::Little;
    std::uint64_t sequence = 0;
    std::uint32_t version_major = 16;
    std::uint32_t version_minor = 4;
};

struct ContiguousSpec {
    std::uint32_t id = 1;
    ByteVec data;
};

struct InddSpec {
    std::array<MasterSpec, 2> masters{MasterSpec{ByteOrder::Little, 2, 16, 4},
                                      MasterSpec{ByteOrder::Little, 1, 16, 4}};
    std::vector<ObjectSpec> objects;  // written in UID order
    std::vector<std::uint32_t> tree2_uids;
    std::vector<ContiguousSpec> contiguous;
    std::size_t leaf_capacity = 200;     // entries per leaf before an inner node is needed
    unsigned extra_tree_levels = 0;      // single-child inner nodes above each tree's root
    std::uint32_t logical_page_base = 100;

    // Both master pages name the same byte order and version.
    void set_document(ByteOrder order, std::uint32_t major = 16, std::uint32_t minor = 4);
};

struct RecordPlacement {
    std::uint64_t offset = 0;   // file offset of the record header
    std::uint32_t physical_page = 0;
    std::uint32_t logical_page = 0;
    std::uint32_t slot = 0;
};

struct SegmentPlacement {
    std::uint32_t uid = 0;
    std::uint32_t segment = 0;
    std::uint64_t entry_offset = 0;         // tree 0 entry of this segment
    std::optional<std::uint32_t> short_page;  // physical page of a short segment
    std::vector<RecordPlacement> records;   // slotted: the chain of records
};

struct Layout {
    std::uint32_t db_pages = 0;
    std::uint32_t directory_page = 0;
    std::vector<std::uint32_t> index_pages;
    std::map<std::uint32_t, std::uint32_t> page_map;  // logical -> physical
    std::array<std::uint32_t, 3> tree_roots{};        // logical
    std::array<std::vector<std::uint32_t>, 3> tree_pages;        // physical, root first
    std::array<std::vector<std::uint64_t>, 3> tree_entry_offsets;  // in entry order
    std::vector<SegmentPlacement> segments;            // in tree 0 order
    std::vector<std::uint64_t> contiguous_offsets;
};

struct BuiltIndd {
    ByteVec bytes;
    Layout layout;

    void put_u8(std::uint64_t offset, std::uint8_t v);
    void put_u16_le(std::uint64_t offset, std::uint16_t v);
    void put_u32_le(std::uint64_t offset, std::uint32_t v);
    void put_u64_le(std::uint64_t offset, std::uint64_t v);
    void put_u32(std::uint64_t offset, std::uint32_t v, ByteOrder order);
    void put_bytes(std::uint64_t offset, std::span<const std::uint8_t> b);

    // Offsets of master-page fields of master page `master` (0 or 1).
    static std::uint64_t master_offset(unsigned master, std::uint64_t field) {
        return master * 4096ull + field;
    }
};

// An object of the class holding the chunks.
ObjectSpec object_of(ByteOrder order, std::uint32_t uid, std::uint32_t class_id,
                     const std::vector<Chunk>& chunks);

BuiltIndd build_indd(const InddSpec& spec);

// A file name under the test temporary folder, unique per call.
std::string temp_path(std::string_view stem);

// Writes bytes to a fresh temporary file and returns its path.
std::string write_temp_file(std::span<const std::uint8_t> bytes, std::string_view stem);

// The bytes of a file (or a pipe, read to its end); empty when it cannot be read.
std::string slurp(const std::string& path);

}  // namespace quib::fixture
