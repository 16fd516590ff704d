/*
 * Checks how page items get their fill, stroke, corner and gradient attributes: which values are
 * written, in which order, and which are left out because a style already gives them. Small
 * builders make a document with a root style and a child style, and items that apply the child or
 * no style; the writer under test then fills one start tag, which is parsed back into ordered name
 * and value pairs. Groups and form fields are checked through what their members share. A
 * WriterContext is built from a finished document, and one test keeps a single context over many
 * items to count the swatch lookups cached in it.
 */
#include "idml/spreads/graphic_attributes.hpp"

#include <gtest/gtest.h>

#include "idml/context.hpp"
#include "idml/spreads/overprint.hpp"
#include "idml/styles/resolved_object_style.hpp"
#include "idml/xml_writer.hpp"
#include "object_style_documents.hpp"
#include "xml_attributes.hpp"

namespace quib {
namespace {

using namespace fixture;
using namespace fixture::attrs;

constexpr std::uint32_t kStrokeType = 0x6E6E;
constexpr std::uint32_t kCornerRadius = 0x6E70;
constexpr std::uint32_t kDash = 0x5A35;
constexpr std::uint32_t kRootUid = 0x71;

// Puts the code in the second half of the pair, with the first half 0. In the cases below 0x5A29
// is written as Solid and 0x5A2A as Dashed.
AttributeValue stroke_type(std::uint32_t code) {
    return AttributeValue{AttributeValue::UnsignedPair{0, code}};
}

// The lengths are fixed at 4 and 2, written as "4 2"; only the adjustment code varies between
// tests.
AttributeValue dash_record(std::uint16_t adjustment) {
    return AttributeValue{AttributeValue::DoubleListWithCode{{4, 2}, adjustment}};
}

// Numbers are compared by their difference in proportion to their size. 0.5 and 0.5000002 are
// 0.0000004 apart in proportion and count as the same; 12 and 12.00001 are about 0.0000008 apart
// and do not. Text that is not wholly a number must match exactly, so "1x" is not read as 1, nor
// an empty string as 0.
TEST(GraphicAttributesTest, SameValueIsRelative) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"0.5", "0.5000002", true}, {"12", "12.00001", false}, {"Color/Red", "Color/Red", true},
        {"Color/Red", "Color/Blue", false}, {"1", "1x", false}, {"0", "-0", true},
        {"", "0", false},
    };
    for (const Case& c : cases) EXPECT_EQ(same_value(c.a, c.b), c.same) << c.a << " " << c.b;
}

// The function answers whether a category is not enabled, so true means that the code for this
// attribute is missing from the list. An empty list enables nothing. The last two rows make sure
// that neither sorting nor uniqueness of the codes is assumed.
TEST(GraphicAttributesTest, CategoryNotEnabledByName) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> codes;
        bool not_enabled;
    };
    const Case cases[] = {
        {"FillColor", {0x1B933}, false},       {"FillTint", {0x1B934}, true},
        {"OverprintStroke", {0x1B934}, false}, {"StrokeColor", {0x1B935}, true},
        {"StrokeType", {0x1B936}, false},      {"GapTint", {}, true},
        {"StrokeWeight", {0x1B934}, true},     {"TopLeftCornerOption", {0x1B935}, false},
        // Codes as stored: in any order, some twice.
        {"FillColor", {0x1B936, 0x7000000, 0x1B933, 0x1B936, 0x10}, false},
        {"StrokeColor", {0x7000000, 0x1B933, 0x1B933, 0x10}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(category_not_enabled(c.name, c.codes), c.not_enabled) << c.name;
    }
}

// The child style sets a red fill, a tint of 100 and a weight of 2. The corners of 12 and the
// solid stroke that later cases compare with are not in this list, so they reach the child from
// outside it.
Document styled_document() {
    Document document = swatch_document(16);
    ObjectStyle root = root_object_style(kRootUid);
    ObjectStyle style = object_style(kStyleUid, "Boxes", false, kRootUid);
    style.attributes = attr_list({{kFillColor, int_value(kRedInkSwatch)},
                                  {kFillTint, float_value(100)},
                                  {kStrokeWeight, float_value(2)}},
                                 AttributeListKind::ObjectStyle);
    // Lists all four codes used in the category test above, so fill, stroke and corner values that
    // equal the style's can be left out. Dropping a code here would change which values the later
    // cases expect.
    style.enabled_categories = std::vector<std::uint32_t>{0x1B933, 0x1B934, 0x1B935, 0x1B936};
    document.object_styles.emplace(kRootUid, root);
    document.object_styles.emplace(kStyleUid, style);
    return document;
}

// Every item gets UID 0x90, which does no harm here because these tests write attributes only and
// never a Self.
PageItem item(PageItemKind kind, AttributeList list, std::optional<std::uint32_t> style) {
    PageItem i;
    i.uid = 0x90;
    i.kind = std::move(kind);
    i.attributes = std::move(list);
    i.applied_object_style = style;
    return i;
}

// The element name is needed twice: to open the tag and to tell the writer which element it is
// filling. Nothing else is set on the tag, so the expected lists below are complete and a stray
// attribute fails the test.
XmlAttributes written(const Document& document, const PageItem& i, std::string_view element) {
    const WriterContext context(document, "doc");
    XmlWriter writer;
    writer.start_element(element);
    write_graphic_attributes(context, writer, i, element);
    writer.end_element();
    return start_tag_attributes(writer.finish_xml(), element);
}

TEST(GraphicAttributesTest, OwnValuesAgainstTheAppliedStyle) {
    const Document document = styled_document();
    struct Case {
        const char* name;
        AttributeList list;
        std::optional<std::uint32_t> style;
        XmlAttributes expected;
    };
    // A weight of 2.0000001 counts as the style's 2 and is left out. A tint of 100 is the
    // exception to leaving out equal values: it is written as -1 although the style has 100 too.
    // The dash record is written only when the item's stroke type is the dashed one, and of the
    // two adjustment codes tried, 3 yields a StrokeCornerAdjustment while 2 yields none.
    const Case cases[] = {
        {"equal to the style: left out",
         attr_list({{kFillColor, int_value(kRedInkSwatch)}, {kStrokeWeight, float_value(2.0000001)}}),
         kStyleUid, {}},
        {"a tint of 100 is always written",
         attr_list({{kFillTint, float_value(100)}}), kStyleUid, {{"FillTint", "-1"}}},
        {"differs from the style",
         attr_list({{kFillColor, int_value(kBlackSwatch)}}), kStyleUid, {{"FillColor", "Color/Black"}}},
        {"no style: everything",
         attr_list({{kFillColor, int_value(kRedInkSwatch)}}), std::nullopt, {{"FillColor", "Color/Red"}}},
        {"dash record without a dashed stroke",
         attr_list({{kStrokeType, stroke_type(0x5A29)}, {kDash, dash_record(3)}}), std::nullopt,
         {{"StrokeType", "StrokeStyle/$ID/Solid"}}},
        {"dash record with a dashed stroke",
         attr_list({{kStrokeType, stroke_type(0x5A2A)}, {kDash, dash_record(3)}}), std::nullopt,
         {{"StrokeType", "StrokeStyle/$ID/Dashed"}, {"StrokeDashAndGap", "4 2"},
          {"StrokeCornerAdjustment", "DashesAndGaps"}}},
        {"other adjustment codes give no adjustment",
         attr_list({{kStrokeType, stroke_type(0x5A2A)}, {kDash, dash_record(2)}}), std::nullopt,
         {{"StrokeType", "StrokeStyle/$ID/Dashed"}, {"StrokeDashAndGap", "4 2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(document, item(Shape{}, c.list, c.style), "Rectangle"), c.expected);
    }
}

TEST(GraphicAttributesTest, DocumentDefaults) {
    Document document = styled_document();
    // These defaults stand in for values an item does not have itself. The single corner radius
    // entry comes out as two attributes, CornerRadius and TopLeftCornerRadius.
    document.preferences.page_item_base =
        attr_list({{kFillColor, int_value(kBlackSwatch)}, {kStrokeWeight, float_value(2)},
                   {kCornerRadius, float_value(6)}, {kStrokeType, stroke_type(0x5A2A)}});
    struct Case {
        const char* name;
        PageItemKind kind;
        const char* element;
        AttributeList list;
        std::optional<std::uint32_t> style;
        XmlAttributes expected;
    };
    // An item without own values is treated as if it held the defaults, which are then compared
    // with its style. The default weight of 2 equals the style's and is left out, while black
    // against red and 6 against 12 are written. When the applied style is not in the document, the
    // defaults are not used either, so only the item's tint of 40 remains.
    const Case cases[] = {
        {"no style: every default", Shape{}, "Rectangle", attr_list({}), std::nullopt,
         {{"FillColor", "Color/Black"}, {"StrokeWeight", "2"}, {"CornerRadius", "6"},
          {"TopLeftCornerRadius", "6"}, {"StrokeType", "StrokeStyle/$ID/Dashed"}}},
        {"own values take the place of defaults", Shape{}, "Rectangle",
         attr_list({{kFillColor, int_value(kRedInkSwatch)}}), std::nullopt,
         {{"FillColor", "Color/Red"}, {"StrokeWeight", "2"}, {"CornerRadius", "6"},
          {"TopLeftCornerRadius", "6"}, {"StrokeType", "StrokeStyle/$ID/Dashed"}}},
        // The style gives red, a weight of 2, corners of 12 and a solid stroke.
        {"against a style: only what differs", Shape{}, "Rectangle", attr_list({}), kStyleUid,
         {{"FillColor", "Color/Black"}, {"CornerRadius", "6"}, {"TopLeftCornerRadius", "6"},
          {"StrokeType", "StrokeStyle/$ID/Dashed"}}},
        {"a style the document lacks: own values only", Shape{}, "Rectangle",
         attr_list({{kFillTint, float_value(40)}}), 0x99u, {{"FillTint", "40"}}},
        {"EPS text takes no default corners", EpsText{}, "EPSText", attr_list({}), std::nullopt,
         {{"FillColor", "Color/Black"}, {"StrokeWeight", "2"}, {"StrokeType", "StrokeStyle/$ID/Dashed"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(document, item(c.kind, c.list, c.style), c.element), c.expected);
    }
}

// A group writes a value only if its members agree on it, and the shared value is then compared
// with the group's own style just as an item's would be.
TEST(GraphicAttributesTest, GroupsWriteWhatTheirMembersShare) {
    const Document document = styled_document();
    const auto member = [](PageItemKind kind, AttributeList list) {
        return item(std::move(kind), std::move(list), std::nullopt);
    };
    // The style given here belongs to the group. Members are made without one, so they contribute
    // just their own lists.
    const auto group = [](std::vector<PageItem> members, std::optional<std::uint32_t> style,
                          AttributeList own = {}) {
        PageItem g = item(Group{}, std::move(own), style);
        g.children = std::move(members);
        return g;
    };
    // A form field among the members stops the sharing, so the group writes nothing even though
    // its other member has a fill and corners.
    PageItem form;
    form.kind = FormField{};
    // The red list also has a corner radius and the black one has none. In the "different fills"
    // case the members therefore agree neither on the fill nor on the corners, and nothing is
    // written.
    const AttributeList red = attr_list({{kFillColor, int_value(kRedInkSwatch)}, {kCornerRadius, float_value(3)}});
    const AttributeList black = attr_list({{kFillColor, int_value(kBlackSwatch)}});
    struct Case {
        const char* name;
        PageItem group;
        XmlAttributes expected;
    };
    // EPS text has no say about corners, so one without a radius does not block the 3 of the shape
    // beside it, yet a group of EPS text alone gets no corners even if the item stores a radius.
    // In the last case the members' red replaces the group's own black, while the group's weight
    // of 4 stays because no member has a weight.
    const Case cases[] = {
        {"shared values", group({member(Shape{}, red), member(Shape{}, red)}, std::nullopt),
         {{"FillColor", "Color/Red"}, {"CornerRadius", "3"}, {"TopLeftCornerRadius", "3"}}},
        {"different fills", group({member(Shape{}, red), member(Shape{}, black)}, std::nullopt), {}},
        {"a form field drops everything", group({member(Shape{}, red), form}, std::nullopt), {}},
        {"EPS text does not count for corners",
         group({member(EpsText{}, black), member(Shape{}, attr_list({{kFillColor, int_value(kBlackSwatch)},
                                                                      {kCornerRadius, float_value(3)}}))},
               std::nullopt),
         {{"FillColor", "Color/Black"}, {"CornerRadius", "3"}, {"TopLeftCornerRadius", "3"}}},
        {"all EPS text: no corners", group({member(EpsText{}, red)}, std::nullopt),
         {{"FillColor", "Color/Red"}}},
        {"equal to the group's style", group({member(Shape{}, red)}, kStyleUid),
         {{"CornerRadius", "3"}, {"TopLeftCornerRadius", "3"}}},
        {"the members' value in the place of the group's own",
         group({member(Shape{}, red)}, std::nullopt, attr_list({{kStrokeWeight, float_value(4)}, {kFillColor, int_value(kBlackSwatch)}})),
         {{"FillColor", "Color/Red"}, {"StrokeWeight", "4"}, {"CornerRadius", "3"}, {"TopLeftCornerRadius", "3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(document, c.group, "Group"), c.expected);
    }
}

// Every item that takes a value from its style holds the style's own text,
// not a copy, and so does a group that takes it from its members; the
// style's swatches are looked up by their Self ids once, however many items
// apply it, among few swatches (whose texts are compared) or many (hashed).
TEST(GraphicAttributesTest, ItemsShareTheirStylesValuesAndItsSwatchesAreLookedUpOnce) {
    constexpr std::size_t kItems = 200;
    struct Case {
        const char* name;
        std::uint32_t more_swatches;
    };
    const Case cases[] = {{"few swatches", 0}, {"many swatches", 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = styled_document();
        // The additional swatches only enlarge the table of Self ids. No item refers to them, so
        // the expected results are the same for both sizes.
        for (std::uint32_t i = 0; i < c.more_swatches; ++i) {
            document.self_ids.emplace(0x1000 + i, SwatchSelfId("Color/c" + std::to_string(i)));
        }
        // The defaults give what the style gives: the item takes the style's.
        document.preferences.page_item_base = attr_list({{kStrokeWeight, float_value(2)}});
        const WriterContext context(document, "doc");
        // Resolved through the same context that the items use below. With a different context the
        // addresses compared later could belong to another copy of the style.
        const auto style = resolve_applied_object_style(context, kStyleUid);
        ASSERT_TRUE(style);
        // These pointers are kept for their addresses. The test compares pointers, not text, so an
        // item holding an equal copy of the string would not count as sharing.
        const AttributeText* fill = style->style_attribute("FillColor");
        const AttributeText* weight = style->style_attribute("StrokeWeight");
        ASSERT_TRUE(fill && weight);
        const auto value_of = [](const std::vector<GraphicAttribute>& attributes, std::string_view name) {
            const auto found = std::find_if(attributes.begin(), attributes.end(),
                                            [&](const GraphicAttribute& a) { return a.name == name; });
            // A missing attribute gives null, which never equals the non-null style pointers
            // asserted above and so counts as not sharing.
            return found == attributes.end() ? nullptr : found->value.get();
        };
        // The items have no values of their own. Their fill can come only from the style, and
        // their weight is in the defaults and the style alike.
        std::vector<PageItem> items(kItems, item(Shape{}, attr_list({}), kStyleUid));
        std::optional<std::uint64_t> after_one;
        std::size_t sharing = 0;
        for (const PageItem& i : items) {
            XmlWriter writer;
            writer.start_element("Rectangle");
            write_graphic_attributes(context, writer, i, "Rectangle");
            // The overprint writer runs on the same context as well, so any swatch lookups it
            // makes are included in the count.
            write_overprint_attributes(context, writer, i, "Rectangle", style.get(), nullptr);
            writer.end_element();
            const std::vector<GraphicAttribute> attributes = item_graphic_attributes(context, i);
            if (value_of(attributes, "FillColor") == fill && value_of(attributes, "StrokeWeight") == weight) {
                ++sharing;
            }
            if (!after_one) {
                // The lookup table must exist once the first item has been written. Its counter is
                // recorded then, as the mark that the remaining 199 items may not exceed.
                ASSERT_TRUE(context.swatch_uids_by_self);
                after_one = context.swatch_uids_by_self->lookups;
            }
        }
        EXPECT_EQ(sharing, kItems);
        // The group has no style, so the only way for it to hold the style's fill pointer is
        // through its members. The items are moved in, which is possible because the loop above
        // was their last use.
        PageItem group = item(Group{}, attr_list({}), std::nullopt);
        group.children = std::move(items);
        EXPECT_EQ(value_of(item_graphic_attributes(context, group), "FillColor"), fill);
        // The results are dropped on purpose: the calls are made for their effect on the lookup
        // counter, which is checked next.
        for (const OverprintRow& row : overprint_rows().first(2)) group_overprint_state(context, group, row);
        // Fill, stroke and gap, once.
        EXPECT_TRUE(*after_one >= 1 && *after_one <= 3) << *after_one;
        // Must be unchanged after the other items, the group and its overprint state. A lookup per
        // item or per member would show up here as a larger number.
        EXPECT_EQ(context.swatch_uids_by_self->lookups, *after_one);
    }
}

// What fill_gradient_attributes adds to a start tag that holds `pending`.
XmlAttributes written_gradients(const WriterContext& context, const PageItem& i,
                                const XmlAttributes& pending) {
    XmlWriter writer;
    writer.start_element("Item");
    // The pending values have to be on the tag before the gradient writer runs, because the test
    // is whether it leaves them alone, both in value and in position.
    for (const auto& [name, value] : pending) writer.set_attribute(name, value);
    fill_gradient_attributes(context, writer, i);
    writer.end_element();
    return start_tag_attributes(writer.finish_xml(), "Item");
}

// The gradient attributes as the item writer sets them: an item's own
// values with their defaults, what a group's or form field's members all
// share, and never over a value the tag already holds.
TEST(GraphicAttributesTest, GradientAttributes) {
    const Document document = styled_document();
    const WriterContext context(document, "doc");
    // The angle of 45 and the start point "1 2" are well-formed values. The third entry holds text
    // where a number is expected, so it must not be written as "x"; its attribute falls back to
    // the default 0.
    const PageItem plain = item(Shape{}, attr_list({{0x551E, float_value(45)},
                                                    {0x5520, AttributeValue{AttributeValue::DoublePair{1, 2}}},
                                                    {0x5525, AttributeValue{AttributeValue::Text{"x"}}}}),
                                std::nullopt);
    // Shares the angle of 45 with plain but has no start point. Its start is then the default and
    // not "1 2", so that attribute is the one on which the two items disagree.
    const PageItem other = item(Shape{}, attr_list({{0x551E, float_value(45)}}), std::nullopt);
    // All ten attributes in the order of writing. An item with any gradient value missing still
    // writes the full set, with "0 0" for a point and "0" for a number.
    const XmlAttributes all_of_plain = {
        {"GradientFillStart", "1 2"},        {"GradientFillLength", "0"},
        {"GradientFillAngle", "45"},         {"GradientStrokeStart", "0 0"},
        {"GradientStrokeLength", "0"},       {"GradientStrokeAngle", "0"},
        {"GradientFillHiliteLength", "0"},   {"GradientFillHiliteAngle", "0"},
        {"GradientStrokeHiliteLength", "0"}, {"GradientStrokeHiliteAngle", "0"}};
    // Both members but GradientFillStart.
    XmlAttributes shared = all_of_plain;
    shared.erase(shared.begin());
    const auto group = [](std::vector<PageItem> members) {
        PageItem g = item(Group{}, attr_list({}), std::nullopt);
        g.children = std::move(members);
        return g;
    };
    PageItem form = item(FormField{}, attr_list({}), std::nullopt);
    std::get<Boxed<FormField>>(form.kind)->kind = 1;
    // Both states must exist before they are indexed below. Each receives one item, so sharing has
    // to be worked out across the states and not just within one.
    std::get<Boxed<FormField>>(form.kind)->states = {FormState{}, FormState{}};
    std::get<Boxed<FormField>>(form.kind)->states[0].items = {plain};
    std::get<Boxed<FormField>>(form.kind)->states[1].items = {other};

    struct Case {
        const char* name;
        PageItem item;
        XmlAttributes pending;
        XmlAttributes expected;
    };
    // Defaults take part in the sharing: plain and other agree on nine values, seven or more of
    // which neither stores as a usable number. Nesting changes nothing, since the inner group
    // passes on the same nine and the outer member agrees with them. An empty group has no member
    // to take values from, so it writes nothing, not even the defaults.
    const Case cases[] = {
        {"own values, defaults for the rest and for a value of no number", plain, {}, all_of_plain},
        {"a value the tag holds stays, in its place", plain, {{"GradientFillAngle", "7"}},
         [&] {
             // The pending angle was set first, so it stays at the front with its 7, and the other
             // nine follow in their usual order with no second angle.
             XmlAttributes expected = {{"GradientFillAngle", "7"}};
             for (const auto& pair : all_of_plain) {
                 if (pair.first != "GradientFillAngle") expected.push_back(pair);
             }
             return expected;
         }()},
        {"a group: what its members share", group({plain, other}), {}, shared},
        {"a group in a group shares through it", group({group({plain, other}), other}), {}, shared},
        {"a group of one member: all of it", group({plain}), {}, all_of_plain},
        {"an empty group: nothing", group({}), {}, {}},
        {"a form field: what its states' items share", form, {}, shared},
        {"a group's shared value does not replace one the tag holds", group({plain}),
         {{"GradientFillStart", "9 9"}},
         [&] {
             // Here the pending attribute is the one that comes first anyway, so only its value
             // differs from the full list: "9 9" stays where the member would give "1 2".
             XmlAttributes expected = all_of_plain;
             expected[0].second = "9 9";
             return expected;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written_gradients(context, c.item, c.pending), c.expected);
    }
}

}  // namespace
}  // namespace quib
