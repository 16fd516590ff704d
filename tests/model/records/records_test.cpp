/*
 * Tests the readers of small record parts: a kind with its value, grid data, and the check for
 * leftover bytes. The kind is read through a Reader from whole objects, the other two from a
 * Cursor over bare bytes. ByteWriter lays the bytes out in the byte order under test, and single
 * bytes are then cut or overwritten to reach the error paths, so offsets in the expected messages
 * follow from the layout in grid_record.
 */
#include "model/records/records.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "expect_error.hpp"
#include "indd_builder.hpp"
#include "opened_indd.hpp"

namespace quib {
namespace {

using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::chunk_run;
using fixture::data_ends;
using fixture::error_text;
using fixture::kByteOrders;
using fixture::ObjectSpec;


TEST(Records, KindAndValue) {
    using State = KindAndValue::State;
    struct Case {
        const char* name;
        std::optional<std::function<void(ByteWriter&)>> chunk;  // none: no chunk 0xCD32
        KindAndValue expected;
    };
    // The chunk is a 16-bit kind followed by a 32-bit value. No chunk and kind 0 both give None.
    // Kind 1 gives its value if all 6 bytes are there; with 4 bytes it falls back to Code 1. Kind
    // 7 gives Code 7 and drops the 9. A single byte is too short for a kind and gives Code 0, not
    // an error.
    const Case cases[] = {
        {"absent", std::nullopt, {State::None, 0}},
        {"one byte", [](ByteWriter& w) { w.u8(1); }, {State::Code, 0}},
        {"kind 0", [](ByteWriter& w) { w.u16(0).u32(5); }, {State::None, 0}},
        {"kind 1 with a value", [](ByteWriter& w) { w.u16(1).u32(0x1234); }, {State::Value, 0x1234}},
        {"kind 1 in 4 bytes", [](ByteWriter& w) { w.u16(1).u16(7); }, {State::Code, 1}},
        {"kind 7", [](ByteWriter& w) { w.u16(7).u32(9); }, {State::Code, 7}},
    };
    for (ByteOrder order : kByteOrders) {
        std::vector<ObjectSpec> objects;
        for (std::uint32_t i = 0; i < std::size(cases); ++i) {
            // A chunk unrelated to the test, so that the object of the absent case still has data.
            std::vector<fixture::Chunk> chunks = {{0x100, ByteVec{0}}};
            if (cases[i].chunk) {
                ByteWriter w(order);
                (*cases[i].chunk)(w);
                chunks.push_back({0xCD32, w.take()});
            }
            objects.push_back(ObjectSpec{10 + i, std::nullopt, chunk_run(order, chunks), {}});
        }
        auto doc = fixture::open_objects(order, objects);
        Reader reader = doc->reader();
        for (std::uint32_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(std::string(cases[i].name) + " " + std::string(display_byte_order(order)));
            auto value = read_kind_and_value(reader, 10 + i);
            ASSERT_TRUE(value) << error_text(value);
            EXPECT_EQ(*value, cases[i].expected);
        }
        EXPECT_EQ(error_text(read_kind_and_value(reader, 3)), "corrupt database: object 3 has no data");
    }
}

ByteVec grid_record(ByteOrder order, std::uint8_t flag) {
    ByteWriter w(order);
    w.u32(0x44);
    ByteVec style = fixture::encode_string(order, "W3", false);
    // The flag is the low byte of the string's first 16-bit word, so its place depends on the byte
    // order. Exactly 1 puts $ID/ before the text; 5 counts as unset, like 0.
    style[order == ByteOrder::Little ? 0 : 1] = flag;
    w.bytes(style);
    for (double v : {12.0, 1.5, 2.5, 1.0, 0.75}) w.f64(v);
    for (std::uint32_t code : {1u, 2u, 3u, 4u}) w.u32(code);
    return w.take();
}

TEST(Records, GridData) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        struct Case {
            std::uint8_t flag;
            std::string style;
        };
        for (const Case& c : {Case{1, "$ID/W3"}, Case{0, "W3"}, Case{5, "W3"}}) {
            ByteVec bytes = grid_record(order, c.flag);
            const std::size_t end = bytes.size();
            // A byte that is not part of the record: the cursor must stop in front of it.
            bytes.push_back(0xEE);
            Cursor cursor(bytes, order, 2);
            auto grid = read_grid_data(cursor);
            ASSERT_TRUE(grid) << error_text(grid);
            EXPECT_EQ(*grid, (GridData{0x44, c.style, 12.0, 1.5, 2.5, 1.0, 0.75, {1, 2, 3, 4}}));
            EXPECT_EQ(cursor.position(), end);
        }

        // Cut inside the fourth alignment code, which starts 4 bytes before the end.
        const ByteVec bytes = grid_record(order, 0);
        // The error names the start of the cut field, size - 4, not the place where the bytes run
        // out, size - 2.
        Cursor cut(Bytes(bytes).first(bytes.size() - 2), order, 2);
        EXPECT_EQ(error_text(read_grid_data(cut)), data_ends(bytes.size() - 4));

        ByteVec bad_tag = grid_record(order, 0);
        // The tag shares the 16-bit word with the flag, as its high byte. The word starts at 4,
        // after the 32-bit number, so the tag is at 5 in little-endian and at 4 in big-endian
        // data.
        bad_tag[order == ByteOrder::Little ? 5 : 4] = 3;
        Cursor bad(bad_tag, order, 2);
        EXPECT_EQ(error_text(read_grid_data(bad)),
                  order == ByteOrder::Little ? "corrupt database: string tag 3 at 5, expected 2"
                                             : "corrupt database: no string tag at 5");
    }
}

TEST(Records, NoTrailingBytes) {
    const ByteVec bytes(23, 0);
    Cursor cursor(bytes, ByteOrder::Little, 2);
    ASSERT_TRUE(cursor.skip_bytes(20));
    EXPECT_EQ(error_text(check_no_trailing_bytes(cursor)),
              "corrupt database: 3 bytes left after the data at 20");
    // Skipping exactly 3 more bytes works because the failed check did not move the cursor.
    ASSERT_TRUE(cursor.skip_bytes(3));
    EXPECT_TRUE(check_no_trailing_bytes(cursor));
}

}  // namespace
}  // namespace quib
