// The XML writer of a part holds every element to what its schema allows: an attribute it
// does not allow is left out, a Properties child it does not allow is left out whole, and an
// element without an attribute it requires gets the format's own value for it, or is left out
// whole; each with a warning, and the part reads as if the rest had been written alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "idml/archive/ceiling.hpp"
#include "idml/selves.hpp"
#include "idml/xml_writer.hpp"
#include "warnings.hpp"

namespace quib {
namespace {

struct SchemaWritten {
    std::string xml;
    std::vector<std::string> warnings;
    std::uint64_t left_out = 0;
};

// A part with the root `part` ("Styles"), the body written into it; `self` claims a Self.
using SchemaClaim = std::function<const AttributeText&(std::string_view)>;
SchemaWritten schema_part(std::string_view part, const std::function<void(XmlWriter&, const SchemaClaim&)>& body) {
    WarningList warnings;
    SchemaWritten written;
    {
        SelfRegistry selves(warnings);
        std::uint32_t uid = 0;
        const SchemaClaim self = [&](std::string_view text) -> const AttributeText& {
            return *selves.claim(text, {kSelfTaken, "element", ++uid});
        };
        PackageMeter meter;
        XmlWriter writer(meter, warnings);
        start_package_root(writer, part, "16.0");
        body(writer, self);
        written.left_out = writer.schema_left_out();
        written.xml = writer.finish_xml();
    }
    written.warnings = warnings.lines();
    return written;
}

void schema_character_style(XmlWriter& w, const SchemaClaim& self, std::initializer_list<std::string_view> attributes) {
    w.start_element("CharacterStyle");
    w.set_attribute("Self", self("CharacterStyle/Em"));
    w.set_attribute("Name", "Em");
    for (const std::string_view name : attributes) w.set_attribute(name, "4");
    w.end_element();
}

// Attributes the element does not allow go, with one warning for the element naming the
// first few; those it allows stay in their order.
TEST(XmlWriterSchema, AttributesTheElementDoesNotAllowAreLeftOut) {
    struct Case {
        std::initializer_list<std::string_view> attributes;
        std::string kept;  // the start tag written
        std::string warning;
        std::uint64_t left_out;
    };
    const Case cases[] = {
        {{"PointSize", "Tracking"},
         "<CharacterStyle Self=\"CharacterStyle/Em\" Name=\"Em\" PointSize=\"4\" Tracking=\"4\" />", "", 0},
        {{"LeftIndent", "PointSize"},
         "<CharacterStyle Self=\"CharacterStyle/Em\" Name=\"Em\" PointSize=\"4\" />",
         "CharacterStyle \"CharacterStyle/Em\" may not hold LeftIndent; left out", 1},
        {{"LeftIndent", "RightIndent", "PointSize", "FirstLineIndent", "SpaceBefore", "RubyFlag"},
         "<CharacterStyle Self=\"CharacterStyle/Em\" Name=\"Em\" PointSize=\"4\" />",
         "CharacterStyle \"CharacterStyle/Em\" may not hold 5 of its attributes (LeftIndent, RightIndent, "
         "FirstLineIndent, ...); left out",
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        const SchemaWritten written =
            schema_part("Styles", [&](XmlWriter& w, const SchemaClaim& self) { schema_character_style(w, self, c.attributes); });
        EXPECT_NE(written.xml.find("\t" + c.kept + "\n"), std::string::npos) << written.xml;
        EXPECT_EQ(written.warnings, c.warning.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.warning});
        EXPECT_EQ(written.left_out, c.left_out);
    }
    // A namespace declaration is no attribute of the schema's; the root takes it.
    EXPECT_NE(schema_part("Styles", [](XmlWriter&, const SchemaClaim&) {}).xml.find("<idPkg:Styles xmlns:idPkg="),
              std::string::npos);
}

// A Properties child the element's Properties does not hold goes whole, text and all; so does
// an element where its parent holds none of its name.
TEST(XmlWriterSchema, ChildrenTheirPlaceDoesNotHoldAreLeftOutWhole) {
    const SchemaWritten written = schema_part("Styles", [](XmlWriter& w, const SchemaClaim& self) {
        w.start_element("CharacterStyle");
        w.set_attribute("Self", self("CharacterStyle/Em"));
        w.set_attribute("Name", "Em");
        w.start_element("Properties");
        w.start_element("BasedOn");
        w.set_attribute("type", "string");
        w.write_text("$ID/[No character style]");
        w.end_element();
        w.start_element("BulletsCharacterStyle");
        w.set_attribute("type", "object");
        w.write_text("n");
        w.end_element();
        w.start_element("PreviewColor");
        w.set_attribute("type", "enumeration");
        w.write_text("Nothing");
        w.end_element();
        w.end_element();
        w.end_element();
        w.start_element("ObjectStyle");
        w.set_attribute("Self", self("ObjectStyle/O"));
        w.set_attribute("Name", "O");
        w.start_element("TextWrapPreference");
        w.start_element("Properties");
        w.start_element("TextWrapOffset");
        for (const std::string_view side : {"Top", "Left", "Bottom", "Right"}) w.set_attribute(side, "1");
        w.start_element("Properties");
        w.start_element("Label");
        w.end_element();
        w.end_element();
        w.end_element();
        w.end_element();
        w.end_element();
        w.end_element();
    });
    EXPECT_NE(written.xml.find("\t\t<Properties>\n"
                               "\t\t\t<BasedOn type=\"string\">$ID/[No character style]</BasedOn>\n"
                               "\t\t\t<PreviewColor type=\"enumeration\">Nothing</PreviewColor>\n"
                               "\t\t</Properties>\n"),
              std::string::npos)
        << written.xml;
    EXPECT_NE(written.xml.find("\t\t\t\t<TextWrapOffset Top=\"1\" Left=\"1\" Bottom=\"1\" Right=\"1\">\n"
                               "\t\t\t\t</TextWrapOffset>\n"),
              std::string::npos)
        << written.xml;
    EXPECT_EQ(written.warnings, (std::vector<std::string>{
                                    "CharacterStyle Properties may not hold BulletsCharacterStyle; left out",
                                    "TextWrapOffset may not hold Properties; left out"}));
    EXPECT_EQ(written.left_out, 2u);
}

// An element without what it requires takes the format's own value where there is one; else
// it goes whole, with what came before and after it as they would be without it. A Self
// refused for being plain text takes its element with it, in the refusal's one warning.
TEST(XmlWriterSchema, AnElementLackingWhatItRequiresIsFilledOrLeftOut) {
    const SchemaWritten written = schema_part("Graphic", [](XmlWriter& w, const SchemaClaim& self) {
        w.start_element("PastedSmoothShade");
        w.set_attribute("Self", self("PastedSmoothShade/u60"));
        w.set_attribute("ContentsType", "ConstantShade");
        w.end_element();
        w.start_element("Tint");
        w.set_attribute("Self", self("Tint/Pale"));
        w.set_attribute("Name", "Pale");
        w.write_empty_element("Properties", {});
        w.end_element();
        w.start_element("Color");
        w.set_attribute("Self", "Color/Plain");
        w.set_attribute("Name", "Plain");
        w.end_element();
        w.start_element("StrokeStyle");
        w.set_attribute("Self", self("StrokeStyle/$ID/Solid"));
        w.set_attribute("Name", "$ID/Solid");
        w.end_element();
    });
    EXPECT_EQ(written.xml.substr(written.xml.find('\n') + 1),
              "<idPkg:Graphic xmlns:idPkg=\"http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging\" "
              "DOMVersion=\"16.0\">\n"
              "\t<PastedSmoothShade Self=\"PastedSmoothShade/u60\" ContentsType=\"ConstantShade\" Name=\"$ID/\" />\n"
              "\t<StrokeStyle Self=\"StrokeStyle/$ID/Solid\" Name=\"$ID/Solid\" />\n"
              "</idPkg:Graphic>");
    EXPECT_EQ(written.warnings,
              (std::vector<std::string>{
                  "PastedSmoothShade \"PastedSmoothShade/u60\" lacks its required Name; the format's \"$ID/\" written",
                  "Tint \"Tint/Pale\" lacks its required BaseColor; left out",
                  "Color Self \"Color/Plain\" was not claimed; Color left out"}));
    EXPECT_EQ(written.left_out, 1u);
}

// A fragment's writer, and what an element the schema does not hold contains, are not held
// to the schema: they lack the context of a part.
TEST(XmlWriterSchema, FragmentsAndUnknownElementsAreNotHeld) {
    XmlWriter fragment;
    fragment.write_empty_element("CharacterStyle", {{"LeftIndent", "1"}});
    EXPECT_NE(fragment.finish_xml().find("<CharacterStyle LeftIndent=\"1\" />"), std::string::npos);
    const SchemaWritten written = schema_part("Styles", [](XmlWriter& w, const SchemaClaim&) {
        w.start_element("Unknown");
        w.write_empty_element("CharacterStyle", {{"LeftIndent", "1"}});
        w.end_element();
    });
    EXPECT_NE(written.xml.find("<CharacterStyle LeftIndent=\"1\" />"), std::string::npos) << written.xml;
    EXPECT_TRUE(written.warnings.empty());
}

}  // namespace
}  // namespace quib
