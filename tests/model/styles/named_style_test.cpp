/*
 * Checks how named styles and their attribute lists are read from an object's chunks, in both byte
 * orders. Each test encodes objects with StyleObjects, opens them and reads through a Reader, so
 * the fixtures must write in the same order the document is opened with. The first two tests call
 * read_named_style_record, which is told which chunk holds the attributes; the last calls
 * read_cell_style_object, which picks that chunk itself and stores the style in DocumentResources.
 */
#include <gtest/gtest.h>

#include "model/reader.hpp"
#include "model/resources.hpp"
#include "model/styles/style_readers.hpp"
#include "opened_indd.hpp"
#include "style_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::styles;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::kByteOrders;
using fixture::u32s;

constexpr std::uint32_t kStyle = 10;

TEST(NamedStyleReaderTest, TableAndCellStylesInBothByteOrders) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        StyleObjects objects(order);
        objects.table_style(kStyle, 0x40, "Grid", false,
                            {fixture::attribute(0xB662, 0x10, u32s(order, {4})),
                             fixture::attribute(0xB663, 0x10, u32s(order, {5}))});
        objects.object(11, 0x2021A,
                       {{0x230, named_style_record(order, 0, "[None]", true)}});
        auto opened = fixture::open_objects(order, objects.take(), new_tracker());
        Reader reader = opened->reader();
        // The result has two layers: the outer one is empty when reading failed, the inner one
        // when the object holds no style. Both must be set before the style can be used.
        auto table = read_named_style_record(reader, kStyle, 0xB667);
        ASSERT_TRUE(table && *table) << (table ? "" : display_error(table.error()));
        EXPECT_EQ((*table)->name, "Grid");
        EXPECT_FALSE((*table)->builtin);
        EXPECT_EQ((*table)->based_on, 0x40u);
        EXPECT_EQ((*table)->attributes.entries().size(), 2u);
        EXPECT_EQ((*table)->attributes.kind(), AttributeListKind::Table);
        // The tracker given to open_objects reaches a list that was read from a chunk. The cell
        // style below comes from the same document, yet its empty list carries none.
        EXPECT_TRUE((*table)->attributes.tracker());
        // No attribute chunk: an empty list of kind none.
        auto cell = read_named_style_record(reader, 11, 0x20253);
        ASSERT_TRUE(cell && *cell);
        EXPECT_TRUE((*cell)->builtin);
        EXPECT_FALSE((*cell)->based_on);
        EXPECT_EQ((*cell)->attributes.kind(), AttributeListKind::None);
        EXPECT_FALSE((*cell)->attributes.tracker());
        EXPECT_TRUE(reader.warnings().empty());
    }
}

TEST(NamedStyleReaderTest, NoStyleAndErrors) {
    struct Case {
        const char* name;
        std::vector<fixture::Chunk> chunks;
        // "error" accepts any failure; other text except "none" must match the displayed error
        // exactly.
        std::string result;  // "none", or the error
    };
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        // Twelve bytes of numbers followed by an encoded empty string: the record is long enough
        // to hold a name, so it is the empty name that makes the result "none".
        ByteVec empty_name = ByteWriter(order).u32(0).u32(7).u32(0).take();
        const ByteVec empty = fixture::encode_string(order, "", false);
        empty_name.insert(empty_name.end(), empty.begin(), empty.end());
        const ByteVec record = named_style_record(order, 0, "T");
        // The 8 and 7 byte cases mark the boundary: a record of 8 bytes without a name is simply
        // no style, one byte less is an error. In the last case the name record is valid and the
        // list chunk has no entries after its count. Its bytes 3, 0, 0, 0 are not written per byte
        // order: as a 32-bit count they give 3 in little endian and 50331648 in big endian, too
        // many either way.
        const Case cases[] = {
            {"no name record", {}, "none"},
            {"8 bytes", {{0x230, ByteWriter(order).u32(1).u32(2).take()}}, "none"},
            {"7 bytes",
             {{0x230, ByteVec(7, 0)}},
             "corrupt database: chunk data ends while reading bytes at 0"},
            {"only an empty name", {{0x230, empty_name}}, "none"},
            {"a count past the entries", {{0x230, record}, {0xB667, ByteVec{3, 0, 0, 0}}}, "error"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            StyleObjects objects(order);
            objects.object(kStyle, 0xB63F, c.chunks);
            // Has no name record, so its list is read directly with read_attribute_list further
            // down.
            objects.object(12, 0xB63F, {{0xB667, ByteVec{1}}});
            auto opened = fixture::open_objects(order, objects.take());
            Reader reader = opened->reader();
            auto read = read_named_style_record(reader, kStyle, 0xB667);
            if (c.result == "none") {
                ASSERT_TRUE(read);
                EXPECT_FALSE(*read);
            } else if (c.result == "error") {
                EXPECT_FALSE(read);
            } else {
                ASSERT_FALSE(read);
                EXPECT_EQ(display_error(read.error()), c.result);
            }
            // Holds for the failing cases too: a failure is reported through the returned value
            // and not also as a warning.
            EXPECT_TRUE(reader.warnings().empty());
            // A one-byte list chunk is an empty list.
            auto list = read_attribute_list(reader, 12, 0xB667);
            ASSERT_TRUE(list);
            EXPECT_TRUE(list->entries().empty());
        }
    }
}

// A cell style keeps its attributes twice: chunk 0x2020C with the edge ids
// as table cells use them is read when present, else 0x20253, whose edge ids
// stand top first.
TEST(NamedStyleReaderTest, CellStyleAttributeChunks) {
    struct Case {
        const char* name;
        bool cell_order_chunk;
        bool top_first_chunk;
        // The two chunks hold different ids, 0xB648 and 0xB646, with the same weight, so the id
        // alone tells which chunk was read.
        std::uint32_t first_id;  // of the list read
        bool top_first;
    };
    const Case cases[] = {
        {"both chunks", true, true, 0xB648, false},
        {"only the cells' order", true, false, 0xB648, false},
        {"only top first", false, true, 0xB646, true},
    };
    for (ByteOrder order : fixture::kByteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(display_byte_order(order)) + " " + c.name);
            StyleObjects objects(order);
            std::vector<fixture::Chunk> chunks{
                {0x230, fixture::styles::named_style_record(order, 0, "Rule", false)}};
            const ByteVec weight = ByteWriter(order).f64(0.5).take();
            // Added before the preferred chunk, so with both present the expected 0xB648 belongs
            // to the one added second; taking the first chunk added would fail that case.
            if (c.top_first_chunk) {
                chunks.push_back({0x20253, fixture::styles::counted_attribute_chunk(
                                               order, {fixture::attribute(0xB646, 0xB673, weight)})});
            }
            if (c.cell_order_chunk) {
                chunks.push_back({0x2020C, fixture::styles::counted_attribute_chunk(
                                               order, {fixture::attribute(0xB648, 0xB675, weight)})});
            }
            objects.object(kStyle, 0x2021A, chunks);
            auto opened = fixture::open_objects(order, objects.take());
            Reader reader = opened->reader();
            DocumentResources resources;
            ASSERT_TRUE(read_cell_style_object(reader, resources, kStyle));
            ASSERT_TRUE(resources.cell_styles.contains(kStyle));
            const NamedStyle& style = resources.cell_styles.at(kStyle);
            // One entry even when both chunks are present: the lists are alternatives and are not
            // merged.
            ASSERT_EQ(style.attributes.entries().size(), 1u);
            EXPECT_EQ(style.attributes.entries()[0].id, c.first_id);
            // The flag must agree with the chunk that was read, because it tells users of the
            // style how to interpret the edge ids.
            EXPECT_EQ(style.edge_ids_top_first, c.top_first);
        }
    }
}

}  // namespace
}  // namespace quib
