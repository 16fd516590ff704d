// Path geometry, shape kinds, bounds, text paths and master page settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "expect_error.hpp"
#include "item_fixtures.hpp"
#include "link_fixtures.hpp"
#include "model/items/master_settings.hpp"
#include "model/items/paths.hpp"
#include "model/items/text_path.hpp"
#include "model/reader.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::items;

class GeometryTest : public ::testing::TestWithParam<ByteOrder> {
protected:
    ByteOrder order() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(ByteOrders, GeometryTest, ::testing::Values(ByteOrder::Little, ByteOrder::Big));

TEST_P(GeometryTest, PathGeometryChunk) {
    const ByteOrder o = order();
    struct Case {
        const char* name;
        ByteVec data;
        std::string error;
    };
    // A chunk starts with the number of paths, and each path with its number of points; a point
    // begins with its type. In the last case 12 bytes of counts and type and 16 of coordinates are
    // used up, so the second point's type is missed at offset 28.
    const Case cases[] = {
        {"no paths", u32s(o, {0}), ""},
        {"short count", zeros(3), data_ends(0)},
        {"point type 3", u32s(o, {1, 1, 3}), "corrupt database: object 5: unknown path point type 3"},
        {"points run short", join({u32s(o, {1, 2, 2}), f64s(o, {1, 2})}), data_ends(28)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemDocument doc(o);
        doc.object(5, kFrameClass, {{0x162B, c.data}});
        auto indd = doc.open();
        Reader reader = indd->reader();
        auto paths = read_path_geometry(reader, 5);
        if (c.error.empty()) {
            ASSERT_TRUE(paths);
            EXPECT_TRUE(paths->empty());
        } else {
            EXPECT_EQ(error_text(paths), c.error);
        }
    }
    ItemDocument doc(o);
    // A point of type 2 carries one coordinate pair, one of type 0 three: left direction, anchor,
    // right direction. The 16-bit value behind the points marks the path as open.
    doc.object(5, kFrameClass, {{0x162B, join({u32s(o, {1, 2, 2}), f64s(o, {5, 7}), u32s(o, {0}),
                                              f64s(o, {1, 2, 3, 4, 5, 6}), u16s(o, {1})})}});
    auto indd = doc.open();
    Reader reader = indd->reader();
    auto paths = read_path_geometry(reader, 5);
    ASSERT_TRUE(paths) << error_text(paths);
    ASSERT_EQ(paths->size(), 1u);
    const GeometryPath& path = paths->front();
    EXPECT_TRUE(path.open);
    EXPECT_EQ(path.points[0].left_direction, (std::array<double, 2>{5, 7}));
    EXPECT_EQ(path.points[1].left_direction, (std::array<double, 2>{1, 2}));
    EXPECT_EQ(path.points[1].anchor, (std::array<double, 2>{3, 4}));
    EXPECT_EQ(path.points[1].right_direction, (std::array<double, 2>{5, 6}));
}

GeometryPath corners(std::vector<std::array<double, 2>> points, bool open = false) {
    GeometryPath path;
    path.open = open;
    for (const auto& a : points) {
        PathPoint p;
        // Both handles sit on the anchor, which makes every segment straight.
        p.anchor = p.left_direction = p.right_direction = a;
        path.points.push_back(p);
    }
    return path;
}

// A circle of radius 10 around (0, 0) from four curved points.
GeometryPath circle() {
    // 0.5523 is the usual handle length for drawing a quarter of a unit circle as a cubic curve;
    // for radius 10 it gives 5.523.
    const double k = 10 * 0.5523;
    GeometryPath path;
    const std::array<std::array<double, 6>, 4> points{{{-k, -10, 0, -10, k, -10},
                                                       {10, -k, 10, 0, 10, k},
                                                       {k, 10, 0, 10, -k, 10},
                                                       {-10, k, -10, 0, -10, -k}}};
    // Each row holds the left handle, the anchor and the right handle, in that order.
    for (const auto& q : points) {
        PathPoint p;
        p.left_direction = {q[0], q[1]};
        p.anchor = {q[2], q[3]};
        p.right_direction = {q[4], q[5]};
        path.points.push_back(p);
    }
    return path;
}

TEST(ShapeKindTest, RecordThenGeometry) {
    const GeometryPath rectangle = corners({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    GeometryPath nearly = rectangle;
    // 100.0000004 rounds to 100 at six decimals, so the corner still shares its x with its
    // neighbour. The 0.001 used for the skewed path survives the rounding.
    nearly.points[2].anchor[0] += 0.0000004;
    // The handles move along with the corner. Left behind, they would bend the sides, and the case
    // would no longer test the corner's position alone.
    nearly.points[2].left_direction = nearly.points[2].right_direction = nearly.points[2].anchor;
    GeometryPath skewed = rectangle;
    skewed.points[2].anchor[0] += 0.001;
    skewed.points[2].left_direction = skewed.points[2].right_direction = skewed.points[2].anchor;
    GeometryPath curved_line = corners({{0, 0}, {10, 0}}, true);
    // One handle off the line is enough to turn a line into a polygon.
    curved_line.points[1].left_direction = {5, 5};
    struct Case {
        const char* name;
        PathGeometry paths;
        std::optional<ShapeRecord> record;
        ShapeType expected;
    };
    // A record holds the marker first and the shape code second. The first three cases use the
    // same rectangle, so their different results come from the record alone.
    const Case cases[] = {
        {"stored oval", {rectangle}, ShapeRecord{1, 4}, ShapeType::Oval},
        {"stored code 0", {rectangle}, ShapeRecord{1, 0}, ShapeType::Polygon},
        {"marker 0: geometry decides", {rectangle}, ShapeRecord{0, 4}, ShapeType::Rectangle},
        {"rectangle within a millionth", {nearly}, std::nullopt, ShapeType::Rectangle},
        {"moved corner", {skewed}, std::nullopt, ShapeType::Polygon},
        {"straight line", {corners({{0, 0}, {10, 0}}, true)}, std::nullopt, ShapeType::GraphicLine},
        {"curved line", {curved_line}, std::nullopt, ShapeType::Polygon},
        {"two paths", {rectangle, rectangle}, std::nullopt, ShapeType::Polygon},
        {"circle", {circle()}, std::nullopt, ShapeType::Oval},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classify_shape(c.paths, c.record), c.expected);
    }
}

// With marker 1 the stored code decides whatever the geometry; code 1 is
// the application's straight line.
TEST(ShapeKindTest, StoredShapeCodes) {
    const GeometryPath rectangle = corners({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    const GeometryPath line = corners({{0, 0}, {10, 0}}, true);
    struct Case {
        std::uint32_t code;
        ShapeType expected;
    };
    const Case cases[] = {
        {0, ShapeType::Polygon},   {1, ShapeType::GraphicLine}, {2, ShapeType::Rectangle},
        {3, ShapeType::Rectangle}, {4, ShapeType::Oval},        {5, ShapeType::Oval},
        {6, ShapeType::Polygon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A closed rectangle, an open line and no paths at all must give the same answer, which
        // shows that the paths play no part here.
        EXPECT_EQ(classify_shape({rectangle}, ShapeRecord{1, c.code}), c.expected);
        EXPECT_EQ(classify_shape({line}, ShapeRecord{1, c.code}), c.expected);
        EXPECT_EQ(classify_shape({}, ShapeRecord{1, c.code}), c.expected);
    }
    // Any other marker leaves it to the geometry.
    EXPECT_EQ(classify_shape({rectangle}, ShapeRecord{2, 1}), ShapeType::Rectangle);
    // Under marker 1 code 2 would mean a rectangle; under marker 0 the line's own points decide.
    EXPECT_EQ(classify_shape({line}, ShapeRecord{0, 2}), ShapeType::GraphicLine);
}

TEST(ShapeKindTest, CountDistinctRoundedSurvivesNanAndHugeValues) {
    const double inf = std::numeric_limits<double>::infinity();
    // Values are compared in millionths, so 1.0000004 and 1.0 both become 1000000. NaN falls in
    // with 0, 1e300 and infinity with the largest integer, and their negatives with the smallest,
    // which leaves four values out of eight.
    const std::vector<double> values{std::nan(""), 0.0, 1e300, inf, -1e300, -inf, 1.0000004, 1.0};
    EXPECT_EQ(count_distinct_rounded(values), 4u);  // 0, max, min, 1000000
    EXPECT_EQ(count_distinct_rounded(std::vector<double>{}), 0u);
}

TEST(ItemBoundsTest, CurveExtremesTransformAndDepth) {
    PageItem item;
    item.kind = Shape{ShapeType::Oval};
    item.paths = {circle()};
    // The last two numbers are the translation: the circle's x range of -10 to 10 becomes 90 to
    // 110.
    item.transform = {1, 0, 0, 1, 100, 0};
    const auto box = item_geometry_bounds(item, 0);
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->min_x, 90, 1e-9);
    EXPECT_NEAR(box->max_x, 110, 1e-9);
    EXPECT_NEAR(box->max_y, 10, 1e-9);

    PageItem group;
    group.kind = Group{};
    group.children = {item};
    group.transform = {1, 0, 0, 1, 0, 5};
    // The group's own shift of 5 is added to its member's lowest y of -10.
    EXPECT_NEAR(item_geometry_bounds(group, 0)->min_y, -5, 1e-9);
    EXPECT_FALSE(item_geometry_bounds(group, 100));  // its member would be at 101
    // Depth 100 itself is still allowed. The same item fails inside a group at 100 because it then
    // lies one level deeper.
    EXPECT_TRUE(item_geometry_bounds(item, 100));
    // An item without paths or members has no box; it does not yield an empty one at the origin.
    EXPECT_FALSE(item_geometry_bounds(PageItem{}, 0));
}

TEST_P(GeometryTest, TextPathAndFrameOwners) {
    const ByteOrder o = order();
    ItemDocument doc(o);
    // Item 5 carries text on its path: text path object 40 lists content 41,
    // whose content list holds path frame 42 of thread 8.
    doc.object(5, kFrameClass, {{0xB30A, join({u32s(o, {40}), u16s(o, {1, 4}), u32s(o, {3}),
                                              ByteVec{1, 0}, f64s(o, {0.25, 0.75})})}});
    doc.object(40, 0xB320, {{0xB334, counted(o, {41}, true)}});
    doc.object(41, kFrameContentClass, {{0x15B, join({u32s(o, {0, 5}), counted(o, {42})})}});
    // The second value of the first pair is the owner. Frame 42 names content 41, which names item
    // 5, and that chain is how a frame of the thread is traced back to its item.
    doc.object(42, 0xB318, {{0x15B, join({u32s(o, {0, 41}), counted(o, {})})}, {0x220, u32s(o, {8})}});
    doc.text_frame(6, 60, 61, 8);
    doc.thread(8, 0x300, {61, 61, 42});
    // Four bytes hold the UID and nothing else, yet this reads as no text path rather than as an
    // error. The class of the named object therefore has to be checked before the later fields are
    // read.
    doc.object(9, kFrameClass, {{0xB30A, u32s(o, {6})}});  // names a frame, not a text path
    // 29 of the 30 bytes. The last field, the end bracket, starts at 22 and lacks one byte.
    doc.object(10, kFrameClass, {{0xB30A, join({u32s(o, {40}), zeros(25)})}});
    auto indd = doc.open();
    Reader reader = indd->reader();
    auto path = read_text_path(reader, 5);
    ASSERT_TRUE(path && *path) << error_text(path);
    EXPECT_EQ((*path)->uid, 40u);
    EXPECT_TRUE((*path)->standard_effects);
    EXPECT_TRUE((*path)->flipped);
    EXPECT_EQ((*path)->end_bracket, 0.75);
    EXPECT_EQ((*path)->link.story, 0x300u);
    EXPECT_EQ((*path)->link.previous_frame, 6u);  // owners 6, 6, 5 collapse to 6, 5
    EXPECT_FALSE((*path)->link.next_frame);
    auto none = read_text_path(reader, 9);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    EXPECT_EQ(error_text(read_text_path(reader, 10)), data_ends(22));
}

// A version 8 document holds the text path's UID twice, and every later
// field 4 bytes on. Its line's text runs from 0 to the length of the
// line's straight path; read at the documented offsets, the end bracket
// would take half the UID and half a float, and the effects would be lost.
TEST_P(GeometryTest, TextPathOfVersionEightRepeatsItsUid) {
    const ByteOrder o = order();
    constexpr double kLength = 198.5555841571825;
    // Ties the literal to the end points of the line built below; both coordinates differ by
    // 140.4.
    EXPECT_NEAR(kLength, std::hypot(468 - 327.6, -348 + 207.6), 1e-12);
    const ByteVec fields = join({u16s(o, {1, 4}), u32s(o, {3}), ByteVec{1, 0}, f64s(o, {0, kLength})});
    const ByteVec repeated = join({u32s(o, {40, 40}), fields});
    struct Case {
        const char* name;
        ByteVec chunk;
        std::string error;  // of the item's warning; empty: the text path is written
    };
    // The first case has a single UID in a version 8 document and must still read, so the version
    // alone cannot select the layout. In the last case the end bracket starts at 26 instead of 22,
    // and 33 bytes leave it one short.
    const Case cases[] = {
        {"documented layout", join({u32s(o, {40}), fields}), ""},
        {"UID repeated", repeated, ""},
        {"UID repeated, 33 bytes", ByteVec(repeated.begin(), repeated.end() - 1), data_ends(26)},
    };
    // UID 40 is written in hexadecimal as u28. The text stops before the end of the tag, so
    // anything written after these attributes does not matter. Story and neighbouring frames are
    // "n" because the path leads to no frame.
    const std::string written =
        "<TextPath Self=\"u28\" ParentStory=\"n\" PathAlignment=\"CenterPathAlignment\" "
        "TextAlignment=\"BaselineTextAlignment\" PathEffect=\"RainbowPathEffect\" "
        "FlipPathEffect=\"Flipped\" PathSpacing=\"0\" StartBracket=\"0\" "
        "EndBracket=\"198.5555841571825\" PreviousTextFrame=\"n\" NextTextFrame=\"n\"";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemDocument doc(o);
        doc.version_major = 8;
        // Line 5 from (327.6, -207.6) to (468, -348) on spread 2; its text
        // path object 40 leads to no frame.
        doc.object(5, kFrameClass,
                   {{0x162B, join({u32s(o, {1, 2, 2}), f64s(o, {327.6, -207.6}), u32s(o, {2}),
                                   f64s(o, {468, -348}), u16s(o, {1})})},
                    {0xB30A, c.chunk}});
        // An empty content list: the text path exists but has no frame, and so no story to link
        // to.
        doc.object(40, 0xB320, {{0xB334, counted(o, {}, true)}});
        doc.page(3);
        doc.spread(2, 4, 0, {3, 5});
        doc.list_spreads({2});
        // Converts the whole document instead of calling one reader, so the written spread and the
        // warnings can be checked together.
        const fixture::links::Conversion converted = fixture::links::convert(doc);
        // Must hold for the damaged case as well: a bad text path costs only itself, not the
        // conversion.
        ASSERT_TRUE(converted.document) << error_text(converted.document);
        const std::string& spread = converted.parts.at("Spreads/Spread_u2.xml");
        const std::string warning = "item 5: text on its path left out: " + c.error;
        const auto warned = std::ranges::count(converted.warnings, warning);
        if (c.error.empty()) {
            EXPECT_EQ(fixture::links::occurrences(spread, written), 1u) << spread;
            EXPECT_EQ(warned, 0);
        } else {
            EXPECT_EQ(fixture::links::occurrences(spread, "<TextPath "), 0u);
            EXPECT_EQ(warned, 1);
        }
    }
}

TEST_P(GeometryTest, FrameOrientationCodes) {
    const ByteOrder o = order();
    struct Case {
        ByteVec data;
        std::optional<std::uint8_t> code;
    };
    // The translation plays no part: the first two cases have different ones and are told apart by
    // their first four numbers. The identity gives 0 and one quarter turn 1. The opposite turn, a
    // NaN and a chunk with room for only five doubles all give 2.
    const Case cases[] = {
        {matrix(o, {1, 0, 0, 1, 3, 4}), 0},
        {matrix(o, {0, 1, -1, 0, 50, 70}), 1},
        {matrix(o, {0, -1, 1, 0, 0, 0}), 2},
        {matrix(o, {std::nan(""), 0, 0, 1, 0, 0}), 2},
        {zeros(40), 2},
    };
    for (const Case& c : cases) {
        ItemDocument doc(o);
        doc.object(5, kFrameContentClass, {{0x2DE, c.data}});
        doc.object(6, kFrameContentClass);
        auto indd = doc.open();
        Reader reader = indd->reader();
        EXPECT_EQ(*read_frame_orientation(reader, 5), c.code);
        // Without the chunk there is no code at all, which callers must keep apart from code 2.
        EXPECT_FALSE(*read_frame_orientation(reader, 6));
    }
}

TEST_P(GeometryTest, ShortOwnerChunkFails) {
    const ByteOrder o = order();
    ItemDocument doc(o);
    // The first 32-bit value would fit into 7 bytes, yet the failure is reported at offset 0: the
    // 8 bytes are claimed together before either value is used.
    doc.object(5, kTextFrameObjectClass, {{0x15B, zeros(7)}});
    auto indd = doc.open();
    Reader reader = indd->reader();
    EXPECT_EQ(error_text(frame_owner(reader, 5)), data_ends(0));
}

// Master page settings.

Page page_at(double tx, std::optional<std::uint32_t> master, std::optional<double> margin,
             bool own = true) {
    Page page;
    // Element 4 is the horizontal shift, and it alone sets the order of these pages in their
    // spread.
    page.transform[4] = tx;
    page.applied_master = master;
    // With own false the margins are present but count as replaceable, so a master's margins can
    // take their place.
    if (margin) page.margins = PageMargins{*margin, *margin, *margin, *margin, own};
    return page;
}

Spread spread_of(std::uint32_t uid, std::vector<Page> pages) {
    Spread spread;
    spread.uid = uid;
    spread.pages = std::move(pages);
    return spread;
}

TEST(MasterSettingsTest, PagesTakeTheRecordsOfTheirMastersPages) {
    // A has two pages with margins 1 and 2. B has one page without margins and applies A, so
    // whatever B hands on has to come from A.
    std::vector<Spread> masters = {spread_of(0xA, {page_at(0, std::nullopt, 1), page_at(100, std::nullopt, 2)}),
                                   spread_of(0xB, {page_at(0, 0xA, std::nullopt)})};
    // The page at -100 brings margins of 9 that are not its own, and they must give way to the
    // master's. The 7 in the second spread is the page's own.
    std::vector<Spread> spreads = {
        spread_of(1, {page_at(100, 0xA, std::nullopt), page_at(-100, 0xA, 9, false),
                      page_at(200, 0xA, std::nullopt)}),
        spread_of(2, {page_at(0, 0xA, 7, true), page_at(0, 0xB, std::nullopt)}),
        spread_of(3, {page_at(0, 0xC, std::nullopt)}),
    };
    // Changes both lists in place; the checks below read the same objects.
    resolve_master_page_settings(spreads, masters);
    // Spread 1 read right to left: the page at -100 is position 0.
    EXPECT_EQ(spreads[0].pages[1].margins->left, 1);
    // First in the list but second from the left, so it takes A's second page.
    EXPECT_EQ(spreads[0].pages[0].margins->left, 2);
    EXPECT_FALSE(spreads[0].pages[2].margins);  // position 2: the master has two pages
    EXPECT_EQ(spreads[1].pages[0].margins->left, 7);  // own margins stay
    // Equal tx keep read order: the second page is position 1; B's single page
    // serves it and hands position 0 on to A.
    EXPECT_EQ(spreads[1].pages[1].margins->left, 1);
    EXPECT_FALSE(spreads[2].pages[0].margins);  // master not in the map
    // Master pages are resolved too: B's page ends up with A's margins.
    EXPECT_EQ(masters[1].pages[0].margins->left, 1);
}

// Pages share their master's column positions, through a chain of masters
// too: one list, whatever the number of pages.
TEST(MasterSettingsTest, PagesShareTheirMastersColumnPositions) {
    Page columned = page_at(0, std::nullopt, 1);
    columned.columns = PageColumns{{0, 40, 52, 100}, 12, true, 0};
    std::vector<Spread> masters = {spread_of(0xA, {columned}), spread_of(0xB, {page_at(0, 0xA, std::nullopt)})};
    // The page at 100 is position 1 of its spread. B's single page serves it and passes on
    // position 0, so it reaches the same columns as its neighbour.
    std::vector<Spread> spreads = {spread_of(1, {page_at(0, 0xA, std::nullopt), page_at(100, 0xB, std::nullopt)})};
    Page own = page_at(0, 0xA, std::nullopt);
    own.columns = PageColumns{{0, 30}, 12, true, 0};
    spreads.push_back(spread_of(2, {own}));
    resolve_master_page_settings(spreads, masters);
    // Comparing the identity is what proves the sharing, since a copied list would have equal
    // positions too.
    const void* list = masters[0].pages[0].columns->positions.identity();
    ASSERT_NE(list, nullptr);
    for (const Page* page : {&masters[1].pages[0], &spreads[0].pages[0], &spreads[0].pages[1]}) {
        ASSERT_TRUE(page->columns);
        EXPECT_EQ(page->columns->positions.identity(), list);
        EXPECT_EQ(page->columns->positions, (std::vector<double>{0, 40, 52, 100}));
    }
    // A page with columns of its own keeps them, and its list stays apart from the master's.
    EXPECT_EQ(spreads[1].pages[0].columns->positions, (std::vector<double>{0, 30}));
    EXPECT_NE(spreads[1].pages[0].columns->positions.identity(), list);
}

TEST(MasterSettingsTest, CyclesStopAfterNineLevels) {
    // Masters 0xA and 0xB apply each other; only 0xB's page has margins,
    // and those are not its own.
    std::vector<Spread> masters = {spread_of(0xA, {page_at(0, 0xB, std::nullopt)}),
                                   spread_of(0xB, {page_at(0, 0xA, 5, false)})};
    std::vector<Spread> spreads = {spread_of(1, {page_at(0, 0xA, std::nullopt)})};
    // The chain from the page runs A, B, A, B and would never end by itself. It meets no margins
    // marked as own, so the 5 from B is what remains.
    resolve_master_page_settings(spreads, masters);
    ASSERT_TRUE(spreads[0].pages[0].margins);
    EXPECT_EQ(spreads[0].pages[0].margins->left, 5);
    // The flag travels with the margins: inheriting them does not make them the page's own.
    EXPECT_FALSE(spreads[0].pages[0].margins->own);
}

TEST(MasterSettingsTest, TotalOrderOfPositions) {
    Spread spread = spread_of(1, {page_at(0.0, std::nullopt, 1), page_at(-0.0, std::nullopt, 2),
                                  page_at(std::nan(""), std::nullopt, 3), page_at(-1, std::nullopt, 4)});
    // The order is -1, -0.0, 0.0, NaN. With a plain less-than the two zeros would tie and keep
    // their read order, 0 before 1, and NaN would compare false with everything, which breaks the
    // ordering a sort relies on.
    EXPECT_EQ(page_position_order(spread), (std::vector<std::size_t>{3, 1, 0, 2}));
}

}  // namespace
}  // namespace quib
