/*
 * Tests the outer layer of a document file: the header held in two master pages, the contiguous
 * objects after the database, and the search for the XMP packet among them. Each test builds a
 * valid file in memory, damages or patches bytes at fixed offsets, and compares the result or the
 * error's text. The header comes first in each case, because both the walk over the objects and
 * the packet search start from a parsed header.
 */
#include "container.hpp"

#include <gtest/gtest.h>

#include "indd_builder.hpp"
#include "text.hpp"

namespace quib {
namespace {

using fixture::BuiltIndd;
using fixture::ByteVec;
using fixture::InddSpec;

BuiltIndd small_file(ByteOrder order) {
    InddSpec spec;
    spec.set_document(order, 16, 4);
    spec.objects.push_back({1, 0xe01, {1, 2, 3}, {}});
    return fixture::build_indd(spec);
}

std::string header_error(const ByteVec& bytes) {
    auto header = parse_container_header(bytes);
    return header ? "ok" : display_error(header.error());
}

// The damage is a plain function pointer, so the lambdas in the table may capture nothing. The
// error is matched as a prefix, because one message ends with the size of the built file.
struct HeaderCase {
    const char* name;
    void (*corrupt)(ByteVec&);
    const char* error;
};

// Overwrites in place and never grows the vector, so the text must fit. This is why the cases
// write first and shorten the file afterwards.
void put(ByteVec& b, std::size_t at, std::string_view text) {
    std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

TEST(ContainerHeaderTest, FailuresInBothByteOrders) {
    // Several cases fix the order of the checks: a bad flag in 40 bytes is reported before the
    // missing length. The whole header needs 8192 bytes, two pages of 4096. The old-layout mark
    // fills bytes 92 to 99, so a file of 99 bytes is too short to hold it. In the last case 256
    // pages of 4096 bytes make 1048576, in both byte orders, so the page count is little-endian
    // even in a big-endian document.
    const HeaderCase cases[] = {
        {"36 bytes", [](ByteVec& b) { b.resize(36); }, "file truncated: need 37 bytes, got 36"},
        {"37 bytes", [](ByteVec& b) { b.resize(37); }, "file truncated: need 8192 bytes, got 37"},
        {"5000 bytes", [](ByteVec& b) { b.resize(5000); }, "file truncated: need 8192 bytes, got 5000"},
        {"flag 3 before length check",
         [](ByteVec& b) { b.resize(40); b[24] = 3; }, "unknown byte-order flag 0x03"},
        {"flag 0xff", [](ByteVec& b) { b[24] = 0xff; }, "unknown byte-order flag 0xff"},
        {"second flag 0", [](ByteVec& b) { b[4096 + 24] = 0; }, "unknown byte-order flag 0x00"},
        {"no guid", [](ByteVec& b) { b[3] ^= 1; }, "not an INDD file"},
        {"old layout",
         [](ByteVec& b) { b[0] = 0; put(b, 92, "DOCUMENT"); },
         "not supported yet: InDesign 1.x file layout"},
        {"old layout in 99 bytes",
         [](ByteVec& b) { b[0] = 0; put(b, 92, "DOCUMEN"); b.resize(99); }, "not an INDD file"},
        {"second guid", [](ByteVec& b) { b[4096 + 15] ^= 1; }, "not an INDD file"},
        {"second old layout",
         [](ByteVec& b) { b[4096] = 0; put(b, 4096 + 92, "DOCUMENT"); },
         "not supported yet: InDesign 1.x file layout"},
        {"db pages past end",
         [](ByteVec& b) { b[280] = 0; b[281] = 1; },  // 256 pages
         "file truncated: need 1048576 bytes, got "},
    };
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        for (const HeaderCase& c : cases) {
            ByteVec bytes = small_file(order).bytes;
            c.corrupt(bytes);
            std::string got = header_error(bytes);
            EXPECT_TRUE(got.starts_with(c.error)) << c.name << ": " << got;
            // The check of an input's first page passes or fails as the whole file does.
            const Bytes first = Bytes(bytes).first(std::min<std::size_t>(bytes.size(), 4096));
            auto start = check_container_start(first);
            // A failure must have the same text as that of the whole file. A pass is accepted,
            // since damage in the second master page, such as the flag at 4096 + 24, lies beyond
            // these bytes.
            EXPECT_TRUE(start ? true : display_error(start.error()) == got) << c.name;
        }
    }
}

TEST(ContainerHeaderTest, ChoosesMasterPageAndReadsVersionInItsOrder) {
    InddSpec spec;
    // The values are the byte order, the sequence number and the two version parts. Page 1 has the
    // higher sequence, 8 against 7, so its order and version must win.
    spec.masters[0] = {ByteOrder::Little, 7, 8, 0};
    spec.masters[1] = {ByteOrder::Big, 8, 16, 4};
    BuiltIndd built = fixture::build_indd(spec);
    auto header = parse_container_header(built.bytes);
    ASSERT_TRUE(header) << debug_error(header.error());
    EXPECT_EQ(header->current_master, 1u);
    EXPECT_EQ(header->byte_order, ByteOrder::Big);
    EXPECT_EQ(header->version_major, 16u);
    EXPECT_EQ(format_version(*header), "16.4");
    EXPECT_EQ(header->masters[0].sequence, 7u);
    EXPECT_EQ(header->masters[1].sequence, 8u);

    // Equal sequences choose page 0; only the current page's count is checked.
    built.put_u64_le(4096 + 264, 7);
    // A count this large is far past the end of the file and would be refused on the current page;
    // it passes because page 0 is now chosen.
    built.put_u32_le(4096 + 280, 0xFFFFFF);
    header = parse_container_header(built.bytes);
    ASSERT_TRUE(header) << debug_error(header.error());
    EXPECT_EQ(header->current_master, 0u);
    EXPECT_EQ(header->byte_order, ByteOrder::Little);
    EXPECT_EQ(format_version(*header), "8.0");

    // Big-endian version bytes 00 00 00 10 give 16.
    built.bytes[24] = 2;
    built.put_u32(29, 16, ByteOrder::Big);
    header = parse_container_header(built.bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->version_major, 16u);
}

// The error is written only when the walk fails, so the caller's string is otherwise left as it
// was. Objects read before a failure are still returned.
std::vector<ContiguousObject> walk_all(const ContainerHeader& header, std::string* error) {
    std::vector<ContiguousObject> objects;
    ContiguousWalk walk = start_contiguous_walk(header);
    for (;;) {
        auto next = next_contiguous_object(walk);
        if (!next) {
            *error = display_error(next.error());
            // After an error the walk is finished.
            auto after = next_contiguous_object(walk);
            EXPECT_TRUE(after && std::holds_alternative<EndOfWalk>(*after));
            return objects;
        }
        if (std::holds_alternative<EndOfWalk>(*next)) return objects;
        objects.push_back(std::get<ContiguousObject>(*next));
    }
}

TEST(ContiguousObjectTest, WalkEndsQuietlyOrAtABrokenTrailer) {
    InddSpec spec;
    spec.contiguous = {{5, {1, 2, 3}}, {6, {}}};
    BuiltIndd built = fixture::build_indd(spec);
    // Bytes that do not begin another object end the walk without an error.
    built.bytes.insert(built.bytes.end(), {'j', 'u', 'n', 'k'});
    auto header = parse_container_header(built.bytes);
    ASSERT_TRUE(header);
    std::string error;
    auto objects = walk_all(*header, &error);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(error, "");
    EXPECT_EQ(objects[0].offset, built.layout.db_pages * 4096ull);
    EXPECT_EQ(objects[0].data.size(), 3u);
    EXPECT_EQ(objects[1].data.size(), 0u);

    const std::uint64_t second = built.layout.contiguous_offsets[1];
    struct Case {
        std::uint64_t offset;
        std::uint32_t value;
    };
    // The second object has no data, so its trailer starts right after the 32-byte header: offsets
    // 48 and 56 are in the trailer, and 24 is in the header. A change on either side breaks the
    // match, and the first object is still returned.
    for (Case c : {Case{second + 48, 9}, Case{second + 56, 1}, Case{second + 24, 100}}) {
        BuiltIndd broken = built;
        broken.put_u32_le(c.offset, c.value);
        header = parse_container_header(broken.bytes);
        objects = walk_all(*header, &error);
        EXPECT_EQ(objects.size(), 1u);
        EXPECT_EQ(error, "contiguous object at " + hex0x(second) + " has no matching trailer");
    }

    // A trailer GUID that differs.
    BuiltIndd broken = built;
    broken.bytes[second + 32] ^= 0xff;
    header = parse_container_header(broken.bytes);
    walk_all(*header, &error);
    EXPECT_TRUE(error.starts_with("contiguous object at 0x"));
}

struct XmpCase {
    const char* name;
    ByteVec data;
    ByteOrder document;
    std::string packet;  // empty: none
};

// The prefix is given apart from the body, so a case can state a length that does not match the
// data.
ByteVec prefixed(std::uint32_t prefix, ByteOrder order, std::string_view body) {
    fixture::ByteWriter w(order);
    w.u32(prefix).text(body);
    return w.take();
}

TEST(XmpPacketTest, LengthPrefixInEitherOrder) {
    const std::string packet = fixture::sample_xmp_packet();
    // This opening is exactly 16 bytes, the shortest packet accepted; with the 4-byte prefix that
    // makes 20 bytes of data.
    const std::string start = "<?xpacket begin=";
    const auto n = static_cast<std::uint32_t>(packet.size());
    // The prefix 0x01010101 reads the same in either order, so neither reading can rescue it. A
    // prefix shorter than the data decides where the packet ends, and bytes after it are ignored.
    const XmpCase cases[] = {
        {"little prefix", prefixed(n, ByteOrder::Little, packet), ByteOrder::Little, packet},
        {"big prefix", prefixed(n, ByteOrder::Big, packet), ByteOrder::Little, packet},
        {"big prefix, big document", prefixed(n, ByteOrder::Big, packet), ByteOrder::Big, packet},
        {"19 bytes skipped", prefixed(15, ByteOrder::Little, start.substr(0, 15)), ByteOrder::Little, ""},
        {"20 bytes, 16-byte packet", prefixed(16, ByteOrder::Little, start), ByteOrder::Little, start},
        {"20 bytes, big document", prefixed(16, ByteOrder::Big, start), ByteOrder::Big, start},
        {"prefix beyond data in both orders", prefixed(0x01010101, ByteOrder::Little, packet),
         ByteOrder::Little, ""},
        {"short prefix ends the packet", prefixed(20, ByteOrder::Little, packet), ByteOrder::Little,
         packet.substr(0, 20)},
        // 16 read little-endian is 0x10000000 big-endian: the one that fits wins.
        {"one order fits", prefixed(16, ByteOrder::Little, start + "xyz"), ByteOrder::Big, start},
        {"not a packet", prefixed(n, ByteOrder::Little, std::string(packet.size(), 'x')),
         ByteOrder::Little, ""},
        {"prefix below 16", prefixed(15, ByteOrder::Little, packet), ByteOrder::Little, ""},
    };
    for (const XmpCase& c : cases) {
        InddSpec spec;
        spec.set_document(c.document);
        // The first object holds two bytes, less than a prefix, so the search must pass over it
        // and go on to the second.
        spec.contiguous = {{1, {9, 9}}, {2, c.data}};
        BuiltIndd built = fixture::build_indd(spec);
        auto header = parse_container_header(built.bytes);
        ASSERT_TRUE(header);
        auto found = find_xmp_packet(*header);
        ASSERT_TRUE(found) << c.name;
        if (c.packet.empty()) {
            EXPECT_FALSE(found->has_value()) << c.name;
        } else {
            ASSERT_TRUE(found->has_value()) << c.name;
            EXPECT_EQ(std::string((*found)->begin(), (*found)->end()), c.packet) << c.name;
        }
    }
}

TEST(XmpPacketTest, FileEndingAtItsDatabaseHasNone) {
    BuiltIndd built = small_file(ByteOrder::Little);
    auto header = parse_container_header(built.bytes);
    ASSERT_TRUE(header);
    // Having no packet is a successful, empty result and not an error, which lets a caller tell it
    // from a broken file.
    auto found = find_xmp_packet(*header);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->has_value());
}

}  // namespace
}  // namespace quib
