#include <gtest/gtest.h>

#include "idml/context.hpp"
#include "idml/spread.hpp"
#include "model/document.hpp"

namespace quib {
namespace {

Page page(std::uint32_t uid, double tx) {
    Page p;
    p.uid = uid;
    p.transform = {1, 0, 0, 1, tx, -100};
    p.bounds = {0, 0, 200, 300};
    return p;
}

Guide guide(std::uint32_t uid, std::uint32_t page, double location, bool horizontal = false) {
    Guide g;
    g.uid = uid;
    g.page = page;
    g.location = location;
    g.horizontal = horizontal;
    return g;
}

PageItem rectangle(std::uint32_t uid) {
    PageItem item;
    item.uid = uid;
    item.class_id = 0x6201;
    item.kind = Shape{ShapeType::Rectangle};
    item.layer = 0x30;
    item.transform = {1, 0, 0, 1, 10, 20};
    GeometryPath path;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 50.0}, {40.0, 50.0}, {40.0, 0.0}}) {
        PathPoint p;
        p.anchor = p.left_direction = p.right_direction = {x, y};
        path.points.push_back(p);
    }
    item.paths.push_back(path);
    return item;
}

// A two-page spread with binding 1, margins and columns on the first page,
// a page guide, a spread guide and one rectangle.
Spread two_page_spread() {
    Spread spread;
    spread.uid = 0xd8;
    spread.binding_location = 1;
    spread.transform = {1, 0, 0, 1, 0, 500};
    spread.pages = {page(0xe0, -200), page(0xe1, 0)};
    spread.pages[0].applied_master = 0xa5;
    spread.pages[0].margins = PageMargins{10, 20, 30, 40, true};
    spread.pages[0].columns = PageColumns{{0, 80, 92, 170}, 12, true, 0};
    spread.guides = {guide(0xf0, 0xe0, 50), guide(0xf1, 0xe1, 60, true), guide(0xf2, 7, 100)};
    spread.guides[0].view_threshold = 0.05;
    spread.guides[0].colour = 6;
    spread.items = {rectangle(0xf5)};
    return spread;
}

std::string write(const Document& document, const Spread& spread, bool master,
                  std::uint64_t* counter_out = nullptr, std::vector<std::string> names = {"A", "B"}) {
    const WriterContext context(document, "doc.indd");
    std::uint64_t counter = 0;
    std::string xml = write_spread_xml(context, spread, master, counter, names);
    if (counter_out) *counter_out = counter;
    return xml;
}

Document document_of_version(std::uint32_t major) {
    Document document;
    document.version_major = major;
    document.version_minor = 0;
    return document;
}

TEST(SpreadWriterTest, SpreadGolden) {
    const Document document = document_of_version(16);
    std::uint64_t counter = 0;
    const std::string xml = write(document, two_page_spread(), false, &counter);
    EXPECT_EQ(counter, 2u);
    EXPECT_EQ(xml, R"(GOLDEN_SPREAD)");
}

TEST(SpreadWriterTest, MasterSpreadGolden) {
    Document document = document_of_version(8);
    Spread spread = two_page_spread();
    spread.uid = 0xa5;
    spread.name = std::pair{"B", "Body"};
    spread.items.clear();
    spread.pages[1].applied_master = 0xa6;
    std::uint64_t counter = 0;
    const std::string xml = write(document, spread, true, &counter);
    EXPECT_EQ(counter, 0u);
    EXPECT_EQ(xml, R"(GOLDEN_MASTER)");
}

}  // namespace
}  // namespace quib
