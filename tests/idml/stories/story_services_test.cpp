#include "idml/stories/story_services.hpp"

#include <gtest/gtest.h>

#include <string>

#include "idml/context.hpp"
#include "idml/document_maps.hpp"
#include "model/document.hpp"

namespace quib {
namespace {

constexpr std::uint32_t kStyleCount = 50'000;
constexpr std::uint32_t kFirstStyle = 0x1000;

// A letter and the number: a name of each kind for every number.
std::string numbered(char letter, std::uint32_t i) {
    std::string name(1, letter);
    name += std::to_string(i);
    return name;
}

Document toc_styles_and_grids(std::uint32_t count = kStyleCount) {
    Document document;
    document.version_major = 16;
    for (std::uint32_t i = 0; i < count; ++i) {
        TocStyle style;
        style.uid = kFirstStyle + i;
        style.name = numbered('T', i);
        document.toc_styles.push_back(std::move(style));
        NamedGrid grid;
        grid.uid = kFirstStyle + i;
        grid.name = numbered('G', i);
        document.named_grids.push_back(std::move(grid));
    }
    return document;
}

KindAndValue grid_value(std::uint32_t uid) { return {KindAndValue::State::Value, uid}; }

TEST(StoryServices, TocStyleAndNamedGridByUid) {
    const Document document = toc_styles_and_grids();
    const WriterContext context(document, "doc");
    EXPECT_EQ(applied_toc_style(context, kFirstStyle), "TOCStyle/T0");
    EXPECT_EQ(applied_toc_style(context, kFirstStyle + 7), "TOCStyle/T7");
    EXPECT_EQ(applied_toc_style(context, 0x99), "n");
    EXPECT_EQ(applied_toc_style(context, std::nullopt), "n");
    EXPECT_EQ(applied_named_grid(context, grid_value(kFirstStyle + 9)), "NamedGrid/G9");
    EXPECT_EQ(applied_named_grid(context, grid_value(0x99)), std::nullopt);
    EXPECT_EQ(applied_named_grid(context, {KindAndValue::State::None, 0}), "n");
    EXPECT_EQ(applied_named_grid(context, {KindAndValue::State::Code, kFirstStyle}), std::nullopt);
}

// Each story asks once: a lookup, not a walk of every style and grid. Each
// style and grid is looked at once, when the first story asks, and no more
// for 2,000 stories than for one; a walk per story looks at them all again
// for each.
TEST(StoryServices, StoriesFindTheirStyleAndGridWithoutAWalk) {
    constexpr std::uint32_t kCount = 2000;
    const Document document = toc_styles_and_grids(kCount);
    const std::uint32_t last = kFirstStyle + kCount - 1;
    const std::string style = "TOCStyle/" + numbered('T', kCount - 1);
    const std::string grid = "NamedGrid/" + numbered('G', kCount - 1);
    const auto looked_at = [&](std::uint32_t stories) {
        const WriterContext context(document, "doc");
        std::size_t found = 0;
        toc_styles_and_grids_looked_at = 0;
        for (std::uint32_t story = 0; story < stories; ++story) {
            found += applied_toc_style(context, last) == style;
            found += applied_named_grid(context, grid_value(last)) == grid;
        }
        EXPECT_EQ(found, 2 * stories);
        return toc_styles_and_grids_looked_at;
    };
    const std::uint64_t one_story = looked_at(1);
    EXPECT_EQ(one_story, 2 * kCount);
    EXPECT_EQ(looked_at(kCount), one_story);
}

}  // namespace
}  // namespace quib
