// Playback settings, timing lists and animation settings, in both byte
// orders: their boundaries and warning texts.
#include <gtest/gtest.h>

#include "expect_error.hpp"
#include "media_fixtures.hpp"
#include "model/media/media.hpp"
#include "record_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::media;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::data_ends;
using fixture::error_text;
using fixture::object_of;
using fixture::order_name;

TEST(MediaPlaybackTest, SettingsTextsAndLayouts) {
    for (ByteOrder order : fixture::kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // Setting 0x14006 goes from 1 to 0 and ends false, 0x14003 holds 2 and so is not true
        // either, and 0x9999 leaves no trace and causes no error. 0x1400E is the loop setting, as
        // the chunk with that setting alone shows further down.
        const std::vector<std::pair<std::uint32_t, std::uint16_t>> settings = {
            {0x14006, 1}, {0x14006, 0},  // the last occurrence wins
            {0x1400E, 1}, {0x14003, 2},  // only 1 is true
            {0x14004, 1}, {0x1400C, 1}, {0x1400D, 1}, {0x9999, 1}};
        // Text 0x14001 has no field in the expected result; an id the reader does not use is
        // passed over without an error.
        const std::vector<PlaybackTextSpec> texts = {
            {0x14000, "Clip"}, {0x14002, "About", true}, {0x14008, "SkinOver"}, {0x14001, "other"}};

        auto full = read_media_record(order, 2, playback_chunk(order, settings, 2, {}, texts));
        ASSERT_TRUE(full) << error_text(full);
        MediaPlayback expected;
        expected.name = "Clip";
        expected.description = "About";  // a flag byte 1 makes nothing built-in here
        expected.controller_skin = "SkinOver";
        expected.loop = expected.embed_in_pdf = expected.show_controller = true;
        expected.stop_on_page_turn = true;
        expected.strings_read = true;
        EXPECT_EQ(*full, expected);

        // Markers other than 0: the booleans so far, no texts.
        auto unknown = read_media_record(
            order, 2, playback_chunk(order, {{0x1400E, 1}}, 0, {0, 0, 7, 0}, {}, false));
        // This succeeds although the chunk stops before its text count, because the non-zero
        // marker ends the reading there. With all markers 0 the same kind of chunk is an error, as
        // the case "ends after the markers" shows.
        ASSERT_TRUE(unknown) << error_text(unknown);
        EXPECT_TRUE(unknown->loop);
        // This flag tells texts that were never reached from texts that were read and found
        // absent; the name is unset in either case.
        EXPECT_FALSE(unknown->strings_read);
        EXPECT_FALSE(unknown->name);

        struct Failure {
            const char* name;
            ByteVec chunk;
            std::string error;
        };
        // 4 + 6 settings, 4 skipped count, 16 markers = 30 bytes before the text count.
        const ByteVec no_text_count =
            playback_chunk(order, {{0x14006, 1}}, 0, {}, {}, false);
        // No settings, then three entries to skip, then 20 bytes: 28 in all, too few for the
        // three. The expected offset 24 is where the read that no longer fits begins.
        ByteVec short_skip = ByteWriter(order).u32(0).u32(3).zeros(20).take();
        // In the last case the count is the largest a u32 can hold, but just one six-byte setting
        // follows: 4 + 6 = 10, where the second setting would start. The end of the data has to
        // stop the reader, whatever the count claims.
        const Failure failures[] = {
            {"3 bytes", ByteVec(3, 0), data_ends(0)},
            {"ends after the markers", no_text_count, data_ends(30)},
            {"skipped entries past the end", short_skip, data_ends(24)},
            {"a settings count past the data",
             ByteWriter(order).u32(0xFFFFFFFF).u32(0x14006).u16(1).take(), data_ends(10)},
        };
        for (const Failure& f : failures) {
            SCOPED_TRACE(f.name);
            EXPECT_EQ(error_text(read_media_record(order, 2, f.chunk)), f.error);
        }
    }
}

TEST(TimingSettingsTest, ListsGroupsAndRefusals) {
    for (ByteOrder order : fixture::kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // The first list has a group with two targets and a group with none, the second list has
        // no groups. Empty levels are valid and must be kept, not dropped.
        const ByteVec two_groups = timing_chunk(
            order, {{0x20601, {{{{40, 1, 2, 0.5}, {41, 3, 4, 2}}, 3}, {{}, 9}}}, {0x20602, {}}});
        Cursor c(two_groups, order, 2);
        auto read = read_timing_settings(c);
        ASSERT_TRUE(read) << error_text(read);
        // The double comes last in each target of the spec, as it does in the chunk, but first in
        // the decoded struct, so {40, 1, 2, 0.5} becomes {0.5, 40, 1, 2}.
        const TimingSettings expected{{
            {0x20601, {{{{0.5, 40, 1, 2}, {2, 41, 3, 4}}, 3}, {{}, 9}}},
            {0x20602, {}},
        }};
        EXPECT_EQ(*read, expected);

        ByteVec trailing = two_groups;
        trailing.push_back(0);
        // One list, one group claiming 1000 targets with one present.
        ByteVec overlong = ByteWriter(order).u32(1).u32(7).u32(1).u32(1000).u32(40).u32(1).u32(2)
                               .u32(0).f64(1).take();
        struct Case {
            const char* name;
            ByteVec chunk;
            std::string warning;  // empty: none
            std::size_t lists = 0;
        };
        // A count of zero is a valid chunk and stays silent, while a chunk without even the count
        // is a failure. In the overlong case the four leading u32 take 16 bytes and the one target
        // 24, so the second target fails at 40, the chunk's size.
        const Case cases[] = {
            {"only a zero count", ByteWriter(order).u32(0).take(), ""},
            {"an empty chunk", {}, "object 5: timing left out: " + data_ends(0)},
            {"a byte after the last list", trailing,
             "object 5: timing left out: corrupt database: 1 bytes left after the data at " +
                 std::to_string(two_groups.size())},
            {"a target count past the data", overlong,
             "object 5: timing left out: " + data_ends(overlong.size())},
            {"two lists", two_groups, "", 2},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(k.name);
            auto doc = fixture::open_root(order, {}, {object_of(order, 5, 0x201, {{0x2056E, k.chunk}})});
            Reader reader = doc->reader();
            const TimingSettings timing = read_object_timing(reader, 5, 0x2056E);
            // The result is all or nothing: with the trailing byte both lists decode in full, yet
            // none is returned.
            EXPECT_EQ(timing.lists.size(), k.lists);
            EXPECT_EQ(reader.warnings(), k.warning.empty() ? std::vector<std::string>{}
                                                           : std::vector<std::string>{k.warning});
        }
    }
}

TEST(AnimationSettingsTest, FieldsListsAndRefusals) {
    for (ByteOrder order : fixture::kByteOrders) {
        SCOPED_TRACE(order_name(order));
        AnimationSpec spec;
        spec.custom = 2;  // only 1 is true
        spec.preset = 0x90;
        spec.duration = 1.5;
        spec.design_option = 3;
        spec.plays = 4;
        spec.ease = 5;
        spec.path = {{0, 1, 2}, {12, 3, 4}};
        spec.points = {{5, 6}};
        spec.properties = {{"Alpha_Amount", {{0, 1}, {6, 0.5}, {12, 0}}}, {"Rotation_Z", {}}};
        // The same bytes serve twice: decoded directly here, to compare field by field, and inside
        // a document as the case "whole" below.
        const ByteVec chunk = animation_chunk(order, spec);
        Cursor c(chunk, order, 2);
        auto read = read_animation_settings(c);
        ASSERT_TRUE(read) << error_text(read);
        AnimationSettings expected;
        expected.preset = 0x90;
        expected.duration = 1.5;
        expected.design_option = 3;
        expected.plays = 4;
        expected.ease_type = 5;
        // Both offsets are expected as 0.5 although nothing set on the spec above names them.
        expected.transform_offset_x = expected.transform_offset_y = 0.5;
        expected.motion_path = {{0, 1, 2}, {12, 3, 4}};
        expected.motion_path_points = {{5, 6}};
        expected.property_arrays = {{"Alpha_Amount", {{0, 1}, {6, 0.5}, {12, 0}}}, {"Rotation_Z", {}}};
        EXPECT_EQ(*read, expected);

        ByteVec trailing = chunk;
        trailing.push_back(0);
        // Cut inside the dropped second text of the first property.
        AnimationSpec plain;
        plain.properties = {{"Alpha_Amount", {}}};
        const ByteVec whole = animation_chunk(order, plain);
        // The property has no entries in its array, so little follows its second text and taking
        // six bytes off the end reaches back into that text.
        const ByteVec cut(whole.begin(), whole.end() - 6);
        struct Case {
            const char* name;
            ByteVec chunk;
            std::string warning;  // empty: none
            bool animated = false;
        };
        const std::string left_out = "item 5: animation left out: ";
        // Two bytes mean no animation and no warning; a third byte makes the reader go on, and it
        // fails at offset 2. An absent result therefore does not by itself mean a damaged chunk.
        const Case cases[] = {
            {"2 bytes", ByteVec(2, 0), ""},
            {"3 bytes", ByteVec(3, 0), left_out + data_ends(2)},
            {"a byte after the last property", trailing,
             left_out + "corrupt database: 1 bytes left after the data at " +
                 std::to_string(chunk.size())},
            {"the dropped text cut short", cut,
             left_out + "corrupt database: chunk data ends while reading bytes at "},
            {"whole", chunk, "", true},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(k.name);
            auto doc = fixture::open_root(order, {}, {object_of(order, 5, 0x201, {{0x2055F, k.chunk}})});
            Reader reader = doc->reader();
            EXPECT_EQ(read_item_animation(reader, 5).has_value(), k.animated);
            // The size is asserted first, since the check below indexes the first warning.
            ASSERT_EQ(reader.warnings().size(), k.warning.empty() ? 0u : 1u);
            if (!k.warning.empty()) {
                // The cut case leaves the offset off the end of its expected text, so only the
                // start of the warning is compared.
                EXPECT_TRUE(reader.warnings()[0].starts_with(k.warning)) << reader.warnings()[0];
            }
        }
    }
}

}  // namespace
}  // namespace quib
