/*
 * Checks how typed property values are built and how they are written as a Properties element. The
 * first tests look at a builder's type and text alone; the later ones pass entries through
 * write_properties and compare the indented XML exactly. The builders yield plain text, so the
 * record, list and attribute forms are put together by hand. Values that can't be written show up
 * as warnings in the list given to the writer.
 */
#include "idml/typed.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "idml/archive/ceiling.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "warnings.hpp"

namespace quib {
namespace {

// The Properties written inside a root element R, without the XML declaration.
std::string written(const std::vector<PropertyEntry>& entries,
                    const std::vector<Element>& extra = {}, WarningList* warnings = nullptr) {
    PackageMeter meter;
    WarningList ignored;
    XmlWriter writer(meter, warnings ? *warnings : ignored);
    writer.start_element("R");
    write_properties(writer, entries, extra);
    // R is still open here, and finish_xml closes it. The substr then drops the declaration, which
    // is the first line.
    std::string xml = writer.finish_xml();
    return xml.substr(xml.find('\n') + 1);
}

TEST(TypedValueBuilders, ValueTextsAndTypes) {
    // NaN is not equal to itself, so passing it as both the value and the "Auto" marker must not
    // select the enumeration. The number branch runs and writes 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        TypedValue value;
        const char* type;
        const char* text;
    };
    // Unit values are multiplied by 1000 and rounded to a whole number: 0.0025 becomes 2.5 and
    // then 3, and -0.0004 becomes a plain 0. A result of eleven digits is written out, while
    // 1e+11, with twelve, takes the exponent form. The unit-or-auto builder neither scales nor
    // rounds, so 7.25 stays. The boolean builder compares its two arguments, so 1 and 2 give
    // false. In object references ":" and "%" are escaped as "%3a" and "%25", which keeps a name
    // from being read as part of the reference's syntax.
    const std::vector<Case> cases = {
        {make_unit_value(12), "unit", "12000"},
        {make_unit_value(0.0004), "unit", "0"},
        {make_unit_value(-0.0004), "unit", "0"},  // no negative zero
        {make_unit_value(0.0025), "unit", "3"},    // half away from zero
        {make_unit_value(-0.0025), "unit", "-3"},
        {make_unit_value(100000000.0), "unit", "1e+11"},
        {make_unit_value(99999999.0), "unit", "99999999000"},
        {make_long_value(4294967295u), "long", "4294967295"},
        {make_nothing_value("dropped"), "enumeration", "Nothing"},
        {make_language_value("Neutral"), "string", "$ID/[No Language]"},
        {make_language_value("English: USA"), "string", "$ID/English: USA"},
        {make_enumeration_value("TopAlign"), "enumeration", "TopAlign"},
        {make_number_or_enumeration_value(-1, -1, "Auto", "double"), "enumeration", "Auto"},
        {make_number_or_enumeration_value(2.5, -1, "Auto", "double"), "double", "2.5"},
        {make_number_or_enumeration_value(nan, nan, "Auto", "unit"), "unit", "0"},
        {make_unit_or_auto_value(-1), "enumeration", "Auto"},
        {make_unit_or_auto_value(0), "unit", "0"},
        {make_unit_or_auto_value(7.25), "unit", "7.25"},  // not scaled
        {make_boolean_value(1u, 1u), "boolean", "true"},
        {make_boolean_value(1u, 2u), "boolean", "false"},
        {make_string_value(""), "string", ""},
        {make_stroke_style_value("Solid"), "object", "StrokeStyle/$ID/Solid"},
        {make_numbering_list_value("a:b%"), "object", "NumberingList/a%3ab%25"},
        {make_font_style_name_or_nothing_value(""), "enumeration", "Nothing"},
        {make_font_style_name_or_nothing_value("x"), "string", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.type, c.type) << c.text;
        // Asserts the variant's alternative as well as the text, since the content could also be
        // records, lists or element attributes.
        EXPECT_TRUE(std::holds_alternative<AttributeText>(c.value.content)) << c.text;
        EXPECT_EQ(c.value.text(), c.text) << c.type;
    }
}

TEST(TypedValueBuilders, FontNamesAndSwatchesFromTheDocument) {
    Document document;
    FontFamily builtin;
    builtin.name = "Minion Pro";
    builtin.builtin = true;
    EXPECT_EQ(make_font_name_value(document, builtin), (TypedValue{"string", "$ID/Minion Pro"}));
    FontFamily native;
    native.name = "Kozuka Mincho Pro";
    native.native_name = "KozMin";
    native.script = 1;
    // The font's script is 1, but the document has no user script yet, so the ordinary name is
    // used. Once the flag is set and the user script is also 1, the native name replaces it.
    // Neither takes the "$ID/" prefix that the builtin family gets.
    EXPECT_EQ(make_font_name_value(document, native).text(), "Kozuka Mincho Pro");
    document.user_script_flag = true;
    document.user_script = 1;
    EXPECT_EQ(make_font_name_value(document, native).text(), "KozMin");

    document.self_ids[0x1a] = "Color/Black";
    const SwatchSelfId* black = swatch_self_id_by_uid(document, 0x1a);
    // An unknown uid gives a null pointer, as 0x1b does below, so this has to stop the test before
    // the pointer is used.
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->text(), "Color/Black");
    EXPECT_EQ(swatch_self_id_by_uid(document, 0x1b), nullptr);
}

TEST(WriteProperties, EveryContentKind) {
    // An empty type leaves out the type attribute, and text is escaped either way. Record fields
    // are written as given, so Position stays 36 without the scaling of make_unit_value. An
    // attribute named twice keeps its first place but takes the last value: BulletCharacterType
    // comes first and reads "Glyph". An empty string still gets an opening and a closing tag.
    const std::vector<PropertyEntry> entries = {
        {"Leading", make_unit_value(12)},
        {"Empty", make_string_value("")},
        {"Untyped", TypedValue{"", std::string("a<b")}},
        {"Tabs", TypedValue{"list", std::vector<TypedRecord>{
                                        {{"Alignment", "enumeration", "LeftAlign"},
                                         {"Position", "unit", "36"}},
                                    }}},
        {"Lists", TypedValue{"list", std::vector<TypedList>{{{"string", "a"}}, {{"long", ""}}}}},
        {"BulletChar", TypedValue{"", ElementAttributes{{"BulletCharacterType", "UnicodeOnly"},
                                                        {"BulletCharacterValue", "1"},
                                                        {"BulletCharacterType", "Glyph"}}}},
    };
    // An empty long is no number: the list holding it is left out whole, with a warning.
    WarningList warnings;
    EXPECT_EQ(written(entries, {}, &warnings),
              "<R>\n"
              "\t<Properties>\n"
              "\t\t<Leading type=\"unit\">12000</Leading>\n"
              "\t\t<Empty type=\"string\"></Empty>\n"
              "\t\t<Untyped>a&lt;b</Untyped>\n"
              "\t\t<Tabs type=\"list\">\n"
              "\t\t\t<ListItem type=\"record\">\n"
              "\t\t\t\t<Alignment type=\"enumeration\">LeftAlign</Alignment>\n"
              "\t\t\t\t<Position type=\"unit\">36</Position>\n"
              "\t\t\t</ListItem>\n"
              "\t\t</Tabs>\n"
              "\t\t<BulletChar BulletCharacterType=\"Glyph\" BulletCharacterValue=\"1\" />\n"
              "\t</Properties>\n"
              "</R>");
    EXPECT_EQ(warnings, std::vector<std::string>{
                            "ListItem ListItem \"\" is outside -2147483648 to 2147483647; Lists left out"});
}

// With neither entries nor extra elements there is no empty Properties element, just "<R />".
// Extra elements alone are enough to create one, and they follow the entries when both are given.
TEST(WriteProperties, NothingWithoutEntriesAndExtraTreesAfterEntries) {
    EXPECT_EQ(written({}), "<R />");
    Element extra;
    extra.name = "PageColor";
    extra.attributes = {{"type", "enumeration"}};
    extra.text = "Nothing";
    EXPECT_EQ(written({}, {extra}),
              "<R>\n\t<Properties>\n"
              "\t\t<PageColor type=\"enumeration\">Nothing</PageColor>\n"
              "\t</Properties>\n</R>");
    EXPECT_EQ(written({{"Leading", make_enumeration_value("Auto")}}, {extra}),
              "<R>\n\t<Properties>\n"
              "\t\t<Leading type=\"enumeration\">Auto</Leading>\n"
              "\t\t<PageColor type=\"enumeration\">Nothing</PageColor>\n"
              "\t</Properties>\n</R>");
}

}  // namespace
}  // namespace quib
