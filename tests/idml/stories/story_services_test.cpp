#include "idml/stories/story_services.hpp"

#include <gtest/gtest.h>

#include <string>

#include "cost_growth.hpp"
#include "idml/context.hpp"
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

// Each story asks once: a lookup, not a walk of every style and grid. As
// many stories as styles cost about twice half as many of each; a walk per
// story is four times.
TEST(StoryServices, StoriesFindTheirStyleAndGridWithoutAWalk) {
    const auto asked = [](std::uint32_t count) {
        const Document document = toc_styles_and_grids(count);
        const WriterContext context(document, "doc");
        const std::uint32_t last = kFirstStyle + count - 1;
        const std::string style = "TOCStyle/" + numbered('T', count - 1);
        const std::string grid = "NamedGrid/" + numbered('G', count - 1);
        std::size_t found = 0;
        const double seconds = fixture::cpu_seconds_of([&] {
            for (std::uint32_t story = 0; story < count; ++story) {
                found += applied_toc_style(context, last) == style;
                found += applied_named_grid(context, grid_value(last)) == grid;
            }
        });
        EXPECT_EQ(found, 2 * count);
        return seconds;
    };
    EXPECT_TRUE(fixture::grows_within([&] { return asked(kStyleCount); }, [&] { return asked(kStyleCount / 2); }));
}

}  // namespace
}  // namespace quib
