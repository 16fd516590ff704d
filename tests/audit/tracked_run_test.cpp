// What the tracked run counts where the conversion works a value out once
// and uses it many times: the page-item base list, mapped once for all
// frames, and the attributes a group's members share, worked out once for
// all the groups around them.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "audit/run.hpp"
#include "hostile_audit_fixtures.hpp"

namespace quib {
namespace {

namespace audit = fixture::hostile_audit;

// Thirteen frames, frame i at depth i % 4 of three nested groups; every
// third has its own end cap (code 98), every third after it its own left
// line end (66); the base list gives both (99 and 77) and a stroke weight.
// Each frame's codes count twice for its own start tag, and once more for
// each group around it, as when every group worked its members out anew:
//   own end cap at frames 0, 3, 6, 9, 12 (depths 0, 3, 2, 1, 0): 16;
//   own left line end at 1, 4, 7, 10 (depths 1, 0, 3, 2): 14;
//   the base's end cap at the eight others: 28; its left line end at the nine others: 30.
TEST(TrackedRunTest, CodesCountPerFrameAndPerGroupAroundIt) {
    const fixture::ByteVec bytes = audit::frames_under_a_base_list(
        {.frames = 13, .entries = 3, .depth = 3, .frames_at_every_level = true, .own_lists = true});
    const Expected<AuditReport> report = run_audit(bytes, "frames.indd");
    ASSERT_TRUE(report) << display_error(report.error());
    EXPECT_FALSE(report->conversion_error);

    constexpr auto kItem = AttributeListKind::PageItem;
    using Key = std::tuple<AttributeListKind, std::uint32_t, std::uint32_t>;
    const std::map<Key, std::uint64_t> codes{
        {{kItem, audit::kBaseEndCap, audit::kOwnEndCapCode}, 16},
        {{kItem, audit::kBaseEndCap, audit::kBaseEndCapCode}, 28},
        {{kItem, audit::kBaseLeftLineEnd, audit::kOwnLeftLineEndCode}, 14},
        {{kItem, audit::kBaseLeftLineEnd, audit::kBaseLeftLineEndCode}, 30},
    };
    EXPECT_EQ(report->unknown_codes, codes);
    // Every entry of the page-item lists is looked up by some frame.
    std::map<std::uint32_t, AttributeUse> item_attributes;
    for (const auto& [key, use] : report->attributes) {
        if (key.first == kItem) item_attributes.emplace(key.second, use);
    }
    const std::map<std::uint32_t, AttributeUse> looked_up{
        {audit::kBaseStrokeWeight, {1, true}},
        {audit::kBaseEndCap, {6, true}},
        {audit::kBaseLeftLineEnd, {5, true}},
    };
    EXPECT_EQ(item_attributes, looked_up);
}

}  // namespace
}  // namespace quib
