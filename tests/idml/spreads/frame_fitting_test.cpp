// FrameFittingOption and AnchoredObjectSetting of page items written through
// the page-item writer, alone and against their object-style records.
#include "idml/spreads/frame_fitting.hpp"

#include <gtest/gtest.h>

#include "cost_growth.hpp"
#include "idml/context.hpp"
#include "idml/spreads/item_writer.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "object_style_documents.hpp"
#include "xml_attributes.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::attrs;

// Wraps the value in the Integer alternative, which these tests use for codes and flags, while
// number() below wraps the Double alternative used for the crops.
AttributeEntry integer(std::uint32_t id, std::int32_t value) {
    return {id, AttributeValue{AttributeValue::Integer{value}}};
}
AttributeEntry number(std::uint32_t id, double value) {
    return {id, AttributeValue{AttributeValue::Double{value}}};
}

// Leaves applied_object_style and anchored_settings unset, so a test sees the item's own values
// only until it assigns one of them. With the default argument the attribute list is empty.
PageItem rectangle(std::uint32_t uid, std::vector<AttributeEntry> attributes = {}) {
    PageItem item;
    item.uid = uid;
    item.kind = Shape{ShapeType::Rectangle};
    item.layer = 0x30;
    item.attributes = AttributeList(std::move(attributes));
    return item;
}

// Each call builds its own WriterContext, so tests can write UID 0x40 again and again: a Self is
// claimed per context, and nothing claimed in one call carries over to the next. The default
// Document is empty, so an applied style UID finds no record in it.
std::string write(const PageItem& item, const Document& document = Document{}) {
    const WriterContext context(document, "doc.indd");
    XmlWriter writer;
    writer.start_element("Root");
    write_page_item(context, writer, item, false, kIdentityTransform);
    return writer.finish_xml();
}

TEST(FrameFittingOptionTest, OnlyTheItemsOwnValues) {
    EXPECT_EQ(write(rectangle(0x40)).find("FrameFittingOption"), std::string::npos);

    // A single stored entry gives an element with a single attribute; the rows the item lacks are
    // not filled in with defaults.
    const std::string crop = write(rectangle(0x40, {number(0x6E7E, 4.5)}));
    EXPECT_EQ(start_tag_attributes(crop, "FrameFittingOption"), (XmlAttributes{{"LeftCrop", "4.5"}}));

    // The entries are given in another order than the expected attributes. XmlAttributes is an
    // ordered list of pairs, so the comparison also fixes the order of writing: AutoFit, the
    // crops, FittingOnEmptyFrame, then FittingAlignment. Flag 1 becomes "true", and codes 3 and 4
    // become names.
    const std::string all = write(rectangle(
        0x40, {integer(0x6E7D, 4), integer(0x6E7C, 3), number(0x6E81, 1), integer(0x6E83, 1)}));
    EXPECT_EQ(start_tag_attributes(all, "FrameFittingOption"),
              (XmlAttributes{{"AutoFit", "true"},
                             {"BottomCrop", "1"},
                             {"FittingOnEmptyFrame", "FillProportionally"},
                             {"FittingAlignment", "CenterAnchor"}}));

    // Alignment code 2 has no name.
    const std::string unnamed = write(rectangle(0x40, {integer(0x6E7D, 2)}));
    // The unnamed code is the item's only entry, so no attribute is left to write and the element
    // must be missing altogether, not present and empty.
    EXPECT_EQ(unnamed.find("FrameFittingOption"), std::string::npos);
}

// Starts from the defaults so that all ten attributes have a value, which the lock pair depends
// on; the two offsets are then moved to 1 and 2.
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
    // An assertion that stops the test, because size() is unsigned: with fewer than two
    // attributes, size() - 2 would wrap round and index far outside the list.
    ASSERT_GE(full.size(), 2u);
    EXPECT_EQ(full[full.size() - 2], (std::pair<std::string, std::string>{"LockPosition", "false"}));
    EXPECT_EQ(full.back(), (std::pair<std::string, std::string>{"AnchorSpaceAbove", "0"}));

    PageItem partial = rectangle(0x41);
    // The optional has to hold a setting before the arrow on the next line may be used. Only the X
    // offset is then filled, so the setting is incomplete and must be written without the lock
    // pair.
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
    // Stores a copy of partial, which keeps UID 0x41 and its own offset of 3, beside member 0x51
    // that has no setting and must take the group's 7.
    group.children.push_back(partial);
    const std::string xml = write(group);
    // A Self is "u" followed by the UID in hexadecimal. The two positions serve below as starting
    // points for the tag search, so each lookup finds the setting written after that member's Self
    // and not one that comes earlier in the text.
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

// Uses the same complete setting that a rectangle writes in full in the test above, so the
// difference in the result comes from the item's kind alone.
TEST(AnchoredObjectSettingTest, FormFieldWithoutStyleWritesNone) {
    PageItem button;
    button.uid = 0x60;
    button.kind = FormField{};
    button.layer = 0x30;
    button.anchored_settings = full_setting();
    EXPECT_EQ(write(button).find("AnchoredObjectSetting"), std::string::npos);
}

constexpr std::uint32_t kAutoFit = 0x6E83;
constexpr std::uint32_t kLeftCrop = 0x6E7E;
constexpr std::uint32_t kTopCrop = 0x6E7F;
constexpr std::uint32_t kFittingOnEmptyFrame = 0x6E7C;
// Category codes as they appear in a style's enabled_categories. A style that lists the code has
// its values compared with the item's; a list without it counts as not enabled, which is a
// different case from having no list at all.
constexpr std::uint32_t kFrameFittingCategory = 0x1B960;
constexpr std::uint32_t kAnchoredCategory = 0xCA2F;

using Codes = std::optional<std::vector<std::uint32_t>>;

// Takes the style by value, so callers can move theirs in, and files it under its own UID. An item
// finds it by setting applied_object_style to that same UID.
Document style_document(ObjectStyle style) {
    Document document = swatch_document(16);
    document.object_styles.emplace(style.uid, std::move(style));
    return document;
}

// Covers how an item's fitting values combine with those of its style. The outcome depends on
// three states of the style's category list: it contains the fitting code, it exists without that
// code, or it is absent.
TEST(FrameFittingOptionTest, AgainstTheStyleRecord) {
    struct Case {
        const char* name;
        bool root;  // the style is the built-in "[None]"
        Codes codes;
        std::vector<AttributeEntry> style;
        std::vector<AttributeEntry> item;
        XmlAttributes expected;  // empty: no element
    };
    // With the category enabled, only values that differ from the style's are written. With it not
    // enabled, style and item are merged: LeftCrop 2 against the item's 5 gives 5, and the style's
    // AutoFit stays. Without codes, own values that differ are written alone, as with TopCrop 4;
    // if none differ, the style's whole set is written, so an own AutoFit equal to the style's
    // still yields both AutoFit and LeftCrop.
    const Case cases[] = {
        {"enabled, same value", false, Codes{{kFrameFittingCategory}}, {integer(kAutoFit, 1)},
         {integer(kAutoFit, 1)}, {}},
        {"enabled, other value", false, Codes{{kFrameFittingCategory}}, {integer(kAutoFit, 1)},
         {integer(kAutoFit, 0)}, {{"AutoFit", "false"}}},
        {"enabled, only the differing row", false, Codes{{kFrameFittingCategory}},
         {number(kLeftCrop, 1), number(kTopCrop, 2)}, {number(kLeftCrop, 1), number(kTopCrop, 3)},
         {{"TopCrop", "3"}}},
        {"not enabled: both together, the item's winning", false, Codes{{0x1B933}},
         {integer(kAutoFit, 1), number(kLeftCrop, 2)}, {number(kLeftCrop, 5), number(kTopCrop, 3)},
         {{"AutoFit", "true"}, {"LeftCrop", "5"}, {"TopCrop", "3"}}},
        {"no codes, nothing own: the style's values", false, std::nullopt,
         {integer(kFittingOnEmptyFrame, 2), number(kLeftCrop, 1)}, {},
         {{"LeftCrop", "1"}, {"FittingOnEmptyFrame", "Proportionally"}}},
        {"no codes, own values all the style's: the style's values", false, std::nullopt,
         {integer(kAutoFit, 1), number(kLeftCrop, 1)}, {integer(kAutoFit, 1)},
         {{"AutoFit", "true"}, {"LeftCrop", "1"}}},
        {"no codes, an own value of its own", false, std::nullopt, {number(kLeftCrop, 1)},
         {number(kTopCrop, 4)}, {{"TopCrop", "4"}}},
        {"the root style gives nothing", true, std::nullopt, {number(kLeftCrop, 1)}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both kinds of style get the same UID, so the item below applies either one without
        // knowing which it is.
        ObjectStyle style = c.root ? root_object_style(kStyleUid) : object_style(kStyleUid, "Frame");
        style.enabled_categories = c.codes;
        // The list is replaced but its kind is kept: the right-hand side reads kind() from the old
        // list before the assignment overwrites it.
        style.frame_fitting_attributes = AttributeList(c.style, style.frame_fitting_attributes.kind());
        PageItem item = rectangle(0x40, c.item);
        item.applied_object_style = kStyleUid;
        const std::string xml = write(item, style_document(std::move(style)));
        // An empty expectation means that the element is absent, so the text itself is searched
        // instead of parsing a tag that should not exist.
        if (c.expected.empty()) {
            EXPECT_EQ(xml.find("FrameFittingOption"), std::string::npos) << xml;
        } else {
            EXPECT_EQ(start_tag_attributes(xml, "FrameFittingOption"), c.expected) << xml;
        }
    }
    // A style the document lacks leaves the item's own values.
    PageItem orphan = rectangle(0x40, {number(kLeftCrop, 4)});
    orphan.applied_object_style = kStyleUid;
    EXPECT_EQ(start_tag_attributes(write(orphan), "FrameFittingOption"),
              (XmlAttributes{{"LeftCrop", "4"}}));
}

// Frames under a style whose fitting list holds `entries` entries, and 20
// whose own list is as long: the CPU seconds of writing them.
double frames_under_long_lists(std::uint32_t entries, std::uint32_t frames) {
    std::vector<AttributeEntry> style_entries;
    std::vector<AttributeEntry> item_entries;
    // Filler entries whose ids match no fitting row, so none of them may show up in the result.
    // They only make the lists long.
    for (std::uint32_t i = 0; i < entries; ++i) {
        style_entries.push_back(integer(0x100000 + i, 1));
        item_entries.push_back(integer(0x100000 + i, 2));
    }
    // The entries that do matter go in after the filler. Merged, they must give AutoFit from the
    // style and LeftCrop 5 from the item in place of the style's 2.
    style_entries.push_back(integer(kAutoFit, 1));
    style_entries.push_back(number(kLeftCrop, 2));
    item_entries.push_back(number(kLeftCrop, 5));
    ObjectStyle style = object_style(kStyleUid, "Frame");
    // The list exists but lacks the fitting code, which selects the merge. That is the case in
    // which both lists have to be consulted for every frame.
    style.enabled_categories = Codes{{0x1B933}};
    style.frame_fitting_attributes = AttributeList(style_entries, style.frame_fitting_attributes.kind());
    const Document document = style_document(std::move(style));
    // Many frames of a short own list under the long style list, and a few
    // whose own list is as long: each frame's own list is its own input, read
    // once, so only the style's list is shared by every frame.
    PageItem item = rectangle(0x40, {number(kLeftCrop, 5)});
    item.applied_object_style = kStyleUid;
    PageItem long_item = rectangle(0x40, item_entries);
    long_item.applied_object_style = kStyleUid;
    const XmlAttributes expected{{"AutoFit", "true"}, {"LeftCrop", "5"}};

    // One package's context for every frame, as in a conversion: what the
    // context prepares once per package is not part of a frame's cost.
    const WriterContext context(document, "doc.indd");
    // Takes the frame by reference, and the loops below change only its UID, so no long attribute
    // list is copied while the clock runs.
    const auto write_in_context = [&](const PageItem& frame) {
        XmlWriter writer;
        writer.start_element("Root");
        write_page_item(context, writer, frame, false, kIdentityTransform);
        return writer.finish_xml();
    };
    // Counts frames with the right output inside the timed code, where each comparison adds 0 or
    // 1. The total is checked once after timing, so a fast but wrong merge still fails.
    std::uint32_t fitted = 0;
    const double seconds = fixture::cpu_seconds_of([&] {
        // Each frame its own UID: a Self claimed once in the package is not written again.
        for (std::uint32_t frame = 0; frame < frames; ++frame) {
            item.uid = 0x1000 + frame;
            fitted += start_tag_attributes(write_in_context(item), "FrameFittingOption") == expected;
        }
        // These UIDs start at 0x10000 while the first loop counts up from 0x1000, so the ranges
        // stay apart for up to 61,440 frames. An overlap would repeat a Self within the same
        // context.
        for (std::uint32_t frame = 0; frame < 20; ++frame) {
            long_item.uid = 0x10000 + frame;
            fitted += start_tag_attributes(write_in_context(long_item), "FrameFittingOption") == expected;
        }
    });
    EXPECT_EQ(fitted, frames + 20);
    return seconds;
}

// A style's long fitting list under many frames, and a frame whose own list
// is as long, cost a few lookups per frame: the merge reads only the rows.
// Lists of 60,000 entries under 2,000 frames cost about twice half of each;
// a walk of the style's list per frame costs four times.
TEST(FrameFittingOptionTest, LongListsCostTheRowsPerFrame) {
    // The first function is the larger run, with both sizes doubled. Work per entry and frame
    // would grow from 30 million steps to 120 million, whereas work per entry plus work per frame
    // only doubles.
    EXPECT_TRUE(fixture::grows_within([] { return frames_under_long_lists(60000, 2000); },
                                      [] { return frames_under_long_lists(30000, 1000); }));
}

// Each of the ten fields has to differ from default_anchored_object_settings(), since the "all ten
// differ" case below expects every one of them to be written. A change to those defaults that
// meets one of these values breaks that case.
AnchoredObjectSettings moved_setting() {
    AnchoredObjectSettings s;
    s.anchored_position = 1;
    s.spine_relative = 1;
    s.pin_position = 0;
    s.anchor_point = AnchorPoint{2, 0};
    s.horizontal_alignment = 0;
    s.horizontal_reference_point = 2;
    s.vertical_alignment = 1;
    s.vertical_reference_point = 2;
    s.anchor_x_offset = 5;
    s.anchor_y_offset = 6;
    return s;
}

// The setting is compared with the style's field by field, and only differing attributes are
// written. Unlike the fitting values, a style without codes is compared just like an enabled one.
TEST(AnchoredObjectSettingTest, AgainstTheStyleSetting) {
    AnchoredObjectSettings one_same = moved_setting();
    one_same.anchor_x_offset = 0;  // the default's
    struct Case {
        const char* name;
        Codes codes;
        AnchoredObjectSettings own;
        std::vector<std::string> names;  // written, in order
    };
    const std::vector<std::string> all_ten = {
        "AnchoredPosition",    "SpineRelative",          "PinPosition",
        "AnchorPoint",         "HorizontalAlignment",    "HorizontalReferencePoint",
        "VerticalAlignment",   "VerticalReferencePoint", "AnchorXoffset",
        "AnchorYoffset"};
    // The lock pair follows only when all ten attributes are written. A setting that loses even
    // one of them to an equal style value gets neither.
    std::vector<std::string> locked = all_ten;
    locked.insert(locked.end(), {"LockPosition", "AnchorSpaceAbove"});
    std::vector<std::string> nine = all_ten;
    // Index 8 is AnchorXoffset, the one field that one_same shares with the defaults.
    nine.erase(nine.begin() + 8);
    // In the last case the item's values all equal the style's, yet everything is written: the
    // category is not enabled, so there is nothing to compare with and the setting counts as
    // complete.
    const Case cases[] = {
        {"equal to the style's", std::nullopt, default_anchored_object_settings(), {}},
        {"enabled, all ten differ", Codes{{kAnchoredCategory}}, moved_setting(), locked},
        {"one equal value: no lock pair", std::nullopt, one_same, nine},
        {"not enabled: no base", Codes{{0x1B933}}, default_anchored_object_settings(), locked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectStyle style = object_style(kStyleUid, "Anchored");
        style.enabled_categories = c.codes;
        style.anchored_object_setting = default_anchored_object_settings();
        PageItem item = rectangle(0x40);
        item.applied_object_style = kStyleUid;
        item.anchored_settings = c.own;
        const std::string xml = write(item, style_document(std::move(style)));
        std::vector<std::string> names;
        // Without the element the list stays empty, which is what the first case expects. Only
        // names and their order are compared here, not values.
        if (xml.find("AnchoredObjectSetting") != std::string::npos) {
            for (const auto& [name, value] : start_tag_attributes(xml, "AnchoredObjectSetting")) {
                names.push_back(name);
            }
        }
        EXPECT_EQ(names, c.names) << xml;
    }

    // A member without a setting takes its group's, compared with its own style.
    PageItem group;
    group.uid = 0x50;
    group.kind = Group{};
    group.layer = 0x30;
    // The group offers an X offset of 0 while the member's style has 5, and the other nine fields
    // are equal. So the member must write AnchorXoffset alone, which shows that the inherited
    // setting is compared with the style applied to the member; the group has none.
    group.anchored_settings = one_same;
    group.children.push_back(rectangle(0x51));
    group.children.front().applied_object_style = kStyleUid;
    ObjectStyle style = object_style(kStyleUid, "Anchored");
    style.anchored_object_setting = moved_setting();
    const std::string xml = write(group, style_document(std::move(style)));
    const std::size_t member = xml.find("Self=\"u51\"");
    ASSERT_NE(member, std::string::npos);
    EXPECT_EQ(start_tag_attributes(xml, "AnchoredObjectSetting", member),
              (XmlAttributes{{"AnchorXoffset", "0"}}));
}

}  // namespace
}  // namespace quib
