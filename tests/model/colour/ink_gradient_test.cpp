// Inks and gradients as the resource walk reads them.
#include <gtest/gtest.h>

#include <limits>

#include "colour_fixtures.hpp"
#include "expect_error.hpp"
#include "model/colour/colour.hpp"

namespace quib {
namespace {

using namespace fixture::colour;
using fixture::ByteVec;
using fixture::kByteOrders;

// NaN equals nothing, itself included, so it serves only as an input here; the results expected
// for it are a missing density or a failed range check.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The text has to match the reader's warning character for character, en dash included, because
// the tests compare whole strings. The uid is printed in decimal, so 0x12 shows as 18.
std::string ink_warning(std::uint32_t uid) {
    return "ink " + std::to_string(uid) + ": neutral density is outside 0.001\u201310; left out";
}

// All cases go through a single walk per byte order, so the test also pins that inks and warnings
// come out in object order. A bad density costs the ink only that field and adds a warning; the
// ink itself stays in the list.
TEST(InkReaderTest, FieldsDensityAndConvertCode) {
    struct Case {
        InkSpec spec;
        // An empty value also means that a warning is expected for this case.
        std::optional<double> density;
        // One more than the stored number, with 32-bit wraparound: 3 gives 4 and 0xFFFFFFFF gives
        // 0.
        std::uint32_t trap_order;
        // 0 and 1 are kept as they are; another code, such as 7, and an absent field both read as
        // 2.
        std::uint8_t convert;
    };
    // Both ends of the density range, 0.001 and 10, count as inside. 0.0009, 10.5, 0 and NaN are
    // outside.
    const Case cases[] = {
        {{.name = "Process Cyan", .neutral_density = 0.001}, 0.001, 1, 0},
        {{.name = "Spot", .builtin = false, .neutral_density = 10, .convert_to_process = 1}, 10, 1, 1},
        {{.name = "A", .neutral_density = 0.0009, .stored_trap_order = 3, .convert_to_process = 7}, std::nullopt, 4, 2},
        {{.name = "B", .neutral_density = 10.5, .stored_trap_order = 0xFFFFFFFF, .convert_to_process = std::nullopt}, std::nullopt, 0, 2},
        {{.name = "C", .neutral_density = 0}, std::nullopt, 1, 0},
        {{.name = "D", .neutral_density = kNaN}, std::nullopt, 1, 0},
    };
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order == ByteOrder::Little ? "LE" : "BE");
        std::vector<fixture::ObjectSpec> objects;
        std::vector<std::string> warnings;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const std::uint32_t uid = 0x10 + static_cast<std::uint32_t>(i);
            objects.push_back(ink_object(order, uid, cases[i].spec));
            if (!cases[i].density) warnings.push_back(ink_warning(uid));
        }
        auto walked = walk_resources(order, std::move(objects));
        // A fatal check, since the loop below indexes the inks by case number.
        ASSERT_EQ(walked.resources.inks.size(), std::size(cases));
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Ink& ink = walked.resources.inks[i];
            SCOPED_TRACE(cases[i].spec.name);
            EXPECT_EQ(ink.name, cases[i].spec.name);
            EXPECT_EQ(ink.builtin, cases[i].spec.builtin);
            EXPECT_EQ(ink.neutral_density, cases[i].density);
            EXPECT_EQ(ink.trap_order, cases[i].trap_order);
            EXPECT_EQ(ink.convert_to_process, cases[i].convert);
            // No case sets a frequency or an angle, so both come from the spec's defaults; as the
            // two differ, swapped reads would show.
            EXPECT_EQ(ink.frequency, 70);
            EXPECT_EQ(ink.angle, 75);
            EXPECT_EQ(ink.uid, 0x10 + i);
        }
        EXPECT_EQ(walked.warnings, warnings);
        EXPECT_TRUE(walked.resources.self_ids.empty());
    }
}

// Four objects, of which only 0x13 becomes an ink. A chunk one byte below the minimum and an
// object without a 0x1F0D chunk are passed over silently, while a name cut off partway raises an
// error that turns into the one warning.
TEST(InkReaderTest, ShortChunksAndBrokenNames) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order == ByteOrder::Little ? "LE" : "BE");
        ByteVec short_chunk = ink_chunk(order, {.name = "Short", .convert_to_process = std::nullopt});
        short_chunk.resize(short_chunk.size() - 8);  // P + 48 bytes: an ink
        ByteVec too_short = short_chunk;
        too_short.pop_back();
        ByteVec broken_name = ink_chunk(order, {.name = "Long name"});
        broken_name.resize(8);
        auto walked = walk_resources(
            order, {{0x10, 0x1F07, fixture::chunk_run(order, {{0x1F0D, too_short}}), {}},
                    {0x11, 0x1F07, fixture::chunk_run(order, {{0x1F0D, broken_name}}), {}},
                    {0x12, 0x1F07, fixture::chunk_run(order, {{0x1F0E, ByteVec{}}}), {}},
                    {0x13, 0x1F07, fixture::chunk_run(order, {{0x1F0D, short_chunk}}), {}}});
        ASSERT_EQ(walked.resources.inks.size(), 1u);
        EXPECT_EQ(walked.resources.inks[0].uid, 0x13u);
        // With the field cut away the code falls back to 2, while the angle still reads 75, so the
        // eight bytes removed lie outside it.
        EXPECT_EQ(walked.resources.inks[0].convert_to_process, 2);
        EXPECT_EQ(walked.resources.inks[0].angle, 75);
        ASSERT_EQ(walked.warnings.size(), 1u);
        // Object 17 is uid 0x11, the broken name. rfind with position 0 matches only at the start,
        // which leaves the rest of the message free to vary.
        EXPECT_EQ(walked.warnings[0].rfind("object 17 (class 0x1f07) left out: corrupt database: ", 0), 0u)
            << walked.warnings[0];
    }
}

// The stop number counts from zero and names the later stop of the pair, though the midpoint
// itself is stored with the earlier one.
std::string midpoint_warning(std::uint32_t uid, std::size_t stop) {
    return "gradient " + std::to_string(uid) + ": midpoint before stop " + std::to_string(stop) +
           " is not within 13\u201387 %; left out";
}

TEST(GradientReaderTest, StopsSelfIdsAndMidpointWarnings) {
    struct Case {
        std::string name;
        std::vector<StopSpec> stops;
        std::uint32_t type;
        std::vector<std::size_t> warned_stops;
    };
    const Case cases[] = {
        {"Empty", {}, 0, {}},
        {"One", {{5, 0.5, 0.1}}, 1, {}},
        {"Half", {{5, 0, 0.5}, {6, 1, 1}}, 2, {}},
        {"Low", {{5, 0, 0.1}, {6, 1, 1}}, 3, {1}},
        {"", {{5, 0.5, 0.5}, {6, 0.5, 0.5}, {7, 1, 0.99}}, 0, {1, 2}},  // NaN, then 100 %
        {"Edge", {{5, 0, 0.039}, {6, 0.3, 0.3}}, 0, {}},  // 13 after the rounding
    };
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order == ByteOrder::Little ? "LE" : "BE");
        std::vector<fixture::ObjectSpec> objects;
        std::vector<std::string> warnings;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const std::uint32_t uid = 0x10 + static_cast<std::uint32_t>(i);
            objects.push_back(gradient_object(order, uid, cases[i].name, cases[i].stops,
                                                       cases[i].type, 6));
            for (std::size_t k : cases[i].warned_stops) warnings.push_back(midpoint_warning(uid, k));
        }
        auto walked = walk_resources(order, std::move(objects));
        ASSERT_EQ(walked.resources.gradients.size(), std::size(cases));
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Gradient& gradient = walked.resources.gradients[i];
            SCOPED_TRACE(cases[i].name);
            EXPECT_EQ(gradient.name, cases[i].name);
            EXPECT_EQ(gradient.type_code, cases[i].type);
            EXPECT_FALSE(gradient.removable);
            EXPECT_TRUE(gradient.visible);
            EXPECT_TRUE(gradient.editable);
            ASSERT_EQ(gradient.stops.size(), cases[i].stops.size());
            for (std::size_t k = 0; k < gradient.stops.size(); ++k) {
                EXPECT_EQ(gradient.stops[k].colour_uid, cases[i].stops[k].colour);
                EXPECT_EQ(gradient.stops[k].location, cases[i].stops[k].location);
                // Holds for the warned cases too: the stop keeps the midpoint as stored, even when
                // a warning was issued for it.
                EXPECT_EQ(gradient.stops[k].midpoint, cases[i].stops[k].midpoint);
            }
        }
        EXPECT_EQ(walked.resources.self_ids[0x12], "Gradient/Half");
        // The number after the u is the uid in hex, unlike the decimal used in warnings.
        EXPECT_EQ(walked.resources.self_ids[0x14], "Gradient/u14");
        EXPECT_EQ(walked.warnings, warnings);
    }
}

// An error partway through the stops drops the whole gradient, including the first stop that was
// already readable.
TEST(GradientReaderTest, TruncatedStopsLeaveTheGradientOut) {
    for (ByteOrder order : kByteOrders) {
        ByteVec stops = stops_chunk(order, {{5, 0, 0.5}, {6, 1, 1}}, 0);
        // The sum is 34, the same figure the expected message passes to data_ends.
        stops.resize(2 + 8 + 16 + 8);  // the second midpoint is cut
        auto walked = walk_resources(
            order, {{0x10, 0x5503, fixture::chunk_run(order, {{0x5503, stops}, {0x5505, fixture::encode_string(order, "G", false)}}), {}},
                    // No name chunk: silently not a gradient.
                    {0x11, 0x5503, fixture::chunk_run(order, {{0x5503, stops_chunk(order, {}, 0)}}), {}}});
        EXPECT_TRUE(walked.resources.gradients.empty());
        // Only object 16, uid 0x10, is listed, so comparing the whole vector also proves that 0x11
        // produced no warning.
        const std::vector<std::string> expected = {
            "object 16 (class 0x5503) left out: " + fixture::data_ends(34)};
        EXPECT_EQ(walked.warnings, expected);
    }
}

// Rounding comes before the range check, so floating-point noise at a limit does not cause a
// warning. 12.99999999996 becomes exactly 13, whereas 87.000000001 still differs in the ninth
// place and stays outside.
TEST(GradientReaderTest, MidpointPercentRoundsToNinePlaces) {
    EXPECT_EQ(midpoint_percent({0, 0.5, 0}, {1, 0, 0}), 50);
    EXPECT_EQ(midpoint_percent({0, 0.039, 0}, {0.3, 0, 0}), 13);
    EXPECT_EQ(midpoint_percent({0, 0.1299999999996, 0}, {1, 0, 0}), 13);
    EXPECT_FALSE(midpoint_in_range(midpoint_percent({0, 0.87000000001, 0}, {1, 0, 0})));
    EXPECT_TRUE(midpoint_in_range(87));
    // NaN compares false with both limits, so a check phrased as "below 13 or above 87" would let
    // it through.
    EXPECT_FALSE(midpoint_in_range(kNaN));
}

}  // namespace
}  // namespace quib
