// Appearance states of form fields: the state and list tables by their
// counts, items by list key, and the built-in names of unnamed state groups.
#include "model/items/form_states.hpp"

#include <gtest/gtest.h>

#include "expect_error.hpp"
#include "item_fixtures.hpp"
#include "model/reader.hpp"

namespace quib {
namespace {

using namespace fixture;

constexpr std::uint32_t kButtonClass = 0x1450C;
constexpr std::uint32_t kMultiStateClass = 0x145D8;
constexpr std::uint32_t kForm = 5;

// One row of the state table. The type comes back as the state's code, and the key picks the lists
// whose items belong to the state.
struct StateSpec {
    std::uint32_t type;
    std::uint16_t enabled;
    std::uint16_t key;
};

// Writes an 8-byte header and 10 bytes per state, so two states take 8 + 2 * 10 = 28 bytes. An
// explicit count replaces the true number of rows, which lets a case claim more states than the
// chunk holds.
ByteVec state_table(ByteOrder o, std::uint32_t active, const std::vector<StateSpec>& states,
                    std::optional<std::uint32_t> count = std::nullopt) {
    ByteWriter w(o);
    w.u32(active).u32(count.value_or(static_cast<std::uint32_t>(states.size())));
    for (const StateSpec& s : states) w.u32(s.type).u16(s.enabled).u16(s.key).zeros(2);
    return w.take();
}

// Writes a 12-byte header, then for each list 8 bytes of key and length and 4 bytes per UID. The
// count can be overstated here too.
ByteVec state_lists(ByteOrder o, const std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>& lists,
                    std::optional<std::uint32_t> count = std::nullopt) {
    ByteWriter w(o);
    w.zeros(8).u32(count.value_or(static_cast<std::uint32_t>(lists.size())));
    for (const auto& [key, uids] : lists) {
        w.u32(key).u32(static_cast<std::uint32_t>(uids.size()));
        for (std::uint32_t uid : uids) w.u32(uid);
    }
    return w.take();
}

class FormStatesTest : public ::testing::TestWithParam<ByteOrder> {
protected:
    ByteOrder order() const { return GetParam(); }

    // Groups 20 to 23 exist as objects of their own, so the state lists of a test can name them.
    ItemDocument with_groups() const {
        ItemDocument doc(order());
        for (std::uint32_t uid : {20u, 21u, 22u, 23u}) doc.item(uid, kGroupClass, {});
        return doc;
    }

    // Calls the form field reader directly on object 5. The warnings are copied out whether or not
    // the read succeeded, because the reader ends with this function.
    static Expected<std::vector<FormState>> read(const ItemDocument& doc, std::uint8_t kind,
                                                 std::vector<std::string>* warnings = nullptr) {
        auto indd = doc.open();
        Reader reader = indd->reader();
        auto states = read_form_field(reader, kForm, kind, false, 0);
        if (warnings) *warnings = reader.warnings();
        return states;
    }
};

INSTANTIATE_TEST_SUITE_P(ByteOrders, FormStatesTest, ::testing::Values(ByteOrder::Little, ByteOrder::Big));

TEST_P(FormStatesTest, CountsCheckedAgainstTheirChunks) {
    const ByteOrder o = order();
    struct Case {
        const char* name;
        ByteVec table;
        std::optional<ByteVec> lists;
        std::string error;  // empty: reads
    };
    ByteVec two = state_table(o, 0, {{0, 1, 1}, {1, 1, 1}});
    // Three states would need 8 + 3 * 10 = 38 bytes, but the chunk has 28, so the count must be
    // refused.
    ByteVec three = state_table(o, 0, {{0, 1, 1}, {1, 1, 1}}, 3);
    ByteVec lists = state_lists(o, {{1, {}}}, 2);
    // One empty list gives 20 bytes; the 8 zero bytes added here read as a second list with key 0
    // and no UIDs.
    lists.resize(28, 0);  // (28 - 12) / 8 = 2 lists fit
    // The same 28 bytes, now claiming three lists. Even empty ones would need 12 + 3 * 8 = 36
    // bytes.
    ByteVec too_many = state_lists(o, {{1, {}}}, 3);
    too_many.resize(28, 0);
    ByteVec gapless = state_table(o, 0, {{0, 1, 1}});
    // Leaves 16 bytes: the header and a row without its two closing bytes. Type, enabled and key
    // are all there, yet the state does not count as fitting.
    gapless.resize(gapless.size() - 2);
    const std::vector<Case> cases = {
        {"two states in 28 bytes", two, std::nullopt, ""},
        {"three states in 28 bytes", three, std::nullopt, "corrupt database: form field 5: 3 states"},
        {"two lists in 28 bytes", two, lists, ""},
        {"three lists in 28 bytes", two, too_many, "corrupt database: form field 5: 3 state lists"},
        {"list chunk shorter than its header", two, ByteVec(7, 0), "corrupt database: chunk data ends"},
        {"state without its gap", gapless, std::nullopt, "corrupt database: form field 5: 1 states"},
        {"table without a count", ByteVec(6, 0), std::nullopt, "corrupt database: chunk data ends"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemDocument doc(o);
        doc.object(kForm, kButtonClass, {{0x14521, c.table}});
        // Cases without a list chunk show that the states read without one.
        if (c.lists) doc.chunk(kForm, 0x14526, *c.lists);
        auto states = read(doc, 0);
        if (c.error.empty()) {
            ASSERT_TRUE(states) << error_text(states);
            EXPECT_EQ(states->size(), 2u);
        } else {
            ASSERT_FALSE(states);
            EXPECT_EQ(error_text(states).substr(0, c.error.size()), c.error);
        }
    }
}

TEST_P(FormStatesTest, NoStateTableMeansNoStates) {
    ItemDocument doc = with_groups();
    // A list chunk alone is no error. The state table decides which states exist, so item 20 has
    // nothing to belong to.
    doc.object(kForm, kButtonClass, {{0x14526, state_lists(order(), {{1, {20}}})}});
    auto states = read(doc, 0);
    ASSERT_TRUE(states) << error_text(states);
    EXPECT_TRUE(states->empty());
}

TEST_P(FormStatesTest, ItemsByListKeyAndStateNames) {
    ItemDocument doc = with_groups();
    // The active value 3 matches the type of the second state, not its position or its key. The
    // empty list of key 4 belongs to no state and is passed over without a warning.
    doc.object(kForm, kButtonClass,
               {{0x14521, state_table(order(), 3, {{0, 1, 7}, {3, 0, 8}, {5, 1, 9}})},
                {0x14526, state_lists(order(), {{7, {20}}, {8, {21}}, {7, {22}}, {9, {23}}, {4, {}}})}});
    std::vector<std::string> warnings;
    auto states = read(doc, 0, &warnings);
    ASSERT_TRUE(states) << error_text(states);
    ASSERT_EQ(states->size(), 3u);
    const FormState& normal = (*states)[0];
    EXPECT_EQ(normal.code, 0u);
    EXPECT_FALSE(normal.active);
    EXPECT_TRUE(normal.enabled);
    // Both lists of key 7, in list order.
    ASSERT_EQ(normal.items.size(), 2u);
    EXPECT_EQ(normal.items[0].uid, 20u);
    EXPECT_EQ(normal.items[1].uid, 22u);
    EXPECT_EQ(normal.items[0].common.name, (FlaggedString{"$$$/StateType/Normal", true}));
    const FormState& on = (*states)[1];
    EXPECT_TRUE(on.active);
    EXPECT_FALSE(on.enabled);
    ASSERT_EQ(on.items.size(), 1u);
    EXPECT_EQ(on.items[0].common.name, (FlaggedString{"$$$/StateType/NormalOn", true}));
    // Type 5 has no built-in name.
    ASSERT_EQ((*states)[2].items.size(), 1u);
    EXPECT_FALSE((*states)[2].items[0].common.name);
    EXPECT_TRUE(warnings.empty());
}

TEST_P(FormStatesTest, MultiStateGroupsStayUnnamedAndItemsListedTwiceStayFirst) {
    ItemDocument doc = with_groups();
    // Item 20 stands in the lists of both states. The first state keeps it, the second is left
    // with 21, and the repeat costs a warning rather than the whole read.
    doc.object(kForm, kMultiStateClass,
               {{0x14521, state_table(order(), 0, {{0, 1, 1}, {1, 1, 2}})},
                {0x14526, state_lists(order(), {{1, {20}}, {2, {20, 21}}})}});
    std::vector<std::string> warnings;
    auto states = read(doc, 6, &warnings);
    ASSERT_TRUE(states) << error_text(states);
    ASSERT_EQ(states->size(), 2u);
    ASSERT_EQ((*states)[0].items.size(), 1u);
    // Under kind 0 a state of type 0 would have named this group; kind 6 has no such name.
    EXPECT_FALSE((*states)[0].items[0].common.name);
    ASSERT_EQ((*states)[1].items.size(), 1u);
    EXPECT_EQ((*states)[1].items[0].uid, 21u);
    EXPECT_EQ(warnings, (std::vector<std::string>{"item 20 is listed more than once; left out"}));
}

// Three states of one key: the first takes the key's lists, the later ones
// would meet only its items again and keep none, with one warning each
// instead of one per item. The key's lists are found once, not per state.
TEST_P(FormStatesTest, StatesOfOneKeyWalkItsListsOnce) {
    ItemDocument doc = with_groups();
    // The states' keys run 1, 1, 2, 1. The first state gets 20, 21 and 23 from both lists of key
    // 1, and the third gets 22 from key 2, hence the counts 3, 0, 1, 0.
    doc.object(kForm, kButtonClass,
               {{0x14521, state_table(order(), 0, {{0, 1, 1}, {1, 1, 1}, {2, 1, 2}, {3, 1, 1}})},
                {0x14526, state_lists(order(), {{1, {20, 21}}, {2, {22}}, {1, {23}}})}});
    std::vector<std::string> warnings;
    auto states = read(doc, 0, &warnings);
    ASSERT_TRUE(states) << error_text(states);
    ASSERT_EQ(states->size(), 4u);
    std::vector<std::size_t> counts;
    for (const FormState& state : *states) counts.push_back(state.items.size());
    EXPECT_EQ(counts, (std::vector<std::size_t>{3, 0, 1, 0}));
    const std::string repeat = "form field 5: the items of list key 1 belong to an earlier state; left out";
    // One warning each for the second and the fourth state; the texts are equal because they name
    // the key, not the state.
    EXPECT_EQ(warnings, (std::vector<std::string>{repeat, repeat}));
}

TEST(ButtonStateName, Table) {
    // The arguments are the field's kind and the state's type. Kind 0 has no name for types 5 and
    // 9, and kind 6 none even for type 0, which is why multi-state groups stay unnamed.
    EXPECT_EQ(button_state_name(0, 0), "$$$/StateType/Normal");
    EXPECT_EQ(button_state_name(2, 8), "$$$/StateType/DownOff");
    EXPECT_FALSE(button_state_name(0, 5));
    EXPECT_FALSE(button_state_name(0, 9));
    EXPECT_FALSE(button_state_name(6, 0));
}

}  // namespace
}  // namespace quib
