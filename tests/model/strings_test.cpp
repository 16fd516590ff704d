#include "model/strings.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "indd_builder.hpp"
#include "cpu_timer.hpp"

namespace quib {
namespace {

using fixture::ByteVec;
using fixture::encode_string;
using fixture::encode_unflagged_string;
using fixture::join;
using fixture::kByteOrders;


ByteVec filler(std::size_t n) { return ByteVec(n, 0xEE); }

TEST(Strings, Latin1AndUtf8) {
    EXPECT_EQ(latin1_to_string(ByteVec{0x41, 0xE9}), "A\xC3\xA9");
    EXPECT_EQ(latin1_to_string(ByteVec{}), "");

    struct Case {
        ByteVec bytes;
        bool valid;
    };
    const Case cases[] = {
        {{'a', 'b'}, true},
        {{0xC3, 0xA9}, true},
        {{0xE2, 0x82, 0xAC}, true},
        {{0xF0, 0x9F, 0x98, 0x80}, true},
        {{0xF4, 0x8F, 0xBF, 0xBF}, true},   // U+10FFFF
        {{0xC0, 0x80}, false},              // overlong NUL
        {{0xC1, 0xBF}, false},              // overlong
        {{0xE0, 0x9F, 0xBF}, false},        // overlong three-byte
        {{0xF0, 0x8F, 0xBF, 0xBF}, false},  // overlong four-byte
        {{0xED, 0xA0, 0x80}, false},        // surrogate D800
        {{0xED, 0xBF, 0xBF}, false},        // surrogate DFFF
        {{0xF4, 0x90, 0x80, 0x80}, false},  // above U+10FFFF
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, false},
        {{0x80}, false},
        {{0xE2, 0x82}, false},
        {{0xE2, 0x28, 0xAC}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
    }
}

TEST(Strings, FlaggedScannersFindTheFirstDecodableString) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        // A candidate that fails to decode, then a string.
        ByteVec broken = order == ByteOrder::Big ? ByteVec{0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}
                                                 : ByteVec{0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00};
        const ByteVec data = join({filler(3), broken, encode_string(order, "Name", true), filler(2)});
        auto found = find_embedded_string(order, 2, data, 0);
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, (EmbeddedString{10, true, "Name"}));
        EXPECT_EQ(find_embedded_string(order, 2, data, 10), found);
        EXPECT_FALSE(find_embedded_string(order, 2, data, 11));
    }
}

TEST(Strings, FlaggedScannerBounds) {
    for (ByteOrder order : kByteOrders) {
        // An empty string is 5 bytes; the last candidate is L - 7.
        const ByteVec data = join({encode_string(order, "", false), filler(2)});
        ASSERT_EQ(data.size(), 7u);
        EXPECT_EQ(find_embedded_string(order, 2, data, 0), (EmbeddedString{0, false, ""}));
        EXPECT_FALSE(find_embedded_string(order, 2, Bytes(data).first(6), 0));
        EXPECT_FALSE(find_embedded_string(order, 2, Bytes{}, 0));

        const ByteVec later = join({filler(3), data});
        EXPECT_TRUE(find_embedded_string(order, 2, later, 3));
        EXPECT_FALSE(find_embedded_string(order, 2, later, 4));
        EXPECT_FALSE(find_embedded_string(order, 2, later, ~std::uint64_t{0}));
    }
}

TEST(Strings, NonemptyScannerPassesOverEmptyTexts) {
    const ByteVec data = join({filler(10), ByteVec{0x00, 0x02, 0x00, 0x00, 0x00}, filler(5)});
    ASSERT_EQ(data.size(), 20u);
    EXPECT_EQ(find_embedded_string(ByteOrder::Little, 2, data, 0), (EmbeddedString{10, false, ""}));
    EXPECT_FALSE(find_embedded_nonempty_string(ByteOrder::Little, 2, data, 0));

    for (ByteOrder order : kByteOrders) {
        const ByteVec two = join({encode_string(order, "", false), filler(1),
                                    encode_string(order, "x", false), filler(2)});
        EXPECT_EQ(find_embedded_nonempty_string(order, 2, two, 0), (EmbeddedString{6, false, "x"}));
    }
}

TEST(Strings, UuidScannerWantsTheExactPrefix) {
    struct Case {
        std::string text;
        bool found;
    };
    const Case cases[] = {
        {"urn:uuid:", true},
        {"urn:uuid:0f3c-11", true},
        {"urn:uuid", false},
        {"URN:uuid:0f3c", false},
        {"xurn:uuid:", false},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            const ByteVec data = join({encode_string(order, "other", false),
                                         encode_string(order, c.text, false), filler(2)});
            auto found = find_embedded_uuid_string(order, 2, data, 0);
            EXPECT_EQ(found.has_value(), c.found) << c.text;
            if (found) {
                EXPECT_EQ(found->text, c.text);
            }
        }
    }
}

TEST(Strings, FlaggedScannersLookForByteTwoWhateverTheTag) {
    // Tag 1: a little-endian candidate holds a 2 where the tag must be 1,
    // so nothing decodes.
    const ByteVec little = join({encode_string(ByteOrder::Little, "ab", false, 1), filler(2)});
    EXPECT_FALSE(find_embedded_string(ByteOrder::Little, 1, little, 0));
    // Big-endian: the 2 is taken as the flag and the tag 1 follows it.
    const ByteVec big = {0x02, 0x01, 0x05, 0x00, 0x00, 0x02, 0x40, 0x02, 'H', 'i'};
    EXPECT_EQ(find_embedded_string(ByteOrder::Big, 1, big, 0), (EmbeddedString{0, false, "Hi"}));
    // With tag 2 the same bytes are a built-in empty string.
    EXPECT_EQ(find_embedded_string(ByteOrder::Big, 2, big, 0), (EmbeddedString{0, true, ""}));
}

TEST(Strings, UnflaggedScanner) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        const ByteVec data =
            join({filler(4), ByteVec{0x02, 0x00, 0x00, 0x00}, encode_unflagged_string(order, "Layer 1")});
        EXPECT_EQ(find_unflagged_string(order, 2, data, 0), "Layer 1");
        EXPECT_EQ(find_unflagged_string(order, 2, filler(40), 0), "");
        EXPECT_EQ(find_unflagged_string(order, 2, Bytes{}, 0), "");
        EXPECT_EQ(find_unflagged_string(order, 2, data, data.size()), "");
        // A count of zero is never a candidate.
        const ByteVec empty_first =
            join({encode_unflagged_string(order, ""), encode_unflagged_string(order, "z")});
        EXPECT_EQ(find_unflagged_string(order, 2, empty_first, 0), "z");
    }
    // The shortest candidates: little-endian one Latin-1 unit takes 7 bytes.
    const ByteVec little = encode_unflagged_string(ByteOrder::Little, "a");
    ASSERT_EQ(little.size(), 7u);
    EXPECT_EQ(find_unflagged_string(ByteOrder::Little, 2, little, 0), "a");
    const ByteVec big = encode_unflagged_string(ByteOrder::Big, "a");
    ASSERT_EQ(big.size(), 8u);
    EXPECT_EQ(find_unflagged_string(ByteOrder::Big, 2, big, 0), "a");
}

TEST(Strings, CraftedOverlappingCandidatesDoNotMakeTheScanQuadratic) {
    // Every 29 bytes a candidate claims 65,535 units whose Latin-1 segments
    // chain through the following blocks until they overshoot.
    ByteVec block = {0x00, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0x7F};
    block.resize(29, 0xFF);
    ByteVec data;
    while (data.size() < (std::size_t{1} << 20)) data.insert(data.end(), block.begin(), block.end());
    const fixture::CpuTimer timer;
    EXPECT_FALSE(find_embedded_string(ByteOrder::Little, 2, data, 0));
    const double seconds = timer.elapsed().count();
    EXPECT_LT(seconds, 10.0);
}

}  // namespace
}  // namespace quib
