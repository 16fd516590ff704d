// The layer list and the keyed image-property list of placed graphics.
#include "model/graphics/graphic_lists.hpp"

#include <gtest/gtest.h>

#include "expect_error.hpp"
#include "graphic_fixtures.hpp"
#include "item_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::graphics;
using namespace fixture::items;

class GraphicListsTest : public ::testing::TestWithParam<ByteOrder> {
protected:
    ByteOrder order() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(ByteOrders, GraphicListsTest,
                         ::testing::Values(ByteOrder::Little, ByteOrder::Big));

TEST_P(GraphicListsTest, LayersInStoredOrder) {
    // Each row gives name, id, parent id, stored original and current visibility, and flags.
    // Inner's parent id of 3 is Top's id; Top's 0xFFFFFFFF must come back unchanged.
    const ByteVec chunk = layer_chunk(order(), 1,
                                      {{"Top", 3, 0xFFFFFFFF, 1, 2, 0x9},
                                       {"Inner", 7, 3, 0, 1, 0x4}});
    auto layers = read_graphic_layers(order(), 2, chunk);
    ASSERT_TRUE(layers) << error_text(layers);
    EXPECT_TRUE(layers->layer_options_set);
    ASSERT_EQ(layers->entries.size(), 2u);
    const GraphicLayer& top = layers->entries[0];
    EXPECT_EQ(top.name.text, "Top");
    EXPECT_EQ(top.id, 3u);
    EXPECT_EQ(top.parent_id, 0xFFFFFFFFu);
    // Visibility is not a plain nonzero test: the stored 1 gives true here, while the 2 below and
    // Inner's 0 give false.
    EXPECT_TRUE(top.original_visible);
    EXPECT_FALSE(top.current_visible);  // 2 is not visible
    EXPECT_EQ(top.flags, 0x9u);
    EXPECT_EQ(layers->entries[1].parent_id, 3u);
    EXPECT_FALSE(layers->entries[1].original_visible);

    // A list of no layers is a valid result, not an error, and its leading 0 clears
    // layer_options_set.
    auto empty = read_graphic_layers(order(), 2, layer_chunk(order(), 0, {}));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->layer_options_set);
    EXPECT_TRUE(empty->entries.empty());
}

TEST_P(GraphicListsTest, LayerCountCheckedAgainstTheChunk) {
    // 100 bytes hold at most five layers.
    for (std::uint32_t count : {5u, 6u}) {
        // The last argument overrides the stored count, so the chunk claims layers it has no rows
        // for.
        ByteVec chunk = layer_chunk(order(), 1, {}, count);
        chunk.resize(100, 0);
        auto layers = read_graphic_layers(order(), 2, chunk);
        ASSERT_FALSE(layers);
        const std::string text = error_text(layers);
        // Six is refused by the count check before a layer is read. Five passes that check and
        // then fails on the zero bytes where the first name's string tag should be. This places
        // the limit exactly between the two.
        if (count == 6) {
            EXPECT_EQ(text, "corrupt database: 6 graphic layers");
        } else {
            EXPECT_NE(text.find("string tag"), std::string::npos) << text;
        }
    }
    ByteVec cut = layer_chunk(order(), 1, {{"A", 1}});
    cut.pop_back();
    auto truncated = read_graphic_layers(order(), 2, cut);
    ASSERT_FALSE(truncated);
    EXPECT_NE(error_text(truncated).find("chunk data ends"), std::string::npos);
    // Zero bytes this short fail instead of passing for an empty list.
    EXPECT_FALSE(read_graphic_layers(order(), 2, ByteVec(13, 0)));
}

TEST_P(GraphicListsTest, ImagePropertiesByKey) {
    const ByteOrder o = order();
    // Resolutions are fixed point with 16 fraction bits: 0x00480000 is 0x48, or 72.0, and
    // 0x00960000 is 150.0.
    const ByteVec dpi = u32s(o, {0x00480000});
    struct Case {
        const char* name;
        std::vector<ImagePropertySpec> entries;
        // Set only when both keys, 0x6C and 0x6D, have given a value; one alone leaves it empty.
        std::optional<std::pair<double, double>> resolution;
        std::optional<std::uint32_t> colour_space;
        bool indexed;
        std::optional<std::string> path;
    };
    // Entries apply in order, and a later entry of the same key replaces the earlier one even when
    // it is unusable: a good colour space followed by a two-byte one ends as none. A path name is
    // a length byte and then its characters, so 0x01 0x41 is "A". A length of 0, a length past the
    // value, or a byte such as 0x1F or 0x7F leaves no name.
    const std::vector<Case> cases = {
        {"both resolutions", {{0x6C, dpi}, {0x6D, u32s(o, {0x00960000})}}, std::pair{72.0, 150.0},
         std::nullopt, false, std::nullopt},
        {"one resolution only", {{0x6C, dpi}}, std::nullopt, std::nullopt, false, std::nullopt},
        {"short resolution clears it", {{0x6C, dpi}, {0x6D, dpi}, {0x6D, ByteVec{1, 2}}}, std::nullopt,
         std::nullopt, false, std::nullopt},
        {"colour space then a short one", {{0x67, u32s(o, {2})}, {0x67, ByteVec{0, 1}}}, std::nullopt,
         std::nullopt, false, std::nullopt},
        {"indexed RGB", {{0x67, u32s(o, {2})}, {0x6F, {}}}, std::nullopt, 2u, true, std::nullopt},
        {"path name", {{0x7D, ByteVec{0x01, 0x41}}}, std::nullopt, std::nullopt, false, "A"},
        {"path name with a control byte", {{0x7D, ByteVec{0x01, 0x41}}, {0x7D, ByteVec{2, 0x41, 0x1F}}},
         std::nullopt, std::nullopt, false, std::nullopt},
        {"path name byte 0x7F", {{0x7D, ByteVec{1, 0x7F}}}, std::nullopt, std::nullopt, false, std::nullopt},
        {"path length beyond the value", {{0x7D, ByteVec{2, 0x41}}}, std::nullopt, std::nullopt, false,
         std::nullopt},
        {"path length 0", {{0x7D, ByteVec{0, 0x41}}}, std::nullopt, std::nullopt, false, std::nullopt},
        {"unknown key passed over", {{0x99, ByteVec(9, 7)}, {0x67, u32s(o, {4})}}, std::nullopt, 4u, false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto properties = read_image_properties(o, image_property_chunk(o, c.entries));
        // A bad value costs only its own property; the list as a whole is still returned.
        ASSERT_TRUE(properties);
        EXPECT_EQ(properties->resolution, c.resolution);
        EXPECT_EQ(properties->colour_space, c.colour_space);
        EXPECT_EQ(properties->indexed, c.indexed);
        EXPECT_EQ(properties->clipping_path_name, c.path);
    }
}

TEST_P(GraphicListsTest, ImagePropertiesCutShortAreNone) {
    const ByteOrder o = order();
    // The count says 2 but one entry follows. Nothing is returned, not even the good first entry.
    const ByteVec good = image_property_chunk(o, {{0x67, u32s(o, {2})}}, 2);
    EXPECT_FALSE(read_image_properties(o, good));
    // Three bytes are too few for the 32-bit count itself.
    EXPECT_FALSE(read_image_properties(o, ByteVec{1, 0, 0}));
    ByteVec cut = image_property_chunk(o, {{0x67, u32s(o, {2})}});
    // Dropping one byte leaves the entry's value shorter than its stated length.
    cut.pop_back();
    EXPECT_FALSE(read_image_properties(o, cut));
    // A huge count with nothing behind it ends at the first entry.
    EXPECT_FALSE(read_image_properties(o, u32s(o, {0xFFFFFFFF})));
}

}  // namespace
}  // namespace quib
