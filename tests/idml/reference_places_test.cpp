// The reference rule holds wherever the package writes a reference: in a
// typed value of type "object" (a Properties child, a field of a list's
// record, a list item) as in the reference attributes. Plain text there is
// refused where it is written, and the Properties child that holds it is
// left out whole, so that no list loses one item of a record. The attribute
// tables and the embedded defaults are held to the rule as well: a table
// row or a default added later names its reference through a helper, or
// fails here rather than in a package.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "idml/attrs/spec.hpp"
#include "idml/attrs/tables.hpp"
#include "idml/attrs/text.hpp"
#include "idml/name_text.hpp"
#include "idml/reference_attributes.hpp"
#include "idml/selves.hpp"
#include "idml/typed.hpp"
#include "idml/values/values.hpp"
#include "idml/xml_writer.hpp"
#include "indd_builder.hpp"
#include "run_quib.hpp"
#include "schema_tool.hpp"
#include "text.hpp"
#include "warnings.hpp"

namespace quib {
namespace {

// A plain reference in each form a writer could make it, as the attribute
// test makes them, written as a Properties child after a sibling of
// another type: through each text type, as a typed value and as a tree.
struct PlacesForm {
    const char* name;
    std::function<void(XmlWriter&, std::string_view, const std::string&)> write;
};

const PropertyEntry kPlacesSibling{"Leading", TypedValue{"unit", "12"}};

// Properties with the sibling, then the element of type "object" whose text `text` writes.
void places_by_hand(XmlWriter& writer, std::string_view element, const std::function<void()>& text) {
    writer.start_element("Properties");
    writer.start_element(kPlacesSibling.name);
    writer.set_attribute("type", kPlacesSibling.value.type);
    writer.write_text(kPlacesSibling.value.text());
    writer.end_element();
    writer.start_element(element);
    writer.set_attribute("type", "object");
    text();
    writer.end_element();
    writer.end_element();
}

std::vector<PlacesForm> places_plain_forms() {
    return {
        {"std::string", [](XmlWriter& w, std::string_view e, const std::string& v) {
             places_by_hand(w, e, [&] { w.write_text(v); });
         }},
        {"std::string_view", [](XmlWriter& w, std::string_view e, const std::string& v) {
             places_by_hand(w, e, [&] { w.write_text(std::string_view(v)); });
         }},
        {"const char*", [](XmlWriter& w, std::string_view e, const std::string& v) {
             places_by_hand(w, e, [&] { w.write_text(v.c_str()); });
         }},
        {"plain AttributeText", [](XmlWriter& w, std::string_view e, const std::string& v) {
             places_by_hand(w, e, [&] { w.write_text(AttributeText(v)); });
         }},
        {"a resource's name", [](XmlWriter& w, std::string_view e, const std::string& v) {
             places_by_hand(w, e, [&] { w.write_text(font_style_name_text(false, v)); });
         }},
        {"a typed value", [](XmlWriter& w, std::string_view e, const std::string& v) {
             write_properties(w, {kPlacesSibling, PropertyEntry{std::string(e), TypedValue{"object", v}}}, {});
         }},
        {"a tree's text", [](XmlWriter& w, std::string_view e, const std::string& v) {
             const Element tree{std::string(e), {{"type", AttributeText("object")}}, {}, AttributeText(v)};
             const Element* trees[] = {&tree};
             write_shared_properties(w, {kPlacesSibling}, trees);
         }},
    };
}

// The Properties children of type "object" the package writes, a sample of
// each kind: styles, lists, destinations, composition tables, fonts,
// swatches, stroke styles and motion presets.
constexpr std::string_view kPlacesTyped[] = {
    "BasedOn",        "FormatStyle",    "PageNumberStyle",       "SeparatorStyle",
    "AppliedNumberingList", "Destination", "Mojikumi",          "AppliedFont",
    "BulletsCharacterStyle", "RuleAboveColor", "UnderlineGapColor", "UnderlineType",
    "RuleColor",      "Preset",
};

std::vector<std::string> places_plain_values() {
    const std::uint32_t uid = 0x1a0;
    return {"u" + hex(uid), "ParagraphStyle/Body", "Color/Blue", "StrokeStyle/$ID/Solid", "Swatch/None"};
}

TEST(ReferencePlaces, APlainTypedReferenceIsLeftOutWithItsPropertiesChild) {
    for (const std::string_view element : kPlacesTyped) {
        for (const PlacesForm& form : places_plain_forms()) {
            for (const std::string& value : places_plain_values()) {
                SCOPED_TRACE(std::string(element) + ": " + form.name + ": " + value);
                WarningList warnings;
                PackageMeter meter;
                XmlWriter writer(meter, warnings);
                writer.start_element("Root");
                form.write(writer, element, value);
                writer.end_element();
                EXPECT_EQ(writer.values_refused(), 1u);
                const std::string xml = writer.finish_xml();
                std::string tag(1, '<');  // built so: GCC 12 warns falsely on "<" + name
                tag.append(element);
                EXPECT_EQ(xml.find(tag), std::string::npos) << xml;
                EXPECT_NE(xml.find("<Leading type=\"unit\">12</Leading>\n\t</Properties>"), std::string::npos) << xml;
                ASSERT_EQ(warnings.lines().size(), 1u);
                EXPECT_EQ(warnings.lines().front(), "Properties " + std::string(element) + " \"" + value +
                                                        "\" was not made by a reference helper; left out");
            }
        }
    }
}

// A record's field and a list item of type "object" take the whole list
// with them: a record without its style would name another.
TEST(ReferencePlaces, APlainReferenceInAListItemLeavesOutTheWholeList) {
    // A style's list of records; a list of objects, which no element's
    // schema holds, under an element the schema does not look into.
    struct Case {
        const char* name;
        const char* element;
        PropertyEntry entry;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"a record's field", "ParagraphStyle",
         {"AllNestedStyles",
          TypedValue{"list", std::vector<TypedRecord>{{{"AppliedCharacterStyle", "object", "CharacterStyle/Em"},
                                                        {"Repetition", "long", "1"}}}}},
         "ListItem AppliedCharacterStyle \"CharacterStyle/Em\" was not made by a reference helper; "
         "AllNestedStyles left out"},
        {"a list's item", "Root",
         {"AppliedConditions", TypedValue{"list", std::vector<TypedList>{{{"object", "Condition/Draft"}}}}},
         "ListItem ListItem \"Condition/Draft\" was not made by a reference helper; AppliedConditions left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarningList warnings;
        SelfRegistry selves(warnings);
        PackageMeter meter;
        XmlWriter writer(meter, warnings, selves);
        writer.start_element(c.element);
        writer.set_attribute("Self", *selves.claim("ParagraphStyle/Body", {kSelfTaken, "style", 1}));
        writer.set_attribute("Name", "Body");
        write_properties(writer, {PropertyEntry{"Leading", make_unit_value(12)}, c.entry}, {});
        writer.end_element();
        EXPECT_EQ(writer.values_refused(), 1u);
        const std::string xml = writer.finish_xml();
        EXPECT_EQ(xml.find("<" + c.entry.name), std::string::npos) << xml;
        EXPECT_EQ(xml.find("ListItem"), std::string::npos) << xml;
        EXPECT_NE(xml.find("<Leading type=\"unit\">12000</Leading>"), std::string::npos) << xml;
        EXPECT_EQ(warnings.lines(), std::vector<std::string>{c.warning});
    }
}

// A list of references (a mixed ink's inks and spot colours) is written
// item by item: one plain item, or the list written as plain items, leaves
// the whole attribute out; a list of helpers' values is written.
TEST(ReferencePlaces, APlainItemLeavesAReferenceListOut) {
    const AttributeText items[] = {AttributeText::checked_reference("Ink/$ID/Process%20Cyan"),
                                   AttributeText("Ink/Spot%20Red"),
                                   AttributeText::checked_reference("Color/Spot%20Red")};
    using Write = std::function<void(XmlWriter&)>;
    const std::vector<std::pair<Write, std::string>> refused = {
        {[&](XmlWriter& w) {
             w.set_reference_list_attribute("InkList", 2, [&](std::size_t i) -> const AttributeText& { return items[i]; });
         },
         "MixedInk InkList \"Ink/Spot%20Red\" was not made by a reference helper; left out"},
        {[&](XmlWriter& w) {
             w.set_list_attribute("MixedInkSpotColorList", 1, [&](std::size_t, std::string& t) { t = items[2].str(); });
         },
         "MixedInk MixedInkSpotColorList \"\" was not made by a reference helper; left out"},
    };
    for (const auto& [write, warning] : refused) {
        SCOPED_TRACE(warning);
        WarningList warnings;
        PackageMeter meter;
        XmlWriter writer(meter, warnings);
        writer.start_element("Root");  // not held to the schema: a mixed ink without its Self
        writer.start_element("MixedInk");
        write(writer);
        writer.set_attribute("Name", "Mix");
        writer.end_element();
        EXPECT_EQ(writer.values_refused(), 1u);
        EXPECT_NE(writer.finish_xml().find("<MixedInk Name=\"Mix\" />"), std::string::npos);
        EXPECT_EQ(warnings.lines(), std::vector<std::string>{warning});
    }
    WarningList warnings;
    PackageMeter meter;
    XmlWriter writer(meter, warnings);
    writer.start_element("Root");
    writer.start_element("MixedInk");
    const std::size_t picked[] = {0, 2};
    writer.set_reference_list_attribute("InkList", 2,
                                        [&](std::size_t i) -> const AttributeText& { return items[picked[i]]; });
    writer.end_element();
    EXPECT_EQ(writer.values_refused(), 0u);
    EXPECT_NE(writer.finish_xml().find("<MixedInk InkList=\"Ink/$ID/Process%20Cyan Color/Spot%20Red\" />"),
              std::string::npos);
}

// A fixed Self written only where the document gives it stands, in a typed
// value or a list of references as in an attribute, only once the registry
// holds it; before, the Properties child or the list is left out.
TEST(ReferencePlaces, AFixedReferenceStandsInATypedValueOrAListOnlyWhereItsSelfIsHeld) {
    const std::string self = "ObjectStyle/$ID/[Normal Text Frame]";
    const AttributeText reference = fixed_reference(self);
    ASSERT_EQ(reference.source(), AttributeText::Source::fixed);
    WarningList warnings;
    SelfRegistry selves(warnings);
    PackageMeter meter;
    XmlWriter writer(meter, warnings, selves);
    const auto write = [&] {
        writer.start_element("ObjectStyle");
        writer.set_reference_list_attribute("InkList", 1, [&](std::size_t) -> const AttributeText& { return reference; });
        write_properties(writer, {kPlacesSibling, PropertyEntry{"BasedOn", TypedValue{"object", reference}}}, {});
        writer.end_element();
    };
    writer.start_element("Root");
    write();
    selves.reserve(self, {kSelfTaken, "style", 1});
    write();
    writer.end_element();
    EXPECT_EQ(writer.values_refused(), 2u);
    const std::string xml = writer.finish_xml();
    const std::string kept = "<ObjectStyle InkList=\"" + self + "\">\n\t\t<Properties>\n\t\t\t" +
                             "<Leading type=\"unit\">12</Leading>\n\t\t\t<BasedOn type=\"object\">" + self +
                             "</BasedOn>";
    EXPECT_NE(xml.find("<ObjectStyle>\n\t\t<Properties>\n\t\t\t<Leading type=\"unit\">12</Leading>\n"
                       "\t\t</Properties>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find(kept), std::string::npos) << xml;
    EXPECT_EQ(warnings.lines(),
              (std::vector<std::string>{
                  "ObjectStyle InkList \"" + self + "\" names a Self the package does not write; left out",
                  "Properties BasedOn \"" + self + "\" names a Self the package does not write; left out"}));
}

// What the rule takes: a helper's value, a claimed Self and "n" in a typed
// reference, and plain text of any other type, even in the form of a Self.
// The part a refusal leaves is valid.
TEST(ReferencePlaces, AHelpersValueAClaimAndNothingAreWrittenAndThePartStaysValid) {
    WarningList warnings;
    SelfRegistry selves(warnings);
    PackageMeter meter;
    XmlWriter writer(meter, warnings);
    start_package_root(writer, "Styles", "16.0");
    writer.start_element("RootParagraphStyleGroup");
    writer.set_attribute("Self", *selves.claim("u6d", {kSelfTaken, "group", 0x6d}));
    const AttributeText* body = selves.claim("ParagraphStyle/Body", {kSelfTaken, "style", 1});
    writer.start_element("ParagraphStyle");
    writer.set_attribute("Self", *body);
    writer.set_attribute("Name", "Body");
    write_properties(writer,
                     {{"BasedOn", TypedValue{"object", AttributeText::checked_reference("ParagraphStyle/Head")}},
                      {"AppliedNumberingList", TypedValue{"object", "n"}},
                      {"AllNestedStyles", TypedValue{"list", std::vector<TypedRecord>{{
                                              {"AppliedCharacterStyle", "object", "CharacterStyle/Em"},
                                              {"Repetition", "long", "1"}}}}}},
                     {});
    writer.end_element();
    writer.start_element("ParagraphStyle");
    writer.set_attribute("Self", *selves.claim("ParagraphStyle/Head", {kSelfTaken, "style", 2}));
    writer.set_attribute("Name", "Head");
    write_properties(writer,
                     {{"BasedOn", TypedValue{"object", *body}},
                      {"AppliedFont", TypedValue{"string", "ParagraphStyle/Body"}}},
                     {});
    writer.end_element();
    writer.end_element();
    EXPECT_EQ(writer.values_refused(), 1u);  // the record's plain style
    const std::string xml = writer.finish_xml();
    for (const char* kept : {"<BasedOn type=\"object\">ParagraphStyle/Head</BasedOn>",
                             "<AppliedNumberingList type=\"object\">n</AppliedNumberingList>",
                             "<BasedOn type=\"object\">ParagraphStyle/Body</BasedOn>",
                             "<AppliedFont type=\"string\">ParagraphStyle/Body</AppliedFont>"}) {
        EXPECT_NE(xml.find(kept), std::string::npos) << kept << "\n" << xml;
    }
    EXPECT_EQ(xml.find("AllNestedStyles"), std::string::npos) << xml;
    fixture::expect_part_valid("Resources/Styles.xml", xml);
}

// A name that is a reference on one element only is held there, and free
// on the others: InnerGlowSetting's Source is an enumeration.
TEST(ReferencePlaces, ANameThatIsAReferenceOnOneElementIsHeldOnThatOne) {
    ASSERT_GT(std::size(kElementReferenceAttributes), 0u);
    for (const ElementReferenceAttribute& listed : kElementReferenceAttributes) {
        SCOPED_TRACE(std::string(listed.element) + " " + std::string(listed.name));
        EXPECT_FALSE(is_reference_attribute(listed.name));
        const auto on = [&](std::string_view element) {
            return is_reference_attribute_on(listed.name, [&] { return element; });
        };
        EXPECT_TRUE(on(listed.element));
        EXPECT_FALSE(on("InnerGlowSetting"));
        WarningList warnings;
        PackageMeter meter;
        XmlWriter writer(meter, warnings);
        writer.start_element("Root");
        writer.start_element(listed.element);
        writer.set_attribute(listed.name, "u1a0");
        writer.end_element();
        writer.start_element("InnerGlowSetting");
        writer.set_attribute(listed.name, "EdgeSourced");
        writer.end_element();
        writer.start_element(listed.element);
        writer.set_attribute(listed.name, AttributeText::checked_reference("u1a0"));
        writer.end_element();
        writer.end_element();
        EXPECT_EQ(writer.values_refused(), 1u);
        const std::string xml = writer.finish_xml();
        const std::string name(listed.name);
        EXPECT_NE(xml.find("<" + std::string(listed.element) + " />"), std::string::npos) << xml;
        EXPECT_NE(xml.find("<InnerGlowSetting " + name + "=\"EdgeSourced\" />"), std::string::npos) << xml;
        EXPECT_NE(xml.find("<" + std::string(listed.element) + " " + name + "=\"u1a0\" />"), std::string::npos)
            << xml;
    }
}

bool places_reference_kind(ValueKind kind) {
    switch (kind) {
        case ValueKind::StrokeTypeReference:
        case ValueKind::StrokeStyleReference:
        case ValueKind::SelfIdReference:
        case ValueKind::SwatchOrTextColor:
        case ValueKind::SwatchOrNone:
        case ValueKind::NumberingListReference:
        case ValueKind::CharacterStyleReference:
        case ValueKind::CellStyleReference:
        case ValueKind::CjkTableReference:
            return true;
        default:
            return false;
    }
}

// Every row of a table whose value is a reference writes it into a name of
// the list, or as a Properties child, whose type holds it: a row added
// later under a new name fails here.
TEST(ReferencePlaces, EveryAttributeRowOfAReferenceKindNamesAReferenceAttribute) {
    std::vector<std::string> unlisted;
    std::size_t rows = 0;
    const auto check = [&](std::string_view name, const ValueSpec& spec, bool properties) {
        if (!places_reference_kind(spec.kind) || properties) return;
        ++rows;
        if (!is_reference_attribute(name)) unlisted.emplace_back(name);
    };
    const AttributeTable tables[] = {
        table_attribute_table(),      graphic_cell_inset_table(), table_inset_table(),
        region_cell_style_table(),    cell_attribute_table(),     page_item_attribute_table(),
        page_item_extra_table(),      table_row_attribute_table(), text_attribute_table(),
    };
    for (const AttributeTable table : tables) {
        for (const AttributeDescriptor& row : table) {
            for (const std::string_view name : row.all_names()) check(name, row.spec, row.properties);
        }
    }
    for (const auto grouped : {table_border_rows(), text_corner_rows()}) {
        for (const GroupedDescriptor& row : grouped) {
            for (const std::string_view name : row.names) check(name, row.spec, false);
        }
    }
    for (const EdgeStrokeRow& row : cell_edge_stroke_rows()) {
        for (const std::string_view name : row.names) check(name, row.spec, false);
    }
    EXPECT_GT(rows, 40u);
    EXPECT_EQ(unlisted, std::vector<std::string>{});
}

// Walks a tree of the defaults: each reference attribute and each typed
// reference must be one the writer takes.
void places_plain_references(const Element& element, const std::string& path, std::vector<std::string>& out) {
    const std::string here = path + "/" + element.name;
    for (const auto& [name, value] : element.attributes) {
        if (is_reference_attribute(name) && value.source() == AttributeText::Source::plain && value != "n") {
            out.push_back(here + "@" + name + "=" + value.str());
        }
    }
    const std::string* type = element.attribute("type");
    if (type && *type == "object" && element.text && element.text->source() == AttributeText::Source::plain &&
        *element.text != "n") {
        out.push_back(here + "=" + element.text->str());
    }
    for (const Element& child : element.children) places_plain_references(child, here, out);
}

// The embedded defaults name only what the package writes whenever it is
// named; a default naming anything else stays plain, and the writer would
// leave it out of every package.
TEST(ReferencePlaces, TheEmbeddedDefaultsNameOnlyWhatIsWrittenWhenNamed) {
    std::size_t read = 0;
    for (const char* document : {"ElementValues", "ObjectStyleValues", "RootStyleValues", "PreferenceValues"}) {
        SCOPED_TRACE(document);
        std::ifstream in(std::string(QUIB_SOURCE_DIR) + "/src/idml/values/" + document + ".xml");
        ASSERT_TRUE(in) << document;
        std::ostringstream text;
        text << in.rdbuf();
        const Element root = parse_values_xml(text.str());
        ASSERT_FALSE(root.name.empty());
        std::vector<std::string> plain;
        places_plain_references(root, "", plain);
        EXPECT_EQ(plain, std::vector<std::string>{});
        ++read;
    }
    EXPECT_EQ(read, 4u);
    // A default naming what is not always written stays plain.
    const Element parsed = parse_values_xml(
        "<Values><PageItemDefault FillColor=\"Color/Red\" StrokeColor=\"Swatch/None\">"
        "<Properties><BasedOn type=\"object\">ParagraphStyle/Body</BasedOn>"
        "<RuleAboveType type=\"object\">StrokeStyle/$ID/Solid</RuleAboveType></Properties>"
        "</PageItemDefault></Values>");
    std::vector<std::string> plain;
    places_plain_references(parsed, "", plain);
    EXPECT_EQ(plain, (std::vector<std::string>{"/Values/PageItemDefault@FillColor=Color/Red",
                                               "/Values/PageItemDefault/Properties/BasedOn=ParagraphStyle/Body"}));
}

// A typed reference carries the characters its Self carries: written as
// character data, it reads back as the same text written as an attribute
// value reads, whatever it holds, in every form a writer makes it: a
// Properties child, a record's field, a tree's text, from a helper, a
// claim or a fixed Self the registry holds. It holds no instruction.
TEST(ReferencePlaces, ATypedReferenceReadsBackAsTheAttributeValueOfItsText) {
    std::string text;
    for (int c = 1; c < 0x80; ++c) text.push_back(static_cast<char>(c));
    text += std::string_view("\0", 1);
    text += "\r\n]]>\xEF\xBF\xBE\xEF\xBF\xBF\xFF\xC3\xE2\x82\xAC";
    WarningList warnings;
    SelfRegistry selves(warnings);
    const AttributeText* claim = selves.claim(text, {kSelfTaken, "style", 1});
    ASSERT_NE(claim, nullptr);
    const AttributeText fixed = AttributeText::reference_if_written(text);
    ASSERT_EQ(fixed.source(), AttributeText::Source::fixed);
    const AttributeText helper = AttributeText::checked_reference(text);
    struct Form {
        const char* name;
        std::function<void(XmlWriter&)> write;
    };
    const std::vector<Form> forms = {
        {"a helper's value", [&](XmlWriter& w) { write_properties(w, {{"BasedOn", TypedValue{"object", helper}}}, {}); }},
        {"a claim", [&](XmlWriter& w) { write_properties(w, {{"BasedOn", TypedValue{"object", *claim}}}, {}); }},
        {"a fixed Self held", [&](XmlWriter& w) { write_properties(w, {{"BasedOn", TypedValue{"object", fixed}}}, {}); }},
        {"a record's field", [&](XmlWriter& w) {
             write_properties(w, {{"AllNestedStyles", TypedValue{"list", std::vector<TypedRecord>{{
                                                          {"AppliedCharacterStyle", "object", helper}}}}}},
                              {});
         }},
        {"a tree's text", [&](XmlWriter& w) {
             const Element tree{"Properties", {}, {Element{"BasedOn", {{"type", AttributeText("object")}}, {}, helper}}, {}};
             write_element_tree(w, tree);
         }},
        {"text by hand", [&](XmlWriter& w) {
             w.start_element("Properties");
             w.start_element("BasedOn");
             w.set_attribute("type", "object");
             w.write_text(helper);
             w.end_element();
             w.end_element();
         }},
    };
    PackageMeter meter;
    XmlWriter writer(meter, warnings, selves);
    writer.start_element("Root");
    for (const Form& form : forms) {
        writer.start_element("Ref");
        writer.set_attribute("Form", form.name);
        writer.set_attribute("Value", text);
        form.write(writer);
        writer.end_element();
    }
    writer.end_element();
    EXPECT_EQ(writer.values_refused(), 0u) << ::testing::PrintToString(warnings.lines());
    const std::string out = writer.finish_xml();
    const std::string path =
        fixture::write_temp_file(std::span(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()), "part.xml");
    const fixture::RunResult result = fixture::run_program(
        {"python3", "-c",
         "import sys, xml.dom.minidom as m\n"
         "d = m.parse(sys.argv[1])\n"
         "def typed(e):\n"
         "    for c in e.childNodes:\n"
         "        if c.nodeType == c.ELEMENT_NODE:\n"
         "            if c.getAttribute('type') == 'object': yield c\n"
         "            else: yield from typed(c)\n"
         "for r in d.getElementsByTagName('Ref'):\n"
         "    found = list(typed(r))\n"
         "    assert len(found) == 1, r.getAttribute('Form')\n"
         "    assert all(n.nodeType == n.TEXT_NODE for n in found[0].childNodes), r.getAttribute('Form')\n"
         "    read = ''.join(n.data for n in found[0].childNodes)\n"
         "    assert read == r.getAttribute('Value'), (r.getAttribute('Form'), read)\n"
         "    print(r.getAttribute('Form'))\n",
         path});
    std::filesystem::remove(path);
    EXPECT_EQ(result.status, 0) << result.err;
    std::string forms_read;
    for (const Form& form : forms) forms_read.append(form.name).append("\n");
    EXPECT_EQ(result.out, forms_read);
}

// A typed reference is written in one text: a second text, a CDATA section
// or an instruction in it would make it other than the reference checked,
// and leaves it out with its Properties child, as plain text does.
TEST(ReferencePlaces, MoreThanOneTextInATypedReferenceLeavesItOut) {
    const AttributeText helper = AttributeText::checked_reference("CharacterStyle/Em");
    struct Case {
        const char* name;
        std::function<void(XmlWriter&)> content;
        std::string shown;  // what the warning shows of it
    };
    const std::vector<Case> cases = {
        {"a second text", [&](XmlWriter& w) { w.write_text(helper); w.write_text("x"); }, "x"},
        {"a second helper's value", [&](XmlWriter& w) { w.write_text(helper); w.write_text(helper); }, "CharacterStyle/Em"},
        {"an instruction after the text", [&](XmlWriter& w) { w.write_text(helper); w.write_processing_instruction("ACE 1"); },
         "ACE 1"},
        {"an instruction alone", [&](XmlWriter& w) { w.write_processing_instruction("ACE 1"); }, "ACE 1"},
        {"a CDATA section", [&](XmlWriter& w) { w.write_cdata("CharacterStyle/Em"); }, "CharacterStyle/Em"},
        {"a CDATA section after the text", [&](XmlWriter& w) { w.write_text(helper); w.write_split_cdata("a]]>b"); },
         "a]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarningList warnings;
        PackageMeter meter;
        XmlWriter writer(meter, warnings);
        writer.start_element("Root");
        places_by_hand(writer, "BasedOn", [&] { c.content(writer); });
        // An instruction and a text outside the reference stay.
        writer.write_processing_instruction("ACE 7");
        writer.write_text("after");
        writer.end_element();
        EXPECT_EQ(writer.values_refused(), 1u);
        const std::string xml = writer.finish_xml();
        EXPECT_EQ(xml.find("BasedOn"), std::string::npos) << xml;
        EXPECT_NE(xml.find("<Leading type=\"unit\">12</Leading>\n\t</Properties><?ACE 7?>after</Root>"),
                  std::string::npos)
            << xml;
        EXPECT_EQ(warnings.lines(), std::vector<std::string>{"Properties BasedOn \"" + c.shown +
                                                             "\" was not made by a reference helper; left out"});
    }
}

// The package check reads a typed reference as the schema types it: a
// string, whitespace kept, and an instruction in it as the character it
// stands for. Stripped, "Em" + CR LF would dangle while written right, and
// a wrong reference beside a style "Em" would resolve to that one.
TEST(ReferencePlaces, ThePackageCheckReadsATypedReferenceWhitespaceAndInstructionsKept) {
    struct Case {
        const char* name;
        std::string selves;  // ParagraphStyle elements, as written
        std::string text;    // the typed reference's character data, as written
        std::string dangling;  // the line for it, or nothing when it resolves
    };
    const std::string em = "<ParagraphStyle Self=\"ParagraphStyle/Em\" />";
    const std::string em_lf = "<ParagraphStyle Self=\"ParagraphStyle/Em&#xa;\" />";
    const std::string em_crlf = "<ParagraphStyle Self=\"ParagraphStyle/Em%0d&#xa;\" />";
    const std::string em_cr = "<ParagraphStyle Self=\"ParagraphStyle/Em&#xd;\" />";
    const std::string in = "dangling Resources/Styles.xml Properties/BasedOn@#text ";
    const std::vector<Case> cases = {
        {"CR escaped in the name, LF kept", em_crlf, "ParagraphStyle/Em%0d\n", ""},
        {"LF beside a name without it", em + em_lf, "ParagraphStyle/Em\n", ""},
        {"two LF beside names of none and one", em + em_lf, "ParagraphStyle/Em\n\n", in + "ParagraphStyle/Em\\n\\n"},
        {"a space before, beside the name", em, " ParagraphStyle/Em", in + " ParagraphStyle/Em"},
        {"CR as a character reference", em_cr, "ParagraphStyle/Em&#xd;", ""},
        {"a raw CR, which a parser reads as LF", em_cr, "ParagraphStyle/Em\r", in + "ParagraphStyle/Em\\n"},
        {"an instruction for a character the Self drops", em, "ParagraphStyle/E<?ACE 1?>m",
         in + "ParagraphStyle/E\\x01m"},
        {"an instruction for LF", em_lf, "ParagraphStyle/Em<?ACE a?>", ""},
        {"an instruction of another kind", em, "ParagraphStyle/E<?AID 0001?>m", in + "ParagraphStyle/E<?AID 0001?>m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string part = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Styles>" + c.selves +
                                 "<ParagraphStyle Self=\"ParagraphStyle/Sub\"><Properties><BasedOn type=\"object\">" +
                                 c.text + "</BasedOn></Properties></ParagraphStyle></Styles>";
        const fixture::RunResult checked = fixture::run_program(
            {"python3", "-c",
             "import io, sys, zipfile\n"
             "sys.path.insert(0, sys.argv[1])\n"
             "import references\n"
             "data = io.BytesIO()\n"
             "with zipfile.ZipFile(data, 'w') as z: z.writestr('Resources/Styles.xml', sys.argv[2])\n"
             "with zipfile.ZipFile(data) as z: print('\\n'.join(references.describe(*references.scan(z))))\n",
             std::string(QUIB_SOURCE_DIR) + "/tests/corpus/checks", part});
        EXPECT_EQ(checked.status, 0) << checked.err;
        EXPECT_EQ(checked.out, c.dangling + "\n");
    }
}

}  // namespace
}  // namespace quib
