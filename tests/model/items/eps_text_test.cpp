// EPS text records re-encoded big-endian, and the failures that leave the item out.
#include "model/items/eps_text.hpp"

#include <gtest/gtest.h>

#include "expect_error.hpp"
#include "graphic_fixtures.hpp"
#include "item_fixtures.hpp"
#include "model/reader.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::graphics;
using namespace fixture::items;

constexpr std::uint32_t kEpsTextClass = 0x660B;
constexpr std::uint32_t kItem = 12;

// The first string mixes both segment kinds and the second is empty. A segment's low bits count
// its units: 0x4002 brings 'A' and 'b', 0x8002 brings 0x263A and 0x0101, together the 4 units the
// string declares. Tail lengths other than 210 serve the damaged cases.
ByteVec record_of(ByteOrder o, std::size_t tail = 210) {
    const ByteVec first = eps_string(o, 2, 1, 4, {{0x4002, {'A', 'b'}}, {0x8002, {0x263A, 0x0101}}});
    const ByteVec second = eps_string(o, 2, 0, 0, {});
    return eps_record(o, first, second, tail);
}

TEST(EpsTextRecord, BothByteOrdersGiveTheSameParts) {
    auto little = decode_eps_text_record(ByteOrder::Little, 2, record_of(ByteOrder::Little));
    auto big = decode_eps_text_record(ByteOrder::Big, 2, record_of(ByteOrder::Big));
    ASSERT_TRUE(little) << error_text(little);
    ASSERT_TRUE(big) << error_text(big);
    // The big-endian record is written as it stands, less the tail's two unread runs.
    ByteVec expected = record_of(ByteOrder::Big);
    // Start of the tail in the expected bytes. It stays valid through both erasures because they
    // cut only behind it.
    const std::size_t tail = expected.size() - 210;
    // The later run goes first. Cutting bytes 72 to 75 beforehand would move this run from 78 to
    // 74, and the offsets here would hit the wrong bytes.
    expected.erase(expected.begin() + tail + 78, expected.begin() + tail + 82);
    expected.erase(expected.begin() + tail + 72, expected.begin() + tail + 76);
    EXPECT_EQ(*big, expected);
    ASSERT_EQ(little->size(), big->size());
    // Re-encoded parts agree; the bytes copied as they stand keep each document's order.
    EXPECT_TRUE(std::equal(little->begin(), little->begin() + tail + 4, big->begin()));
    // With bytes 72 to 75 gone, output bytes 72 and 73 of the tail are the record's 76 and 77, a
    // value that must agree in both orders.
    EXPECT_TRUE(std::equal(little->begin() + tail + 72, little->begin() + tail + 74,
                           big->begin() + tail + 72));
    // The second string has no units: its five header bytes alone.
    const ByteVec empty_string = {2, 0, 0x55, 0, 0};
    EXPECT_TRUE(std::equal(empty_string.begin(), empty_string.end(), big->begin() + tail - 5));
}

TEST(EpsTextRecord, DamagedRecordsFail) {
    for (ByteOrder o : {ByteOrder::Little, ByteOrder::Big}) {
        const ByteVec empty = eps_string(o, 2, 0, 0, {});
        struct Case {
            const char* name;
            ByteVec record;
            std::string error;
        };
        // The segment cases break the count or the kind: 0x4003 brings three units where two are
        // declared, 0x8000 brings none, and 0xC001 sets both kind bits at once.
        const std::vector<Case> cases = {
            {"tail of 209", record_of(o, 209), "corrupt database: EPS text: tail of 209 bytes, expected 210"},
            {"tail of 211", record_of(o, 211), "corrupt database: EPS text: tail of 211 bytes, expected 210"},
            {"other string tag", eps_record(o, eps_string(o, 3, 0, 0, {}), empty),
             "corrupt database: EPS text: string tag 3"},
            {"segment longer than the units left",
             eps_record(o, eps_string(o, 2, 0, 2, {{0x4003, {'a', 'b', 'c'}}}), empty),
             "corrupt database: EPS text: bad text segment"},
            {"empty segment", eps_record(o, eps_string(o, 2, 0, 2, {{0x8000, {}}}), empty),
             "corrupt database: EPS text: bad text segment"},
            {"unknown segment kind", eps_record(o, eps_string(o, 2, 0, 1, {{0xC001, {1}}}), empty),
             "corrupt database: EPS text: bad text segment"},
            {"no lead value", ByteVec{1, 2}, "corrupt database: chunk data ends"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto result = decode_eps_text_record(o, 2, c.record);
            ASSERT_FALSE(result);
            // Only the start of the message is compared, so whatever follows the expected text
            // does not matter.
            EXPECT_EQ(error_text(result).substr(0, c.error.size()), c.error);
        }
    }
}

TEST(EpsTextItem, MissingChunksLeaveTheItemOut) {
    // One document grows chunk by chunk and is read again after each step, so every failure shows
    // with the earlier one already cured. A missing chunk costs the item and gives one warning.
    for (ByteOrder o : {ByteOrder::Little, ByteOrder::Big}) {
        ItemDocument doc(o);
        doc.object(kItem, kEpsTextClass, {{0x154, f64s(o, {1, 2, 3, 4})}});
        ItemResult none = read_one_item(doc, kItem);
        EXPECT_FALSE(none.item);
        ASSERT_EQ(none.warnings.size(), 1u);
        EXPECT_NE(none.warnings[0].find("EPS text 12: no text record"), std::string::npos)
            << none.warnings[0];

        doc.chunk(kItem, 0x6611, record_of(o));
        ItemResult no_bounds = read_one_item(doc, kItem);
        EXPECT_FALSE(no_bounds.item);
        ASSERT_EQ(no_bounds.warnings.size(), 1u);
        EXPECT_NE(no_bounds.warnings[0].find("EPS text 12: no chunk 0x6612"), std::string::npos)
            << no_bounds.warnings[0];

        doc.chunk(kItem, 0x6612, f64s(o, {5, 6, 7, 8}));
        ItemResult whole = read_one_item(doc, kItem);
        ASSERT_TRUE(whole.item);
        const EpsText* eps = std::get_if<EpsText>(&whole.item->kind);
        ASSERT_TRUE(eps);
        // The two rectangles come from different chunks, 0x154 and 0x6612; their distinct numbers
        // would show a swap.
        EXPECT_EQ(eps->bounds, (std::array<double, 4>{1, 2, 3, 4}));
        EXPECT_EQ(eps->attribute_bounds, (std::array<double, 4>{5, 6, 7, 8}));
        // The two unread 4-byte runs of the tail account for the 8 bytes.
        EXPECT_EQ(eps->data.size(), record_of(o).size() - 8);
    }
}

}  // namespace
}  // namespace quib
