#include "idml/spreads/member_attributes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "converted_fixture.hpp"
#include "cpu_timer.hpp"
#include "expect_error.hpp"
#include "hostile_item_fixtures.hpp"
#include "idml/context.hpp"
#include "idml/spreads/item_writer.hpp"
#include "idml/xml_writer.hpp"
#include "object_style_documents.hpp"
#include "package_references.hpp"
#include "tracker.hpp"
#include "written_xml.hpp"
#include "xml_attributes.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::attrs;

constexpr std::uint32_t kMembersCornerRadius = 0x6E70;
constexpr std::uint32_t kMembersStrokeColor = 0x6E64;
constexpr std::uint32_t kMembersOverprintFill = 0x6E6A;
constexpr std::uint32_t kMembersOverprintStroke = 0x6E67;
constexpr std::uint32_t kMembersGradientFillAngle = 0x551E;

PageItem member_shape(std::uint32_t uid, AttributeList list) {
    PageItem item;
    item.uid = uid;
    item.kind = Shape{ShapeType::Rectangle};
    item.attributes = std::move(list);
    return item;
}

PageItem group_of(std::uint32_t uid, std::vector<PageItem> members) {
    PageItem group;
    group.uid = uid;
    group.kind = Group{};
    group.children = std::move(members);
    return group;
}

std::string write_top_item(const Document& document, const PageItem& item) {
    return write_in_element(document, "Root", [&](const WriterContext& context, XmlWriter& writer) {
               write_page_item(context, writer, item, false, kIdentityTransform);
           }).xml;
}

// The start tag of every group, by its Self.
std::map<std::string, XmlAttributes> group_start_tags(const std::string& xml) {
    std::map<std::string, XmlAttributes> tags;
    for (std::size_t at = xml.find("<Group "); at != std::string::npos; at = xml.find("<Group ", at + 1)) {
        XmlAttributes attributes = start_tag_attributes(xml, "Group", at);
        tags.emplace(attribute_value(attributes, "Self"), std::move(attributes));
    }
    return tags;
}

// Three groups, one in the other; the members of each level agree on less:
//   u10: u11, and D (black fill, gradient angle 30, stroke overprint off)
//   u11: u12, and C (red fill, no corners, angle 45, fill overprint off, no stroke)
//   u12: A and B (red fill, corners of 3, angle 45, fill and stroke overprint on)
TEST(MemberAttributesTest, NestedGroupsTakeWhatTheirMembersShareAtEachDepth) {
    const Document document = swatch_document(16);
    AttributeList both_on = attr_list({{kFillColor, int_value(kRedInkSwatch)},
                                       {kMembersCornerRadius, float_value(3)},
                                       {kMembersGradientFillAngle, float_value(45)},
                                       {kMembersOverprintFill, int_value(1)},
                                       {kMembersStrokeColor, int_value(kRedInkSwatch)},
                                       {kMembersOverprintStroke, int_value(1)}});
    AttributeList no_stroke = attr_list({{kFillColor, int_value(kRedInkSwatch)},
                                         {kMembersGradientFillAngle, float_value(45)},
                                         {kMembersOverprintFill, int_value(0)}});
    AttributeList black = attr_list({{kFillColor, int_value(kBlackSwatch)},
                                     {kMembersGradientFillAngle, float_value(30)},
                                     {kMembersStrokeColor, int_value(kRedInkSwatch)},
                                     {kMembersOverprintStroke, int_value(0)}});
    struct Case {
        const char* self;
        const char* fill;
        const char* corner_radius;
        const char* gradient_angle;
        const char* overprint_fill;
        const char* overprint_stroke;
    };
    const Case cases[] = {
        {"u12", "Color/Red", "3", "45", "true", "true"},
        {"u11", "Color/Red", "(absent)", "45", "(absent)", "true"},
        // The angles differ: the group takes the element's default.
        {"u10", "(absent)", "(absent)", "0", "(absent)", "(absent)"},
    };
    // An audit's lists carry a tracker, which counts every mapping: nothing
    // is kept for them, and the groups must come out the same.
    for (const bool tracked : {false, true}) {
        SCOPED_TRACE(tracked ? "tracked" : "not tracked");
        if (tracked) {
            for (AttributeList* list : {&both_on, &no_stroke, &black}) {
                *list = AttributeList(list->entries(), list->kind(), new_tracker());
            }
        }
        const PageItem tree = group_of(
            0x10, {group_of(0x11, {group_of(0x12, {member_shape(0x20, both_on), member_shape(0x21, both_on)}),
                                   member_shape(0x22, no_stroke)}),
                   member_shape(0x23, black)});
        const auto tags = group_start_tags(write_top_item(document, tree));
        ASSERT_EQ(tags.size(), 3u);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.self);
            const XmlAttributes& tag = tags.at(c.self);
            EXPECT_EQ(attribute_value(tag, "FillColor"), c.fill);
            EXPECT_EQ(attribute_value(tag, "CornerRadius"), c.corner_radius);
            EXPECT_EQ(attribute_value(tag, "GradientFillAngle"), c.gradient_angle);
            EXPECT_EQ(attribute_value(tag, "OverprintFill"), c.overprint_fill);
            EXPECT_EQ(attribute_value(tag, "OverprintStroke"), c.overprint_stroke);
            // Every gradient row but the angle is the same for all the members.
            EXPECT_EQ(attribute_value(tag, "GradientFillStart"), "0 0");
        }
    }
}

// What is kept for an item lives only while it is written: another group
// written later at the same address is worked out afresh.
TEST(MemberAttributesTest, NothingIsKeptPastTheItemsWritten) {
    const Document document = swatch_document(16);
    std::optional<PageItem> top;
    const std::string xml =
        write_in_element(document, "Root", [&](const WriterContext& context, XmlWriter& writer) {
            for (std::uint32_t swatch : {kRedInkSwatch, kBlackSwatch}) {
                top = group_of(0x10, {member_shape(0x20, attr_list({{kFillColor, int_value(swatch)}}))});
                write_page_item(context, writer, *top, false, kIdentityTransform);
            }
            ASSERT_TRUE(context.member_attributes);
            EXPECT_TRUE(context.member_attributes->items.empty());
        }).xml;
    const std::size_t second = xml.find("<Group ", xml.find("<Group ") + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(attribute_value(start_tag_attributes(xml, "Group"), "FillColor"), "Color/Red");
    EXPECT_EQ(attribute_value(start_tag_attributes(xml, "Group", second), "FillColor"), "Color/Black");
}

// Each ancestor of a frame asks what its members share; a group 99 levels
// deep must still cost about what the same frames cost in one group (the
// deeper indentation is all that grows).
TEST(MemberAttributesTest, DeepGroupsCostAboutWhatTheirFramesCost) {
    constexpr std::size_t kFrames = 2000;
    constexpr std::size_t kDepth = 99;
    const Document document = swatch_document(16);
    const AttributeList list = attr_list({{kFillColor, int_value(kRedInkSwatch)},
                                          {kMembersGradientFillAngle, float_value(45)},
                                          {kMembersOverprintFill, int_value(1)}});
    std::vector<PageItem> frames;
    for (std::size_t i = 0; i < kFrames; ++i) {
        frames.push_back(member_shape(0x1000 + static_cast<std::uint32_t>(i), list));
    }
    const PageItem flat = group_of(0x10, frames);
    const PageItem deep = [&] {
        PageItem innermost = group_of(0x10 + kDepth - 1, std::move(frames));
        for (std::size_t level = kDepth - 1; level-- > 0;) {
            std::vector<PageItem> members;
            members.push_back(std::move(innermost));
            innermost = group_of(0x10 + static_cast<std::uint32_t>(level), std::move(members));
        }
        return innermost;
    }();

    // The least of three runs each, taken in turns, so that a busy machine
    // slows both alike.
    double flat_seconds = 1e9, deep_seconds = 1e9;
    for (int round = 0; round < 3; ++round) {
        for (const PageItem* top : {&flat, &deep}) {
            const CpuTimer timer;
            const std::string xml = write_top_item(document, *top);
            const double seconds = timer.elapsed().count();
            std::size_t rectangles = 0;
            for (std::size_t at = xml.find("<Rectangle "); at != std::string::npos;
                 at = xml.find("<Rectangle ", at + 1)) {
                ++rectangles;
            }
            ASSERT_EQ(rectangles, kFrames);
            double& least = top == &flat ? flat_seconds : deep_seconds;
            least = std::min(least, seconds);
        }
    }
    EXPECT_LT(deep_seconds, 2.5 * flat_seconds) << "flat " << flat_seconds << " s, deep " << deep_seconds << " s";
}

std::size_t count_of(const std::string& text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// The item shapes that make_hostile writes at 4 MB, small: 99 groups are the
// deepest the reader keeps with the frames below them, and each shape's
// package holds every reference it makes.
TEST(MemberAttributesTest, HostileItemShapesKeepEveryFrameUpToTheDeepestGroups) {
    using namespace fixture::hostile_items;
    constexpr std::size_t kFrames = 20;
    struct Case {
        const char* name;
        fixture::ByteVec bytes;
        std::size_t groups;
        std::size_t polygons;
        std::string first_warning;
    };
    const Case cases[] = {
        {"deep groups", deep_groups(kFrames), kDeepestGroups, kFrames, ""},
        {"one group deeper", deep_groups(kFrames, kDeepestGroups + 1), kDeepestGroups + 1, 0,
         "item " + std::to_string(kFirstFrame) + " is nested more than 100 deep; left out"},
        {"flat group", flat_group(kFrames), 1, kFrames, ""},
        {"minimal frames", minimal_frames(kFrames), 0, kFrames, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto converted = fixture::convert_fixture(c.bytes);
        ASSERT_TRUE(converted) << fixture::error_text(converted);
        EXPECT_EQ(converted->warnings.empty() ? "" : converted->warnings.front(), c.first_warning);
        const std::string& spread = converted->parts.at("Spreads/Spread_u3.xml");
        EXPECT_EQ(count_of(spread, "<Group "), c.groups);
        EXPECT_EQ(count_of(spread, "<Polygon "), c.polygons);
        const fixture::PackageReferences references = fixture::check_package_references(converted->package);
        EXPECT_TRUE(references.sound()) << fixture::describe(references);
    }
}

}  // namespace
}  // namespace quib
