/*
 * Checks how spreads, their pages, guides and child lists are read from built documents, in both
 * byte orders. A test builds a document, usually one spread that reaches its children through a
 * layer object, adds or replaces chunks, reads the whole document and then looks at the spreads
 * kept and the warnings given. Damage to a required part of a spread or page costs the whole
 * spread with one warning, while the document itself still reads. Short optional chunks are passed
 * over in silence, and a guide record of unknown size costs only that guide.
 */
#include <gtest/gtest.h>

#include <functional>

#include "expect_error.hpp"
#include "item_fixtures.hpp"
#include "model/items/page_reader.hpp"
#include "model/reader.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::items;

class SpreadReaderTest : public ::testing::TestWithParam<ByteOrder> {
protected:
    ByteOrder order() const { return GetParam(); }

    // One spread 10 with layer object 11 on layer 12, listing the children.
    ItemDocument one_spread(const std::vector<std::uint32_t>& children) {
        ItemDocument doc(order());
        doc.object(12, kLayerClass);
        doc.spread(10, 11, 12, children);
        doc.list_spreads({10});
        return doc;
    }
};

INSTANTIATE_TEST_SUITE_P(ByteOrders, SpreadReaderTest,
                         ::testing::Values(ByteOrder::Little, ByteOrder::Big));

// Each case adds one chunk to spread 10 and names what the read gives.
struct SpreadChunkCase {
    const char* name;
    std::uint32_t tag;
    std::size_t length;  // zero-filled data of this length
    const char* warning;  // the document's warning, or "" when the spread is kept
};

TEST_P(SpreadReaderTest, SpreadChunkBoundaries) {
    // Each short length is one step below what the field needs: the transform is six doubles, so
    // 40 bytes end where the sixth would start. The flattener needs 36 bytes, the transition 12,
    // the shuffle and show master values 2 each and the primary story 4; one byte less leaves
    // those fields out but keeps the spread.
    const SpreadChunkCase cases[] = {
        {"short transform", 0x56E, 40, "spread 10 left out: corrupt database: chunk data ends while reading bytes at 40"},
        {"whole transform", 0x56E, 48, ""},
        {"short binding", 0x1B8, 3, "spread 10 left out: corrupt database: chunk data ends while reading bytes at 0"},
        {"empty master name", 0x1402, 0, "spread 10 left out: corrupt database: chunk data ends while reading bytes at 0"},
        {"short flattener", 0x10833, 35, ""},
        {"short transition", 0x2050C, 11, ""},
        {"short shuffle", 0x1A8, 1, ""},
        {"short show master", 0x140D, 1, ""},
        {"short primary story", 0x140A, 3, ""},
    };
    for (const SpreadChunkCase& c : cases) {
        SCOPED_TRACE(c.name);
        ItemDocument doc = one_spread({});
        doc.chunk(10, c.tag, zeros(c.length));
        ReadResult read = read_item_document(doc);
        ASSERT_TRUE(read.document);
        if (*c.warning == 0) {
            EXPECT_TRUE(read.warnings.empty());
            EXPECT_EQ(read.document->spreads.size(), 1u);
        } else {
            EXPECT_EQ(read.warnings, std::vector<std::string>{c.warning});
            EXPECT_TRUE(read.document->spreads.empty());
        }
    }
}

TEST_P(SpreadReaderTest, SpreadFieldsAndDefaults) {
    ItemDocument doc = one_spread({});
    {
        // Copied, not bound by reference: the read result is a temporary that is gone after this
        // statement.
        const Spread spread = read_item_document(doc).document->spreads.at(0);
        EXPECT_EQ(spread.transform, kIdentityTransform);
        EXPECT_EQ(spread.binding_location, 0u);
        // These fields are optionals, so a missing chunk leaves them empty. That differs from the
        // zeros stored for the shuffle and the master items further down, which count as values.
        EXPECT_FALSE(spread.name || spread.flattener_resolutions || spread.page_transition ||
                     spread.page_shuffle || spread.show_master_items || spread.primary_text_story);
    }
    doc.chunk(10, 0x56E, matrix(order(), {1, 0, 0, 1, 5, -7}));
    doc.chunk(10, 0x1B8, u32s(order(), {1}));
    ByteWriter name(order());
    // The name chunk holds two strings, each with a zero byte before it, and gives the pair of B
    // and Body.
    name.u8(0).bytes(encode_unflagged_string(order(), "B")).u8(0).bytes(encode_unflagged_string(order(), "Body"));
    doc.chunk(10, 0x1402, name.take());
    // The two resolutions start at offset 20 and are handed over in reverse: stored as 150, 300,
    // they read as the pair 300, 150.
    doc.chunk(10, 0x10833, join({zeros(20), f64s(order(), {150, 300})}));
    // The middle value, 9, is not kept: the pair takes the first and the third.
    doc.chunk(10, 0x2050C, u32s(order(), {0x205C8, 9, 11}));
    doc.chunk(10, 0x1A8, u16s(order(), {0}));
    doc.chunk(10, 0x140D, u16s(order(), {0}));
    doc.chunk(10, 0x140A, u32s(order(), {0x99}));
    ReadResult read = read_item_document(doc);
    ASSERT_TRUE(read.document) << error_text(read.document);
    const Spread& spread = read.document->spreads.at(0);
    EXPECT_EQ(spread.transform, (Transform{1, 0, 0, 1, 5, -7}));
    EXPECT_EQ(spread.binding_location, 1u);
    EXPECT_EQ(spread.name, (std::pair<std::string, std::string>{"B", "Body"}));
    EXPECT_EQ(spread.flattener_resolutions, (std::pair{300.0, 150.0}));
    EXPECT_EQ(spread.page_transition, (std::pair<std::uint32_t, std::uint32_t>{0x205C8, 11}));
    EXPECT_EQ(spread.page_shuffle, 0);
    EXPECT_EQ(spread.show_master_items, 0);
    EXPECT_EQ(spread.primary_text_story, 0x99u);
}

// The object is built by hand because doc.spread() would add the layer list. Unlike the optional
// chunks, 0x503 must be there: a valid transform alone does not keep the spread.
TEST_P(SpreadReaderTest, MissingLayerListEndsTheSpread) {
    ItemDocument doc(order());
    doc.object(10, kSpreadClass, {{0x56E, matrix(order(), {1, 0, 0, 1, 0, 0})}});
    doc.list_spreads({10});
    ReadResult read = read_item_document(doc);
    EXPECT_EQ(read.warnings,
              std::vector<std::string>{"spread 10 left out: corrupt database: object 10 has no chunk 0x503"});
}

TEST_P(SpreadReaderTest, ChildrenByClassWithTheirLayer) {
    ItemDocument doc = one_spread({20, 21, 30, 31, 999});
    doc.page(20);
    doc.page(21, {1, 0, 0, 1, 100, 0});
    doc.object(30, kGuideClass, {{0x3308, zeros(40)}});
    doc.item(31, kGroupClass, {});
    // Three tab order entries, each a page UID and a counted list. Page 21 comes twice, 77 is not
    // a page of this spread and is ignored without a warning, and page 20 has no entry, so its
    // order stays empty.
    doc.chunk(10, 0x14580, join({u32s(order(), {3, 21}), counted(order(), {31}), u32s(order(), {77}),
                                 counted(order(), {5}), u32s(order(), {21}), counted(order(), {31, 30})}));
    ReadResult read = read_item_document(doc);
    ASSERT_TRUE(read.document) << error_text(read.document);
    EXPECT_TRUE(read.warnings.empty());
    const Spread& spread = read.document->spreads.at(0);
    ASSERT_EQ(spread.pages.size(), 2u);
    EXPECT_TRUE(spread.pages[0].tab_order.empty());
    EXPECT_EQ(spread.pages[1].tab_order, (std::vector<std::uint32_t>{31, 30}));  // later list wins
    ASSERT_EQ(spread.guides.size(), 1u);
    // Guides and items carry no layer of their own here; 12 comes from layer object 11, whose list
    // holds them.
    EXPECT_EQ(spread.guides[0].layer, 12u);
    ASSERT_EQ(spread.items.size(), 1u);  // 999 has no class: passed over silently
    EXPECT_EQ(spread.items[0].layer, 12u);
}

// Layer object 11 is made without a layer here. Its children are still read and get layer 0, so
// code that uses the field must take 0 as no layer.
TEST_P(SpreadReaderTest, LayerObjectWithoutLayerChunkGivesLayerZero) {
    ItemDocument doc(order());
    doc.spread(10, 11, 0, {30});
    doc.object(30, kGuideClass, {{0x3308, zeros(52)}});
    doc.list_spreads({10});
    ReadResult read = read_item_document(doc);
    ASSERT_TRUE(read.document);
    EXPECT_EQ(read.document->spreads.at(0).guides.at(0).layer, 0u);
}

// A UID is taken once in the whole document, not once per list. Item 31, read on spread 10, is
// left out of master spread 40, and spread 10 is refused as a master because it was already read
// as a spread. The first place wins, and the warnings come in reading order.
TEST_P(SpreadReaderTest, ObjectsListedTwiceAreReadOnce) {
    ItemDocument doc = one_spread({20, 20, 31, 30, 30});
    doc.page(20);
    doc.item(31, kGroupClass, {});
    doc.object(30, kGuideClass, {{0x3308, zeros(40)}});
    doc.spread(40, 41, 0, {31}, true);
    doc.list_spreads({10, 10});
    doc.list_master_spreads({40, 10});
    ReadResult read = read_item_document(doc);
    ASSERT_TRUE(read.document);
    EXPECT_EQ(read.warnings, (std::vector<std::string>{
                                 "page 20 is listed more than once; left out",
                                 "guide 30 is listed more than once; left out",
                                 "spread 10 is listed more than once; left out",
                                 "item 31 is listed more than once; left out",
                                 "master spread 10 is listed more than once; left out",
                             }));
    ASSERT_EQ(read.document->spreads.size(), 1u);
    EXPECT_EQ(read.document->spreads[0].pages.size(), 1u);
    EXPECT_EQ(read.document->spreads[0].guides.size(), 1u);
    ASSERT_EQ(read.document->master_spreads.size(), 1u);
    EXPECT_TRUE(read.document->master_spreads[0].items.empty());
}

// Pages: each case replaces one chunk of page 20.
struct PageChunkCase {
    const char* name;
    std::uint32_t tag;
    std::function<ByteVec(ByteOrder)> data;
    const char* error;  // "" when the page reads
};

TEST_P(SpreadReaderTest, PageChunkBoundaries) {
    const auto columns = [](std::uint32_t n, std::size_t length) {
        return [=](ByteOrder o) {
            ByteVec data = u32s(o, {n});
            data.resize(length, 0);
            return data;
        };
    };
    // Three columns need 4 + 3 * 8 = 28 bytes. At 23 the count is refused, as 23 / 8 is 2; at 24
    // it passes, and the third position fails at offset 20. The master record may stop after 6
    // bytes, but a longer one must hold a full transform: with 14 bytes the first double fits and
    // the second does not.
    const PageChunkCase cases[] = {
        {"short bounds", 0x154, [](ByteOrder o) { return f64s(o, {0, 0, 1}); },
         "corrupt database: chunk data ends while reading bytes at 24"},
        {"short master transform", 0x140F, [](ByteOrder o) { return join({u32s(o, {5}), zeros(10)}); },
         "corrupt database: chunk data ends while reading bytes at 14"},
        {"column count above length / 8", 0x528, columns(3, 23), "corrupt database: page 20: 3 column positions"},
        {"columns run past the end", 0x528, columns(3, 24),
         "corrupt database: chunk data ends while reading bytes at 20"},
        {"override list too long", 0x1404, [](ByteOrder o) { return u32s(o, {1, 5}); },
         "corrupt database: list of 5 at 8 is too long"},
        {"grid record short", 0xCD02, [](ByteOrder o) { return u32s(o, {1}); },
         "corrupt database: chunk data ends while reading bytes at 4"},
    };
    for (const PageChunkCase& c : cases) {
        SCOPED_TRACE(c.name);
        ItemDocument doc = one_spread({20});
        doc.page(20);
        doc.chunk(20, c.tag, c.data(order()));
        ReadResult read = read_item_document(doc);
        ASSERT_TRUE(read.document);
        // The document reads and only the spread is lost: a page that fails takes its spread with
        // it, and the warning names the spread, not the page.
        EXPECT_EQ(read.warnings, std::vector<std::string>{std::string("spread 10 left out: ") + c.error});
    }
}

TEST_P(SpreadReaderTest, PageFields) {
    const ByteOrder o = order();
    ItemDocument doc = one_spread({20, 21});
    doc.page(20);
    doc.chunk(20, 0x5CC, matrix(o, {1, 0, 0, 1, 9, 9}));  // wins over 0x151
    doc.chunk(20, 0x140F, join({u32s(o, {0x40}), zeros(2)}));
    // Four doubles and a 16-bit flag make 34 bytes; page 21 gets 33 and so has no margins, without
    // a warning.
    doc.chunk(20, 0x51A, join({f64s(o, {1, 2, 3, 4}), u16s(o, {1})}));
    // The count covers the positions only: 2 takes 0 and 50, and the next double, 12, is the
    // gutter. Of the three 16-bit values the first is the own flag and the third the direction.
    doc.chunk(20, 0x528, join({u32s(o, {2}), f64s(o, {0, 50, 12}), u16s(o, {1, 0, 1})}));
    // Two counted lists are paired by place: 7 with 0 and 8 with 6. The 9 has no partner and is
    // dropped without a warning.
    doc.chunk(20, 0x1404, join({u32s(o, {1}), counted(o, {7, 8, 9}), counted(o, {0, 6})}));
    doc.chunk(20, 0xCD04, join({u32s(o, {4}), u16s(o, {0})}));
    doc.chunk(20, 0x563, u32s(o, {0, 3}));
    doc.chunk(20, 0x5FF, u32s(o, {0}));
    doc.page(21);
    // A master UID of 0 means that no master is applied, so the field stays empty.
    doc.chunk(21, 0x140F, join({u32s(o, {0}), zeros(2)}));
    doc.chunk(21, 0x51A, zeros(33));
    doc.chunk(21, 0x528, join({u32s(o, {0}), f64s(o, {12}), u16s(o, {0, 7})}));
    // Only the starting point is given; the 16-bit value after it may be left off without a
    // warning.
    doc.chunk(21, 0xCD04, u32s(o, {0}));
    doc.chunk(21, 0x5FF, u32s(o, {0x77}));  // names no UI colour
    ReadResult read = read_item_document(doc);
    ASSERT_TRUE(read.document) << error_text(read.document);
    ASSERT_TRUE(read.warnings.empty()) << read.warnings.front();
    const Page& a = read.document->spreads.at(0).pages.at(0);
    EXPECT_EQ(a.transform, (Transform{1, 0, 0, 1, 9, 9}));
    EXPECT_EQ(a.bounds, (std::array<double, 4>{0, 0, 100, 200}));
    EXPECT_EQ(a.applied_master, 0x40u);
    EXPECT_EQ(a.master_page_transform, kIdentityTransform);
    ASSERT_TRUE(a.margins);
    EXPECT_EQ(a.margins->bottom, 4);
    EXPECT_TRUE(a.margins->own);
    ASSERT_TRUE(a.columns);
    EXPECT_EQ(a.columns->positions, (std::vector<double>{0, 50}));
    EXPECT_EQ(a.columns->gutter, 12);
    EXPECT_EQ(a.columns->direction, 1);
    EXPECT_EQ(a.override_list, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{7, 0}, {8, 6}}));
    EXPECT_EQ(a.use_master_grid, false);
    EXPECT_EQ(a.grid_starting_point, 4u);
    EXPECT_EQ(a.layout_rule, 3u);
    EXPECT_EQ(a.page_colour.kind, PageColour::Kind::Nothing);
    const Page& b = read.document->spreads.at(0).pages.at(1);
    EXPECT_FALSE(b.applied_master);
    EXPECT_FALSE(b.margins);
    ASSERT_TRUE(b.columns);
    EXPECT_FALSE(b.columns->own);
    EXPECT_FALSE(b.columns->direction);  // one 16-bit value after the flag
    EXPECT_FALSE(b.use_master_grid);
    EXPECT_EQ(b.grid_starting_point, 0u);
    EXPECT_EQ(b.page_colour.kind, PageColour::Kind::Unset);
}

TEST_P(SpreadReaderTest, PageWithoutTransformOrBounds) {
    // Both chunks are required of a page. It is built by hand, since doc.page() would supply the
    // two, and whichever is absent is named in the warning that drops the spread.
    for (std::uint32_t missing : {0x151u, 0x154u}) {
        ItemDocument doc = one_spread({20});
        if (missing == 0x151) doc.object(20, kPageClass, {{0x154, f64s(order(), {0, 0, 1, 1})}});
        else doc.object(20, kPageClass, {{0x151, matrix(order(), {1, 0, 0, 1, 0, 0})}});
        ReadResult read = read_item_document(doc);
        EXPECT_EQ(read.warnings, std::vector<std::string>{"spread 10 left out: corrupt database: object 20 has no chunk " +
                                                          std::string(missing == 0x151 ? "0x151" : "0x154")});
    }
}

// A record is 40 bytes in the short form and at least 52 in the long one. A length between them,
// such as 51, is refused and not cut back to the short form. The spread stays, without this guide.
TEST_P(SpreadReaderTest, GuideRecordSizes) {
    struct Case {
        std::size_t length;
        bool read;
        bool long_form;
    };
    for (const Case c : {Case{39, false, false}, Case{40, true, false}, Case{51, false, false},
                         Case{52, true, true}, Case{60, true, true}}) {
        SCOPED_TRACE(c.length);
        ItemDocument doc = one_spread({30});
        ByteWriter w(order());
        // The fields up to the second flag take 28 bytes, the 12 zeros bring the record to 40, and
        // the type and zone, 4 + 8 bytes, to 52. Resizing then cuts it at a form's end or pads it.
        w.f64(12.5).u32(20).u16(1).f64(0.05).u32(6).u16(1).zeros(12).u32(1).f64(3);
        ByteVec record = w.take();
        record.resize(c.length, 0);
        doc.object(30, kGuideClass, {{0x3308, record}, {0x2C2D, u16s(order(), {1})}});
        ReadResult read = read_item_document(doc);
        ASSERT_TRUE(read.document);
        const auto& guides = read.document->spreads.at(0).guides;
        if (!c.read) {
            EXPECT_TRUE(guides.empty());
            EXPECT_EQ(read.warnings, std::vector<std::string>{"guide 30: guide record of " +
                                                              std::to_string(c.length) +
                                                              " bytes is not known; left out"});
            continue;
        }
        ASSERT_EQ(guides.size(), 1u);
        const Guide& g = guides[0];
        EXPECT_EQ(g.location, 12.5);
        EXPECT_EQ(g.page, 20u);
        EXPECT_TRUE(g.horizontal);
        EXPECT_EQ(g.view_threshold, 0.05);
        EXPECT_EQ(g.colour, 6u);
        EXPECT_TRUE(g.fit_to_page);
        EXPECT_FALSE(g.locked);  // a 2-byte lock chunk
        EXPECT_EQ(g.guide_type.has_value(), c.long_form);
        EXPECT_EQ(g.guide_zone.has_value(), c.long_form);
    }
}

TEST_P(SpreadReaderTest, GuideOverridesAndLock) {
    ItemDocument doc = one_spread({30});
    doc.object(30, kGuideClass, {{0x3308, zeros(40)}, {0x2C2D, u32s(order(), {1})},
                                 {0x1424, join({u32s(order(), {1}), counted(order(), {4, 5})})}});
    ReadResult read = read_item_document(doc);
    const Guide& g = read.document->spreads.at(0).guides.at(0);
    // A 4-byte lock chunk locks the guide, where the 2-byte one of the size test did not.
    EXPECT_TRUE(g.locked);
    ASSERT_TRUE(g.overrides);
    EXPECT_EQ(g.overrides->ids, (std::vector<std::uint32_t>{4, 5}));
    // A list that claims 9 entries with none behind it fails the whole spread, unlike a guide
    // record of unknown size, which costs only the guide.
    doc.chunk(30, 0x1424, u32s(order(), {1, 9}));
    EXPECT_EQ(read_item_document(doc).warnings,
              std::vector<std::string>{"spread 10 left out: corrupt database: list of 9 at 8 is too long"});
}

}  // namespace
}  // namespace quib
