// The None swatch, XML tags, style groups, colour groups and the GUID test.
#include <gtest/gtest.h>

#include "colour_fixtures.hpp"
#include "expect_error.hpp"
#include "model/colour/colour_readers.hpp"
#include "model/colour/guid.hpp"

namespace quib {
namespace {

using namespace fixture::colour;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::Chunk;
using fixture::kByteOrders;
using fixture::ObjectSpec;

// The chunks are packed into one run in the given byte order, so a test names them by id and bytes
// alone. An empty chunk list gives an object that exists but holds nothing, and the last field of
// the spec stays empty.
ObjectSpec object(ByteOrder order, std::uint32_t uid, std::uint32_t class_id, std::vector<Chunk> chunks) {
    return {uid, class_id, fixture::chunk_run(order, chunks), {}};
}

// Eight zero bytes push the counted list to offset 8, where the style group chunks keep it. With
// no uids the result is still a well-formed list with a count of zero, which is not the same as an
// absent chunk.
ByteVec after_header(ByteOrder order, const std::vector<std::uint32_t>& uids) {
    ByteWriter w(order);
    w.zeros(8).bytes(fixture::counted(order, uids));
    return w.take();
}

TEST(OtherRecordsTest, NoneSwatchAndColourGroups) {
    for (ByteOrder order : kByteOrders) {
        // Object 0x12 has a name but no list chunk 0x1F60, so it is a valid group without
        // swatches. In 0x15 that chunk holds nothing but the count 9, so the group fails although
        // its name reads well.
        auto walked = walk_resources(
            order, {object(order, 0x10, 0x6E0B, {}),
                    colour_group_object(order, 0x11, "Brand: A", {0x20, 0x21}),
                    object(order, 0x12, 0x1F39, {{0x13C, fixture::encode_string(order, "Empty", false)}}),
                    object(order, 0x13, 0x1F39, {}),                   // no name chunk: nothing
                    object(order, 0x14, 0x1F39, {{0x13C, ByteVec{}}}),  // fails at 0
                    object(order, 0x15, 0x1F39, {{0x13C, fixture::encode_string(order, "Long", false)},
                                                 {0x1F60, fixture::u32s(order, {9})}})});
        EXPECT_EQ(walked.resources.self_ids[0x10], "Swatch/None");
        // Two of the five colour group objects survive. The size is asserted because at() below
        // throws on a missing uid.
        ASSERT_EQ(walked.resources.colour_groups.size(), 2u);
        const ColourGroup& brand = walked.resources.colour_groups.at(0x11);
        EXPECT_EQ(brand.name, "Brand: A");
        EXPECT_EQ(brand.swatches, (std::vector<std::uint32_t>{0x20, 0x21}));
        EXPECT_EQ(brand.uid, 0x11u);
        EXPECT_TRUE(walked.resources.colour_groups.at(0x12).swatches.empty());
        // Messages give the uid in decimal and the class in hex: 0x14 is 20 and 0x15 is 21. The
        // list error is placed at 4 because the count word has been read by then, with no bytes
        // left for nine uids.
        const std::vector<std::string> expected = {
            // A big-endian string needs its tag before anything else is read.
            "object 20 (class 0x1f39) left out: " +
                (order == ByteOrder::Little ? fixture::data_ends(0)
                                            : "corrupt database: no string tag at 0"),
            "object 21 (class 0x1f39) left out: corrupt database: list of 9 at 4 is too long"};
        EXPECT_EQ(walked.warnings, expected);
    }
}

TEST(OtherRecordsTest, XmlTags) {
    for (ByteOrder order : kByteOrders) {
        // The green checked below is the second of these three numbers, which sit behind a
        // four-byte and a two-byte field.
        ByteWriter ui(order);
        ui.u32(5).u16(3).f64(1).f64(0.5).f64(0);
        // A count larger than the text that follows: the flag-and-string form is read.
        ByteWriter lying(order);
        lying.bytes(fixture::encode_string(order, "flagged", false));
        // The first tag points through chunk 0x117 to object 0x14, which comes last, so the colour
        // is found by uid and not by position. Two bytes in that chunk are too few for a uid: tag
        // 0x11 loses its colour but is kept. A name that can't be read drops the whole tag, as in
        // 0x12, while 0x13 without chunks is passed over silently.
        auto walked = walk_resources(
            order, {object(order, 0x10, 0xBF19, {{0xBF2F, fixture::encode_counted_text(order, "Root")},
                                                 {0x117, fixture::u32s(order, {0x14})}}),
                    object(order, 0x11, 0xBF19, {{0xBF2F, lying.take()}, {0x117, ByteVec{1, 2}}}),
                    object(order, 0x12, 0xBF19, {{0xBF2F, ByteVec{1, 2, 3}}}),
                    object(order, 0x13, 0xBF19, {}),
                    object(order, 0x14, 0x1F11, {{0x1F01, ui.take()}})});
        ASSERT_EQ(walked.resources.xml_tags.size(), 2u);
        EXPECT_EQ(walked.resources.xml_tags[0].name, "Root");
        ASSERT_TRUE(walked.resources.xml_tags[0].colour);
        EXPECT_EQ(walked.resources.xml_tags[0].colour->green, 0.5);
        EXPECT_EQ(walked.resources.xml_tags[1].name, "flagged");
        EXPECT_FALSE(walked.resources.xml_tags[1].colour);
        EXPECT_EQ(walked.resources.xml_tag_names.at(0x11), "flagged");
        const std::vector<std::string> expected = {
            "object 18 (class 0xbf19) left out: " + fixture::data_ends(0)};
        EXPECT_EQ(walked.warnings, expected);
    }
}

TEST(OtherRecordsTest, StyleGroups) {
    for (ByteOrder order : kByteOrders) {
        // In 0x11 the list in 0x28DC is empty, so the reader goes on to 0x1B95A and stops there. A
        // damaged value chunk leaves group 0x13 out, but a damaged name chunk, as in 0x14, costs
        // the group nothing but its name.
        auto walked = walk_resources(
            order, {object(order, 0x10, 0xCA8B, {{0x28D2, fixture::encode_string(order, "Root", false)},
                                                 {0x28D3, after_header(order, {0x11, 0x12})}}),
                    object(order, 0x11, 0xCA8C, {{0x28C2, fixture::u32s(order, {7})},
                                                 {0x28DC, after_header(order, {})},
                                                 {0x1B95A, after_header(order, {0x30, 0x31})},
                                                 // Never read: an earlier list had members.
                                                 {0x2024E, ByteVec{1}}}),
                    object(order, 0x12, 0x1044F, {}),
                    object(order, 0x13, 0x20241, {{0x28C2, ByteVec{1, 2}}}),
                    object(order, 0x14, 0xCA8B, {{0x28D2, ByteVec{1}}})});
        const auto& groups = walked.resources.style_groups;
        ASSERT_EQ(groups.size(), 4u);
        EXPECT_EQ(groups.at(0x10).name, "Root");
        EXPECT_EQ(groups.at(0x10).kind, 0u);
        // A root group has no value at all, whereas 0x12, which merely lacks its chunks, reports 0
        // below. Callers can tell the two apart.
        EXPECT_EQ(groups.at(0x10).value, std::nullopt);
        EXPECT_EQ(groups.at(0x10).members, (std::vector<std::uint32_t>{0x11, 0x12}));
        EXPECT_EQ(groups.at(0x11).kind, 1u);
        EXPECT_EQ(groups.at(0x11).value, 7u);
        EXPECT_EQ(groups.at(0x11).members, (std::vector<std::uint32_t>{0x30, 0x31}));
        EXPECT_EQ(groups.at(0x12).value, 0u);
        EXPECT_TRUE(groups.at(0x12).members.empty());
        EXPECT_EQ(groups.at(0x14).name, "");
        EXPECT_EQ(groups.at(0x14).uid, 0x14u);
        // Uid 19 is 0x13. The unreadable name of 0x14 raises no warning, which the exact
        // comparison below also proves.
        const std::vector<std::string> expected = {
            "object 19 (class 0x20241) left out: " + fixture::data_ends(0)};
        EXPECT_EQ(walked.warnings, expected);
    }
}

TEST(OtherRecordsTest, IsGuid) {
    // The accepted form is 36 characters: lower-case hex digits in groups of 8, 4, 4, 4 and 12,
    // joined by hyphens. The whole string must match, so a suffix or braces around a good GUID are
    // refused.
    EXPECT_TRUE(is_guid("0123abcd-ef01-2345-6789-abcdef012345"));
    EXPECT_FALSE(is_guid("0123ABCD-EF01-2345-6789-ABCDEF012345"));
    EXPECT_FALSE(is_guid("0123abcd-ef01-2345-6789-abcdef012345-0"));
    EXPECT_FALSE(is_guid("{0123abcd-ef01-2345-6789-abcdef012345}"));
    EXPECT_FALSE(is_guid("0123abcd-ef01-2345-6789abcdef012345"));
    // This string also has 36 characters and four hyphens, but its last groups are 3 and 13 digits
    // long. Length and hyphen count are therefore not enough; the hyphens must stand at their
    // places.
    EXPECT_FALSE(is_guid("0123abcd-ef01-2345-678-9abcdef012345"));
    EXPECT_FALSE(is_guid(""));
    EXPECT_EQ(keep_guid("0123abcd-ef01-2345-6789-abcdef012345"),
              "0123abcd-ef01-2345-6789-abcdef012345");
    EXPECT_EQ(keep_guid("nope"), std::nullopt);
    EXPECT_EQ(keep_guid(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace quib
