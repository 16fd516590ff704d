// References of page items and guides name only what the package writes: a
// neighbouring frame that is not written becomes "n", with a warning, and an item on a
// layer that is not written stands on the first written layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expect_error.hpp"
#include "link_fixtures.hpp"
#include "package_references.hpp"

namespace quib {
namespace {

using fixture::links::occurrences;

void expect_references_resolve(const fixture::links::Conversion& converted) {
    const fixture::PackageReferences references = fixture::check_package_references(converted.package);
    EXPECT_TRUE(references.sound()) << fixture::describe(references);
}

TEST(WrittenLinks, NeighbourLeftOutAsListedAgainBecomesNone) {
    const fixture::links::Conversion converted =
        fixture::links::convert(fixture::links::frame_listed_again());
    ASSERT_TRUE(converted.document) << fixture::error_text(converted.document);
    ASSERT_EQ(converted.warnings.size(), 3u);
    EXPECT_TRUE(converted.warnings[0].starts_with("spread 20 left out: ")) << converted.warnings[0];
    EXPECT_EQ(converted.warnings[1], "item 100 is listed more than once; left out");
    EXPECT_EQ(converted.warnings[2], "item 103: frame 100 is not written; left out");
    const std::string& spread = converted.parts.at("Spreads/Spread_u2.xml");
    EXPECT_EQ(occurrences(spread, "Self=\"u64\""), 0u);
    EXPECT_EQ(occurrences(spread, "Self=\"u67\" ParentStory=\"u50\" PreviousTextFrame=\"n\" "
                                  "NextTextFrame=\"u6a\""), 1u);
    EXPECT_EQ(occurrences(spread, "Self=\"u6a\" ParentStory=\"u50\" PreviousTextFrame=\"u67\" "
                                  "NextTextFrame=\"n\""), 1u);
    expect_references_resolve(converted);
}

// Layers 4 and 5 listed (4 first, never written) unless the case says; one
// rectangle per item layer, and a guide on the first item's layer object.
TEST(WrittenLinks, ItemsOnLayersNotWrittenStandOnTheFirstWrittenLayer) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> listed;
        std::vector<std::uint32_t> item_layers;
        std::uint32_t active = 0;
        std::size_t on_layer_5 = 0;  // ItemLayer="u5" and ActiveLayer="u5" written
        std::size_t item_layers_written = 0;
        std::string warning;
    };
    const std::string moved = "; references to it and to any other layer not written name layer 5";
    const std::vector<Case> cases = {
        {"written layer", {4, 5}, {5}, 5, 3, 2, ""},
        {"first layer of the list", {4, 5}, {4}, 0, 2, 2, "layer 4 is named but not written" + moved},
        {"no such layer", {4, 5}, {0x99}, 0, 2, 2, "layer 153 is named but not written" + moved},
        // The guide of layer 0 has no ItemLayer at all.
        {"no layer", {4, 5}, {0}, 0, 1, 1,
         "an item is on no layer; items on no layer or on a layer not written name layer 5"},
        {"several, and the active layer", {4, 5}, {0, 4, 0x99}, 4, 4, 3,
         "layer 4 is named but not written" + moved},
        {"no layer written", {4}, {4, 0}, 4, 0, 0, "no layer is written; references to layers are left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fixture::links::Conversion converted =
            fixture::links::convert(fixture::links::items_on_layers(c.listed, c.item_layers, c.active));
        ASSERT_TRUE(converted.document) << fixture::error_text(converted.document);
        if (c.warning.empty()) {
            EXPECT_TRUE(converted.warnings.empty()) << converted.warnings.front();
        } else {
            EXPECT_EQ(converted.warnings, std::vector<std::string>{c.warning});
        }
        const std::string& spread = converted.parts.at("Spreads/Spread_u2.xml");
        const std::string& designmap = converted.parts.at("designmap.xml");
        EXPECT_EQ(occurrences(spread, "<Guide "), 1u);
        EXPECT_EQ(occurrences(spread, "ItemLayer=\""), c.item_layers_written);
        EXPECT_EQ(occurrences(spread, "ItemLayer=\"u5\"") + occurrences(designmap, "ActiveLayer=\"u5\""),
                  c.on_layer_5);
        expect_references_resolve(converted);
    }
}

}  // namespace
}  // namespace quib
