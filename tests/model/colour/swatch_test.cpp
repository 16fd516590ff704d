// Colours, mixed inks and tints as the resource walk reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "colour_fixtures.hpp"
#include "expect_error.hpp"
#include "model/colour/colour.hpp"

namespace quib {
namespace {

using namespace fixture::colour;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::Chunk;
using fixture::kByteOrders;
using fixture::order_name;

// The uid is printed in decimal and the class is taken as text, so left_out(0x13, "0x1f05", e)
// starts with "object 19 (class 0x1f05) left out: ".
std::string left_out(std::uint32_t uid, std::string_view class_hex, std::string_view error) {
    return "object " + std::to_string(uid) + " (class " + std::string(class_hex) + ") left out: " +
           std::string(error);
}

TEST(ColourReaderTest, ColoursAsRead) {
    struct Case {
        std::string what;
        ColourSpec spec;
        // Expected fields.
        std::string self_id;
        std::uint32_t space;
        // Empty means that the name chunk ended before a creator id, which is different from an id
        // of zero.
        std::optional<std::uint32_t> creator;
        std::uint32_t kind;
        bool editable, removable, visible;
    };
    // Flags 5 and the flags 2 of the HSB case together show the bits: the bit worth 2 makes a
    // colour visible, and the bits worth 1 and 4 stand for editable and removable. With 5 a colour
    // is editable and removable but hidden; with 2 it is the reverse.
    ColourSpec named{.name = "Gold", .flags = 5, .values = {0, 0.2, 1, 0}, .kind = 2};
    // A colour without a name gets its self id from the uid in hex, so 0x10 becomes "u10".
    ColourSpec unnamed{.name = "", .space_code = 5, .values = {0.5, 0, 1}};
    ColourSpec no_creator{.name = "A:b", .creator = std::nullopt, .space_code = 7};
    ColourSpec other_space{.name = "Odd", .space_code = 99, .values = {0.1}};
    ColourSpec hsb{.name = "Sky", .flags = 2, .space_code = 14, .values = {0.5, 1, 1}};
    // Code 9 marks a member of a mixed ink group, but that takes a parent named in chunk 0x117.
    // Without one the object is read as an ordinary colour in an unknown space.
    ColourSpec member_code{.name = "Nine", .space_code = 9};
    const Case cases[] = {
        {"named CMYK, flags 5, black kind", named, "Color/Gold", kSpaceCmyk, 7937, 2, true, true,
         false},
        {"unnamed RGB", unnamed, "Color/u10", kSpaceRgb, 7937, 0, true, true, true},
        {"no creator, LAB, escaped name", no_creator, "Color/A%3ab", kSpaceLab, std::nullopt, 0,
         true, true, true},
        {"unknown space code", other_space, "Color/Odd", kSpaceOther, 7937, 0, true, true, true},
        {"HSB, visible only", hsb, "Color/Sky", kSpaceHsb, 7937, 0, false, false, true},
        {"code 9 without a parent chunk", member_code, "Color/Nine", kSpaceOther, 7937, 0, true,
         true, true},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(order_name(order) + ": " + c.what);
            // One object is walked at a time, so the same uid serves for all cases and the colour
            // is at index 0.
            auto walked = walk_resources(order, {colour_object(order, 0x10, c.spec)});
            ASSERT_EQ(walked.resources.colours.size(), 1u);
            EXPECT_TRUE(walked.warnings.empty());
            const Colour& colour = walked.resources.colours[0];
            EXPECT_EQ(colour.name, c.spec.name);
            EXPECT_EQ(colour.values, c.spec.values);
            EXPECT_EQ(colour.space, c.space);
            // The code from the data is kept beside the mapped space, so 99 is not lost when the
            // space becomes kSpaceOther.
            EXPECT_EQ(colour.space_code, c.spec.space_code);
            EXPECT_EQ(colour.swatch_creator_id, c.creator);
            EXPECT_EQ(colour.kind, c.kind);
            EXPECT_EQ(colour.uid, 0x10u);
            EXPECT_EQ(colour.editable, c.editable);
            EXPECT_EQ(colour.removable, c.removable);
            EXPECT_EQ(colour.visible, c.visible);
            EXPECT_FALSE(colour.alternate);
            EXPECT_EQ(walked.resources.self_ids[0x10], c.self_id);
        }
    }
}

// The creator id needs 12 bytes after the flag word; the override kind a
// chunk of 12 bytes.
TEST(ColourReaderTest, CreatorAndOverrideLengths) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        const ByteVec name = swatch_name_chunk(order, "C", true, 7, std::nullopt);
        // The tail is eight zero bytes and a four-byte id, of which the first n bytes are appended
        // to a fresh copy of the name chunk. With n = 11 the id lacks one byte. n must not exceed
        // 12, the length of the tail.
        auto with_tail = [&](std::size_t n) {
            ByteVec chunk = name;
            ByteWriter tail(order);
            tail.zeros(8).u32(0x1234);
            chunk.insert(chunk.end(), tail.data().begin(), tail.data().begin() + n);
            return chunk;
        };
        // The full override chunk has 12 bytes, and this removes the last one. For a colour that
        // is no error: the kind stays 0.
        ByteVec kind11 = override_chunk(order, 0, 3);
        kind11.pop_back();
        const ByteVec values = coded_values_chunk(order, 6, {0, 0, 0, 0});
        std::vector<fixture::ObjectSpec> objects;
        objects.push_back({0x10, 0x1F05, fixture::chunk_run(order, {{0x1F10, with_tail(11)}, {0x1F01, values}, {0x1F24, kind11}}), {}});
        objects.push_back({0x11, 0x1F05, fixture::chunk_run(order, {{0x1F10, with_tail(12)}, {0x1F01, values}, {0x1F24, override_chunk(order, 0, 3)}}), {}});
        auto walked = walk_resources(order, std::move(objects));
        // Chunks that are one byte short cost the first colour its creator id and its kind, but
        // not its place in the list.
        ASSERT_EQ(walked.resources.colours.size(), 2u);
        EXPECT_EQ(walked.resources.colours[0].swatch_creator_id, std::nullopt);
        EXPECT_EQ(walked.resources.colours[0].kind, 0u);
        EXPECT_TRUE(walked.resources.colours[0].builtin);
        EXPECT_EQ(walked.resources.colours[1].swatch_creator_id, 0x1234u);
        EXPECT_EQ(walked.resources.colours[1].kind, 3u);
    }
}

TEST(ColourReaderTest, AlternateModelAndFailures) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        ColourSpec alternate{.name = "Alt", .alternate = coded_values_chunk(order, 7, {50, 1, 2})};
        ColourSpec model4{.name = "Four", .model = 4};
        ColourSpec no_model{.name = "None", .model = std::nullopt};
        ColourSpec short_alternate{.name = "ShortAlt", .alternate = ByteVec{1, 2, 3}};
        // The count claims four values; the chunk ends after three.
        ByteVec values = coded_values_chunk(order, 6, {1, 2, 3, 4});
        // One number of eight bytes is cut off. The values start at offset 6, so three of them end
        // at 6 + 3 * 8 = 30, which is where the read of the fourth fails.
        values.resize(values.size() - 8);
        const fixture::ObjectSpec bad = {0x13, 0x1F05, fixture::chunk_run(order, {{0x1F10, swatch_name_chunk(order, "Short", false, 7)}, {0x1F01, values}}), {}};
        auto walked = walk_resources(
            order, {colour_object(order, 0x10, alternate), colour_object(order, 0x11, model4),
                    colour_object(order, 0x12, no_model), bad,
                    colour_object(order, 0x14, short_alternate),
                    // No chunk 0x1F01 and no tint chunks: silently nothing.
                    {0x15, 0x1F05, fixture::chunk_run(order, {{0x1F10, swatch_name_chunk(order, "X", false, 7)}}), {}}});
        // The colours kept are 0x10, 0x11 and 0x12. A damaged alternate chunk drops the whole
        // colour, as 0x14 shows, not just the alternate.
        ASSERT_EQ(walked.resources.colours.size(), 3u);
        const Colour& alt = walked.resources.colours[0];
        ASSERT_TRUE(alt.alternate);
        EXPECT_EQ(alt.alternate->space_code, 7u);
        EXPECT_EQ(alt.alternate->values, (std::vector<double>{50, 1, 2}));
        // An unknown model code brings a warning, but the colour stays in the list and keeps the
        // code 4. A missing model chunk gives 0 and no warning.
        EXPECT_EQ(walked.resources.colours[1].model, 4u);
        EXPECT_EQ(walked.resources.colours[2].model, 0u);
        // A colour that fails must not leave a self id behind, or other objects could refer to
        // something that is not there. count() is used because [] would add the entry.
        EXPECT_EQ(walked.resources.self_ids.count(0x13), 0u);
        const std::vector<std::string> expected = {
            "colour 17: colour model code 4 is not known; left out",
            left_out(0x13, "0x1f05", fixture::data_ends(30)),
            left_out(0x14, "0x1f05", fixture::data_ends(0)),
        };
        EXPECT_EQ(walked.warnings, expected);
    }
}

TEST(ColourReaderTest, ConvertColourValues) {
    struct Case {
        std::uint32_t space;
        std::vector<double> values;
        std::vector<double> expected;
    };
    // RGB is scaled by 255 and CMYK by 100, while Lab and unknown spaces pass unchanged. HSB
    // becomes RGB if it has exactly three values. For hue -0.25 the wrap gives 0.75, and 0.75 * 6
    // = 4.5 is sector 4 with a fraction of 0.5, so red is half of 255, green is 0 and blue is 255.
    const Case cases[] = {
        {kSpaceRgb, {0.5, 0, 1}, {127.5, 0, 255}},
        {kSpaceCmyk, {0, 0, 0, 1}, {0, 0, 0, 100}},
        {kSpaceLab, {50, -20, 30}, {50, -20, 30}},
        {kSpaceOther, {0.5, 0.5}, {0.5, 0.5}},
        {kSpaceHsb, {0, 0, 1}, {255, 255, 255}},
        {kSpaceHsb, {0.5, 1, 1}, {0, 255, 255}},
        {kSpaceHsb, {-0.25, 1, 1}, {127.5, 0, 255}},  // hue 0.75, sector 4
        {kSpaceHsb, {1, 1, 1}, {255, 0, 0}},           // hue 0
        {kSpaceHsb, {0.5, 1, 1, 1}, {0.5, 1, 1, 1}},   // four values stay
    };
    for (const Case& c : cases) {
        // The space and the values are set and space_code is not, so the conversion must choose by
        // the mapped space and not by the code from the file.
        Colour colour;
        colour.space = c.space;
        colour.values = c.values;
        EXPECT_EQ(convert_colour_values(colour), c.expected) << c.space << " " << c.values[0];
    }
    // A hue that is no number falls in sector 0: (b, t, p), t being NaN itself.
    for (double hue : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        Colour colour;
        colour.space = kSpaceHsb;
        colour.values = {hue, 0.5, 1};
        const std::vector<double> rgb = convert_colour_values(colour);
        ASSERT_EQ(rgb.size(), 3u);
        EXPECT_EQ(rgb[0], 255);
        // With saturation 0.5 and brightness 1, the parts that don't depend on the hue stay exact:
        // 255 and half of it. The middle one carries the NaN, and isnan is needed because NaN is
        // not equal to itself.
        EXPECT_TRUE(std::isnan(rgb[1]));
        EXPECT_EQ(rgb[2], 127.5);
    }
}

TEST(MixedInkReaderTest, GroupsMembersAndPlainMixedInks) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // The group and the plain mixed ink share this ink list. The group also has chunk 0x102D,
        // which lists its spot colours.
        const Chunk group_model{0x1F09, mixed_model_chunk(order, {10, 11})};
        const Chunk spots{0x102D, fixture::counted(order, {0x12})};
        ColourSpec group{.name = "Group", .model = std::nullopt, .kind = 0, .extra = {group_model, spots}};
        ColourSpec plain{.name = "Plain", .values = {0.25, 0.5}, .model = std::nullopt, .extra = {group_model}};
        // The member has no ink list of its own. Chunk 0x117 names the group at 0x10, from which
        // its lists come.
        ColourSpec member{.name = "Member", .space_code = 9, .values = {0.125, 1}, .model = std::nullopt,
                          .kind = 0, .extra = {{0x117, fixture::u32s(order, {0x10})}}};
        // A member naming itself has no parent object: an ordinary colour, warned of
        // for its model 3.
        ColourSpec self_parent{.name = "Self", .space_code = 9, .model = 3,
                               .extra = {{0x117, fixture::u32s(order, {0x13})}}};
        // A member whose group's model chunk does not start with 3.
        ColourSpec two{.name = "Two", .space_code = 9, .extra = {{0x117, fixture::u32s(order, {0x15})}}};
        ColourSpec parent2{.name = "Parent2", .model = 2};
        // Object 0x14 names 0x15, which stands after it, so a parent is looked up by uid and need
        // not have been walked yet.
        auto walked = walk_resources(
            order, {colour_object(order, 0x10, group), colour_object(order, 0x11, plain),
                    colour_object(order, 0x12, member), colour_object(order, 0x13, self_parent),
                    colour_object(order, 0x14, two), colour_object(order, 0x15, parent2)});
        const auto& inks = walked.resources.mixed_inks;
        // Group, Plain and Member are mixed inks; Self, Two and Parent2 end up as ordinary
        // colours. The six objects fall into the two lists without overlap.
        ASSERT_EQ(inks.size(), 3u);
        EXPECT_TRUE(inks[0].group);
        EXPECT_EQ(inks[0].ink_uids(), (std::vector<std::uint32_t>{10, 11}));
        EXPECT_EQ(inks[0].colour_uids(), (std::vector<std::uint32_t>{0x12}));
        EXPECT_EQ(inks[0].parent_uid, std::nullopt);
        EXPECT_EQ(walked.resources.self_ids[0x10], "MixedInkGroup/Group");
        EXPECT_FALSE(inks[1].group);
        EXPECT_EQ(inks[1].values, (std::vector<double>{0.25, 0.5}));
        EXPECT_TRUE(inks[1].colour_uids().empty());
        EXPECT_EQ(walked.resources.self_ids[0x11], "MixedInk/Plain");
        // A member takes its lists from the group and its values from itself.
        EXPECT_FALSE(inks[2].group);
        // The parent uid is set for members alone: the group itself has none, as checked above.
        EXPECT_EQ(inks[2].parent_uid, 0x10u);
        EXPECT_EQ(inks[2].ink_uids(), (std::vector<std::uint32_t>{10, 11}));
        EXPECT_EQ(inks[2].colour_uids(), (std::vector<std::uint32_t>{0x12}));
        EXPECT_EQ(inks[2].values, (std::vector<double>{0.125, 1}));
        EXPECT_EQ(inks[2].swatch_creator_id, 7937u);
        ASSERT_EQ(walked.resources.colours.size(), 3u);
        EXPECT_EQ(walked.resources.colours[0].name, "Self");
        // Two names an existing parent, but one with model 2, so it falls back to an ordinary
        // colour without a warning. Its self id therefore starts with "Color/".
        EXPECT_EQ(walked.resources.colours[1].name, "Two");
        EXPECT_EQ(walked.resources.self_ids[0x14], "Color/Two");
        // Uid 19 is 0x13. Model 3 belongs to mixed inks, so it is unknown in an object read as an
        // ordinary colour.
        const std::vector<std::string> expected = {"colour 19: colour model code 3 is not known; left out"};
        EXPECT_EQ(walked.warnings, expected);
    }
}

// A group's lists are read once and shared by every member, whatever their
// number; a repeated ink or spot colour is left out once, with the amount at
// its place in each member.
TEST(MixedInkReaderTest, MembersShareTheGroupListsWithRepeatsLeftOut) {
    // Many members make repeated work visible: if the lists were read again for each of them, the
    // warnings below would appear hundreds of times.
    constexpr std::uint32_t kMembers = 200;
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // The ink list has 10 and 11 twice, and the spot list has 0x30 twice. The first occurrence
        // is the one that stays.
        std::vector<fixture::ObjectSpec> objects = {colour_object(
            order, 0x10,
            {.name = "Group", .model = std::nullopt, .kind = 0,
             .extra = {{0x1F09, mixed_model_chunk(order, {10, 11, 10, 12, 11})},
                       {0x102D, fixture::counted(order, {0x30, 0x30, 0x31})}}})};
        // Member uids run from 0x100 to 0x1C7, clear of the group and of the spot colours it
        // lists. A member gives five amounts, one for each place in the list before the repeats
        // are removed.
        for (std::uint32_t i = 0; i < kMembers; ++i) {
            objects.push_back(colour_object(
                order, 0x100 + i,
                {.name = std::string("M").append(std::to_string(i)), .space_code = 9, .values = {0.1, 0.2, 0.3, 0.4, 0.5},
                 .model = std::nullopt, .kind = 0, .extra = {{0x117, fixture::u32s(order, {0x10})}}}));
        }
        auto walked = walk_resources(order, std::move(objects));
        const auto& inks = walked.resources.mixed_inks;
        ASSERT_EQ(inks.size(), kMembers + 1);
        EXPECT_EQ(inks[0].ink_uids(), (std::vector<std::uint32_t>{10, 11, 12}));
        EXPECT_EQ(inks[0].colour_uids(), (std::vector<std::uint32_t>{0x30, 0x31}));
        for (const MixedInk& member : inks) {
            // The pointers are compared, not the contents: equal copies would not do. The loop
            // also visits the group, which holds the same lists.
            EXPECT_EQ(member.lists.get(), inks[0].lists.get()) << member.name;
        }
        // Inks at places 0, 1 and 3 are kept, so the amounts 0.1, 0.2 and 0.4 are too, while 0.3
        // and 0.5 go with the repeated inks. Without this the amounts would no longer line up with
        // ink_uids().
        EXPECT_EQ(inks[1].values, (std::vector<double>{0.1, 0.2, 0.4}));
        // The group is at index 0, so index kMembers is the last member. It must be trimmed just
        // like the first.
        EXPECT_EQ(inks[kMembers].values, (std::vector<double>{0.1, 0.2, 0.4}));
        // Three warnings stand for the whole group. Spot colour 48 is 0x30.
        const std::vector<std::string> expected = {"ink 10 is listed more than once; left out",
                                                   "ink 11 is listed more than once; left out",
                                                   "spot colour 48 is listed more than once; left out"};
        EXPECT_EQ(walked.warnings, expected);
    }
}

TEST(MixedInkReaderTest, ListTooLongLeavesTheSwatchOut) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        ByteWriter model(order);
        // The list begins at offset 8, behind the model and the count. Five uids need 20 bytes and
        // four are left, so the count is refused before a uid is read.
        model.u32(3).u32(5).u32(1);  // model 3, a count of 5, one UID
        auto walked = walk_resources(
            order, {colour_object(
                       order, 0x10, {.name = "M", .model = std::nullopt, .extra = {{0x1F09, model.take()}}})});
        // A mixed ink that fails does not fall back to an ordinary colour; it is in neither list.
        EXPECT_TRUE(walked.resources.mixed_inks.empty());
        EXPECT_TRUE(walked.resources.colours.empty());
        const std::vector<std::string> expected = {
            left_out(0x10, "0x1f05", "corrupt database: list of 5 at 8 is too long")};
        EXPECT_EQ(walked.warnings, expected);
    }
}

TEST(TintReaderTest, NamesSelfIdsAndWarningsInOrder) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // The percentage takes the first eight bytes, so a chunk cut to ten leaves two bytes for
        // the four-byte kind, and the read fails at 8. A tint can't do without the kind, whereas a
        // colour with a short override chunk is kept with kind 0.
        ByteVec short_tint = override_chunk(order, 50, 0);
        short_tint.resize(10);
        // A tint names its base through chunk 0x117, and its own name can be made only once that
        // colour is known. So the walk collects the tints first and they are resolved after it.
        auto walked = walk_resources(
            order,
            {colour_object(order, 0x10, {.name = "Gold"}),
             colour_object(order, 0x11, {.name = "Black", .kind = 2}),
             colour_object(order, 0x12, {.name = "a:b"}),
             colour_object(order, 0x13, {.name = ""}),
             tint_object(order, 0x20, 0x10, 50),
             tint_object(order, 0x21, 0x11, 25, 2),
             tint_object(order, 0x22, 0x10, 12.5),
             tint_object(order, 0x23, 0x12, 0.0001),
             tint_object(order, 0x24, 0x13, 50),   // unnamed base
             tint_object(order, 0x25, 0x99, 50),   // no such colour
             tint_object(order, 0x26, 0x10, -1),   // negative: no tint
             tint_object(order, 0x27, 0, 50),      // base 0: no tint
             tint_object(order, 0x28, 0x10, 50),   // same name as 0x20
             {0x29, 0x1F05, fixture::chunk_run(order, {{0x117, fixture::u32s(order, {0x10})}, {0x1F24, short_tint}}), {}}},
            true);
        struct Expected {
            std::uint32_t uid;
            std::string name;
            std::string self_id;
        };
        // The name is the base name, a space, the percentage and a percent sign, with fractions in
        // plain decimals. The self id escapes that sign as %25 and a colon as %3a, while name()
        // keeps both as they are. Black has kind 2 and is shown in brackets. Tints 0x20 and 0x28
        // have equal names and so equal self ids; they are not made unique.
        const Expected expected[] = {
            {0x20, "Gold 50%", "Tint/Gold 50%25"},
            {0x21, "[Black] 25%", "Tint/[Black] 25%25"},
            {0x22, "Gold 12.5%", "Tint/Gold 12.5%25"},
            {0x23, "a:b 0.0001%", "Tint/a%3ab 0.0001%25"},
            {0x28, "Gold 50%", "Tint/Gold 50%25"},
        };
        // Five of the ten tints remain. The assertion also keeps the loop below within the bounds
        // of expected.
        ASSERT_EQ(walked.tints.size(), std::size(expected));
        for (std::size_t i = 0; i < walked.tints.size(); ++i) {
            EXPECT_EQ(walked.tints[i].uid, expected[i].uid);
            EXPECT_EQ(walked.tints[i].name(), expected[i].name);
            EXPECT_EQ(walked.tints[i].self_id().text(), expected[i].self_id);
            EXPECT_EQ(walked.resources.self_ids[expected[i].uid].text(), expected[i].self_id);
            // The self id is compared directly as well as through text(), so the two ways of
            // reading it must agree on the escaped form.
            EXPECT_TRUE(walked.resources.self_ids[expected[i].uid] == expected[i].self_id);
        }
        // The tints of one colour share its name, and so do colours of one name.
        EXPECT_EQ(walked.tints[0].base, walked.tints[2].base);
        EXPECT_EQ(walked.tints[0].base, walked.tints[4].base);
        // Tint 1 is based on Black and not on Gold, so its name must be a different one.
        EXPECT_NE(walked.tints[0].base, walked.tints[1].base);
        EXPECT_EQ(walked.tints[1].kind, 2u);
        EXPECT_EQ(walked.tints[1].base_uid, 0x11u);
        // The sources gathered by the walk are gone once the tints have been made from them.
        EXPECT_TRUE(walked.resources.tint_sources.empty());
        // The walk's warnings come first, the tints' after them.
        const std::vector<std::string> warnings = {
            left_out(0x29, "0x1f05", fixture::data_ends(8)),
            "tint 36: left out: base colour 19 has no name",
            "tint 37: left out: base colour 153 has no name",
        };
        EXPECT_EQ(walked.warnings, warnings);
    }
}

}  // namespace
}  // namespace quib
