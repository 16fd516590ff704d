/*
 * Turns an InddSpec into the bytes of a container file, together with a map of where each
 * structure landed. Small encoders at the top produce the data of objects in either byte order.
 * build_indd then plans segments, records, trees and page numbers before it allocates the file
 * image, because directory, trees and record links all refer to pages that must already be
 * numbered. Writes into the finished image go through bounds-checked stores or checked copies, and
 * the put methods let a test overwrite fields afterwards. The last part supplies temporary files
 * for tests that need a path.
 */
#include "indd_builder.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quib::fixture {

namespace {

constexpr std::uint64_t kPage = 4096;
// The page's type word sits here, so the contents of directory, index, tree and short pages have
// to end at or before byte 4084.
constexpr std::uint64_t kTypeOffset = 4084;
// The offset word of slot n is at 4060 - 4n, so slot 1 is at 4056 and higher slots move down
// towards the records.
constexpr std::uint64_t kSlotTableTop = 4060;
// Slot 1015 has its word at 4060 - 4 * 1015 = 0, the start of the page; a higher number would make
// the unsigned subtraction wrap.
constexpr std::uint32_t kMaxSlot = 1015;
// An inner node holds a 4-byte count and 12 bytes per child: 4 + 12 * 340 = 4084, exactly up to
// the type word.
constexpr std::size_t kInnerCapacity = 340;
// Entries of 4 bytes start at byte 128, and 128 + 4 * 989 = 4084. The directory page has the same
// shape, so this limit also bounds its slots.
constexpr std::size_t kEntriesPerIndexPage = 989;
constexpr std::size_t kAutoPlainLimit = 3000;
// With its 12-byte header a continued piece takes 4012 bytes, which fits the 4056 available to the
// first record of a page.
constexpr std::size_t kAutoPiece = 4000;
// A slotted segment's length shares a 32-bit tree word with its slot number and gets only the low
// 16 bits.
constexpr std::size_t kMaxSegment = 0xFFFF;

constexpr std::uint8_t kMasterGuid[16] = {0x06, 0x06, 0xED, 0xF5, 0xD8, 0x1D, 0x46, 0xE5,
                                          0xBD, 0x31, 0xEF, 0xE7, 0xFE, 0x74, 0xB7, 0x1D};
constexpr std::uint8_t kContigHeader[16] = {0xDE, 0x39, 0x39, 0x79, 0x51, 0x88, 0x4B, 0x6C,
                                            0x8E, 0x63, 0xEE, 0xF8, 0xAE, 0xE0, 0xDD, 0x38};
constexpr std::uint8_t kContigTrailer[16] = {0xFD, 0xCE, 0xDB, 0x70, 0xF7, 0x86, 0x4B, 0x4F,
                                             0xA4, 0xD3, 0xC7, 0x28, 0xB3, 0x41, 0x71, 0x06};

// Writes the low `width` bytes of the value. Byte i takes bits from 8 * i upwards in little-endian
// order, and from 8 * (width - 1 - i) in big-endian, so 0x0102 with width 2 gives 02 01 or 01 02.
// It never grows the buffer: callers that append must resize first, and a write past the end
// throws before a byte changes.
void store(ByteVec& out, std::uint64_t offset, std::uint64_t value, int width, ByteOrder order) {
    if (offset + static_cast<std::uint64_t>(width) > out.size()) {
        throw std::out_of_range("fixture write past the end of the file");
    }
    for (int i = 0; i < width; ++i) {
        int shift = order == ByteOrder::Little ? 8 * i : 8 * (width - 1 - i);
        out[offset + static_cast<std::uint64_t>(i)] = static_cast<std::uint8_t>(value >> shift);
    }
}

void store_le32(ByteVec& out, std::uint64_t offset, std::uint32_t value) {
    store(out, offset, value, 4, ByteOrder::Little);
}

// One record of a slotted segment before placement.
struct PlannedRecord {
    bool continued = false;
    std::size_t data_begin = 0;  // into the object's data
    std::size_t data_length = 0;
    std::size_t padding = 0;
    // The header is 4 bytes (size and slot), plus 8 bytes of link to the next record when
    // continued. The padding counts too, so the size stored in the file covers it.
    std::size_t size() const { return (continued ? 12 : 4) + data_length + padding; }
};

// Planning state of one segment. `data` points into the caller's spec and owns nothing. `places`
// runs parallel to `records`, and `short_page_index` has meaning only for short segments.
struct PlannedSegment {
    std::uint32_t uid = 0;
    std::uint32_t number = 0;
    SegmentKind kind = SegmentKind::Slotted;
    const ByteVec* data = nullptr;
    std::size_t begin = 0;
    std::size_t length = 0;
    std::vector<PlannedRecord> records;
    std::vector<std::pair<std::size_t, std::uint32_t>> places;  // (slotted page index, slot)
    std::size_t short_page_index = 0;
};

// Fill state of one page during placement: `used` is the first free byte after the records, and
// slots are handed out from 1 upwards.
struct SlottedPage {
    std::size_t used = 0;
    std::uint32_t next_slot = 1;
    std::vector<std::pair<std::uint32_t, std::size_t>> slots;  // (slot, offset)
};

// Splits data for objects that give no segments of their own. Up to 3000 bytes, including none at
// all, become one plain record. Larger data is cut into segments of at most 65535 bytes, so 70000
// bytes give segments of 65535 and 4465.
std::vector<SegmentSpec> auto_segments(std::size_t size) {
    std::vector<SegmentSpec> segments;
    if (size <= kAutoPlainLimit) {
        segments.push_back(SegmentSpec{SegmentKind::Slotted, size, {}, 0});
        return segments;
    }
    for (std::size_t done = 0; done < size;) {
        std::size_t length = std::min(kMaxSegment, size - done);
        SegmentSpec spec{SegmentKind::Slotted, length, {}, 0};
        // Rounds up to the number of records, less one because the last is the plain record that
        // build_indd adds. 10000 bytes give 3 - 1 = 2 pieces of 4000 and a rest of 2000; 8000
        // bytes give 1 piece and a full rest of 4000, so the rest is never empty.
        std::size_t pieces = (length + kAutoPiece - 1) / kAutoPiece - 1;
        spec.pieces.assign(pieces, kAutoPiece);
        segments.push_back(spec);
        done += length;
    }
    return segments;
}

// A leaf uses only `entries` and an inner node only `children`, which index into Tree::nodes.
struct TreeNode {
    bool leaf = true;
    std::vector<std::array<std::uint32_t, 4>> entries;
    std::vector<std::size_t> children;  // node indexes
};

struct Tree {
    std::vector<TreeNode> nodes;
    std::size_t root = 0;
    std::vector<std::size_t> order;  // node indexes, root first
};

// Builds the tree bottom-up: leaves first, then levels of inner nodes until one node is left, then
// the extra single-child levels. Nodes are appended as they are made, so leaves come first in
// entry order and the root is last. The leaf capacity is raised to at least 1 so that the loop
// advances; above 255 the 16-byte entries would reach the type word (4 + 16 * 255 = 4084).
Tree plan_tree(const std::vector<std::array<std::uint32_t, 4>>& entries, std::size_t leaf_capacity,
               unsigned extra_levels) {
    Tree tree;
    std::vector<std::size_t> level;
    std::size_t capacity = std::max<std::size_t>(1, leaf_capacity);
    // The i == 0 test makes one empty leaf when there are no entries, so each tree has a root page
    // and level.front() is valid.
    for (std::size_t i = 0; i == 0 || i < entries.size(); i += capacity) {
        TreeNode leaf;
        for (std::size_t j = i; j < std::min(entries.size(), i + capacity); ++j) {
            leaf.entries.push_back(entries[j]);
        }
        tree.nodes.push_back(std::move(leaf));
        level.push_back(tree.nodes.size() - 1);
    }
    while (level.size() > 1) {
        std::vector<std::size_t> parents;
        for (std::size_t i = 0; i < level.size(); i += kInnerCapacity) {
            TreeNode inner;
            inner.leaf = false;
            for (std::size_t j = i; j < std::min(level.size(), i + kInnerCapacity); ++j) {
                inner.children.push_back(level[j]);
            }
            tree.nodes.push_back(std::move(inner));
            parents.push_back(tree.nodes.size() - 1);
        }
        level = std::move(parents);
    }
    std::size_t root = level.front();
    for (unsigned i = 0; i < extra_levels; ++i) {
        TreeNode inner;
        inner.leaf = false;
        inner.children.push_back(root);
        tree.nodes.push_back(std::move(inner));
        root = tree.nodes.size() - 1;
    }
    tree.root = root;
    // Reversing the creation order puts the root first. With 450 entries and a capacity of 200,
    // leaves 0, 1, 2 and root 3 give the order 3, 2, 1, 0, so pages are numbered against the entry
    // order and a reader has to follow the child links.
    for (std::size_t i = tree.nodes.size(); i-- > 0;) tree.order.push_back(i);
    return tree;
}

}  // namespace

ByteWriter& ByteWriter::u8(std::uint8_t v) {
    data_.push_back(v);
    return *this;
}

ByteWriter& ByteWriter::u16(std::uint16_t v) {
    std::size_t at = data_.size();
    data_.resize(at + 2);
    store(data_, at, v, 2, order_);
    return *this;
}

ByteWriter& ByteWriter::u32(std::uint32_t v) {
    std::size_t at = data_.size();
    data_.resize(at + 4);
    store(data_, at, v, 4, order_);
    return *this;
}

ByteWriter& ByteWriter::u64(std::uint64_t v) {
    std::size_t at = data_.size();
    data_.resize(at + 8);
    store(data_, at, v, 8, order_);
    return *this;
}

ByteWriter& ByteWriter::f64(double v) { return u64(std::bit_cast<std::uint64_t>(v)); }

// The span must not view this writer's own buffer, since the insertion can reallocate it while
// reading.
ByteWriter& ByteWriter::bytes(std::span<const std::uint8_t> b) {
    data_.insert(data_.end(), b.begin(), b.end());
    return *this;
}

ByteWriter& ByteWriter::text(std::string_view s) {
    data_.insert(data_.end(), s.begin(), s.end());
    return *this;
}

ByteWriter& ByteWriter::zeros(std::size_t n) {
    data_.insert(data_.end(), n, 0);
    return *this;
}

ByteVec u16s(ByteOrder order, std::initializer_list<std::uint16_t> values) {
    ByteWriter w(order);
    for (std::uint16_t v : values) w.u16(v);
    return w.take();
}

ByteVec u32s(ByteOrder order, std::initializer_list<std::uint32_t> values) {
    ByteWriter w(order);
    for (std::uint32_t v : values) w.u32(v);
    return w.take();
}

ByteVec f64s(ByteOrder order, std::initializer_list<double> values) {
    ByteWriter w(order);
    for (double v : values) w.f64(v);
    return w.take();
}

// The header is 8 zero bytes, and the count covers the values only, not the header.
ByteVec counted(ByteOrder order, const std::vector<std::uint32_t>& values, bool header) {
    ByteWriter w(order);
    if (header) w.zeros(8);
    w.u32(static_cast<std::uint32_t>(values.size()));
    for (std::uint32_t v : values) w.u32(v);
    return w.take();
}

ByteVec join(std::initializer_list<ByteVec> parts) {
    ByteVec out;
    for (const ByteVec& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

ByteVec zeros(std::size_t n) { return ByteVec(n, 0); }

// Chunks follow each other without padding, so 3 bytes of data make an 11-byte chunk and the next
// tag may be unaligned. The length excludes the 8 bytes of tag and length.
ByteVec chunk_run(ByteOrder order, const std::vector<Chunk>& chunks) {
    ByteWriter w(order);
    for (const Chunk& chunk : chunks) {
        w.u32(chunk.tag).u32(static_cast<std::uint32_t>(chunk.data.size())).bytes(chunk.data);
    }
    return w.take();
}

// Takes the sequence length from the lead byte, then shifts in 6 bits per following byte: C3 A9
// gives (3 << 6) | 0x29 = 0xE9.
std::u16string utf16_units(std::string_view utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<std::uint8_t>(utf8[i]);
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // Refuses a sequence cut off by the end of the text, which also keeps the loop over the
        // following bytes in bounds.
        if (i + length > utf8.size()) throw std::invalid_argument("fixture text is not UTF-8");
        char32_t cp = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
        for (std::size_t k = 1; k < length; ++k) {
            cp = (cp << 6) | (static_cast<std::uint8_t>(utf8[i + k]) & 0x3F);
        }
        // Code points beyond 16 bits become a surrogate pair. For U+1F600 the remainder is 0xF600,
        // which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += length;
    }
    return out;
}

// Each pass takes the longest run of units on the same side of 0x100. Units 41, E9, 4E2D become
// the word 0x4002, bytes 41 and E9, then the word 0x8001 and the unit 4E2D. `max_units` must be at
// least 1, or the loop would not advance, and at most 0x3FFF, because the count shares its word
// with the kind bits.
ByteVec encode_text_segments(ByteOrder order, std::u16string_view units, std::size_t max_units) {
    ByteWriter w(order);
    for (std::size_t i = 0; i < units.size();) {
        const bool latin1 = units[i] < 0x100;
        std::size_t end = i;
        while (end < units.size() && end - i < max_units && (units[end] < 0x100) == latin1) ++end;
        const auto k = static_cast<std::uint16_t>(end - i);
        w.u16(static_cast<std::uint16_t>((latin1 ? 0x4000 : 0x8000) | k));
        for (std::size_t j = i; j < end; ++j) {
            if (latin1) {
                w.u8(static_cast<std::uint8_t>(units[j]));
            } else {
                w.u16(units[j]);
            }
        }
        i = end;
    }
    return w.take();
}

// The first word follows the byte order, so tag 2 with the flag set is stored as 01 02 in
// little-endian and 02 01 in big-endian. The count is in UTF-16 units, so a character outside the
// 16-bit range counts as two, and it must fit 16 bits.
ByteVec encode_string(ByteOrder order, std::string_view text, bool builtin,
                      std::uint8_t string_tag) {
    const std::u16string units = utf16_units(text);
    ByteWriter w(order);
    w.u16(static_cast<std::uint16_t>(string_tag * 256 + (builtin ? 1 : 0)));
    w.u8(0).u16(static_cast<std::uint16_t>(units.size()));
    w.bytes(encode_text_segments(order, units));
    return w.take();
}

ByteVec encode_unflagged_string(ByteOrder order, std::string_view text, std::uint8_t string_tag) {
    const std::u16string units = utf16_units(text);
    ByteWriter w(order);
    // These are the bytes encode_string writes for an unset flag, taken from the tag onwards. In
    // little-endian the flag comes before the tag and drops out, leaving one byte before the
    // count; in big-endian it comes after the tag and stays, leaving two.
    w.u8(string_tag).zeros(order == ByteOrder::Big ? 2 : 1);
    w.u16(static_cast<std::uint16_t>(units.size()));
    w.bytes(encode_text_segments(order, units));
    return w.take();
}

ByteVec flagged(ByteOrder order, std::string_view text, bool builtin) {
    return encode_string(order, text, builtin);
}

ByteVec encode_counted_text(ByteOrder order, std::string_view text) {
    const std::u16string units = utf16_units(text);
    ByteWriter w(order);
    w.u32(static_cast<std::uint32_t>(units.size())).bytes(encode_text_segments(order, units));
    return w.take();
}

AttributeSpec attribute(std::uint32_t id, std::uint32_t sub_id, ByteVec bytes) {
    return AttributeSpec{id, {SubItemSpec{sub_id, std::move(bytes)}}, std::nullopt};
}

// Each sub-item is its 32-bit id, a 16-bit length and its bytes, so one item of 4 bytes makes a
// payload of 2 + 4 + 2 + 4 = 12. Item count and lengths are cast to 16 bits and have to stay below
// 65536.
ByteVec encode_attribute_payload(ByteOrder order, const std::vector<SubItemSpec>& items) {
    ByteWriter w(order);
    w.u16(static_cast<std::uint16_t>(items.size()));
    for (const SubItemSpec& item : items) {
        w.u32(item.sub_id).u16(static_cast<std::uint16_t>(item.bytes.size())).bytes(item.bytes);
    }
    return w.take();
}

ByteVec encode_attribute_list(ByteOrder order, const std::vector<AttributeSpec>& entries) {
    ByteWriter w(order);
    for (const AttributeSpec& entry : entries) {
        // A given payload replaces the encoded items, yet the length written before it is its real
        // size. A malformed payload therefore leaves the entries after it readable.
        const ByteVec payload = entry.payload ? *entry.payload
                                              : encode_attribute_payload(order, entry.items);
        w.u32(entry.id).u16(static_cast<std::uint16_t>(payload.size())).bytes(payload);
    }
    return w.take();
}

// The byte order affects only the 4-byte length; the packet's bytes are copied as they are.
ByteVec xmp_object_data(std::string_view packet, ByteOrder prefix_order) {
    ByteWriter w(prefix_order);
    w.u32(static_cast<std::uint32_t>(packet.size())).text(packet);
    return w.take();
}

std::string sample_xmp_packet() {
    // The three escaped bytes are the UTF-8 byte order mark that an XMP packet carries in its
    // begin attribute.
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
           "   <xmp:CreatorTool>quib fixture</xmp:CreatorTool>\n"
           "   <xmp:CreateDate>2026-01-02T03:04:05Z</xmp:CreateDate>\n"
           "  </rdf:Description>\n"
           " </rdf:RDF>\n"
           "</x:xmpmeta>\n"
           "<?xpacket end=\"w\"?>";
}

// Leaves the sequence number of each master page as it was, so a test can set order and version
// without disturbing how the two pages rank.
void InddSpec::set_document(ByteOrder order, std::uint32_t major, std::uint32_t minor) {
    for (MasterSpec& master : masters) {
        master.order = order;
        master.version_major = major;
        master.version_minor = minor;
    }
}

// The put methods take offsets from the start of the file, as Layout gives them, and change bytes
// in place. They throw instead of growing the file, and they do not update the layout.
void BuiltIndd::put_u8(std::uint64_t offset, std::uint8_t v) {
    store(bytes, offset, v, 1, ByteOrder::Little);
}
void BuiltIndd::put_u16_le(std::uint64_t offset, std::uint16_t v) {
    store(bytes, offset, v, 2, ByteOrder::Little);
}
void BuiltIndd::put_u32_le(std::uint64_t offset, std::uint32_t v) {
    store(bytes, offset, v, 4, ByteOrder::Little);
}
void BuiltIndd::put_u64_le(std::uint64_t offset, std::uint64_t v) {
    store(bytes, offset, v, 8, ByteOrder::Little);
}
void BuiltIndd::put_u32(std::uint64_t offset, std::uint32_t v, ByteOrder order) {
    store(bytes, offset, v, 4, order);
}
void BuiltIndd::put_bytes(std::uint64_t offset, std::span<const std::uint8_t> b) {
    if (offset + b.size() > bytes.size()) throw std::out_of_range("fixture write past the end");
    std::copy(b.begin(), b.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Leaves the segment list empty, so build_indd chooses the split from the size of the chunk data.
ObjectSpec object_of(ByteOrder order, std::uint32_t uid, std::uint32_t class_id,
                     const std::vector<Chunk>& chunks) {
    return ObjectSpec{uid, class_id, chunk_run(order, chunks), {}};
}

// Works in two halves. The first plans segments, records, trees and both page numberings without
// writing anything; the second allocates the zeroed image and fills in the pages. The spec is only
// read, but plans hold pointers into it, so it must stay alive and unchanged during the call.
// Specs that break a checked size limit raise std::invalid_argument.
BuiltIndd build_indd(const InddSpec& spec) {
    std::vector<const ObjectSpec*> objects;
    for (const ObjectSpec& object : spec.objects) objects.push_back(&object);
    // Tree 0 takes its entries in this order, by UID and then segment number. The stable sort
    // keeps objects with equal UIDs in the order of the spec.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const ObjectSpec* a, const ObjectSpec* b) { return a->uid < b->uid; });

    // Plan segments and their records.
    std::vector<PlannedSegment> segments;
    std::size_t short_pages = 0;
    for (const ObjectSpec* object : objects) {
        std::vector<SegmentSpec> specs =
            object->segments.empty() ? auto_segments(object->data.size()) : object->segments;
        std::size_t begin = 0;
        std::uint32_t number = 1;
        for (const SegmentSpec& s : specs) {
            PlannedSegment seg;
            seg.uid = object->uid;
            seg.number = number++;
            seg.kind = s.kind;
            seg.data = &object->data;
            seg.begin = begin;
            seg.length = s.length;
            // Only an excess is refused. Segments that cover less than the object are accepted,
            // and the bytes after them are not written.
            if (begin + s.length > object->data.size()) {
                throw std::invalid_argument("segments hold more bytes than the object");
            }
            if (s.kind == SegmentKind::Short) {
                // Each short segment gets a physical page to itself.
                seg.short_page_index = short_pages++;
            } else {
                std::size_t at = begin;
                for (std::size_t piece : s.pieces) {
                    seg.records.push_back(PlannedRecord{true, at, piece, 0});
                    at += piece;
                }
                // The comparison keeps the unsigned subtraction from wrapping. A segment of 10000
                // bytes with pieces of 4000 and 4000 leaves 2000; pieces that fill the segment
                // leave a plain record without data.
                std::size_t rest = begin + s.length > at ? begin + s.length - at : 0;
                // This uncontinued record closes each chain, so a continued record can rely on
                // having a successor.
                seg.records.push_back(PlannedRecord{false, at, rest, s.padding});
            }
            begin += s.length;
            segments.push_back(std::move(seg));
        }
    }

    // Place slotted records on pages: records grow up from 0, slots down from 4060.
    std::vector<SlottedPage> slotted;
    for (PlannedSegment& seg : segments) {
        for (const PlannedRecord& record : seg.records) {
            std::size_t size = record.size();
            // 4056 bytes are what an empty page offers above byte 0 once slot 1 has its word. A
            // larger record would not fit a fresh page either.
            if (size > kSlotTableTop - 4) throw std::invalid_argument("record larger than a page");
            // The order of the tests matters: back() needs a page, and the slot limit keeps the
            // subtraction from wrapping. A record may end where its own slot word begins: with
            // 3000 bytes used and slot 2 next, the limit is 4060 - 8 = 4052, so up to 1052 bytes
            // fit. Only the last page is tried, so records stay in planning order.
            if (slotted.empty() || slotted.back().next_slot > kMaxSlot ||
                slotted.back().used + size > kSlotTableTop - 4 * slotted.back().next_slot) {
                slotted.emplace_back();
            }
            SlottedPage& page = slotted.back();
            std::uint32_t slot = page.next_slot++;
            page.slots.emplace_back(slot, page.used);
            seg.places.emplace_back(slotted.size() - 1, slot);
            page.used += size;
        }
    }

    // Tree entries. Tree 0's locations need logical pages, so fill them after numbering.
    std::array<std::vector<std::array<std::uint32_t, 4>>, 3> entries;
    // Entry i belongs to segments[i], and later steps rely on these matching indexes. The two
    // zeros are the location: length with slot, then page.
    for (const PlannedSegment& seg : segments) entries[0].push_back({seg.number, seg.uid, 0, 0});
    for (const ObjectSpec* object : objects) {
        // An object without a class id appears in tree 0 but gets no entry in tree 1.
        if (object->class_id) entries[1].push_back({0, object->uid, *object->class_id, 0});
    }
    for (std::uint32_t uid : spec.tree2_uids) entries[2].push_back({0, uid, 0, 0});

    std::array<Tree, 3> trees;
    for (int t = 0; t < 3; ++t) {
        trees[t] = plan_tree(entries[t], spec.leaf_capacity, spec.extra_tree_levels);
    }

    // Logical numbers: tree pages first, then slotted pages.
    std::uint32_t next_logical = spec.logical_page_base;
    std::array<std::vector<std::uint32_t>, 3> node_logical;
    for (int t = 0; t < 3; ++t) {
        node_logical[t].resize(trees[t].nodes.size());
        for (std::size_t node : trees[t].order) node_logical[t][node] = next_logical++;
    }
    std::vector<std::uint32_t> slotted_logical;
    for (std::size_t i = 0; i < slotted.size(); ++i) slotted_logical.push_back(next_logical++);

    std::vector<std::uint32_t> directory_slots;
    // Collects the distinct index pages needed. Numbers ascend, so comparing with the last one is
    // enough: logical pages 980 to 999 need slots 0 (up to 988) and 1 (from 989).
    for (std::uint32_t l = spec.logical_page_base; l < next_logical; ++l) {
        std::uint32_t i = static_cast<std::uint32_t>(l / kEntriesPerIndexPage);
        if (directory_slots.empty() || directory_slots.back() != i) directory_slots.push_back(i);
    }
    if (!directory_slots.empty() && directory_slots.back() >= kEntriesPerIndexPage) {
        throw std::invalid_argument("too many logical pages for one directory");
    }

    // Physical pages: masters, directory, index pages, tree pages, slotted, short.
    BuiltIndd built;
    Layout& layout = built.layout;
    // Pages 0 and 1 are the two master pages.
    std::uint32_t next_physical = 2;
    layout.directory_page = next_physical++;
    for (std::size_t i = 0; i < directory_slots.size(); ++i) {
        layout.index_pages.push_back(next_physical++);
    }
    std::array<std::vector<std::uint32_t>, 3> node_physical;
    for (int t = 0; t < 3; ++t) {
        node_physical[t].resize(trees[t].nodes.size());
        for (std::size_t node : trees[t].order) {
            node_physical[t][node] = next_physical++;
            layout.page_map[node_logical[t][node]] = node_physical[t][node];
            layout.tree_pages[t].push_back(node_physical[t][node]);
        }
        layout.tree_roots[t] = node_logical[t][trees[t].root];
    }
    std::vector<std::uint32_t> slotted_physical;
    for (std::size_t i = 0; i < slotted.size(); ++i) {
        slotted_physical.push_back(next_physical++);
        layout.page_map[slotted_logical[i]] = slotted_physical.back();
    }
    std::vector<std::uint32_t> short_physical;
    for (std::size_t i = 0; i < short_pages; ++i) short_physical.push_back(next_physical++);
    layout.db_pages = next_physical;

    ByteVec& out = built.bytes;
    // Zero filling supplies record padding, unused slots and the fields that are not written
    // below. The image keeps this size until the contiguous objects are appended.
    out.assign(static_cast<std::size_t>(layout.db_pages) * kPage, 0);
    auto set_type = [&](std::uint32_t page, std::uint32_t type) {
        store_le32(out, page * kPage + kTypeOffset, type);
    };

    // Directory and index pages.
    set_type(layout.directory_page, 4);
    for (std::size_t k = 0; k < directory_slots.size(); ++k) {
        std::uint32_t index_page = layout.index_pages[k];
        set_type(index_page, 5);
        // Index pages are found by physical number, at the directory slot equal to logical / 989.
        // Slots without an index page stay 0.
        store_le32(out, layout.directory_page * kPage + 128 + 4ull * directory_slots[k], index_page);
    }
    for (const auto& [logical, physical] : layout.page_map) {
        std::uint32_t i = static_cast<std::uint32_t>(logical / kEntriesPerIndexPage);
        std::uint32_t j = static_cast<std::uint32_t>(logical % kEntriesPerIndexPage);
        // The search always succeeds, since directory_slots was built from the same logical
        // numbers. Logical page 1000 gives i = 1 and j = 11, so its entry is at byte 128 + 44 =
        // 172 of the index page for slot 1.
        auto k = static_cast<std::size_t>(
            std::find(directory_slots.begin(), directory_slots.end(), i) - directory_slots.begin());
        store_le32(out, layout.index_pages[k] * kPage + 128 + 4ull * j, physical);
    }

    // Data pages and tree 0's locations.
    for (std::size_t i = 0; i < segments.size(); ++i) {
        PlannedSegment& seg = segments[i];
        SegmentPlacement placement{seg.uid, seg.number, 0, std::nullopt, {}};
        if (seg.kind == SegmentKind::Short) {
            std::uint32_t page = short_physical[seg.short_page_index];
            set_type(page, 8);
            // The type word is already written, and this limit of 4084 bytes keeps the copied data
            // from overwriting it.
            if (seg.length > kTypeOffset) throw std::invalid_argument("short segment too long");
            std::copy_n(seg.data->begin() + static_cast<std::ptrdiff_t>(seg.begin), seg.length,
                        out.begin() + static_cast<std::ptrdiff_t>(page * kPage));
            // The whole word is the length, at most 4084, so its high half is 0. Slotted segments
            // put a slot of at least 1 there, which tells the two kinds apart.
            entries[0][i][2] = static_cast<std::uint32_t>(seg.length);
            entries[0][i][3] = page;
            placement.short_page = page;
        } else {
            if (seg.length > kMaxSegment) throw std::invalid_argument("slotted segment too long");
            for (std::size_t r = 0; r < seg.records.size(); ++r) {
                const PlannedRecord& record = seg.records[r];
                auto [page_index, slot] = seg.places[r];
                std::uint32_t page = slotted_physical[page_index];
                set_type(page, 9);
                std::size_t offset = 0;
                for (auto [s, o] : slotted[page_index].slots) {
                    if (s == slot) offset = o;
                }
                std::uint64_t base = page * kPage;
                // The slot word holds the record's offset within its page, not within the file.
                store_le32(out, base + kSlotTableTop - 4ull * slot, static_cast<std::uint32_t>(offset));
                std::uint64_t at = base + offset;
                store(out, at, record.size(), 2, ByteOrder::Little);
                // Bit 15 marks a continued record; slots stop at 1015, so the bit is free.
                store(out, at + 2, slot | (record.continued ? 0x8000u : 0u), 2, ByteOrder::Little);
                std::uint64_t data_at = at + 4;
                if (record.continued) {
                    // r + 1 is in range because only the last record of a segment is not
                    // continued. The link has the next slot in the high half of its first word and
                    // the logical page in the second, which pushes the data from byte 4 to byte
                    // 12.
                    auto [next_page_index, next_slot] = seg.places[r + 1];
                    store_le32(out, at + 4, next_slot << 16);
                    store_le32(out, at + 8, slotted_logical[next_page_index]);
                    data_at = at + 12;
                }
                std::copy_n(seg.data->begin() + static_cast<std::ptrdiff_t>(record.data_begin),
                            record.data_length, out.begin() + static_cast<std::ptrdiff_t>(data_at));
                placement.records.push_back(
                    RecordPlacement{at, page, slotted_logical[page_index], slot});
            }
            auto [first_page, first_slot] = seg.places.front();
            // Points at the first record only; the rest are reached through the links. Slot 3 with
            // 500 bytes gives 0x000301F4.
            entries[0][i][2] = (first_slot << 16) | static_cast<std::uint32_t>(seg.length);
            entries[0][i][3] = slotted_logical[first_page];
        }
        layout.segments.push_back(std::move(placement));
    }

    // Tree pages.
    for (int t = 0; t < 3; ++t) {
        Tree& tree = trees[t];
        if (t == 0) {
            // Refill the leaves with the completed locations, in order.
            std::size_t k = 0;
            for (TreeNode& node : tree.nodes) {
                if (!node.leaf) continue;
                // The trees were planned from copies made before the locations were known. Leaves
                // stand in entry order at the front of the nodes, so one running index matches
                // them up.
                for (auto& entry : node.entries) entry = entries[0][k++];
            }
        }
        std::vector<std::uint64_t> leaf_entry_offsets;
        for (std::size_t n = 0; n < tree.nodes.size(); ++n) {
            const TreeNode& node = tree.nodes[n];
            std::uint32_t page = node_physical[t][n];
            std::uint64_t base = page * kPage;
            if (node.leaf) {
                set_type(page, 6);
                store_le32(out, base, static_cast<std::uint32_t>(node.entries.size()));
                for (std::size_t e = 0; e < node.entries.size(); ++e) {
                    for (int w = 0; w < 4; ++w) {
                        store_le32(out, base + 4 + 16 * e + 4ull * w, node.entries[e][w]);
                    }
                }
            } else {
                set_type(page, 7);
                store_le32(out, base, static_cast<std::uint32_t>(node.children.size()));
                for (std::size_t c = 0; c < node.children.size(); ++c) {
                    // Children are named by logical page, so descending the tree needs the page
                    // map. The other 8 bytes of each 12-byte child entry stay 0.
                    store_le32(out, base + 4 + 12 * c, node_logical[t][node.children[c]]);
                }
            }
        }
        // Entry offsets in tree order: leaves were created left to right.
        for (std::size_t n = 0; n < tree.nodes.size(); ++n) {
            if (!tree.nodes[n].leaf) continue;
            for (std::size_t e = 0; e < tree.nodes[n].entries.size(); ++e) {
                // Walks the nodes by creation, not by page number, so offset e of this list
                // belongs to entry e of the tree.
                layout.tree_entry_offsets[t].push_back(node_physical[t][n] * kPage + 4 + 16 * e);
            }
        }
    }
    for (std::size_t i = 0; i < layout.segments.size(); ++i) {
        // Possible only now, and correct because tree 0 has exactly one entry per segment in the
        // same order.
        layout.segments[i].entry_offset = layout.tree_entry_offsets[0][i];
    }

    // Master pages.
    for (unsigned m = 0; m < 2; ++m) {
        const MasterSpec& master = spec.masters[m];
        std::uint64_t base = m * kPage;
        std::copy(std::begin(kMasterGuid), std::end(kMasterGuid), out.begin() + static_cast<std::ptrdiff_t>(base));
        out[base + 24] = master.order == ByteOrder::Little ? 1 : 2;
        // Only the version fields, at unaligned offsets, follow the document's byte order.
        // Sequence, page numbers and counts are little-endian in both cases.
        store(out, base + 29, master.version_major, 4, master.order);
        store(out, base + 33, master.version_minor, 4, master.order);
        store(out, base + 264, master.sequence, 8, ByteOrder::Little);
        store_le32(out, base + 280, layout.db_pages);
        store_le32(out, base + 936, layout.directory_page);
        for (int t = 0; t < 3; ++t) {
            store_le32(out, base + 2940 + 4ull * t, layout.tree_roots[t]);
            store_le32(out, base + 2952 + 8ull * t, static_cast<std::uint32_t>(entries[t].size()));
        }
    }

    // Contiguous objects after the database pages.
    for (const ContiguousSpec& contig : spec.contiguous) {
        // The recorded offset is that of the header. Header and trailer are 32 bytes each, so data
        // starts 32 bytes later and 10 bytes of data occupy 74. Objects follow one another without
        // alignment to pages.
        layout.contiguous_offsets.push_back(out.size());
        ByteWriter w(ByteOrder::Little);
        auto length = static_cast<std::uint32_t>(contig.data.size());
        w.bytes(kContigHeader).u32(contig.id).u32(0).u32(length).u32(0);
        w.bytes(contig.data);
        w.bytes(kContigTrailer).u32(contig.id).u32(0).u32(length).u32(0);
        out.insert(out.end(), w.data().begin(), w.data().end());
    }
    return built;
}

namespace {

// One folder per test process, removed when the process ends.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        // An unset and an empty TMPDIR both fall back to /tmp. The process id below keeps test
        // processes that run at the same time apart.
        path = base != nullptr && *base != '\0' ? base : "/tmp";
        path /= "quib-tests-" + std::to_string(::getpid());
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

std::string temp_path(std::string_view stem) {
    // Created on the first call and destroyed at normal process exit, so returned paths stay
    // usable for the whole run. The atomic counter keeps names distinct across threads and equal
    // stems. The file itself is not created.
    static TempFolder folder;
    static std::atomic<unsigned> counter{0};
    return (folder.path / (std::to_string(counter++) + "-" + std::string(stem))).string();
}

std::string write_temp_file(std::span<const std::uint8_t> bytes, std::string_view stem) {
    std::string path = temp_path(stem);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One test covers a failed open as well, because the stream is then already in a failed state.
    if (!file) throw std::runtime_error("cannot write " + path);
    return path;
}

// An empty file and one that cannot be opened both give an empty string, so callers that care must
// tell them apart themselves.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace quib::fixture
