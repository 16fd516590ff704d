// Resources/Graphic.xml of a small document, read from INDD bytes and
// checked element by element at versions 11, 12 and 16.
#include <gtest/gtest.h>

#include "colour_fixtures.hpp"
#include "container.hpp"
#include "idml/context.hpp"
#include "idml/swatches/graphic_writer.hpp"
#include "idml/resources.hpp"
#include "model/document.hpp"
#include "model/reader.hpp"

namespace quib {
namespace {

using namespace fixture::colour;
using Attributes = ElementAttributes;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::Chunk;
using fixture::ObjectSpec;

// UID of the object whose 0x1F61 chunk lists the colour groups 0x70, 0x71 and 0x72. It must differ
// from the UIDs used in document_objects, and from 0x98, 0x99 and 0x200, which have to stay
// without an object for the missing-reference cases to hold.
constexpr std::uint32_t kPreferenceObject = 0x100;

// Builds the full test document in the given byte order. UIDs are written here in hex, as they
// appear in the Self of an unnamed swatch (0x13 gives "Color/u13"), while the reader's warnings
// print them in decimal (0x21 is "ink 33"). Several objects are there to be absent from the part:
// 0x14, 0x33, 0x52 and 0x62 must produce no element.
std::vector<ObjectSpec> document_objects(ByteOrder o) {
    // The code picks the alternate space: 7 is expected back as LAB and 6 as CMYK. Code 3 with no
    // values, used by 0x15, is expected back as "NoAlternateColor" with an empty value.
    const auto alternate = [&](std::uint32_t code, std::vector<double> values) {
        return coded_values_chunk(o, code, values);
    };
    // Ten references to a UID that no object has, then the mixed ink group. The group thus stands
    // at index 10, which its SwatchColorGroupReference must show as the hex digit "a"; fewer than
    // ten fillers would not tell hex from decimal.
    std::vector<std::uint32_t> many(10, 0x200);
    many.push_back(0x30);
    // Objects refer to one another by UID, so changing one entry can move expectations elsewhere.
    // Sky (0x12) is a member of both 0x70 and 0x71, 0x15 is reached through Rainbow's second stop,
    // and 0x31 takes its inks from 0x30, which it names in chunk 0x117.
    return {
        {1, 0xE01, fixture::chunk_run(o, {}), {}},
        colour_object(o, 0x10, {.name = "Black", .flags = 2, .kind = 2}),
        colour_object(o, 0x11, {.name = "Spot Red", .values = {0, 1, 1, 0},
                                         .alternate = alternate(7, {50, 60, 40}), .model = 1}),
        colour_object(o, 0x12, {.name = "Sky", .builtin = true, .creator = std::nullopt,
                                         .space_code = 14, .values = {0.5, 1, 1},
                                         .alternate = alternate(6, {0.5, 0, 0, 0})}),
        colour_object(o, 0x13, {.space_code = 5, .values = {1, 0, 0.5}}),
        colour_object(o, 0x14, {}),
        colour_object(o, 0x15, {.values = {0.1, 0.2, 0.3, 0.4},
                                         .alternate = alternate(3, {}), .model = 2}),
        ink_object(o, 0x20, {.name = "Process Cyan"}),
        ink_object(o, 0x21, {.name = "Spot Red", .builtin = false, .neutral_density = 20,
                                      .stored_trap_order = 1, .convert_to_process = std::nullopt}),
        colour_object(o, 0x30, {.name = "Group:1", .model = std::nullopt, .kind = 0,
                                         .extra = {{0x1F09, mixed_model_chunk(o, {0x20, 0x21})},
                                                   {0x102D, fixture::counted(o, {0x11})}}}),
        colour_object(o, 0x31, {.name = "Member 1", .space_code = 9, .values = {0.25, 0.125},
                                         .model = std::nullopt,
                                         .extra = {{0x117, fixture::u32s(o, {0x30})}}}),
        colour_object(o, 0x32, {.name = "Alpha", .creator = std::nullopt, .values = {0.5},
                                         .model = std::nullopt,
                                         .extra = {{0x1F09, mixed_model_chunk(o, {0x20})}}}),
        colour_object(o, 0x33, {.name = "Broken", .model = std::nullopt,
                                         .extra = {{0x1F09, mixed_model_chunk(o, {0x99})}}}),
        tint_object(o, 0x40, 0x11, 50),
        gradient_object(o, 0x50, "Rainbow", {{0x12, 0, 0.5}, {0x15, 1, 1}}, 2),
        gradient_object(o, 0x51, "Low", {{0x10, 0, 0.03}, {0x98, 0.3333333333333, 1}}),
        gradient_object(o, 0x52, "", {{0x10, 0, 0.5}, {0x10, 1, 1}}),
        gradient_object(o, 0x53, "", {{0x10, 0, 0.5}, {0x10, 1, 1}}, 0, 4),
        shade_object(o, 0x60, constant_shade_chunk(o, 1, {0, 0.5, 1})),
        shade_object(o, 0x61, shade_chunk(o, {1, 0, 0, 1, 10, 20}, 5,
                                                            shading_data(o, {{{1, 2}}})),
                              "Axe"),
        shade_object(o, 0x62, shade_chunk(o, {1, 0, 0, 1, 0, 0}, 5,
                                                            shading_data(o, {}))),
        colour_group_object(o, 0x70, "Brand", {0x11, 0x12}),
        colour_group_object(o, 0x71, "Other", {0x200, 0x12, 0x13, 0x40}),
        colour_group_object(o, 0x72, "Many", many),
        {0x80, 0x6E0B, {}, {}},
        stroke_style_object(o, 0x90, true, "Dots:1", dashed_data(o, {4, 2}, 3, 1)),
        stroke_style_object(o, 0x91, false, "Stripes", striped_data(o, {0, 0.25, 0.75, 1})),
        {kPreferenceObject, 0x2202, fixture::chunk_run(o, {{0x1F61, fixture::counted(o, {0x70, 0x71, 0x72})}}), {}},
    };
}

// Pairs the parsed part with the warnings, which are copied out because the document that holds
// them ends with write_document.
struct WrittenGraphic {
    Element root;
    std::vector<std::string> warnings;
};

// Runs the whole path: build INDD bytes, parse the header, open the database, read the document,
// write the part and parse it back. Without a list of objects it uses document_objects. Failures
// are thrown rather than asserted, since GoogleTest's ASSERT macros need a function returning
// void; the exception still fails the calling test and carries the reader's message.
WrittenGraphic write_document(ByteOrder order, std::uint32_t major,
                              std::optional<std::vector<ObjectSpec>> objects = std::nullopt) {
    fixture::InddSpec spec;
    // The same major version goes into the file here and to read_document below; the two must
    // agree, and WriterContext then takes it from the document.
    spec.set_document(order, major, 0);
    spec.objects = objects ? std::move(*objects) : document_objects(order);
    // Kept as a named local so that the bytes last until the function returns, through the
    // parsing, reading and writing that start from them.
    const fixture::BuiltIndd built = fixture::build_indd(spec);
    auto header = parse_container_header(built.bytes);
    if (!header) throw std::runtime_error(display_error(header.error()));
    auto db = open_database(*header);
    if (!db) throw std::runtime_error(display_error(db.error()));
    Reader reader(*db);
    auto document = read_document(reader, major, 0);
    if (!document) throw std::runtime_error(display_error(document.error()));
    const WriterContext context(*document, "doc.indd");
    // Stands in for the Self ids that other parts refer to. It lets the unnamed 0x13 and 0x53 be
    // written, whereas the unnamed 0x14 and 0x52 are not listed and stay out. "Color/u99" has no
    // object behind it and must not bring an element into being.
    const HashSet<std::string> used = {"Color/u13", "Gradient/u53", "PastedSmoothShade/u61",
                                                  "Color/u99"};
    return {parse_part(write_graphic_xml(context, used)), document->warnings};
}

// The attributes the version writes: no group references below 12, no
// ConvertToHsb below 16.
Attributes for_version(Attributes attributes, std::uint32_t major) {
    // Works on its own copy, so one expected list serves three versions: at 11 both attributes go,
    // at 12 ConvertToHsb alone goes, and at 16 the list stays whole.
    std::erase_if(attributes, [&](const auto& a) {
        return (major < 12 && a.first == "SwatchColorGroupReference") ||
               (major < 16 && a.first == "ConvertToHsb");
    });
    return attributes;
}

// Finds an element by tag and Self and compares its whole attribute list, so an attribute too many
// fails as surely as one missing or wrong. The search goes below the root's direct children:
// gradient stops are found from the root although they are not among its children.
void expect_element(const Element& root, std::string_view tag, std::string_view self,
                    const Attributes& expected, std::uint32_t major) {
    SCOPED_TRACE(std::string(tag) + " " + std::string(self));
    const Element* element = find_by_self(root, tag, self);
    // Ends this helper alone, before the null pointer is used; the calling test goes on to its
    // next element.
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->attributes, for_version(expected, major));
}

// A group that lists an ink or a spot colour twice: each is written once, and
// a member's amounts keep step with the inks that stay.
TEST(GraphicMixedInkTest, RepeatedGroupInksAreWrittenOnce) {
    const ByteOrder o = ByteOrder::Little;
    // The group lists inks 0x20, 0x21 and 0x20 again, and the spot colour 0x11 twice. Member M has
    // three amounts but no ink list of its own, so its inks come from the group, and the amount of
    // the dropped third ink must go with it.
    const WrittenGraphic written = write_document(
        o, 16,
        std::vector<ObjectSpec>{
            {1, 0xE01, fixture::chunk_run(o, {}), {}},
            fixture::colour::colour_object(o, 0x11, {.name = "Spot Red", .model = 1}),
            fixture::colour::ink_object(o, 0x20, {.name = "Process Cyan"}),
            fixture::colour::ink_object(o, 0x21, {.name = "Spot Red", .builtin = false}),
            fixture::colour::colour_object(o, 0x30, {.name = "G", .model = std::nullopt, .kind = 0,
                                             .extra = {{0x1F09, fixture::colour::mixed_model_chunk(o, {0x20, 0x21, 0x20})},
                                                       {0x102D, fixture::counted(o, {0x11, 0x11})}}}),
            fixture::colour::colour_object(o, 0x31, {.name = "M", .space_code = 9, .values = {0.25, 0.5, 0.75},
                                             .model = std::nullopt,
                                             .extra = {{0x117, fixture::u32s(o, {0x30})}}}),
        });
    // Group and member are held to the same three lists, which shows that the member gets the
    // group's list after the repeats are taken out.
    for (const auto& [tag, self] : {std::pair{"MixedInkGroup", "MixedInkGroup/G"}, {"MixedInk", "MixedInk/M"}}) {
        SCOPED_TRACE(self);
        const Element* element = fixture::colour::find_by_self(written.root, tag, self);
        ASSERT_NE(element, nullptr);
        // Items are separated by spaces, so a space inside a name is written as %20. The Self of
        // the ink element keeps its plain space, because that attribute holds a single value.
        EXPECT_EQ(*element->attribute("InkList"), "Ink/$ID/Process%20Cyan Ink/Spot%20Red");
        EXPECT_EQ(*element->attribute("InkNameList"), "$ID/Process%20Cyan Spot%20Red");
        EXPECT_EQ(*element->attribute("MixedInkSpotColorList"), "Color/Spot%20Red");
    }
    // Amounts are stored as fractions and written as percentages: 0.25 and 0.5 give 25 and 50, and
    // the 0.75 of the repeated ink is gone.
    EXPECT_EQ(*fixture::colour::find_by_self(written.root, "MixedInk", "MixedInk/M")->attribute("InkPercentages"),
              "25 50");
    // UIDs are in decimal here: 0x20 is 32 and 0x11 is 17. Each repeat is reported once, although
    // the group and its member both write the shortened lists.
    const std::vector<std::string> warnings = {"ink 32 is listed more than once; left out",
                                               "spot colour 17 is listed more than once; left out"};
    EXPECT_EQ(written.warnings, warnings);
}

// The parameters are the byte order of the file and the major version, in that order.
class GraphicDocumentTest : public ::testing::TestWithParam<std::tuple<ByteOrder, std::uint32_t>> {};

TEST_P(GraphicDocumentTest, EveryElement) {
    const auto [order, major] = GetParam();
    const WrittenGraphic written = write_document(order, major);
    const Element& root = written.root;
    EXPECT_EQ(root.name, "idPkg:Graphic");
    EXPECT_EQ(*root.attribute("DOMVersion"), std::to_string(major) + ".0");

    // The reader's warnings of this document, in order.
    const std::vector<std::string> warnings = {
        "ink 33: neutral density is outside 0.001\u201310; left out",
        "gradient 81: midpoint before stop 1 is not within 13\u201387 %; left out"};
    // Compared as a whole, so an unexpected warning fails too. Ink 33 is 0x21, whose density of 20
    // is above 10. Gradient 81 is 0x51: its midpoint at 0.03 lies between stops at 0 and 0.3333,
    // which is 9 % of the way and below 13.
    EXPECT_EQ(written.warnings, warnings);

    // Elements in the part's order.
    std::vector<std::string> order_seen;
    // Runs of the same tag collapse to one entry, so Color, Color, Ink becomes Color, Ink. A tag
    // that came back after another would be recorded a second time and fail the comparison, which
    // makes this a check of grouping as well as of order.
    for (const Element& child : root.children) {
        if (order_seen.empty() || order_seen.back() != child.name) order_seen.push_back(child.name);
    }
    const std::vector<std::string> part_order = {
        "Color", "Ink", "MixedInkGroup", "MixedInk", "PastedSmoothShade", "Tint", "Swatch", "Gradient",
        "StrokeStyle", "DashedStrokeStyle", "StripedStrokeStyle"};
    EXPECT_EQ(order_seen, part_order);

    std::vector<std::string> colours;
    for (const Element* c : children_named(root, "Color")) colours.push_back(*c->attribute("Self"));
    // Paper, which the defaults name and the document lacks, comes first.
    const std::vector<std::string> written_colours = {"Color/Paper", "Color/Black", "Color/Spot Red",
                                                      "Color/Sky", "Color/u13", "Color/u15"};
    // The unnamed u14 is missing because nothing refers to it, and u99 because no object has that
    // UID. The colour objects 0x30 to 0x33 are not here either; those that are written appear as
    // mixed inks or a mixed ink group.
    EXPECT_EQ(colours, written_colours);

    // Black sets its name, flags and kind and leaves the rest to the defaults of colour_object, so
    // a change to those defaults shows up here. It belongs to no colour group, hence the "n".
    expect_element(root, "Color", "Color/Black",
                   {{"Self", "Color/Black"}, {"Model", "Process"}, {"Space", "CMYK"},
                    {"ColorValue", "0 0 0 100"}, {"ColorOverride", "Specialblack"}, {"Name", "Black"},
                    {"ColorEditable", "false"}, {"ColorRemovable", "false"}, {"Visible", "true"},
                    {"AlternateSpace", "NoAlternateColor"}, {"AlternateColorValue", ""},
                    {"SwatchCreatorID", "7937"}, {"ConvertToHsb", "false"},
                    {"SwatchColorGroupReference", "n"}},
                   major);
    // CMYK components are scaled to percentages, so {0, 1, 1, 0} gives "0 100 100 0", while the
    // LAB alternate is written as stored. The group reference is built from the group's UID and
    // the member's index: first in 0x70 gives "u70ColorGroupSwatch0".
    expect_element(root, "Color", "Color/Spot Red",
                   {{"Self", "Color/Spot Red"}, {"Model", "Spot"}, {"Space", "CMYK"},
                    {"ColorValue", "0 100 100 0"}, {"ColorOverride", "Normal"},
                    {"SpotInkAliasSpotColorReference", "n"}, {"Name", "Spot Red"},
                    {"ColorEditable", "true"}, {"ColorRemovable", "true"}, {"Visible", "true"},
                    {"AlternateSpace", "LAB"}, {"AlternateColorValue", "50 60 40"},
                    {"SwatchCreatorID", "7937"}, {"ConvertToHsb", "false"},
                    {"SwatchColorGroupReference", "u70ColorGroupSwatch0"}},
                   major);
    // The stored {0.5, 1, 1}, taken as hue, saturation and brightness, is cyan: RGB "0 255 255",
    // with ConvertToHsb recording the conversion. Sky is at index 1 in both 0x70 and 0x71, and the
    // first group is the one referred to. With no creator stored, SwatchCreatorID is absent rather
    // than empty.
    expect_element(root, "Color", "Color/Sky",
                   {{"Self", "Color/Sky"}, {"Model", "Process"}, {"Space", "RGB"},
                    {"ColorValue", "0 255 255"}, {"ColorOverride", "Normal"}, {"Name", "$ID/Sky"},
                    {"ColorEditable", "true"}, {"ColorRemovable", "true"}, {"Visible", "true"},
                    {"AlternateSpace", "CMYK"}, {"AlternateColorValue", "50 0 0 0"},
                    {"ConvertToHsb", "true"}, {"SwatchColorGroupReference", "u70ColorGroupSwatch1"}},
                   major);
    // RGB components are scaled by 255 without rounding, so 0.5 gives 127.5. The index is 2
    // because the missing member 0x200 at the head of group 0x71 still takes up position 0.
    expect_element(root, "Color", "Color/u13",
                   {{"Self", "Color/u13"}, {"Model", "Process"}, {"Space", "RGB"},
                    {"ColorValue", "255 0 127.5"}, {"ColorOverride", "Normal"}, {"Name", ""},
                    {"ColorEditable", "true"}, {"ColorRemovable", "true"}, {"Visible", "true"},
                    {"AlternateSpace", "NoAlternateColor"}, {"AlternateColorValue", ""},
                    {"SwatchCreatorID", "7937"}, {"ConvertToHsb", "false"},
                    {"SwatchColorGroupReference", "u71ColorGroupSwatch2"}},
                   major);
    // This colour has no name and is not in the set of used ids; it is reached as the colour of
    // Rainbow's second stop.
    expect_element(root, "Color", "Color/u15",
                   {{"Self", "Color/u15"}, {"Model", "Registration"}, {"Space", "CMYK"},
                    {"ColorValue", "10 20 30 40"}, {"ColorOverride", "Normal"}, {"Name", ""},
                    {"ColorEditable", "true"}, {"ColorRemovable", "true"}, {"Visible", "true"},
                    {"AlternateSpace", "NoAlternateColor"}, {"AlternateColorValue", ""},
                    {"SwatchCreatorID", "7937"}, {"ConvertToHsb", "false"},
                    {"SwatchColorGroupReference", "n"}},
                   major);

    expect_element(root, "Ink", "Ink/$ID/Process Cyan",
                   {{"Self", "Ink/$ID/Process Cyan"}, {"Name", "$ID/Process Cyan"}, {"Angle", "75"},
                    {"ConvertToProcess", "false"}, {"Frequency", "70"}, {"NeutralDensity", "0.61"},
                    {"TrapOrder", "1"}, {"PrintInk", "true"}, {"InkType", "Normal"}},
                   major);
    // The stored trap order counts from 0 and the written one from 1, so 1 becomes "2".
    // NeutralDensity is absent because 20 was rejected on reading, and ConvertToProcess because
    // the object stores none.
    expect_element(root, "Ink", "Ink/Spot Red",
                   {{"Self", "Ink/Spot Red"}, {"Name", "Spot Red"}, {"Angle", "75"}, {"Frequency", "70"},
                    {"TrapOrder", "2"}, {"PrintInk", "true"}, {"InkType", "Normal"}},
                   major);

    // A colon is escaped as %3a in the Self but kept in the Name. The final "a" of the group
    // reference is index 10 in hex, after the ten missing members of group 0x72.
    expect_element(root, "MixedInkGroup", "MixedInkGroup/Group%3a1",
                   {{"Self", "MixedInkGroup/Group%3a1"}, {"Model", "Mixedinkmodel"},
                    {"InkList", "Ink/$ID/Process%20Cyan Ink/Spot%20Red"},
                    {"InkNameList", "$ID/Process%20Cyan Spot%20Red"},
                    {"MixedInkSpotColorNameList", "Spot%20Red"},
                    {"MixedInkSpotColorList", "Color/Spot%20Red"}, {"Name", "Group:1"},
                    {"ColorEditable", "true"}, {"ColorRemovable", "true"}, {"Visible", "true"},
                    {"SwatchCreatorID", "7937"}, {"SwatchColorGroupReference", "u72ColorGroupSwatcha"}},
                   major);
    const auto mixed = children_named(root, "MixedInk");
    ASSERT_EQ(mixed.size(), 2u);  // Broken names an ink the document lacks
    // Alpha carries its own ink list and no parent, so BaseColor is "n". With no spot colours,
    // both of their lists are written as empty strings rather than left out.
    expect_element(root, "MixedInk", "MixedInk/Alpha",
                   {{"Self", "MixedInk/Alpha"}, {"Model", "Mixedinkmodel"}, {"Space", "MixedInk"},
                    {"InkList", "Ink/$ID/Process%20Cyan"}, {"InkPercentages", "50"}, {"BaseColor", "n"},
                    {"InkNameList", "$ID/Process%20Cyan"}, {"MixedInkSpotColorNameList", ""},
                    {"MixedInkSpotColorList", ""}, {"Name", "Alpha"}, {"ColorEditable", "true"},
                    {"ColorRemovable", "true"}, {"Visible", "true"}, {"SwatchColorGroupReference", "n"}},
                   major);
    // The ink and spot colour lists come from the parent group, which BaseColor names; what the
    // member adds is its amounts, 0.25 and 0.125, written as "25 12.5".
    expect_element(root, "MixedInk", "MixedInk/Member 1",
                   {{"Self", "MixedInk/Member 1"}, {"Model", "Mixedinkmodel"}, {"Space", "MixedInk"},
                    {"InkList", "Ink/$ID/Process%20Cyan Ink/Spot%20Red"}, {"InkPercentages", "25 12.5"},
                    {"BaseColor", "MixedInkGroup/Group%3a1"},
                    {"InkNameList", "$ID/Process%20Cyan Spot%20Red"},
                    {"MixedInkSpotColorNameList", "Spot%20Red"},
                    {"MixedInkSpotColorList", "Color/Spot%20Red"}, {"Name", "Member 1"},
                    {"ColorEditable", "true"}, {"ColorRemovable", "true"}, {"Visible", "true"},
                    {"SwatchCreatorID", "7937"}, {"SwatchColorGroupReference", "n"}},
                   major);

    const auto shades = children_named(root, "PastedSmoothShade");
    // Of the three shades, 0x62 has empty shading data and no name, and is not written. The
    // assertion has to stop the test on a wrong count because shades[0] is read further down.
    ASSERT_EQ(shades.size(), 2u);
    // The constant shade has no name: the format's own, "$ID/", ends its tag.
    expect_element(root, "PastedSmoothShade", "PastedSmoothShade/u60",
                   {{"Self", "PastedSmoothShade/u60"}, {"ContentsType", "ConstantShade"},
                    {"ContentsVersion", "0"}, {"SpotColorList", ""}, {"ContentsEncoding", "Ascii64Encoding"},
                    {"ContentsMatrix", "1 0 0 1 0 0"}, {"ColorEditable", "true"}, {"ColorRemovable", "true"},
                    {"Visible", "false"}, {"SwatchCreatorID", "7937"}, {"SwatchColorGroupReference", "n"},
                    {"Name", "$ID/"}},
                   major);
    // Unlike the constant shade, this one keeps its stored name and offset: the matrix ends in 10
    // 20.
    expect_element(root, "PastedSmoothShade", "PastedSmoothShade/u61",
                   {{"Self", "PastedSmoothShade/u61"}, {"ContentsType", "AxialShade"},
                    {"ContentsMatrix", "1 0 0 1 10 20"}, {"Name", "Axe"}, {"ContentsVersion", "0"},
                    {"SpotColorList", ""}, {"ContentsEncoding", "Ascii64Encoding"}, {"ColorEditable", "true"},
                    {"ColorRemovable", "true"}, {"Visible", "false"}, {"SwatchCreatorID", "7937"},
                    {"SwatchColorGroupReference", "n"}},
                   major);
    // 28 bytes of the constant shade: the word, then 0, 0.5 and 1 big-endian.
    const Element* contents = shades[0]->child("Properties")->child("Contents");
    ASSERT_NE(contents, nullptr);
    // The expected text is the same for both byte orders of the file, so the numbers have to be
    // put in big-endian order whatever order they were stored in. Four bytes and three doubles of
    // eight make 28, which Base64 turns into 40 characters, the last two being padding.
    EXPECT_EQ(contents->text, "AAAAAQAAAAAAAAAAP+AAAAAAAAA/8AAAAAAAAA==");

    // The tint's name is made of its base colour's name and its value, and the percent sign
    // becomes %25 in the Self. The alternate colour is that of the base, Spot Red. Index 3 in
    // group 0x71 again counts the missing first member.
    expect_element(root, "Tint", "Tint/Spot Red 50%25",
                   {{"Self", "Tint/Spot Red 50%25"}, {"TintValue", "50"}, {"BaseColor", "Color/Spot Red"},
                    {"Name", "Spot Red 50%"}, {"ColorOverride", "Normal"}, {"AlternateSpace", "LAB"},
                    {"AlternateColorValue", "50 60 40"}, {"SwatchColorGroupReference", "u71ColorGroupSwatch3"},
                    {"ColorEditable", "true"}, {"ColorRemovable", "true"}, {"Visible", "true"},
                    {"SwatchCreatorID", "7937"}},
                   major);
    expect_element(root, "Swatch", "Swatch/None",
                   {{"Self", "Swatch/None"}, {"Name", "None"}, {"ColorEditable", "false"},
                    {"ColorRemovable", "false"}, {"Visible", "true"}, {"SwatchColorGroupReference", "n"},
                    {"SwatchCreatorID", "7937"}},
                   major);

    std::vector<std::string> gradients;
    for (const Element* g : children_named(root, "Gradient")) gradients.push_back(*g->attribute("Self"));
    // u52 and u53 have the same stops and no name; u53 is written because it is in the set of used
    // ids, and u52 is not.
    EXPECT_EQ(gradients, (std::vector<std::string>{"Gradient/Rainbow", "Gradient/Low", "Gradient/u53"}));
    expect_element(root, "Gradient", "Gradient/Rainbow",
                   {{"Self", "Gradient/Rainbow"}, {"Type", "Radial"}, {"Name", "Rainbow"},
                    {"ColorEditable", "true"}, {"ColorRemovable", "true"}, {"Visible", "true"},
                    {"SwatchColorGroupReference", "n"}, {"SwatchCreatorID", "7937"}},
                   major);
    // A stop's Self is made of the gradient's UID in hex and the stop's index, not of the
    // gradient's name. The first stop has no Midpoint, since a midpoint is written on the stop
    // that follows it.
    expect_element(root, "GradientStop", "u50GradientStop0",
                   {{"Self", "u50GradientStop0"}, {"StopColor", "Color/Sky"}, {"Location", "0"}}, major);
    // The 0.5 stored with the first stop arrives here: halfway between locations 0 and 1, so 50.
    expect_element(root, "GradientStop", "u50GradientStop1",
                   {{"Self", "u50GradientStop1"}, {"StopColor", "Color/u15"}, {"Location", "100"},
                    {"Midpoint", "50"}},
                   major);
    // A midpoint 9 % of the way is left out; a colour without a Self id is black.
    expect_element(root, "GradientStop", "u51GradientStop1",
                   {{"Self", "u51GradientStop1"}, {"StopColor", "Color/Black"}, {"Location", "33.333333333"}},
                   major);
    expect_element(root, "Gradient", "Gradient/u53",
                   {{"Self", "Gradient/u53"}, {"Type", "Linear"}, {"Name", ""}, {"ColorEditable", "true"},
                    {"ColorRemovable", "false"}, {"Visible", "false"}, {"SwatchColorGroupReference", "n"},
                    {"SwatchCreatorID", "7937"}},
                   major);

    const auto builtin = children_named(root, "StrokeStyle");
    // The document itself holds a dashed and a striped style and no plain one, so these 18 are
    // supplied when writing. The count is asserted before indexes 7 and 17 are used.
    ASSERT_EQ(builtin.size(), 18u);
    EXPECT_EQ(*builtin[7]->attribute("Self"), "StrokeStyle/$ID/Japanese Dots");
    EXPECT_EQ(*builtin[17]->attribute("Name"), "$ID/Solid");
    // Dash and gap lengths are written as stored, unlike the stripe positions below, which are
    // fractions turned into percentages.
    expect_element(root, "DashedStrokeStyle", "DashedStrokeStyle/Dots%3a1",
                   {{"Self", "DashedStrokeStyle/Dots%3a1"}, {"DashArray", "4 2"},
                    {"StrokeCornerAdjustment", "DashesAndGaps"}, {"EndCap", "RoundEndCap"}, {"Name", "Dots:1"}},
                   major);
    expect_element(root, "StripedStrokeStyle", "StripedStrokeStyle/Stripes",
                   {{"Self", "StripedStrokeStyle/Stripes"}, {"StripeArray", "0 25 75 100"}, {"Name", "Stripes"}},
                   major);
}

// Unnamed swatches that only the page-item defaults name: a triple's two UIDs
// and a reference's UID count for the swatch class the entry names, and for no other.
TEST(GraphicDefaultsTest, PageItemDefaultsSelectUnnamedSwatches) {
    // Describes one set of defaults and the Selfs it should bring into the part. Entries in
    // written must follow the order of candidates, because the found ids are collected in that
    // order and compared as a list.
    struct Case {
        const char* name;
        std::vector<PageItemDefaultTriple> triples;
        std::vector<PageItemDefaultReference> references;
        std::vector<std::string> written;
    };
    // The last case points each class at a swatch of another: a gradient entry at colour 0xA and
    // shade 0xD, a colour entry at gradient 0xC, and a shade entry at colour 0xB. These UIDs all
    // exist, so a lookup that ignored the class would write something here.
    const std::vector<Case> cases = {
        {"nothing refers", {}, {}, {}},
        {"colour triple", {{0x1F05, 0xA, 0xB}}, {}, {"Color/ua", "Color/ub"}},
        {"gradient triple", {{0x5503, 0xC, 0}}, {}, {"Gradient/uc"}},
        {"shade reference", {}, {{0x5533, 0xD}}, {"PastedSmoothShade/ud"}},
        {"class mismatch", {{0x5503, 0xA, 0xD}}, {{0x1F05, 0xC}, {0x5533, 0xB}}, {}},
    };
    // The four swatches that each case puts in the document, looked up one by one; Paper and other
    // elements the writer supplies are thereby ignored.
    const std::vector<std::pair<std::string, std::string>> candidates = {
        {"Color", "Color/ua"}, {"Color", "Color/ub"}, {"Gradient", "Gradient/uc"},
        {"PastedSmoothShade", "PastedSmoothShade/ud"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document;
        document.version_major = 12;
        // The document is filled in memory, without going through a file. The swatches are left
        // without names, as a named one could be written without any reference and hide the effect
        // of the defaults.
        document.colours = {Colour{.uid = 0xA}, Colour{.uid = 0xB}};
        document.gradients = {Gradient{.uid = 0xC}};
        document.pasted_smooth_shades = {PastedSmoothShade{.contents = {1, 2, 3}, .uid = 0xD}};
        document.preferences.page_item_default_triples = c.triples;
        document.preferences.page_item_default_references = c.references;
        const WriterContext context(document, "doc.indd");
        // The set of used ids is empty, so a swatch found below owes its place to the defaults;
        // the case where nothing refers confirms that none appears without them.
        const Element root = parse_part(write_graphic_xml(context, {}));
        std::vector<std::string> written;
        for (const auto& [tag, self] : candidates) {
            if (find_by_self(root, tag, self)) written.push_back(self);
        }
        EXPECT_EQ(written, c.written);
    }
}

// Two byte orders and three versions make six runs. The versions cover both limits in for_version:
// 11 lies below the first, 12 between the two, and 16 at the second.
INSTANTIATE_TEST_SUITE_P(VersionsAndOrders, GraphicDocumentTest,
                         ::testing::Combine(::testing::Values(ByteOrder::Little, ByteOrder::Big),
                                            ::testing::Values(11u, 12u, 16u)));

}  // namespace
}  // namespace quib
