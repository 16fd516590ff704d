// Pasted smooth shades, the constant shade and the stroke styles.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "colour_fixtures.hpp"
#include "expect_error.hpp"
#include "container.hpp"
#include "model/colour/colour_readers.hpp"
#include "opened_indd.hpp"

namespace quib {
namespace {

using namespace fixture::colour;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::kByteOrders;

// Success becomes "ok", so a case table can compare plain text for either outcome. The parameter
// is taken by value, so the caller's result can still be dereferenced afterwards.
std::string shade_error(Expected<std::vector<std::uint8_t>> result) {
    return result ? "ok" : display_error(result.error());
}

TEST(ShadingTest, RewrittenBigEndianWithTheSameLength) {
    // One function has three entries in its list and the other has none, so the reader must step
    // over an empty list and still find what follows it.
    const std::vector<ShadingFunction> functions = {{{1, 2, 3}}, {{}}};
    const ByteVec big = shading_data(ByteOrder::Big, functions);
    // Both inputs must give the same big-endian bytes: big-endian data comes back unchanged, and
    // little-endian data has its fields swapped in place without changing the length.
    for (ByteOrder order : kByteOrders) {
        const ByteVec data = shading_data(order, functions);
        auto result = read_shading(order, 2, data);
        ASSERT_TRUE(result) << shade_error(result);
        EXPECT_EQ(*result, big);
    }
    // Without functions the length is all that is compared, since the input is little-endian and
    // the result is not.
    auto none = read_shading(ByteOrder::Little, 2, shading_data(ByteOrder::Little, {}));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->size(), shading_data(ByteOrder::Little, {}).size());
}

// Patches the 32-bit field at `at` of little-endian shading data.
ByteVec patched(ByteVec data, std::size_t at, std::uint32_t value) {
    // The lowest byte goes first: 1000, or 0x3E8, is stored as E8 03 00 00. There is no bounds
    // check, so four bytes must exist from `at` on. The data is a copy, which leaves the caller's
    // bytes fit for the next case.
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return data;
}

TEST(ShadingTest, FixedFieldsCountsAndEndsFail) {
    const ByteVec one = shading_data(ByteOrder::Little, {{{7}}});
    const ByteVec none = shading_data(ByteOrder::Little, {});
    // Offsets: six numbers (0), four values (48), colour space (56), function
    // count (60), the first function's type at 64 and its first list count at 78.
    ByteVec trailing = none;
    // The reader must use up the data exactly, so one extra byte is an error just as one missing
    // byte is.
    trailing.push_back(0);
    ByteVec cut = none;
    cut.pop_back();
    struct Case {
        std::string what;
        ByteVec data;
        std::string error;
    };
    // A patched case changes one field of otherwise valid data, so the fields before it pass and
    // the error must name that field. A list entry counts as two numbers: 1000 entries are
    // reported as 2000. For 0xFFFFFFFF the product is 8589934590, which needs more than 32 bits;
    // in 32 bits it would wrap to 4294967294. The short data has 47 bytes, one less than the six
    // leading numbers of eight bytes take.
    const Case cases[] = {
        {"colour space", patched(none, 56, 3), "corrupt database: shading colour space 3 is not known"},
        {"function type", patched(one, 64, 1), "corrupt database: shading function type 1 is not known"},
        {"function inputs", patched(one, 68, 2), "corrupt database: shading function inputs 2 is not known"},
        {"function outputs", patched(one, 72, 0), "corrupt database: shading function outputs 0 is not known"},
        {"list too long", patched(one, 78, 1000), "corrupt database: 2000 shading numbers"},
        {"huge list count", patched(one, 78, 0xFFFFFFFF), "corrupt database: 8589934590 shading numbers"},
        {"functions", patched(none, 60, 2), "corrupt database: 2 shading functions"},
        {"extend code", patched(none, 64, 5), "corrupt database: shading extend code 5 is not known"},
        {"end code", patched(none, 116, 1), "corrupt database: shading end code 1 is not known"},
        {"short data", ByteVec(47), "corrupt database: 6 shading numbers"},
        {"trailing byte", trailing, "corrupt database: 1 bytes after the shading data"},
        {"cut short", cut, fixture::data_ends(122)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shade_error(read_shading(ByteOrder::Little, 2, c.data)), c.error) << c.what;
    }
}

// A count of functions is checked against 50 bytes each.
TEST(ShadingTest, FunctionCountAgainstBytesLeft) {
    // Three functions need at least 3 * 50 = 150 bytes after the count, which ends at offset 64.
    // With 149 the count itself is refused before a function is read.
    ByteVec data = shading_data(ByteOrder::Little, {});
    data = patched(data, 60, 3);
    // Pad the bytes after the count to 149, then to 150.
    data.resize(64 + 149);
    EXPECT_EQ(shade_error(read_shading(ByteOrder::Little, 2, data)), "corrupt database: 3 shading functions");
    data.push_back(0);
    // At 150 bytes the count passes and reading starts at offset 64. The data was built without
    // functions, so its extend code, 4, lies there and is taken for the first function's type.
    EXPECT_EQ(shade_error(read_shading(ByteOrder::Little, 2, data)),
              "corrupt database: shading function type 4 is not known");
}

TEST(ShadeReaderTest, ConstantAndPastedShades) {
    for (ByteOrder order : kByteOrders) {
        const ByteVec data = shading_data(order, {{{9, 9}}});
        // The chunk has 64 bytes in front of the shading data, so 186 bytes of data make 250 in
        // total. The stated length of 200 is larger than what is there, and the reader must notice
        // this before it reads the data.
        ByteVec longer = shade_chunk(order, {1, 0, 0, 1, 0, 0}, 5, ByteVec(250 - 64), 200);
        // Code 5 marks the shades that the pasted reader takes. Object 0x13 with code 4 and object
        // 0x14, whose 63 bytes are less than the fixed front part, are passed over without a
        // warning, because they are not recognised as pasted shades at all.
        auto indd = fixture::open_objects(
            order,
            {shade_object(order, 0x10, shade_chunk(order, {2, 0, 0, 2, 5, 6}, 5, data), "Sh"),
             shade_object(order, 0x11, constant_shade_chunk(order, 0xAABBCCDD, {1, 2, 3})),
             shade_object(order, 0x12, longer),
             shade_object(order, 0x13, shade_chunk(order, {1, 0, 0, 1, 0, 0}, 4, data)),
             shade_object(order, 0x14, ByteVec(63))});
        Reader reader = indd->reader();
        // Both readers work on one Reader, which gathers their warnings, so the list compared at
        // the end covers the two calls together.
        const auto constant = read_constant_shade(reader);
        const auto shades = read_pasted_smooth_shades(reader);
        ASSERT_TRUE(constant);
        EXPECT_EQ(constant->uid, 0x11u);
        EXPECT_EQ(constant->contents_word, 0xAABBCCDDu);
        // The values are held as raw 64-bit patterns, not as doubles, so the second one is
        // compared with the bits of 2.0.
        EXPECT_EQ(constant->contents_values[1], std::bit_cast<std::uint64_t>(2.0));
        EXPECT_FALSE(constant->name);
        ASSERT_EQ(shades.size(), 1u);
        EXPECT_EQ(shades[0].uid, 0x10u);
        // The contents come out big-endian whatever the order of the document, as read_shading
        // rewrites them.
        EXPECT_EQ(shades[0].contents, shading_data(ByteOrder::Big, {{{9, 9}}}));
        EXPECT_EQ(shades[0].matrix, (std::array<double, 6>{2, 0, 0, 2, 5, 6}));
        ASSERT_TRUE(shades[0].name);
        EXPECT_EQ(shades[0].name->text, "Sh");
        // The constant shade's layout code is 1 here, so the pasted reader passes over it.
        const std::vector<std::string> expected = {
            "pasted smooth shade 18 left out: corrupt database: 200 bytes of shading data in a chunk of 250"};
        EXPECT_EQ(reader.warnings(), expected);
    }
}

TEST(ShadeReaderTest, ConstantShadeWithTheAxialCodeFailsAsAPastedShade) {
    ByteVec chunk = constant_shade_chunk(ByteOrder::Little, 1, {0, 0, 0});
    // Offset 56 holds the lowest byte of the layout code in little-endian data, so this one write
    // turns code 1 into 5. In the other byte order the same write would not do so.
    chunk[56] = 5;
    auto indd = fixture::open_objects(ByteOrder::Little, {shade_object(ByteOrder::Little, 0x10, chunk)});
    Reader reader = indd->reader();
    // The constant shade reader does not go by the layout code and still takes the object. The
    // pasted reader now tries it as well, finds too little data for six numbers and warns; the two
    // readers decide independently.
    EXPECT_TRUE(read_constant_shade(reader));
    EXPECT_TRUE(read_pasted_smooth_shades(reader).empty());
    const std::vector<std::string> expected = {
        "pasted smooth shade 16 left out: corrupt database: 6 shading numbers"};
    EXPECT_EQ(reader.warnings(), expected);
}

TEST(StrokeStyleReaderTest, DashedAndStripedStyles) {
    for (ByteOrder order : kByteOrders) {
        // The number list must fill its chunk exactly: one byte too many is refused, and so is
        // stripe data cut before its last number.
        ByteVec long_dash = dashed_data(order, {4, 2}, 3, 1);
        long_dash.push_back(0);
        ByteVec short_stripe = striped_data(order, {0, 1});
        short_stripe.resize(12);
        // A list of no stripes, as in 0x14, is valid and kept. Object 0x15 has a name but no data
        // chunk, which does count as a failure and is warned of.
        auto indd = fixture::open_objects(
            order,
            {stroke_style_object(order, 0x10, true, "Dash", dashed_data(order, {4, 2}, 3, 1)),
             stroke_style_object(order, 0x11, false, "Stripes", striped_data(order, {0, 0.25, 0.75, 1})),
             stroke_style_object(order, 0x12, true, "TooLong", long_dash),
             stroke_style_object(order, 0x13, false, "TooShort", short_stripe),
             stroke_style_object(order, 0x14, false, "None", striped_data(order, {})),
             {0x15, 0x5A43, fixture::chunk_run(order, {{0x5A48, fixture::encode_string(order, "NoData", false)}}), {}}});
        Reader reader = indd->reader();
        const auto styles = read_stroke_styles(reader);
        ASSERT_EQ(styles.size(), 3u);
        EXPECT_EQ(styles[0].name, "Dash");
        EXPECT_TRUE(styles[0].dashed);
        EXPECT_EQ(styles[0].numbers, (std::vector<double>{4, 2}));
        EXPECT_EQ(styles[0].corner_adjustment, 3);
        EXPECT_EQ(styles[0].end_cap, 1u);
        EXPECT_FALSE(styles[1].dashed);
        EXPECT_EQ(styles[1].numbers, (std::vector<double>{0, 0.25, 0.75, 1}));
        // Striped data carries no end cap, so the field reads 0.
        EXPECT_EQ(styles[1].end_cap, 0u);
        EXPECT_EQ(styles[2].uid, 0x14u);
        EXPECT_TRUE(styles[2].numbers.empty());
        // These are 0x12, 0x13 and 0x15. The message is the same for a wrong length and for
        // missing data.
        const std::vector<std::string> expected = {"stroke style 18 left out", "stroke style 19 left out",
                                                   "stroke style 21 left out"};
        EXPECT_EQ(reader.warnings(), expected);
    }
}

// A damaged UID-to-class table may name an object twice; it is read once.
TEST(NamedTwiceTest, ObjectsListedTwiceAreReadOnce) {
    const ByteOrder order = ByteOrder::Little;
    fixture::InddSpec spec;
    spec.set_document(order);
    spec.objects = {
        colour_object(order, 0x10, {.name = "Gold"}),
        shade_object(order, 0x11, shade_chunk(order, {1, 0, 0, 1, 0, 0}, 5,
                                                               shading_data(order, {}))),
        stroke_style_object(order, 0x12, true, "Dash", dashed_data(order, {1}, 0, 0))};
    // The database is opened step by step here because its class table has to be changed before a
    // Reader is made from it.
    const fixture::BuiltIndd built = fixture::build_indd(spec);
    auto header = parse_container_header(built.bytes);
    ASSERT_TRUE(header);
    auto db = open_database(*header);
    ASSERT_TRUE(db);
    // The copy is needed: a vector must not be given a range of its own elements to insert, as
    // growing it would invalidate the iterators.
    const auto listed = db->uid_classes;
    db->uid_classes.insert(db->uid_classes.end(), listed.begin(), listed.end());
    // Sorting brings the two entries of an object next to each other and keeps the table in order.
    std::sort(db->uid_classes.begin(), db->uid_classes.end());
    Reader reader(*db);
    auto resources = read_resource_objects(reader);
    ASSERT_TRUE(resources);
    EXPECT_EQ(resources->colours.size(), 1u);
    EXPECT_EQ(read_stroke_styles(reader).size(), 1u);
    EXPECT_EQ(read_pasted_smooth_shades(reader).size(), 1u);
    // A repeated entry is dropped without a warning, by all three readers.
    EXPECT_TRUE(reader.warnings().empty());
}

}  // namespace
}  // namespace quib
