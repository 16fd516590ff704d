/*
 * Checks how nested style groups are reshaped, first on maps made by hand, then on groups read
 * from encoded objects. The hand-made cases go through build, which runs build_style_groups and
 * returns members and warnings together, so a case shows both what was cut and what was reported.
 * The last test goes through read_style_document instead, where no root is marked beforehand.
 */
#include <gtest/gtest.h>

#include "model/reader.hpp"
#include "model/styles/style.hpp"
#include "style_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::styles;
using Groups = std::map<std::uint32_t, StyleGroup>;
using Members = std::vector<std::uint32_t>;

StyleGroup group(std::uint32_t uid, Members members, std::optional<std::uint32_t> root = {}) {
    StyleGroup g;
    g.uid = uid;
    g.members = std::move(members);
    g.root_family = root;
    g.kind = root ? 1 : 0;
    return g;
}

struct Built {
    std::map<std::uint32_t, Members> members;
    std::vector<std::string> warnings;
};

// Takes the map by value because build_style_groups edits it in place; the const cases are copied
// and stay as written. The database is empty, so a member uid missing from the map, such as 100,
// has no object behind it either.
Built build(Groups groups) {
    ObjectDatabase db;
    Reader reader(db);
    build_style_groups(groups, reader);
    Built built;
    for (const auto& [uid, g] : groups) built.members[uid] = g.members;
    built.warnings = reader.warnings();
    return built;
}

TEST(BuildStyleGroupsTest, ReshapesTheGroupsBelowTheRoots) {
    struct Case {
        const char* name;
        Groups groups;
        std::map<std::uint32_t, Members> members;
        std::vector<std::string> warnings;
    };
    // In the second case roots 1 and 4 both list 5: group 4 keeps it and group 1 shrinks to {100}.
    // In the third, 2 already hangs below root 1 when it lists itself, and 7 is a root, so {2, 3,
    // 7} becomes {3}; 3 has no entry in the map and stays.
    const Case cases[] = {
        {"named groups nest under a root",
         {{1, group(1, {2, 100}, kParagraphStyleRoot)},
          {2, group(2, {3, 101})},
          {3, group(3, {102})}},
         {{1, {2, 100}}, {2, {3, 101}}, {3, {102}}},
         {}},
        {"a group listed by two roots stays with the higher one",
         {{1, group(1, {5, 100}, kParagraphStyleRoot)},
          {4, group(4, {5}, kCharacterStyleRoot)},
          {5, group(5, {101})}},
         {{1, {100}}, {4, {5}}, {5, {101}}},
         {"style group 5 is listed twice; left out of group 1"}},
        {"a group inside itself, a root listed below another",
         {{1, group(1, {2}, kCellStyleRoot)},
          {2, group(2, {2, 3, 7})},
          {7, group(7, {}, kTableStyleRoot)},
          {9, group(9, {10})}},  // reached from no root: unchanged
         {{1, {2}}, {2, {3}}, {7, {}}, {9, {10}}},
         {"style group 2 is listed twice; left out of group 2",
          "style group 7 is listed twice; left out of group 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Built built = build(c.groups);
        EXPECT_EQ(built.members, c.members);
        EXPECT_EQ(built.warnings, c.warnings);
    }
}

// Root 1 counts as depth 0, so group n sits at depth n - 1: 101 is at 100 and stays a member of
// 100, while 102 is one step too deep and leaves 101 empty.
TEST(BuildStyleGroupsTest, AChainOf101GroupsLosesTheDeepest) {
    Groups groups;
    groups[1] = group(1, {2}, kParagraphStyleRoot);
    for (std::uint32_t uid = 2; uid <= 102; ++uid) {
        groups[uid] = group(uid, uid < 102 ? Members{uid + 1} : Members{});
    }
    const Built built = build(std::move(groups));
    EXPECT_EQ(built.members.at(100), Members{101});
    EXPECT_TRUE(built.members.at(101).empty());  // group 102 sits at depth 101
    EXPECT_EQ(built.warnings,
              std::vector<std::string>{"style group 102 is nested more than 100 deep; left out"});
}

// Read from objects: the unnamed groups whose value is a family's root kind
// are the roots, the named groups nest below them as stored.
TEST(BuildStyleGroupsTest, RootsFoundByTheirValueWhenRead) {
    for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        SCOPED_TRACE(std::string(display_byte_order(order)));
        StyleObjects objects(order);
        TextStyleRecordSpec body;
        objects.text_style(10, body);
        objects.root_group(100, kParagraphStyleRoot, {101, 10});
        objects.named_group(101, "Head", {102});
        objects.named_group(102, "Sub", {});
        // Unnamed like the root, but its value is no root kind: it is still read as a group,
        // without a root family and without a warning.
        objects.object(103, 0xCA8C, {{0x28C2, fixture::ByteWriter(order).u32(0x1234).take()}});
        std::vector<std::string> warnings;
        auto document = read_style_document(order, objects.take(), &warnings);
        ASSERT_TRUE(document) << display_error(document.error());
        EXPECT_TRUE(warnings.empty());
        const auto& groups = document->style_groups;
        // Stops here on a wrong count, since at() below throws for a missing uid. The four are 100
        // to 103; style 10 is a member of the root but lands in text_styles.
        ASSERT_EQ(groups.size(), 4u);
        EXPECT_EQ(groups.at(100).root_family, kParagraphStyleRoot);
        EXPECT_EQ(groups.at(100).members, (Members{101, 10}));
        EXPECT_EQ(groups.at(101).name, "Head");
        EXPECT_EQ(groups.at(101).members, Members{102});
        EXPECT_FALSE(groups.at(101).root_family);
        EXPECT_FALSE(groups.at(103).root_family);
        EXPECT_TRUE(document->text_styles.contains(10));
    }
}

}  // namespace
}  // namespace quib
