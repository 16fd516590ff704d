#include "model/boxed.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace quib {
namespace {

using Text = Boxed<std::string>;

// A copy holds a value of its own: changing one leaves the other as it was.
TEST(Boxed, CopiesOwnTheirValue) {
    Text box(std::string("kept"));
    Text copy(box);
    *copy += " and changed";
    EXPECT_EQ(*box, "kept");
    EXPECT_EQ(*copy, "kept and changed");

    Text assigned;
    assigned = box;
    box->clear();
    EXPECT_EQ(*assigned, "kept");
    const Text& same = assigned;
    assigned = same;
    EXPECT_EQ(*assigned, "kept");

    assigned = std::nullopt;
    EXPECT_FALSE(assigned.has_value());
    EXPECT_EQ(assigned.get(), nullptr);
    EXPECT_FALSE(Text(assigned).has_value());

    const std::optional<std::string> some = "from an optional";
    const std::optional<std::string> none;
    EXPECT_EQ(*Text(some), "from an optional");
    EXPECT_FALSE(Text(none).has_value());
    EXPECT_EQ(*Text(std::optional<std::string>("moved in")), "moved in");
}

// A box moved from is empty, and reads as empty everywhere; moves allocate
// nothing and cannot throw, so a growing list moves its boxes.
TEST(Boxed, MovedFromIsEmpty) {
    static_assert(std::is_nothrow_move_constructible_v<Text>);
    static_assert(std::is_nothrow_move_assignable_v<Text>);
    Text box(std::string("value"));
    const std::string* held = box.get();
    Text moved(std::move(box));
    EXPECT_EQ(moved.get(), held);
    EXPECT_FALSE(box.has_value());
    EXPECT_FALSE(static_cast<bool>(box));
    EXPECT_EQ(box.get(), nullptr);
    EXPECT_FALSE(Text(box).has_value());

    Text target(std::string("old"));
    target = std::move(moved);
    EXPECT_EQ(*target, "value");
    EXPECT_FALSE(moved.has_value());

    std::vector<Text> boxes;
    boxes.emplace_back(std::string("first"));
    const std::string* first = boxes[0].get();
    for (int i = 0; i < 100; ++i) boxes.emplace_back(std::string("more"));
    EXPECT_EQ(boxes[0].get(), first);
}

}  // namespace
}  // namespace quib
