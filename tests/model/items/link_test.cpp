/*
 * Checks how a link is put together from its own chunk, the chunk of the resource it names, and
 * the stream object that may hold the embedded bytes. The chunk writers turn small specs into
 * bytes, build wraps them in an opened document with a reader, and read_link is compared field by
 * field with the expected link. Its result has two layers: an outer one that fails on a corrupt
 * database and an inner one that is empty when there is no link to read. Damage inside the
 * resource chunk costs fields, while a resource object that is absent altogether fails the read.
 */
#include "model/items/link.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "expect_error.hpp"
#include "indd_builder.hpp"
#include "model/reader.hpp"
#include "opened_indd.hpp"

namespace quib {
namespace {

using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::chunk_run;
using fixture::error_text;
using fixture::kByteOrders;
using fixture::ObjectSpec;

// These UIDs tie the fixtures together: link_chunk writes kResource as its reference, and build
// stores the resource object under that same UID.
constexpr std::uint32_t kLink = 20;
constexpr std::uint32_t kResource = 21;
constexpr std::uint32_t kStream = 22;
constexpr std::uint32_t kLinkClass = 0x8C44;
constexpr std::uint32_t kStreamClass = 0x129;

// The defaults describe an intact chunk, so a case changes only what it tests.
struct LinkChunk {
    std::uint32_t modified = 1;
    std::uint16_t shown = 1;
    std::optional<std::string> stamp = "stamp";  // none: the chunk ends after the flags
    std::optional<std::size_t> size;             // cut the chunk to this size
};

ByteVec link_chunk(ByteOrder order, const LinkChunk& spec) {
    ByteWriter w(order);
    // This fixed part is 32 bytes long: the resource UID at 8, the modified word at 12, the shown
    // flag at 20, then filler up to the end.
    w.zeros(8).u32(kResource).u32(spec.modified).zeros(4).u16(spec.shown).zeros(10);
    if (spec.stamp) {
        const std::u16string units = fixture::utf16_units(*spec.stamp);
        // The length counts UTF-16 units, not bytes: 5 for "stamp".
        w.u32(static_cast<std::uint32_t>(units.size()));
        w.bytes(fixture::encode_text_segments(order, units));
        // Two times of two words each, high word first in both byte orders: 1, 2 reads as (1 <<
        // 32) | 2 and 3, 4 as (3 << 32) | 4.
        w.u32(1).u32(2).u32(3).u32(4);
    }
    ByteVec bytes = w.take();
    // Applied last, so the cut falls on the finished bytes and can land inside the fixed part.
    if (spec.size) bytes.resize(*spec.size);
    return bytes;
}

struct ResourceChunk {
    std::optional<ByteVec> raw;  // the whole chunk instead of the fields below
    ByteVec uri = {'f', 'i', 'l', 'e', ':', 'a'};
    std::optional<std::uint32_t> stored_length;  // overrides the URI length
    bool tail = true;
    std::uint32_t storage = 0;
    std::uint32_t stream = 0;
    // Has an effect only while tail is set, since the format name is the last thing the tail
    // writes.
    bool format = true;  // the tail reaches the format name
};

ByteVec resource_chunk(ByteOrder order, const ResourceChunk& spec) {
    if (spec.raw) return *spec.raw;
    ByteWriter w(order);
    // The URI length sits at offset 1 and the URI starts at 5, so a chunk needs at least 5 bytes
    // before a length can be read.
    w.u8(0).u32(spec.stored_length.value_or(static_cast<std::uint32_t>(spec.uri.size())));
    w.bytes(spec.uri);
    if (spec.tail) {
        w.zeros(8).u32(spec.storage).u32(spec.stream);
        const std::u16string text = fixture::utf16_units("ignored");
        w.u32(static_cast<std::uint32_t>(text.size())).bytes(fixture::encode_text_segments(order, text));
        // The two size words stay a pair, 1 and 0x2345; they are not joined into one 64-bit number
        // as the import times are.
        w.zeros(8).u32(0x1).u32(0x2345);
        if (spec.format) w.bytes(fixture::encode_string(order, "JPEG", true));
    }
    return w.take();
}

// Members are destroyed in reverse order, so the reader goes before the document it came from.
// Keep doc first.
struct Built {
    std::unique_ptr<fixture::OpenedIndd> doc;
    std::unique_ptr<Reader> reader;
};

// Leaving out link drops the whole link object; leaving out resource drops only its 0x8C92 chunk,
// and object 21 itself remains.
Built build(ByteOrder order, std::optional<ByteVec> link, std::optional<ByteVec> resource,
            std::vector<ObjectSpec> more = {}) {
    std::vector<ObjectSpec> objects;
    if (link) {
        ByteWriter pdf(order);
        pdf.u32(77);
        objects.push_back(
            {kLink, kLinkClass, chunk_run(order, {{0x8C9B, *link}, {0x1B6, pdf.take()}}), {}});
    }
    // The one-byte 0x100 chunk gives object 21 some data even without a resource chunk. That keeps
    // "no resource chunk" apart from a resource with no record, which is an error.
    std::vector<fixture::Chunk> resource_chunks{{0x100, ByteVec(1)}};
    if (resource) resource_chunks.push_back({0x8C92, *resource});
    objects.push_back({kResource, 0x8C46, chunk_run(order, resource_chunks), {}});
    objects.insert(objects.end(), more.begin(), more.end());
    Built built{fixture::open_objects(order, std::move(objects)), nullptr};
    built.reader = std::make_unique<Reader>(built.doc->reader());
    return built;
}

// The data is raw bytes, not a run of chunks, because a stream object's whole content is handed
// out as the embedded bytes.
ObjectSpec stream_object(std::uint32_t uid = kStream, std::uint32_t class_id = kStreamClass) {
    return {uid, class_id, ByteVec{0xFF, 0xD8, 0xFF, 0xE0}, {}};
}

TEST(ReadLink, NothingToRead) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        // The resource UID occupies bytes 8 to 11, so 11 bytes are one too few to read it, and the
        // link counts as absent.
        auto b = build(order, ByteVec(11), resource_chunk(order, {}));
        auto zero = read_link(*b.reader, 0);
        // The first check is on the outer result, no error; the second is on the value inside, no
        // link. UID 0, an unknown UID and a short chunk must all end this way.
        ASSERT_TRUE(zero);
        EXPECT_FALSE(*zero);
        auto missing = read_link(*b.reader, 99);
        ASSERT_TRUE(missing);
        EXPECT_FALSE(*missing);
        auto short_chunk = read_link(*b.reader, kLink);
        ASSERT_TRUE(short_chunk);
        EXPECT_FALSE(*short_chunk);
    }
}

TEST(ReadLink, Fields) {
    using LinkChange = void (*)(LinkChunk&);
    using ResourceChange = void (*)(ResourceChunk&);
    // The changes are plain function pointers, so their lambdas must not capture anything. The
    // bytes member says whether embedded bytes are expected.
    struct Case {
        const char* name;
        LinkChange link;
        ResourceChange resource;
        bool with_resource_chunk;
        Link expected;
        bool bytes = false;
    };
    Link full;
    full.resource_uri = "file:a";
    // The stored word works the other way round from the field: 1 means not modified, 0 means
    // modified.
    full.resource_modified = false;
    full.show_in_ui = true;
    full.import_stamp = "stamp";
    full.import_times = {{(1ull << 32) | 2, (3ull << 32) | 4}};
    full.resource_size = {{1, 0x2345}};
    full.resource_format = "JPEG";
    full.pdf_identifier = 77;
    // Copies the full link before changing it, so a case states only its differences and cannot
    // affect the others.
    const auto with = [&](auto change) {
        Link link = full;
        change(link);
        return link;
    };
    // Size and format are lost together: a tail that breaks off before the format name gives up
    // the size too, although its two words are there.
    const auto no_tail = [](Link& l) {
        l.resource_size.reset();
        l.resource_format.reset();
    };
    const LinkChange same_link = [](LinkChunk&) {};
    const ResourceChange same_resource = [](ResourceChunk&) {};
    const Case cases[] = {
        {"everything", same_link, same_resource, true, full},
        {"a resource chunk of 4 bytes", same_link,
         [](ResourceChunk& r) { r.raw = ByteVec{0, 9, 9, 9}; }, true,
         with([&](Link& l) {
             // Four bytes end inside the length field, so there is no URI and no tail, but the
             // link itself is still read.
             l.resource_uri.clear();
             no_tail(l);
         })},
        {"no resource chunk", same_link, same_resource, false,
         with([&](Link& l) {
             l.resource_uri.clear();
             no_tail(l);
         })},
        {"a URI length past the chunk takes the rest", same_link,
         [](ResourceChunk& r) {
             r.uri = {'a', 'b'};
             // A length of 500 with 2 bytes left is cut to what is there, giving "ab". Nothing
             // then remains for the tail.
             r.stored_length = 500;
             r.tail = false;
         },
         true,
         with([&](Link& l) {
             l.resource_uri = "ab";
             no_tail(l);
         })},
        {"invalid UTF-8 in the URI", same_link,
         [](ResourceChunk& r) {
             // C3 needs a continuation byte and 28 is none, so C3 becomes one U+FFFD and 28 stays
             // as "(". E2 82 is a three-byte sequence cut short, and the two bytes together become
             // a single U+FFFD.
             r.uri = {'a', 0xC3, 0x28, 0xE2, 0x82};
             r.tail = false;
         },
         true,
         with([&](Link& l) {
             l.resource_uri = "a\uFFFD(\uFFFD";
             no_tail(l);
         })},
        {"a byte that starts no sequence in the URI", same_link,
         [](ResourceChunk& r) {
             // FF cannot start a UTF-8 sequence, so it alone is replaced and the "c" after it
             // survives.
             r.uri = {'a', 0xFF, 'c'};
             r.tail = false;
         },
         true,
         with([&](Link& l) {
             l.resource_uri = "a\uFFFDc";
             no_tail(l);
         })},
        {"a damaged tail costs size and format", same_link,
         [](ResourceChunk& r) { r.format = false; }, true, with(no_tail)},
        {"contained and embedded", same_link,
         [](ResourceChunk& r) {
             // Storage 3 with a stream of class 0x129 sets both flags. The next case names stream
             // 23 of class 0x130 with storage 0 and must get neither flag, nor bytes.
             r.storage = 3;
             r.stream = kStream;
         },
         true,
         with([](Link& l) {
             l.contained = true;
             l.embedded = true;
         }),
         true},
        {"a stream of another class is not embedded", same_link,
         [](ResourceChunk& r) { r.stream = 23; }, true, full},
        {"modified 0 and hidden",
         [](LinkChunk& l) {
             l.modified = 0;
             l.shown = 0;
         },
         same_resource, true,
         with([](Link& l) {
             l.resource_modified = true;
             l.show_in_ui = false;
         })},
        {"unknown flag values",
         [](LinkChunk& l) {
             // Only 0 and 1 have a meaning. Other values leave the fields unset instead of
             // counting as true.
             l.modified = 2;
             l.shown = 7;
         },
         same_resource, true,
         with([](Link& l) {
             l.resource_modified.reset();
             l.show_in_ui.reset();
         })},
        {"a link chunk of 31 bytes has no flags", [](LinkChunk& l) { l.size = 31; }, same_resource,
         true,
         with([](Link& l) {
             // At 31 bytes the flags still lie within the chunk, at 12 and 20, but the 32-byte
             // fixed part is incomplete, so both are dropped with the import data. The resource
             // UID at 8 still counts, so the URI is kept.
             l.resource_modified.reset();
             l.show_in_ui.reset();
             l.import_stamp.reset();
             l.import_times.reset();
         })},
        {"an empty stamp keeps the times", [](LinkChunk& l) { l.stamp = ""; }, same_resource, true,
         with([](Link& l) { l.import_stamp.reset(); })},
        {"no import data", [](LinkChunk& l) { l.stamp.reset(); }, same_resource, true,
         with([](Link& l) {
             // Here the chunk ends right after the fixed part, so stamp and times both go. An
             // empty stamp differs: its length of 0 is stored and the times behind it are still
             // read.
             l.import_stamp.reset();
             l.import_times.reset();
         })},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::string(display_byte_order(order)));
            LinkChunk link_spec;
            c.link(link_spec);
            ResourceChunk resource_spec;
            c.resource(resource_spec);
            // Both stream objects are in the document for each case, so embedding depends only on
            // the stream UID in the resource chunk and the class behind it.
            auto b = build(order, link_chunk(order, link_spec),
                           c.with_resource_chunk ? std::optional(resource_chunk(order, resource_spec))
                                                 : std::nullopt,
                           {stream_object(), stream_object(23, 0x130)});
            auto read = read_link(*b.reader, kLink);
            ASSERT_TRUE(read) << error_text(read);
            ASSERT_TRUE(*read);
            const Link& link = (*read)->link;
            Link expected = c.expected;
            // UID and class come from the link object, not from the chunks under test, so they are
            // the same for all cases and filled in here.
            expected.uid = kLink;
            expected.class_id = kLinkClass;
            EXPECT_EQ(link.resource_uri, expected.resource_uri);
            EXPECT_EQ(link.embedded, expected.embedded);
            EXPECT_EQ(link.contained, expected.contained);
            EXPECT_EQ(link.resource_modified, expected.resource_modified);
            EXPECT_EQ(link.show_in_ui, expected.show_in_ui);
            EXPECT_EQ(link.import_stamp, expected.import_stamp);
            EXPECT_EQ(link.import_times, expected.import_times);
            EXPECT_EQ(link.resource_size, expected.resource_size);
            EXPECT_EQ(link.resource_format, expected.resource_format);
            EXPECT_EQ(link.pdf_identifier, expected.pdf_identifier);
            EXPECT_EQ(link.uid, expected.uid);
            EXPECT_EQ(link.class_id, expected.class_id);
            EXPECT_EQ((*read)->embedded_bytes != nullptr, c.bytes);
        }
    }
}

TEST(ReadLink, StreamBytesAreSharedAndErrorsPassUp) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        ResourceChunk with_stream;
        // Storage stays 0 here, so the stream reference alone is enough to get the bytes.
        with_stream.stream = kStream;
        auto b = build(order, link_chunk(order, {}), resource_chunk(order, with_stream),
                       {stream_object()});
        auto first = read_link(*b.reader, kLink);
        auto second = read_link(*b.reader, kLink);
        ASSERT_TRUE(first && *first && second && *second);
        ASSERT_TRUE((*first)->embedded_bytes);
        // Compares addresses, not contents: two reads through one reader must share a single
        // buffer, and the direct read below must return that same one.
        EXPECT_EQ((*first)->embedded_bytes.get(), (*second)->embedded_bytes.get());
        EXPECT_EQ(*(*first)->embedded_bytes, (ByteVec{0xFF, 0xD8, 0xFF, 0xE0}));
        auto direct = read_stream_object(*b.reader, kStream);
        ASSERT_TRUE(direct);
        EXPECT_EQ(direct->get(), (*first)->embedded_bytes.get());

        // A resource UID without a record fails the link.
        ByteVec chunk = link_chunk(order, {});
        fixture::ObjectSpec lonely{kLink, kLinkClass, chunk_run(order, {{0x8C9B, chunk}}), {}};
        auto doc = fixture::open_objects(order, {lonely});
        Reader reader = doc->reader();
        // The link names object 21, which this document does not contain. An unknown link UID
        // gives an empty result, but a dangling resource reference is reported as corruption.
        EXPECT_EQ(error_text(read_link(reader, kLink)), "corrupt database: object 21 has no data");
    }
}

}  // namespace
}  // namespace quib
