/*
 * Checks the XML that page items, their common attributes and their path geometry turn into, for
 * chosen document versions. Most tests build a PageItem with item_of and pass it through
 * write_item, which puts it in a copy of the document and writes it inside a Root element. They
 * then read the result back with start_tag, with a text search or by parsing it into elements.
 * Uids show up as "u" plus hex in attributes but in decimal in warnings, so 0x10 is "u10" in one
 * and "group 16" in the other. The last tests call smaller functions directly, without a page
 * item.
 */
#include "idml/spreads/item_writer.hpp"

#include <gtest/gtest.h>

#include "idml/context.hpp"
#include "idml/swatches/graphic_writer.hpp"
#include "idml/spreads/common_attributes.hpp"
#include "idml/spreads/path_geometry.hpp"
#include "idml/values/values.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "written_xml.hpp"
#include "xml_attributes.hpp"

namespace quib {
namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;
using fixture::attribute_names;
using fixture::attribute_value;
using fixture::document_of_version;
using fixture::write_in_element;
using fixture::Written;

// The name and attributes of the first start tag at or after `from`.
std::pair<std::string, Attributes> start_tag(const std::string& xml, std::size_t from = 0) {
    // The search begins on the line after `from`: a caller passes the position of "<Root" and gets
    // the element on the next line, not Root itself. To read an element whose own position is
    // known, pass the newline before it.
    const std::size_t open = xml.find('<', xml.find('\n', from) + 1);
    std::size_t at = xml.find_first_of(" />", open);
    std::pair<std::string, Attributes> tag{xml.substr(open + 1, at - open - 1), {}};
    const std::size_t end = xml.find('>', open);
    while (true) {
        // Here `at` stands on the space before an attribute, so the name runs from at + 1 to the
        // equals sign and the value lies between the quotes. After Self="u1f" it moves just past
        // the closing quote, onto the next space. A match beyond the tag's first '>' belongs to a
        // later element and ends the loop.
        const std::size_t eq = xml.find("=\"", at);
        if (eq == std::string::npos || eq > end) break;
        const std::size_t close = xml.find('"', eq + 2);
        tag.second.emplace_back(xml.substr(at + 1, eq - at - 1), xml.substr(eq + 2, close - eq - 2));
        at = close + 1;
    }
    return tag;
}

// The document holds layer 0x30, on which item_of puts every item, and a
// spread holding the item, so that the package writes it and its members.
Written write_item(const Document& document, const PageItem& item, bool member = false) {
    // Works on a copy, so one document can serve several writes in a test without collecting
    // layers and spreads from the earlier ones.
    Document layered = document;
    layered.layers.emplace_back().uid = 0x30;
    layered.spreads.emplace_back().items.push_back(item);
    return write_in_element(layered, "Root", [&](const WriterContext& context, XmlWriter& writer) {
        write_page_item(context, writer, item, member, kIdentityTransform);
    });
}

// The default uid serves tests with a single item; where several items share one tree, each is
// given its own. The fixed layer is what appears as "u30" in ItemLayer.
PageItem item_of(PageItemKind kind, std::uint32_t uid = 0x1f) {
    PageItem item;
    item.uid = uid;
    item.kind = std::move(kind);
    item.layer = 0x30;
    return item;
}

// The element name and the attributes the writer itself sets before the
// element defaults, by kind.
TEST(PageItemWriterTest, ElementKindAgainstAttributeOrder) {
    struct Case {
        const char* name;
        PageItemKind kind;
        std::vector<std::string> leading;
    };
    FormField check_box;
    // Kind 1 is expected to come out as a CheckBox element. The item's common name stays unset, so
    // the "Agree" found after the loop can only come from field_name.
    check_box.kind = 1;
    check_box.field_name = "Agree";
    check_box.required = true;
    // These names form one block, in this order, for each kind in the table; only what stands
    // before and after the block differs.
    const std::vector<std::string> common = {"ItemTransform", "Name", "Visible", "Locked",
                                             "ParentInterfaceChangeCount", "TargetInterfaceChangeCount",
                                             "LastUpdatedInterfaceChangeCount",
                                             "OverriddenPageItemProps", "HorizontalLayoutConstraints",
                                             "VerticalLayoutConstraints"};
    // Builds a full expected list by putting the common block between head and tail. The check box
    // is the one case with a tail: its Required follows the common names, while Self and ItemLayer
    // go before them.
    const auto with = [&](std::vector<std::string> head, std::vector<std::string> tail = {}) {
        head.insert(head.end(), common.begin(), common.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const Case cases[] = {
        {"TextFrame", TextFrame{},
         with({"Self", "ParentStory", "PreviousTextFrame", "NextTextFrame", "ContentType",
               "AppliedObjectStyle", "ItemLayer"})},
        {"Rectangle", Shape{ShapeType::Rectangle}, with({"Self", "ContentType", "AppliedObjectStyle", "ItemLayer"})},
        {"GraphicLine", Shape{ShapeType::GraphicLine}, with({"Self", "ContentType", "AppliedObjectStyle", "ItemLayer"})},
        {"Group", Group{}, with({"Self", "AppliedObjectStyle", "ItemLayer"})},
        {"EPSText", EpsText{}, with({"Self", "AppliedObjectStyle", "ItemLayer"})},
        {"CheckBox", check_box, with({"Self", "ItemLayer"}, {"Required"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Written written = write_item(document_of_version(16), item_of(c.kind));
        const auto [element, attributes] = start_tag(written.xml, written.xml.find("<Root"));
        EXPECT_EQ(element, c.name);
        std::vector<std::string> names = attribute_names(attributes);
        // What follows the leading names is cut off before the comparison. The size check has to
        // come first, because resize would pad a shorter list with empty names.
        ASSERT_GE(names.size(), c.leading.size());
        names.resize(c.leading.size());
        EXPECT_EQ(names, c.leading);
    }
    // The field name takes the place of the common Name.
    const Written form = write_item(document_of_version(16), item_of(check_box));
    EXPECT_EQ(attribute_value(start_tag(form.xml, form.xml.find("<Root")).second, "Name"), "Agree");
}

// The ObjectExportOption of an item that states none is built once per
// owner kind and shared; an item that states something gets its own.
TEST(PageItemWriterTest, ExportOptionsOfItemsThatStateNoneAreSharedPerOwnerKind) {
    PageItem group = item_of(Group{}, 0x20);
    PageItem stated = item_of(Shape{ShapeType::Rectangle}, 0x22);
    stated.common.alt_text.ai_generated = true;
    // The item that states something stands between two that do not. If writing it altered the
    // shared option, u23 would show "true" as well.
    group.children = {item_of(Shape{ShapeType::Rectangle}, 0x21), stated,
                      item_of(Shape{ShapeType::Rectangle}, 0x23)};
    const Written written = write_item(document_of_version(21, 4), group);
    struct Case {
        const char* self;
        const char* ai_generated;
    };
    // Groups have no AIGeneratedAltText.
    const Case cases[] = {{"u20", "(absent)"}, {"u21", "false"}, {"u22", "true"}, {"u23", "false"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.self);
        // The option is looked for from the item's Self onward, so the first one after it counts.
        // For u20 this has to be the group's own, written ahead of its members; otherwise a
        // rectangle's option would be read and AIGeneratedAltText would be found. The closing
        // quote in the search text keeps a longer Self from matching.
        const std::size_t item = written.xml.find(std::string("Self=\"") + c.self + "\"");
        ASSERT_NE(item, std::string::npos);
        const auto option = fixture::start_tag_attributes(written.xml, "ObjectExportOption", item);
        EXPECT_EQ(attribute_value(option, "AltTextSourceType"), "SourceXMLStructure");
        EXPECT_EQ(attribute_value(option, "AIGeneratedAltText"), c.ai_generated);
    }
}

// The frame itself says nothing about endnotes: it only names story 0x40, and the flag on that
// story in the document changes the element name. A frame that names no story gets "n" as its
// ParentStory.
TEST(PageItemWriterTest, EndnoteFramesTakeTheTextFrameDefaults) {
    Document document = document_of_version(16);
    Story story;
    story.uid = 0x40;
    story.is_endnote_story = true;
    document.stories.push_back(story);
    TextFrame frame;
    frame.link.story = 0x40;
    const Written endnote = write_item(document, item_of(frame));
    const auto [element, attributes] = start_tag(endnote.xml, endnote.xml.find("<Root"));
    EXPECT_EQ(element, "EndnoteTextFrame");
    EXPECT_EQ(attribute_value(attributes, "ParentStory"), "u40");
    EXPECT_EQ(attribute_value(attributes, "GradientFillAngle"), "0");  // a TextFrame default
    const Written plain = write_item(document, item_of(TextFrame{}));
    EXPECT_EQ(attribute_value(start_tag(plain.xml, plain.xml.find("<Root")).second, "ParentStory"), "n");
}

// A frame grid's GridDataInformation comes only with a sized story grid,
// and it stands between the first Properties and the text paths.
TEST(PageItemWriterTest, FrameGridTakesTheStoryGridSize) {
    const GridDataPreference layout{"LayoutGridDataInformation", {}, std::nullopt};
    // The two story grids differ only in the third member, the size, which has to come back as
    // CharacterCountSize.
    const GridDataPreference sized{"StoryGridDataInformation", {}, 9.25};
    const GridDataPreference unsized{"StoryGridDataInformation", {}, std::nullopt};
    struct Case {
        const char* name;
        bool frame_grid;
        std::vector<GridDataPreference> grids;
        bool written;
    };
    // In the first case the layout grid comes first and has no size, yet the story grid after it
    // is still found. In the last case a sized story grid in second place does not help, because
    // the search stops at the first story grid even when that one has no size.
    const Case cases[] = {
        {"frame grid with a sized story grid", true, {layout, sized}, true},
        {"plain frame", false, {layout, sized}, false},
        {"no story grid", true, {layout}, false},
        {"story grid without a size", true, {unsized}, false},
        {"the first story grid decides", true, {unsized, sized}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = document_of_version(16);
        document.preferences.grid_data = c.grids;
        TextFrame frame;
        frame.preferences = TextFramePreferences{};
        frame.preferences->frame_grid = c.frame_grid;
        PageItem item = item_of(frame);
        // The path and the text path give the item other children around the grid, so that its
        // place among them can be checked.
        GeometryPath path;
        path.points.resize(2);
        item.paths = {path};
        item.text_paths.resize(1);
        const Element root = parse_values_xml(write_item(document, item).xml);
        // Root holds just the one item, so children[0] is the text frame; the assertion leaves the
        // test before an empty list is indexed.
        ASSERT_EQ(root.children.size(), 1u);
        std::vector<std::string> children;
        for (const Element& child : root.children[0].children) children.push_back(child.name);
        const Element* grid = root.children[0].child("GridDataInformation");
        if (!c.written) {
            EXPECT_EQ(grid, nullptr);
            continue;
        }
        // Forming begin() + 4 needs at least four children, so a shorter list has to end the test
        // here.
        ASSERT_GE(children.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(children.begin(), children.begin() + 4),
                  (std::vector<std::string>{"Properties", "GridDataInformation", "TextPath",
                                            "TextFramePreference"}));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->attributes, (ElementAttributes{{"GridView", "GridViewEnum"},
                                                       {"CharacterCountLocation", "BottomAlign"},
                                                       {"CharacterCountSize", "9.25"}}));
        EXPECT_TRUE(grid->children.empty());
    }
    // Without frame preferences there is no flag to read.
    Document document = document_of_version(16);
    document.preferences.grid_data = {sized};
    EXPECT_EQ(write_item(document, item_of(TextFrame{})).xml.find("GridDataInformation"),
              std::string::npos);
}

// Either sign alone, the graphic_content mark or a placed graphic, is enough for GraphicType; an
// oval with neither is Unassigned.
TEST(PageItemWriterTest, ContentTypeOfShapes) {
    PageItem empty = item_of(Shape{ShapeType::Oval});
    PageItem marked = empty;
    marked.common.graphic_content = true;
    PageItem placed = empty;
    PlacedGraphic graphic;
    graphic.uid = 0x99;
    placed.graphics.push_back(graphic);
    const Document document = document_of_version(16);
    // Only the first entry spells out std::pair, because the list's element type is deduced from
    // it and the other braces are converted to that type.
    for (const auto& [item, expected] : {std::pair{empty, "Unassigned"}, {marked, "GraphicType"},
                                         {placed, "GraphicType"}}) {
        const Written written = write_item(document, item);
        EXPECT_EQ(attribute_value(start_tag(written.xml, written.xml.find("<Root")).second, "ContentType"),
                  expected);
    }
}

// Versions compare by major number first and then by minor, so 22.0 passes although its minor
// number is below 4. A record version, where there is one, counts instead of the document's own:
// 20.0 with a record of 21.4 passes too.
TEST(PageItemWriterTest, BeforeGroupingNeedsVersion21Point4) {
    struct Case {
        std::uint32_t major;
        std::uint32_t minor;
        std::optional<std::pair<std::uint32_t, std::uint32_t>> record;
        bool written;
    };
    for (const Case& c : {Case{21, 3, std::nullopt, false}, Case{21, 4, std::nullopt, true},
                          Case{20, 0, std::pair{21u, 4u}, true}, Case{22, 0, std::nullopt, true}}) {
        Document document = document_of_version(c.major, c.minor);
        document.record_version = c.record;
        const Written written = write_item(document, item_of(Group{}));
        const Attributes attributes = start_tag(written.xml, written.xml.find("<Root")).second;
        EXPECT_EQ(attribute_value(attributes, "BeforeGroupingLayerPosition"), c.written ? "-1" : "(absent)");
        EXPECT_EQ(attribute_value(attributes, "BeforeGroupingLayerReference"), "(absent)");
    }
}

// A child listed again keeps its first place, written or not.
TEST(PageItemWriterTest, RepeatedArticleChildrenAreListedOnce) {
    PageItem group = item_of(Group{}, 0x10);
    // Read from left to right, 0x12 and 0x11 are kept at first sight and their repeats dropped.
    // 0x13 is not a child of the group, so it goes to the warning as decimal 19, once although it
    // is listed twice. The order comes from this list and not from group.children, which has 0x11
    // first.
    group.article_children = std::vector<std::uint32_t>{0x12, 0x11, 0x12, 0x13, 0x11, 0x13};
    group.children = {item_of(Shape{ShapeType::Polygon}, 0x11), item_of(Shape{ShapeType::Polygon}, 0x12)};
    const Written written = write_item(document_of_version(16), group);
    const Attributes outer = start_tag(written.xml, written.xml.find("<Root")).second;
    EXPECT_EQ(fixture::attribute_value(outer, "ArticleChildrenList"), "u12 u11");
    EXPECT_EQ(written.warnings,
              std::vector<std::string>{"group 16: article children [19] left out: not written in the group"});
}

TEST(PageItemWriterTest, MembersHaveNoLayerOrLockAndArticleChildrenAreChecked) {
    PageItem group = item_of(Group{}, 0x10);
    group.article_children = std::vector<std::uint32_t>{0x11, 0x12, 0x13};
    // item_of puts the member on layer 0x30 as well, so the ItemLayer missing below is due to its
    // place inside the group and not to an unset layer.
    PageItem member = item_of(Shape{ShapeType::Polygon}, 0x11);
    member.transform = {1, 0, 0, 1, 5, 5};
    group.children.push_back(member);
    const Written written = write_item(document_of_version(16), group);
    const Attributes outer = start_tag(written.xml, written.xml.find("<Root")).second;
    EXPECT_EQ(attribute_value(outer, "ArticleChildrenList"), "u11");
    EXPECT_EQ(attribute_value(outer, "ItemLayer"), "u30");
    // Steps back to the newline before the Polygon, because start_tag reads the line after the
    // position it is given; from the tag's own position it would skip the Polygon.
    const Attributes inner =
        start_tag(written.xml, written.xml.rfind('\n', written.xml.find("<Polygon"))).second;
    EXPECT_EQ(attribute_value(inner, "Self"), "u11");
    EXPECT_EQ(attribute_value(inner, "ItemLayer"), "(absent)");
    EXPECT_EQ(attribute_value(inner, "ItemTransform"), "1 0 0 1 5 5");
    EXPECT_EQ(attribute_value(inner, "Locked"), "(absent)");  // no default Locked on a Polygon
    EXPECT_EQ(written.warnings,
              std::vector<std::string>{"group 16: article children [18, 19] left out: not written in the group"});
}

// A state's Self is made of the item's Self, an "i" and the state type in hex: for item 0x20, type
// 2 gives u20i2 and type 26 gives u20i1a.
TEST(PageItemWriterTest, FormStatesAndUnknownStateTypes) {
    FormField button;
    button.kind = 0;
    // The unknown type comes first, which also shows that leaving it out does not stop the known
    // state after it from being written.
    button.states.push_back(FormState{5, false, true, {}});
    button.states.push_back(FormState{2, true, true, {item_of(Group{}, 0x50)}});
    const Written written = write_item(document_of_version(16), item_of(button, 0x20));
    EXPECT_EQ(written.warnings, std::vector<std::string>{"item 32: state type 5 is not known; state left out"});
    EXPECT_NE(written.xml.find("<State Self=\"u20i2\" Active=\"true\" Enabled=\"true\">"), std::string::npos);
    EXPECT_NE(written.xml.find("<Statetype type=\"enumeration\">Down</Statetype>"), std::string::npos);
    FormField multi;
    // For kind 6 the type 26 is accepted and written as a decimal number of type long, whereas the
    // button's type 2 became the enumeration value Down.
    multi.kind = 6;
    multi.states.push_back(FormState{26, false, false, {}});
    const Written states = write_item(document_of_version(16), item_of(multi, 0x20));
    EXPECT_NE(states.xml.find("<State Self=\"u20i1a\""), std::string::npos);
    EXPECT_NE(states.xml.find("<Statetype type=\"long\">26</Statetype>"), std::string::npos);
}

TEST(PageItemWriterTest, ComposedTransformAndPlainDecimals) {
    // The first transform is applied first and the second after it, so the offsets simply add up:
    // 1 + 10 = 11 and 1 + 20 = 21. In the other order the scale would also act on the 10 and 20
    // and give 21 and 41.
    EXPECT_EQ(compose_transform({2, 0, 0, 2, 1, 1}, {1, 0, 0, 1, 10, 20}),
              (Transform{2, 0, 0, 2, 11, 21}));
    // A quarter turn followed by a move keeps the move as 3, 4; turning after the move would give
    // -4, 3.
    EXPECT_EQ(compose_transform({0, 1, -1, 0, 0, 0}, {1, 0, 0, 1, 3, 4}),
              (Transform{0, 1, -1, 0, 3, 4}));
    // The first two values are ones that %g would print with an exponent; here they have to be
    // written out digit by digit.
    EXPECT_EQ(format_plain_decimal(1.5e-7), "0.00000015");
    EXPECT_EQ(format_plain_decimal(1e21), "1000000000000000000000");
    EXPECT_EQ(format_plain_decimal(-2.5), "-2.5");
}

// Version 7 gives only Name, Visible and Locked. Version 8 adds the three change counts, the
// overridden properties and the two constraints. Passing nullopt for the lock leaves Locked out,
// so version 8 has eight attributes here and not nine.
TEST(CommonAttributesTest, VersionGateNamesAndConstraints) {
    ItemCommon common;
    common.name = FlaggedString{"Frame", true};
    common.hidden = true;
    common.overridden_props = std::vector<std::uint32_t>{1, 2};
    const auto attributes_of = [&](std::uint32_t major, std::optional<bool> locked) {
        const Document document = document_of_version(major);
        const WriterContext context(document, "doc.indd");
        XmlWriter writer;
        writer.start_element("Item");
        write_item_common_attributes(context, writer, common, locked);
        writer.end_element();
        return fixture::start_tag_attributes(writer.finish_xml(), "Item");
    };
    const auto v7 = attributes_of(7, true);
    ASSERT_EQ(v7.size(), 3u);
    // The extra parentheses keep the preprocessor from splitting the pair into several macro
    // arguments at its commas.
    EXPECT_EQ(v7[0], (std::pair<std::string, std::string>{"Name", "$ID/Frame"}));
    EXPECT_EQ(v7[1], (std::pair<std::string, std::string>{"Visible", "false"}));
    EXPECT_EQ(v7[2], (std::pair<std::string, std::string>{"Locked", "true"}));
    const auto v8 = attributes_of(8, std::nullopt);
    ASSERT_EQ(v8.size(), 8u);
    // Index 5 comes after Name, Visible and the three change counts, as Locked is absent. The
    // value is empty even though the list holds 1 and 2.
    EXPECT_EQ(v8[5], (std::pair<std::string, std::string>{"OverriddenPageItemProps", ""}));  // marker 0
    EXPECT_EQ(v8[6].second, "FlexibleDimension FixedDimension FlexibleDimension");

    // Each half of the byte uses its three low bits, one for each word of a string, and a set bit
    // means FixedDimension; 0x77 sets all six. With the fourth bit of either half set, as in 0x08
    // and 0x80, there is no result at all.
    EXPECT_EQ(layout_constraint_values(0x77),
              (std::pair<std::string, std::string>{"FixedDimension FixedDimension FixedDimension",
                                                   "FixedDimension FixedDimension FixedDimension"}));
    EXPECT_EQ(layout_constraint_values(0x00)->second,
              "FlexibleDimension FlexibleDimension FlexibleDimension");
    EXPECT_FALSE(layout_constraint_values(0x08));
    EXPECT_FALSE(layout_constraint_values(0x80));
    EXPECT_EQ(format_u32_list(std::vector<std::uint32_t>{}), "");
    EXPECT_EQ(format_u32_list(std::vector<std::uint32_t>{3, 40}), "3 40");
}

TEST(PathGeometryWriterTest, PathsPointsAndOpenFlags) {
    // The second path stays at its defaults: it is written as closed, and its empty point list
    // still gets a PathPointArray element.
    PathGeometry paths(2);
    paths[0].open = true;
    PathPoint p;
    // The sign of a negative zero is kept, so -0.0 is expected as "-0".
    p.anchor = p.left_direction = p.right_direction = {1.5, -0.0};
    paths[0].points.push_back(p);
    XmlWriter writer;
    // Properties is not ended by the test; finish_xml closes it, as the end of the expected text
    // shows.
    writer.start_element("Properties");
    write_path_geometry(writer, "PathGeometry", paths);
    EXPECT_EQ(writer.finish_xml(),
              std::string(kXmlDeclaration) +
                  "\n<Properties>\n\t<PathGeometry>\n\t\t<GeometryPathType PathOpen=\"true\">\n"
                  "\t\t\t<PathPointArray>\n\t\t\t\t<PathPointType Anchor=\"1.5 -0\" "
                  "LeftDirection=\"1.5 -0\" RightDirection=\"1.5 -0\" />\n\t\t\t</PathPointArray>\n"
                  "\t\t</GeometryPathType>\n\t\t<GeometryPathType PathOpen=\"false\">\n"
                  "\t\t\t<PathPointArray />\n\t\t</GeometryPathType>\n\t</PathGeometry>\n</Properties>");
}

}  // namespace
}  // namespace quib
