// FrameFittingOption and AnchoredObjectSetting of page items written through
// the page-item writer, without object-style records.
#include "idml/spreads/frame_fitting.hpp"

#include <gtest/gtest.h>

#include "idml/context.hpp"
#include "idml/spreads/item_writer.hpp"
#include "idml/xml.hpp"
#include "model/document.hpp"
#include "xml_attributes.hpp"

namespace quib {
namespace {

using namespace fixture;

AttributeEntry integer(std::uint32_t id, std::int32_t value) {
    return {id, AttributeValue{AttributeValue::Integer{value}}};
}
AttributeEntry number(std::uint32_t id, double value) {
    return {id, AttributeValue{AttributeValue::Double{value}}};
}

PageItem rectangle(std::uint32_t uid, std::vector<AttributeEntry> attributes = {}) {
    PageItem item;
    item.uid = uid;
    item.kind = Shape{ShapeType::Rectangle};
    item.layer = 0x30;
    item.attributes.entries = std::move(attributes);
    return item;
}

std::string write(const PageItem& item) {
    Document document;
    const WriterContext context(document, "doc.indd");
    XmlWriter writer;
    writer.start_element("Root");
    write_page_item(context, writer, item, false, kIdentityTransform);
    return writer.finish_xml();
}

TEST(FrameFittingOptionTest, OnlyTheItemsOwnValues) {
    EXPECT_EQ(write(rectangle(0x40)).find("FrameFittingOption"), std::string::npos);

    const std::string crop = write(rectangle(0x40, {number(0x6E7E, 4.5)}));
    EXPECT_EQ(start_tag_attributes(crop, "FrameFittingOption"), (XmlAttributes{{"LeftCrop", "4.5"}}));

    const std::string all = write(rectangle(
        0x40, {integer(0x6E7D, 4), integer(0x6E7C, 3), number(0x6E81, 1), integer(0x6E83, 1)}));
    EXPECT_EQ(start_tag_attributes(all, "FrameFittingOption"),
              (XmlAttributes{{"AutoFit", "true"},
                             {"BottomCrop", "1"},
                             {"FittingOnEmptyFrame", "FillProportionally"},
                             {"FittingAlignment", "CenterAnchor"}}));

    // Alignment code 2 has no name.
    const std::string unnamed = write(rectangle(0x40, {integer(0x6E7D, 2)}));
    EXPECT_EQ(unnamed.find("FrameFittingOption"), std::string::npos);
}

AnchoredObjectSettings full_setting() {
    AnchoredObjectSettings s = default_anchored_object_settings();
    s.anchor_y_offset = 2;
    s.anchor_x_offset = 1;
    return s;
}

TEST(AnchoredObjectSettingTest, OwnOrEnclosingSettingAndTheLockPair) {
    PageItem own = rectangle(0x40);
    own.anchored_settings = full_setting();
    const XmlAttributes full = start_tag_attributes(write(own), "AnchoredObjectSetting");
    ASSERT_GE(full.size(), 2u);
    EXPECT_EQ(full[full.size() - 2], (std::pair<std::string, std::string>{"LockPosition", "false"}));
    EXPECT_EQ(full.back(), (std::pair<std::string, std::string>{"AnchorSpaceAbove", "0"}));

    PageItem partial = rectangle(0x41);
    partial.anchored_settings = AnchoredObjectSettings{};
    partial.anchored_settings->anchor_x_offset = 3;
    const XmlAttributes some = start_tag_attributes(write(partial), "AnchoredObjectSetting");
    EXPECT_EQ(attribute_value(some, "AnchorXoffset"), "3");
    EXPECT_EQ(attribute_value(some, "LockPosition"), "(absent)");

    // A group's setting reaches its member that has none; a member with its own keeps it.
    PageItem group;
    group.uid = 0x50;
    group.kind = Group{};
    group.layer = 0x30;
    group.anchored_settings = AnchoredObjectSettings{};
    group.anchored_settings->anchor_x_offset = 7;
    group.children.push_back(rectangle(0x51));
    group.children.push_back(partial);
    const std::string xml = write(group);
    const std::size_t first = xml.find("Self=\"u51\"");
    const std::size_t second = xml.find("Self=\"u41\"");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(attribute_value(start_tag_attributes(xml, "AnchoredObjectSetting", first), "AnchorXoffset"),
              "7");
    EXPECT_EQ(attribute_value(start_tag_attributes(xml, "AnchoredObjectSetting", second), "AnchorXoffset"),
              "3");
    // A top-level item outside any group sees nothing of the stack.
    EXPECT_EQ(write(rectangle(0x52)).find("AnchoredObjectSetting"), std::string::npos);
}

TEST(AnchoredObjectSettingTest, FormFieldWithoutStyleWritesNone) {
    PageItem button;
    button.uid = 0x60;
    button.kind = FormField{};
    button.layer = 0x30;
    button.anchored_settings = full_setting();
    EXPECT_EQ(write(button).find("AnchoredObjectSetting"), std::string::npos);
}

}  // namespace
}  // namespace quib
