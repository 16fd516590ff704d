#include "model/items/page_item.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <variant>

namespace quib {
namespace {

// A kind made by default is a group; an item reads as a form field only
// while its box holds one, and the item its form was moved to has it.
TEST(PageItemKind, FormFieldOnlyWhereOneIsHeld) {
    EXPECT_TRUE(std::holds_alternative<Group>(PageItemKind{}));
    EXPECT_EQ(PageItem{}.form_field(), nullptr);

    PageItem item;
    FormField form;
    form.kind = 1;
    item.kind = std::move(form);
    ASSERT_NE(item.form_field(), nullptr);
    EXPECT_EQ(item.form_field()->kind, 1);

    PageItem moved = std::move(item);
    ASSERT_NE(moved.form_field(), nullptr);
    EXPECT_EQ(moved.form_field()->kind, 1);
    EXPECT_TRUE(std::holds_alternative<Boxed<FormField>>(item.kind));
    EXPECT_EQ(item.form_field(), nullptr);

    item.kind = Boxed<FormField>();
    EXPECT_EQ(item.form_field(), nullptr);
    EXPECT_EQ(item.text_frame(), nullptr);
    EXPECT_FALSE(item.story());
}

}  // namespace
}  // namespace quib
