#include "idml/stories/story_services.hpp"

#include <gtest/gtest.h>

#include <string>

#include "cpu_timer.hpp"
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

Document toc_styles_and_grids() {
    Document document;
    document.version_major = 16;
    for (std::uint32_t i = 0; i < kStyleCount; ++i) {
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

// Each story asks once: a lookup, not a walk of every style and grid.
TEST(StoryServices, StoriesFindTheirStyleAndGridWithoutAWalk) {
    const Document document = toc_styles_and_grids();
    const WriterContext context(document, "doc");
    const std::uint32_t last = kFirstStyle + kStyleCount - 1;
    const fixture::CpuTimer timer;
    std::size_t found = 0;
    for (std::uint32_t story = 0; story < kStyleCount; ++story) {
        found += applied_toc_style(context, last) == "TOCStyle/T49999";
        found += applied_named_grid(context, grid_value(last)) == "NamedGrid/G49999";
    }
    EXPECT_LT(timer.elapsed().count(), 0.5 * fixture::kCpuSlowdown);
    EXPECT_EQ(found, 2 * kStyleCount);
}

}  // namespace
}  // namespace quib
