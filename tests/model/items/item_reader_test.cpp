/*
 * Builds small in-memory documents out of objects and tagged chunks, reads page items back from
 * them, and checks both the item tree and the warnings left behind. Most tests go through
 * read_one_item, which hands over the item and its warnings together; those that read several
 * items or need the reader's own state open the document and hold a Reader. The damage cases
 * separate three outcomes: the item vanishes silently, it is left out with a warning, or it stays
 * and loses one setting. Bytes are encoded in the order under test, so a fixture and its reader
 * must agree on it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "expect_error.hpp"
#include "item_fixtures.hpp"
#include "model/items/item_reader.hpp"
#include "model/reader.hpp"
#include "cost_growth.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::items;

// The parameter is the byte order, so each TEST_P below runs once with little-endian and once with
// big-endian data.
class ItemReaderTest : public ::testing::TestWithParam<ByteOrder> {
protected:
    ByteOrder order() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(ByteOrders, ItemReaderTest,
                         ::testing::Values(ByteOrder::Little, ByteOrder::Big));

TEST_P(ItemReaderTest, NotAnItemGivesNothingSilently) {
    ItemDocument doc(order());
    doc.object(5, 0x14510, {});  // not a page item for this reader
    // UID 5 has an object of a class that is no item, UID 6 has no object at all; both must look
    // the same to the caller.
    for (std::uint32_t uid : {5u, 6u}) {
        ItemResult result = read_one_item(doc, uid);
        EXPECT_FALSE(result.item);
        EXPECT_TRUE(result.warnings.empty());
    }
}

TEST_P(ItemReaderTest, ItemContainingItselfKeepsTheOuterItem) {
    ItemDocument doc(order());
    // The groups form a loop, 5 to 6 to 5. The second meeting with 5 is the one dropped, so 6
    // survives as a childless member of the outer 5.
    doc.item(5, kGroupClass, {6});
    doc.item(6, kGroupClass, {5});
    ItemResult result = read_one_item(doc, 5);
    ASSERT_TRUE(result.item);
    ASSERT_EQ(result.item->children.size(), 1u);
    EXPECT_TRUE(result.item->children[0].children.empty());
    EXPECT_EQ(result.warnings, std::vector<std::string>{"item 5 contains itself; left out"});
}

// Group i + 1 holds group i + 2; the chain starts at UID 1000.
ItemDocument group_chain(ByteOrder order, std::uint32_t levels) {
    ItemDocument doc(order);
    for (std::uint32_t i = 0; i < levels; ++i) {
        const std::uint32_t uid = 1000 + i;
        // The last group gets an empty list, so the chain ends cleanly: 100 levels use UIDs 1000
        // to 1099, with no reference to an absent 1100.
        doc.item(uid, kGroupClass, i + 1 < levels ? std::vector<std::uint32_t>{uid + 1}
                                                  : std::vector<std::uint32_t>{});
    }
    return doc;
}

// Follows first children only, which is enough for a chain with one member per group. An item
// without children has depth 1.
std::size_t depth_of(const PageItem& item) {
    std::size_t depth = 1;
    for (const PageItem* p = &item; !p->children.empty(); p = &p->children[0]) ++depth;
    return depth;
}

TEST_P(ItemReaderTest, ChainsOf100AreReadAndThe101stLevelIsRefused) {
    {
        ItemResult result = read_one_item(group_chain(order(), 100), 1000);
        ASSERT_TRUE(result.item);
        EXPECT_EQ(depth_of(*result.item), 100u);
        EXPECT_TRUE(result.warnings.empty());
    }
    // With 101 levels the last group is UID 1100. It alone is refused: 1099 is kept without
    // children, so the depth is still 100 and the warning names 1100.
    ItemResult result = read_one_item(group_chain(order(), 101), 1000);
    ASSERT_TRUE(result.item);
    EXPECT_EQ(depth_of(*result.item), 100u);
    EXPECT_EQ(result.warnings, std::vector<std::string>{"item 1100 is nested more than 100 deep; left out"});
}

// Group 10 names group 11 a thousand times, and 11 names 12 a thousand
// times: each is read once, at about twice the cost of groups naming half
// as often. Read per naming, 12 is read a million times, four times the half.
TEST_P(ItemReaderTest, AnItemNamedTimesOverIsReadOnce) {
    // Reads the document with lists of the given length, checks the outcome and returns the CPU
    // seconds. The checks run for both sizes, so a fast but wrong read still fails.
    const auto read = [&](std::uint32_t times) {
        ItemDocument doc(order());
        doc.item(10, kGroupClass, std::vector<std::uint32_t>(times, 11));
        doc.item(11, kGroupClass, std::vector<std::uint32_t>(times, 12));
        doc.item(12, kGroupClass, {});
        std::optional<ItemResult> result;
        // The optional lets the result outlive the timed lambda, so the checks on it are not part
        // of the measured time.
        const double seconds = fixture::cpu_seconds_of([&] { result.emplace(read_one_item(doc, 10)); });
        EXPECT_TRUE(result->item && result->item->children.size() == 1 &&
                    result->item->children[0].children.size() == 1);
        // A hundred of the repeats, then one line for the rest.
        EXPECT_EQ(result->warnings.size(), 101u);
        // front() and back() on an empty vector are undefined, so a run without warnings stops
        // here, already failed by the size check.
        if (result->warnings.empty()) return seconds;
        // Item 12 comes first because the first 11 is read, with its whole list, before the second
        // naming of 11 is reached.
        EXPECT_EQ(result->warnings.front(), "item 12 is listed more than once; left out");
        // Two lists each repeat their item times - 1 times. For 1000 that is 1998 repeats: 100 get
        // their own line and the last line counts the other 1898.
        EXPECT_EQ(result->warnings.back(), std::to_string(2 * (times - 1) - 100) + " more like the last left out");
        return seconds;
    };
    EXPECT_TRUE(fixture::grows_within([&] { return read(1000); }, [&] { return read(500); }));
}

// A transform can also come from a second tag that depends on the class: 0x40D for a group,
// 0x14527 for class 0x1450C. The same bytes under a tag that does not fit the class are ignored,
// and the item is kept in each case.
TEST_P(ItemReaderTest, TransformFallbacks) {
    struct Case {
        const char* name;
        std::uint32_t class_id;
        std::uint32_t tag;
        std::size_t length;
        bool taken;
    };
    const Case cases[] = {
        {"group with 0x40D", kGroupClass, 0x40D, 48, true},
        {"group with short 0x40D", kGroupClass, 0x40D, 47, false},
        {"frame with 0x40D", kFrameClass, 0x40D, 48, false},
        {"button with 0x14527", 0x1450C, 0x14527, 48, true},
        {"button with 0x40D", 0x1450C, 0x40D, 48, false},
        {"text box with 0x14527", 0x1450F, 0x14527, 48, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemDocument doc(order());
        ByteVec data = matrix(order(), {2, 0, 0, 2, 1, 1});
        // Cuts the data to 47 bytes in the short case, one less than six eight-byte values need.
        // Here that only means the transform is not taken.
        data.resize(c.length, 0);
        doc.object(5, c.class_id, {{c.tag, data}});
        ItemResult result = read_one_item(doc, 5);
        ASSERT_TRUE(result.item);
        // The matrix starts with 2, while an item whose transform was not taken starts with 1, so
        // this one entry tells the two apart.
        EXPECT_EQ(result.item->transform[0], c.taken ? 2 : 1);
    }
}

// Damage in these chunks costs the whole item, and the single warning carries the full error text,
// offsets included.
TEST_P(ItemReaderTest, BodyFailuresLeaveTheItemOut) {
    struct Case {
        const char* name;
        std::uint32_t tag;
        ByteVec data;
        const char* warning;
    };
    const ByteOrder o = order();
    // The offsets follow from the data. In 47 bytes five eight-byte values end at 40 and only 7
    // bytes remain for the sixth. The content list has 8 zero bytes, its count of 3 at offset 8,
    // and then nothing at 12 where the entries should start.
    const Case cases[] = {
        {"short transform", 0x151, zeros(47), "item 5 left out: corrupt database: chunk data ends while reading bytes at 40"},
        {"content list too long", 0x15B, join({zeros(8), u32s(o, {3})}),
         "item 5 left out: corrupt database: list of 3 at 12 is too long"},
        {"short object style", 0x1B916, zeros(3), "item 5 left out: corrupt database: chunk data ends while reading bytes at 0"},
        {"bad path point", 0x162B, u32s(o, {1, 1, 3}),
         "item 5 left out: corrupt database: object 5: unknown path point type 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemDocument doc(o);
        doc.object(5, kFrameClass, {{c.tag, c.data}});
        ItemResult result = read_one_item(doc, 5);
        EXPECT_FALSE(result.item);
        EXPECT_EQ(result.warnings, std::vector<std::string>{c.warning});
    }
}

// Items are built where they are kept: one that fails part-way, its own
// members read, leaves nothing behind among its siblings, at any level.
TEST_P(ItemReaderTest, FailedItemsLeaveNoTraceAmongTheirSiblings) {
    const ByteOrder o = order();
    ItemDocument doc(o);
    // Of these four members 6 and 10 must survive. 7 fails late, 8 fails early, and 10 is sound
    // itself but loses its only member, 11.
    doc.item(5, kGroupClass, {6, 7, 8, 10});
    doc.item(6, kFrameClass, {});
    doc.item(7, kGroupClass, {9});  // fails after its member is read
    doc.chunk(7, 0x1B916, zeros(3));
    doc.item(9, kFrameClass, {});
    doc.item(8, kFrameClass, {});
    doc.chunk(8, 0x151, zeros(47));  // fails first
    doc.item(10, kGroupClass, {11});
    doc.item(11, kFrameClass, {});
    doc.chunk(11, 0x162B, u32s(o, {1, 1, 3}));  // fails below a kept group
    ItemResult result = read_one_item(doc, 5);
    ASSERT_TRUE(result.item);
    std::vector<std::uint32_t> kept;
    for (const PageItem& child : result.item->children) kept.push_back(child.uid);
    EXPECT_EQ(kept, (std::vector<std::uint32_t>{6, 10}));
    // Item 9 was read successfully under 7 before 7 failed, so it must not turn up under a
    // neighbour such as 6.
    EXPECT_TRUE(result.item->children.at(0).children.empty());
    EXPECT_TRUE(result.item->children.at(1).children.empty());
    // One warning for each item that failed itself: 7, 8 and 11. Item 9 went with its parent and
    // gets none.
    EXPECT_EQ(result.warnings.size(), 3u);
    for (const std::string& warning : result.warnings) {
        EXPECT_TRUE(warning.starts_with("item 7 left out") || warning.starts_with("item 8 left out") ||
                    warning.starts_with("item 11 left out"))
            << warning;
    }
}

// The counterpart of BodyFailuresLeaveTheItemOut: damage in these chunks costs only the setting
// they hold, with one warning, and the item remains.
TEST_P(ItemReaderTest, SettingFailuresKeepTheItem) {
    struct Case {
        const char* name;
        std::uint32_t tag;
        ByteVec data;
        const char* warning;
    };
    const ByteOrder o = order();
    const Case cases[] = {
        {"attribute list", 0x6E03, u32s(o, {2}), "item 5: attribute list left out: "},
        {"common settings", 0x2C10, ByteVec{}, "item 5: settings left out: "},
        {"export options", 0x1E206, u32s(o, {0}), "item 5: export options left out: "},
        {"text path", 0xB30A, zeros(2), "item 5: text on its path left out: "},
        {"labels", 0x6204, join({zeros(6), u16s(o, {0x7B7C})}), "item 5: label left out: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemDocument doc(o);
        doc.object(5, kFrameClass, {{c.tag, c.data}});
        ItemResult result = read_one_item(doc, 5);
        ASSERT_TRUE(result.item);
        ASSERT_EQ(result.warnings.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a prefix test; the error
        // text after the prefix is left open.
        EXPECT_EQ(result.warnings[0].rfind(c.warning, 0), 0u) << result.warnings[0];
    }
}

TEST_P(ItemReaderTest, FramesWithAndWithoutAStory) {
    const ByteOrder o = order();
    ItemDocument doc(o);
    // Frames 5 and 15 each have their own content object and frame object but share 8, which names
    // story 0x300 and lists frame objects 7 and 17 in order.
    doc.text_frame(5, 6, 7, 8);
    doc.text_frame(15, 16, 17, 8);
    doc.chunk(16, 0x2DE, matrix(o, {0, 1, -1, 0, 50, 70}));
    doc.thread(8, 0x300, {7, 17});
    // A frame whose content object lists no frame object is a shape.
    doc.item(25, kFrameClass, {26});
    doc.object(26, kFrameContentClass, {{0x15B, counted(o, {}, true)}});
    auto indd = doc.open();
    // One reader serves all three reads, so its warnings and story_frame_orientations cover them
    // together.
    Reader reader = indd->reader();
    auto first = read_item(reader, 5, true, 3);
    auto second = read_item(reader, 15, false, 0);
    auto shape = read_item(reader, 25, false, 0);
    EXPECT_TRUE(reader.warnings().empty());
    ASSERT_TRUE(first && second && shape);
    ASSERT_TRUE(first->text_frame());
    EXPECT_EQ(first->story(), 0x300u);
    EXPECT_EQ(first->layer, 3u);
    EXPECT_FALSE(first->text_frame()->link.previous_frame);
    // The thread lists frame object 17, yet the link must name 15, the page item that owns it.
    EXPECT_EQ(first->text_frame()->link.next_frame, 15u);
    EXPECT_EQ(second->text_frame()->link.previous_frame, 5u);
    // A layer of 0 passed in means no layer, so the field stays unset instead of holding 0.
    EXPECT_FALSE(second->layer);
    // Entry 0 belongs to the unturned frame 5, entry 1 to frame 15, whose content object 16 was
    // given a quarter-turn matrix above.
    EXPECT_EQ(reader.story_frame_orientations[0x300], (std::vector<std::uint8_t>{0, 1}));
    ASSERT_TRUE(std::holds_alternative<Shape>(shape->kind));
}

TEST_P(ItemReaderTest, ContentOrderAndLayerReachEveryLevel) {
    const ByteOrder o = order();
    ItemDocument doc(o);
    doc.item(5, kGroupClass, {6, 999});
    doc.item(6, kFrameClass, {7});
    doc.item(7, kGroupClass, {});
    // An object style of 0 stands for none and must come back unset, unlike the 0x44 on item 6.
    doc.chunk(5, 0x1B916, u32s(o, {0}));
    doc.chunk(6, 0x1B916, u32s(o, {0x44}));
    // This list is kept as stored: 9 stays in it although the document has no object 9.
    doc.chunk(5, 0x21B05, counted(o, {6, 9}));
    ItemResult result = read_one_item(doc, 5, true, 0x70);
    ASSERT_TRUE(result.item);
    EXPECT_FALSE(result.item->applied_object_style);
    EXPECT_EQ(result.item->article_children, (std::vector<std::uint32_t>{6, 9}));
    const PageItem& frame = result.item->children.at(0);
    EXPECT_EQ(frame.applied_object_style, 0x44u);
    EXPECT_EQ(frame.layer, 0x70u);
    // Item 7 lies two levels below the item that was asked for, so the layer has to be passed on
    // through 6.
    EXPECT_EQ(frame.children.at(0).layer, 0x70u);
    EXPECT_TRUE(std::holds_alternative<Group>(frame.children.at(0).kind));
}

TEST_P(ItemReaderTest, AttributeListOfThePageItemKind) {
    const ByteOrder o = order();
    ItemDocument doc(o);
    // The chunk holds a word of 1 ahead of the encoded list, so the two parts are joined by hand.
    ByteVec list = u32s(o, {1});
    ByteVec entries = encode_attribute_list(o, {attribute(0x6E83, 0x6E4A, u32s(o, {1}))});
    list.insert(list.end(), entries.begin(), entries.end());
    doc.object(5, kFrameClass, {{0x6E03, list}});
    ItemResult result = read_one_item(doc, 5);
    ASSERT_TRUE(result.item);
    EXPECT_EQ(result.item->attributes.kind(), AttributeListKind::PageItem);
    ASSERT_EQ(result.item->attributes.entries().size(), 1u);
    EXPECT_EQ(result.item->attributes.entries()[0].id, 0x6E83u);
}

TEST_P(ItemReaderTest, FirstFrameObjectAndShapeRecord) {
    ItemDocument doc(order());
    doc.object(7, kTextFrameObjectClass);
    doc.object(8, kGroupClass);
    auto indd = doc.open();
    Reader reader = indd->reader();
    // 8 is a group and 99 has no object; both are skipped until 7 matches by class. With 8 alone
    // there is no match, which gives nothing.
    EXPECT_EQ(first_frame_object(reader, {8, 99, 7}), 7u);
    EXPECT_FALSE(first_frame_object(reader, {8}));
    // Six bytes: a 16-bit 1, then the code 4 at offset 2. Cut to five bytes the code is
    // incomplete, and the record gives nothing.
    const ByteVec record = join({u16s(order(), {1}), u32s(order(), {4})});
    ASSERT_TRUE(read_shape_record(order(), record));
    EXPECT_EQ(read_shape_record(order(), record)->code, 4u);
    EXPECT_FALSE(read_shape_record(order(), Bytes(record).first(5)));
}

}  // namespace
}  // namespace quib
