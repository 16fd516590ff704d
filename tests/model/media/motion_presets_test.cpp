// The motion presets of the document, in both byte orders.
#include <gtest/gtest.h>

#include "expect_error.hpp"
#include "media_fixtures.hpp"
#include "model/items/spread.hpp"
#include "record_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::media;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::object_of;
using fixture::order_name;

// Class and chunk ids as the fixtures write them. The list chunk sits on a preference object and
// holds UIDs; the preset chunk sits on each object that such a UID names.
constexpr std::uint32_t kPreferences = 0x2202;
constexpr std::uint32_t kPreset = 0x20517;
constexpr std::uint32_t kListChunk = 0x2053E;
constexpr std::uint32_t kPresetChunk = 0x20532;

// The count ahead of the UIDs is taken from the list itself, so it always matches; the list that
// claims more than it holds is written by hand in the second test.
ByteVec uid_list(ByteOrder order, std::initializer_list<std::uint32_t> uids) {
    ByteWriter w(order);
    w.u32(static_cast<std::uint32_t>(uids.size()));
    for (std::uint32_t uid : uids) w.u32(uid);
    return w.take();
}

TEST(MotionPresetReaderTest, ListedPresetsAndTheirFailures) {
    for (ByteOrder order : fixture::kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // A well-formed chunk with one byte too many. A preset must end exactly where its chunk
        // ends, so this surplus byte alone keeps preset 22 out.
        ByteVec long_chunk = motion_preset_chunk(order, "x", "Long", false);
        long_chunk.push_back(0);
        // The listed UIDs take different paths: 20 and 24 are good, 21 carries a preset chunk but
        // has another class, 22 has the surplus byte, 23 has the class but not the chunk, and 99
        // has no object. Object 30 is well formed, yet only the list in object 11 names it, so it
        // must appear neither in the result nor in the warnings.
        auto doc = fixture::open_root(
            order, {},
            {object_of(order, 10, kPreferences, {{kListChunk, uid_list(order, {20, 21, 22, 20, 23, 24, 99})}}),
             // Only the lowest object of the class holds the list.
             object_of(order, 11, kPreferences, {{kListChunk, uid_list(order, {30})}}),
             object_of(order, 20, kPreset,
                       {{kPresetChunk, motion_preset_chunk(order, "<motion/>", "Fly", true)}}),
             object_of(order, 21, 0x201, {{kPresetChunk, motion_preset_chunk(order, "", "No", false)}}),
             object_of(order, 22, kPreset, {{kPresetChunk, long_chunk}}),
             object_of(order, 23, kPreset, {{0x100, ByteVec{0}}}),
             object_of(order, 24, kPreset,
                       {{kPresetChunk, motion_preset_chunk(order, "", "Mine", false, true)}}),
             object_of(order, 30, kPreset,
                       {{kPresetChunk, motion_preset_chunk(order, "", "Other", false)}})});
        Reader reader = doc->reader();
        const std::vector<MotionPreset> presets = read_motion_presets(reader);
        ASSERT_EQ(presets.size(), 2u);
        EXPECT_EQ(presets[0].uid, 20u);
        EXPECT_EQ(presets[0].name, (FlaggedString{"Fly", true}));
        EXPECT_EQ(presets[0].contents, "<motion/>");
        // The dropped string's flag does not make the name built-in.
        EXPECT_EQ(presets[1].uid, 24u);
        EXPECT_EQ(presets[1].name, (FlaggedString{"Mine", false}));
        EXPECT_EQ(presets[1].contents, "");
        // The surplus byte is the last one, so the preset's own data ends at the size less one.
        const std::size_t long_end = long_chunk.size() - 1;
        // Warnings follow the order of the list: the second 20 is reported between 22 and 23,
        // where it stands. UIDs 21 and 99 get the same text, so a wrong class and an absent object
        // read alike.
        EXPECT_EQ(reader.warnings(),
                  (std::vector<std::string>{
                      "motion preset 21 left out: corrupt database: not a motion preset",
                      "motion preset 22 left out: corrupt database: 1 bytes left after the data at " +
                          std::to_string(long_end),
                      "motion preset 20 is listed more than once; left out",
                      "motion preset 23 left out: corrupt database: object 23 has no chunk 0x20532",
                      "motion preset 99 left out: corrupt database: not a motion preset",
                  }));
    }
}

TEST(MotionPresetReaderTest, NoListIsSilentABrokenListIsOneWarning) {
    for (ByteOrder order : fixture::kByteOrders) {
        SCOPED_TRACE(order_name(order));
        struct Case {
            const char* name;
            std::vector<fixture::ObjectSpec> objects;
            std::vector<std::string> warnings;
        };
        // A count of 5 with nothing behind it: the four bytes of the count are read and the
        // contents fail at offset 4, hence data_ends(4) below.
        const ByteVec short_preset = ByteWriter(order).u32(5).take();
        const Case cases[] = {
            {"no preference object", {}, {}},
            {"no list chunk", {object_of(order, 10, kPreferences, {{0x100, ByteVec{0}}})}, {}},
            {"a list shorter than its count",
             {object_of(order, 10, kPreferences, {{kListChunk, ByteWriter(order).u32(3).u32(20).take()}})},
             {"motion presets left out: "}},
            {"contents longer than the chunk",
             {object_of(order, 10, kPreferences, {{kListChunk, uid_list(order, {20})}}),
              object_of(order, 20, kPreset, {{kPresetChunk, short_preset}})},
             {"motion preset 20 left out: " + fixture::data_ends(4)}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto doc = fixture::open_root(order, {}, c.objects);
            Reader reader = doc->reader();
            // The short list does contain UID 20, but a broken list is dropped whole: the single
            // warning is about the list, and none is about preset 20, which has no object in that
            // case.
            EXPECT_TRUE(read_motion_presets(reader).empty());
            ASSERT_EQ(reader.warnings().size(), c.warnings.size());
            for (std::size_t i = 0; i < c.warnings.size(); ++i) {
                // With position 0, rfind can match only at the start, so this is a prefix test;
                // the short-list case gives just the opening of its warning.
                EXPECT_EQ(reader.warnings()[i].rfind(c.warnings[i], 0), 0u) << reader.warnings()[i];
            }
        }
    }
}

}  // namespace
}  // namespace quib
