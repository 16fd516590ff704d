// The budgets of repeated names pay for what the package writes. A topic or
// style named alike with an earlier one, a style left out for its
// references, a hyperlink or bookmark that is not written: each names a long
// name many times over for a few bytes of input, and none of it may take
// from the budget what a record written after it needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "converted_fixture.hpp"
#include "expect_error.hpp"
#include "hostile_name_fixtures.hpp"
#include "hostile_path_fixtures.hpp"
#include "link_fixtures.hpp"
#include "package_references.hpp"

namespace quib {
namespace hostile_paid_test {
namespace {

using fixture::hostile_paths::DestinationUse;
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
TEST(HostilePathsPaidTest, TopicsNamedAlikeLeaveTheBudgetToTheTopicsAfterThem) {
    for (const std::size_t alike : {10u, 1100u}) {
        SCOPED_TRACE(std::to_string(alike) + " subtopics named alike");
        const fixture::ConvertedFixture c = converted(fixture::hostile_paths::subtopics_named_alike(alike));
        const std::string& designmap = c.parts.at("designmap.xml");
        EXPECT_EQ(occurrences(designmap, "<Topic "), 3u);
        EXPECT_EQ(occurrences(designmap, "Topicnb\""), 1u);
        EXPECT_EQ(lines_with(c.warnings, kPathBudgetWarning), 0u) << ::testing::PrintToString(c.warnings);
        EXPECT_EQ(lines_with(c.warnings, "has the Self of an earlier topic; left out"), std::min<std::size_t>(alike - 1, 100));
    }
}

// Each style of a group of 3,000 letters repeats 3,003 bytes of its path:
// 1,396 of them fill the budget. A style named alike with an earlier one of
// the group is not written, and a style left out for its references is not
// written in the writing again without it: neither pays, and the last style
// of the group is written. (Where the styles' paths leave the budget too
// little for a reference to one, the package is written again without
// them. Of a group of 250 letters, whose references cost nothing, 16,578
// fill the budget, and nothing else decides.)
TEST(HostilePathsPaidTest, StylesNotWrittenLeaveTheBudgetToTheStylesAfterThem) {
    struct Case {
        const char* name;
        std::function<fixture::ByteVec()> build;
        std::size_t group_letters;
        std::string last;  // the name of the group's last member
    };
    namespace paid = fixture::hostile_paths;
    constexpr std::size_t kLetters = paid::kGroupLetters;
    const std::vector<Case> cases = {
        {"10 styles named alike", [] { return paid::group_styles_named_alike(10, kLetters); }, kLetters, "B"},
        {"1,400 styles named alike", [] { return paid::group_styles_named_alike(1400, kLetters); }, kLetters, "B"},
        {"17,000 styles named alike in a group of 250 letters",
         [] { return paid::group_styles_named_alike(17000, 250); }, 250, "B"},
        {"styles left out for references, 10 more", [] { return paid::group_styles_left_out_for_references(10); },
         kLetters, "t"},
        {"styles left out for references, 1,395 more",
         [] { return paid::group_styles_left_out_for_references(1395); }, kLetters, "t"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const fixture::ConvertedFixture c = converted(test.build());
        const std::string& styles = c.parts.at("Resources/Styles.xml");
        const std::string self = "Self=\"ParagraphStyle/" + fixture::hostile_names::letters(test.group_letters, 0) +
                                 "%3a" + test.last + "\"";
        EXPECT_EQ(occurrences(styles, self), 1u) << ::testing::PrintToString(c.warnings);
    }
}

// A destination named by 60,000 letters repeats 59,768 bytes past the free
// 256 in each hyperlink and bookmark naming it: the budget pays 70. Only
// those written count; the destination is left out of them all, once
// warned, only where more than 70 are written.
TEST(HostilePathsPaidTest, HyperlinksAndBookmarksNotWrittenLeaveTheBudgetToTheirDestination) {
    struct Case {
        DestinationUse use;
        std::size_t count;
        // Written:
        std::size_t destinations;
        std::size_t hyperlinks;
        std::size_t bookmarks;
    };
    const std::vector<Case> cases = {
        {DestinationUse::written_link, 10, 1, 11, 0},
        {DestinationUse::written_link, 80, 0, 0, 0},
        {DestinationUse::written_bookmark, 10, 1, 1, 10},
        {DestinationUse::written_bookmark, 80, 0, 0, 0},
        {DestinationUse::link_without_source, 10, 1, 1, 0},
        {DestinationUse::link_without_source, 80, 1, 1, 0},
        {DestinationUse::link_source_unwritten, 80, 1, 1, 0},
        {DestinationUse::bookmark_unlisted, 80, 1, 1, 0},
        {DestinationUse::bookmark_below_lost, 80, 1, 1, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(fixture::hostile_paths::destination_use_name(test.use)) + ", " +
                     std::to_string(test.count));
        const fixture::ConvertedFixture c =
            converted(fixture::hostile_paths::named_destination(test.use, test.count, 60000));
        const std::string& designmap = c.parts.at("designmap.xml");
        EXPECT_EQ(occurrences(designmap, "<HyperlinkURLDestination "), test.destinations);
        EXPECT_EQ(occurrences(designmap, "<Hyperlink "), test.hyperlinks);
        EXPECT_EQ(occurrences(designmap, "<Bookmark "), test.bookmarks);
        EXPECT_EQ(lines_with(c.warnings, "would repeat its name past"), 1 - test.destinations)
            << ::testing::PrintToString(c.warnings);
    }
}

}  // namespace
}  // namespace hostile_paid_test
}  // namespace quib
