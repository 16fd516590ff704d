// The budgets of repeated names pay for what the package writes. A topic
// named alike with an earlier one is not written: it names a long name many
// times over for a few bytes of input, and none of it may take from the
// budget what a record written after it needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "converted_fixture.hpp"
#include "expect_error.hpp"
#include "hostile_paid_fixtures.hpp"
#include "link_fixtures.hpp"
#include "package_references.hpp"

namespace quib {
namespace hostile_paid_test {
namespace {

using fixture::links::occurrences;

constexpr std::string_view kPathBudgetWarning = "names built from paths repeat more than 4194304 bytes";

std::size_t lines_with(const std::vector<std::string>& warnings, std::string_view what) {
    return static_cast<std::size_t>(
        std::ranges::count_if(warnings, [&](const std::string& line) { return line.find(what) != std::string::npos; }));
}

fixture::ConvertedFixture converted(const fixture::ByteVec& bytes) {
    auto result = fixture::convert_fixture(bytes);
    EXPECT_TRUE(result) << fixture::error_text(result);
    if (!result) return {};
    const fixture::PackageReferences references = fixture::check_package_references(result->package);
    EXPECT_TRUE(references.sound()) << fixture::describe(references);
    return std::move(*result);
}

// Each subtopic's id repeats its topic's id of 4,008 bytes: 1,046 of them
// fill the budget. Those named alike with the first "a" are left out, and
// so pay nothing: "b" is written however many come before it.
TEST(HostilePaidUses, TopicsNamedAlikeLeaveTheBudgetToTheTopicsAfterThem) {
    for (const std::size_t alike : {10u, 1100u}) {
        SCOPED_TRACE(std::to_string(alike) + " subtopics named alike");
        const fixture::ConvertedFixture c = converted(fixture::hostile_paid::subtopics_named_alike(alike));
        const std::string& designmap = c.parts.at("designmap.xml");
        EXPECT_EQ(occurrences(designmap, "<Topic "), 3u);
        EXPECT_EQ(occurrences(designmap, "Topicnb\""), 1u);
        EXPECT_EQ(lines_with(c.warnings, kPathBudgetWarning), 0u) << ::testing::PrintToString(c.warnings);
        EXPECT_EQ(lines_with(c.warnings, "has the Self of an earlier topic; left out"), std::min<std::size_t>(alike - 1, 100));
    }
}

}  // namespace
}  // namespace hostile_paid_test
}  // namespace quib
