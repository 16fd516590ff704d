/*
 * Builds one document by hand with items in several kinds of place and checks the visiting order
 * by UID alone. Spreads come first, then master spreads, stories and the XML story, so the
 * expected lists simply rise. A second walk over the same document passes a state filter and must
 * lose just the item inside the refused state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/document.hpp"
#include "model/items/document_items.hpp"

namespace quib {
namespace {

PageItem walked_item(std::uint32_t uid, std::vector<PageItem> children = {}) {
    PageItem item;
    item.uid = uid;
    item.children = std::move(children);
    return item;
}

// Every place an item stands, each item before its members and a form's
// members before its states; a state the filter refuses is not entered.
TEST(DocumentItems, WalksEveryPlaceInDocumentOrder) {
    Document document;
    document.spreads.emplace_back();
    document.spreads[0].items = {walked_item(1, {walked_item(2, {walked_item(3)})}), walked_item(4)};
    PageItem form = walked_item(5, {walked_item(6)});
    FormField field;
    field.states.resize(2);
    field.states[0].code = 0;
    field.states[0].items = {walked_item(7)};
    field.states[1].code = 9;
    field.states[1].items = {walked_item(8)};
    form.kind = field;
    document.master_spreads.emplace_back();
    document.master_spreads[0].items = {form};
    Story story;
    // Within a story the anchored items precede the table cells, so 10 comes before 11.
    story.anchored_items[3] = {walked_item(10)};
    Table table;
    table.cells.emplace_back();
    table.cells[0].items = {walked_item(11)};
    story.tables[1] = table;
    document.stories = {story};
    Story xml_story;
    xml_story.anchored_items[0] = {walked_item(12)};
    document.xml_story = xml_story;

    std::vector<std::uint32_t> all;
    for_each_document_item(document, [&](const PageItem& item) { all.push_back(item.uid); });
    EXPECT_EQ(all, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12}));

    std::vector<std::uint32_t> kept;
    // The state with code 9 holds item 8 alone, so 8 is the one UID to drop out; form member 6 and
    // state item 7 stay.
    for_each_document_item(
        document, [&](const PageItem& item) { kept.push_back(item.uid); },
        [](const FormField&, const FormState& state) { return state.code != 9; });
    EXPECT_EQ(kept, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 10, 11, 12}));
}

}  // namespace
}  // namespace quib
