/*
 * Checks the designmap as finished text: the head with its processing instructions, the attributes
 * of the Document element, its children and their order, and how these vary with the document's
 * version. Each test fills a model document, has write_designmap turn it into a string, and
 * compares the string directly or in the pieces that the small scanners below cut from it. These
 * scanners are no XML parsers and rely on the writer's exact spacing, with one tab for each level.
 */
#include "idml/designmap/designmap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "idml/context.hpp"
#include "model/document.hpp"
#include "written_xml.hpp"
#include "xml_attributes.hpp"

namespace quib {
namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;
using fixture::attribute_names;
using fixture::document_of_version;

// The context is made for this one call and its warnings go with it, so a test that reads warnings
// has to build its own.
std::string designmap_of(const Document& document, std::string_view name = "doc.indd") {
    const WriterContext context(document, name);
    return write_designmap(context, name);
}

// The attributes of the Document start tag, in order (values as written).
Attributes document_attributes(const std::string& xml) {
    // Needs a text that holds a Document start tag, with one space between attributes and no bare
    // > inside a value. Entities stay as written, so expectations must use forms such as &amp;.
    Attributes attributes;
    const std::size_t start = xml.find("<Document ");
    const std::size_t end = xml.find('>', start);
    // 10 is the length of "<Document " with its space, so the scan begins at the first attribute
    // name.
    std::size_t at = start + 10;
    while (at < end) {
        const std::size_t eq = xml.find("=\"", at);
        const std::size_t close = xml.find('"', eq + 2);
        // A closing quote past the end of the tag belongs to a later element, so the scan stops
        // before taking it in.
        if (eq == std::string::npos || close == std::string::npos || close > end) break;
        attributes.emplace_back(xml.substr(at, eq - at), xml.substr(eq + 2, close - eq - 2));
        // Skips the closing quote and the space after it. After the last attribute this lands
        // beyond the > and ends the loop.
        at = close + 2;
    }
    return attributes;
}

// What stands between the Document start tag and its end tag.
std::string document_children(const std::string& xml) {
    // The text begins right after the >, with the line break before the first child. Tests that
    // expect a find at position 0 thereby check that nothing stands before that child.
    const std::size_t open = xml.find('>', xml.find("<Document ")) + 1;
    return xml.substr(open, xml.rfind("</Document>") - open);
}

// The names of the Document element's children, in order.
std::vector<std::string> child_names(const std::string& xml) {
    std::vector<std::string> names;
    // A line break, exactly one tab and < mark a direct child. Deeper elements have a second tab
    // where the < would be and do not match.
    for (std::size_t at = xml.find("\n\t<"); at != std::string::npos; at = xml.find("\n\t<", at + 1)) {
        const std::size_t start = at + 3;
        if (xml[start] == '/') continue;  // an end tag
        // The name ends at a space, a slash or >, so prefixes such as idPkg: are kept.
        const std::size_t end = xml.find_first_of(" />", start);
        names.push_back(xml.substr(start, end - start));
    }
    return names;
}

TEST(DesignmapTest, HeadAndChildrenOfAnEmptyDocument) {
    const std::string xml = designmap_of(document_of_version(16, 2));
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<?aid style=\"50\" type=\"document\" readerVersion=\"6.0\" featureSet=\"257\" "
        "product=\"16.2\" ?>\n"
        "<Document xmlns:idPkg=\"http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging\" "
        "DOMVersion=\"16.2\" Self=\"d\" StoryList=\"\" Name=\"doc.indd\" ZeroPoint=\"0 0\" "
        "AccurateLABSpots=\"false\">\n"
        "\t<idPkg:Graphic src=\"Resources/Graphic.xml\" />\n"
        "\t<idPkg:Fonts src=\"Resources/Fonts.xml\" />\n"
        "\t<idPkg:Styles src=\"Resources/Styles.xml\" />\n";
    // Only as much as the expected head is compared; the rest of the children are checked by name
    // below.
    EXPECT_EQ(xml.substr(0, head.size()), head);
    // The default numbering list and the preference blocks the values carry for 16.
    EXPECT_EQ(child_names(xml),
              (std::vector<std::string>{
                  "idPkg:Graphic", "idPkg:Fonts", "idPkg:Styles", "NumberingList",
                  "ConditionalTextPreference", "idPkg:Preferences", "EndnoteOption",
                  "TextFrameFootnoteOptionsObject", "LinkedStoryOption", "LinkedPageItemOption",
                  "WatermarkPreference", "TaggedPDFPreference", "AdjustLayoutPreference",
                  "HTMLFXLExportPreference", "PublishExportPreference", "idPkg:Tags",
                  "idPkg:BackingStory"}));
    // "\n</Document>" has 12 characters, so this also proves that nothing, not even a line break,
    // follows the end tag.
    EXPECT_EQ(xml.substr(xml.size() - 12), "\n</Document>");
}

TEST(DesignmapTest, StoryListNamesStoriesThenTheXmlStory) {
    Document document = document_of_version(16, 2);
    // The larger uid comes first, so the expected order shows that stories are listed as the
    // document holds them and not sorted.
    for (std::uint32_t uid : {0x1Fu, 0xAu}) {
        Story story;
        story.uid = uid;
        document.stories.push_back(story);
    }
    document.xml_story.emplace();
    document.xml_story->uid = 0x300;
    const std::string xml = designmap_of(document);
    const Attributes attributes = document_attributes(xml);
    ASSERT_GE(attributes.size(), 4u);
    // Index 3 follows xmlns:idPkg, DOMVersion and Self. Uids are written as u and lower-case hex
    // without padding, so 0x1F gives u1f, and the XML story comes last.
    EXPECT_EQ(attributes[3], (std::pair<std::string, std::string>{"StoryList", "u1f ua u300"}));
    // Only the stories of the list get a part reference.
    EXPECT_NE(xml.find("<idPkg:Story src=\"Stories/Story_u1f.xml\" />\n"
                       "\t<idPkg:Story src=\"Stories/Story_ua.xml\" />\n</Document>"),
              std::string::npos);
    EXPECT_EQ(xml.find("Story_u300"), std::string::npos);
}

TEST(DesignmapTest, NameFromMajorVersion13) {
    // In version 12 the attribute is missing altogether, not written empty.
    const std::vector<std::string> v12 =
        attribute_names(document_attributes(designmap_of(document_of_version(12, 0))));
    EXPECT_EQ(std::find(v12.begin(), v12.end(), "Name"), v12.end());
    // The name holds an ampersand and quotes, so the same case shows that both are escaped in the
    // attribute.
    const Attributes attributes =
        document_attributes(designmap_of(document_of_version(13, 0), "a & \"b\".indd"));
    ASSERT_GE(attributes.size(), 5u);
    EXPECT_EQ(attributes[4], (std::pair<std::string, std::string>{"Name", "a &amp; &quot;b&quot;.indd"}));
}

TEST(DesignmapTest, MathMlAttributesAndPropertiesByDomVersion) {
    const std::vector<std::string> common = {"xmlns:idPkg",      "DOMVersion", "Self",
                                             "StoryList",        "Name",       "ZeroPoint",
                                             "AccurateLABSpots", "AppliedMathMLFontSize",
                                             "AppliedMathMLRgbColor", "TintValue"};
    const std::string swatch =
        "\n\t<Properties>\n\t\t<AppliedMathMLSwatch type=\"enumeration\">Nothing</AppliedMathMLSwatch>"
        "\n\t</Properties>\n\t<idPkg:Graphic";

    const std::string v203 = designmap_of(document_of_version(20, 3));
    EXPECT_EQ(attribute_names(document_attributes(v203)), common);
    EXPECT_NE(v203.find("AppliedMathMLFontSize=\"10\" AppliedMathMLRgbColor=\"0 0 0\" TintValue=\"100\">"),
              std::string::npos);
    // Position 0 means Properties is the very first child, before the reference to the graphic
    // resources.
    EXPECT_EQ(document_children(v203).find(swatch), 0u);

    // From 20.4 on, one more attribute follows TintValue; the others keep their places.
    std::vector<std::string> with_epub = common;
    with_epub.push_back("PreferMathMLInEpubExport");
    const std::string v204 = designmap_of(document_of_version(20, 4));
    EXPECT_EQ(attribute_names(document_attributes(v204)), with_epub);
    EXPECT_NE(v204.find("TintValue=\"100\" PreferMathMLInEpubExport=\"false\">"), std::string::npos);
    // The minor of the DOM version counts: 20.5 is written as 20.4.
    EXPECT_EQ(attribute_names(document_attributes(designmap_of(document_of_version(20, 5)))), with_epub);

    // Before version 20 there is neither a MathML attribute nor a swatch, and without labels no
    // Properties element is written at all.
    const std::string v190 = designmap_of(document_of_version(19, 0));
    EXPECT_EQ(v190.find("MathML"), std::string::npos);
    EXPECT_EQ(document_children(v190).find("\n\t<idPkg:Graphic"), 0u);
}

TEST(DesignmapTest, LabelsOpenPropertiesInAnyVersion) {
    Document document = document_of_version(19, 0);
    document.labels = {{"k1", "v1"}, {"k<2", "v\"2"}};
    const std::string label =
        "\n\t<Properties>\n\t\t<Label>\n"
        "\t\t\t<KeyValuePair Key=\"k1\" Value=\"v1\" />\n"
        "\t\t\t<KeyValuePair Key=\"k&lt;2\" Value=\"v&quot;2\" />\n"
        "\t\t</Label>\n";
    // In version 19 the labels alone are enough to open Properties, and it closes right after
    // them.
    EXPECT_EQ(document_children(designmap_of(document)).find(label + "\t</Properties>\n\t<idPkg:Graphic"),
              0u);

    // The same document raised to 20 shares one Properties element between both parts, with the
    // labels first and the swatch after them.
    document.version_major = 20;
    EXPECT_EQ(document_children(designmap_of(document))
                  .find(label + "\t\t<AppliedMathMLSwatch type=\"enumeration\">Nothing"
                                "</AppliedMathMLSwatch>\n\t</Properties>\n"),
              0u);
}

TEST(DesignmapTest, DocumentPreferencesJoinInOrderAndReplaceInPlace) {
    Document document = document_of_version(12, 0);
    document.layers.emplace_back().uid = 0xDF;  // the active layer is written
    document.active_layer = 0xDF;
    // ZeroPoint takes over the place of the default, and the second CMYKProfile replaces the value
    // of the first without moving it. PageWidth belongs to another element, so it does not appear
    // among the Document's attributes.
    document.preferences.entries = {{"Document", "ZeroPoint", "12 -3"},
                                    {"DocumentPreference", "PageWidth", "612"},
                                    {"Document", "CMYKProfile", "Coated"},
                                    {"Document", "Self", "x"},
                                    {"Document", "CMYKProfile", "Uncoated"}};
    // A Self is taken only as claimed: the entry naming one is left out with a warning.
    const WriterContext context(document, "doc.indd");
    // The context is built by hand here because its warnings are read after the writing. In the
    // expected list Self is still d, and Name is absent because the version is 12.
    const Attributes attributes = document_attributes(write_designmap(context, "doc.indd"));
    EXPECT_EQ(context.warnings, std::vector<std::string>{"Document Self \"x\" was not claimed; left out"});
    EXPECT_EQ(attributes, (Attributes{{"xmlns:idPkg", "http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging"},
                                      {"DOMVersion", "12.0"},
                                      {"Self", "d"},
                                      {"StoryList", ""},
                                      {"ZeroPoint", "12 -3"},
                                      {"ActiveLayer", "udf"},
                                      {"CMYKProfile", "Uncoated"},
                                      {"AccurateLABSpots", "false"}}));
}

TEST(DesignmapTest, SpreadReferencesInDocumentOrderBetweenTagsAndBackingStory) {
    Document document = document_of_version(16, 2);
    document.master_spreads.resize(2);
    // 0x10 stands before 0x9 here and must do so in the output as well, since references follow
    // the document's order. Master spreads come before spreads.
    document.master_spreads[0].uid = 0x10;
    document.master_spreads[1].uid = 0x9;
    document.spreads.resize(1);
    document.spreads[0].uid = 0xE2;
    EXPECT_NE(designmap_of(document).find(
                  "\t<idPkg:Tags src=\"XML/Tags.xml\" />\n"
                  "\t<idPkg:MasterSpread src=\"MasterSpreads/MasterSpread_u10.xml\" />\n"
                  "\t<idPkg:MasterSpread src=\"MasterSpreads/MasterSpread_u9.xml\" />\n"
                  "\t<idPkg:Spread src=\"Spreads/Spread_ue2.xml\" />\n"
                  "\t<idPkg:BackingStory src=\"XML/BackingStory.xml\" />\n"),
              std::string::npos);
}

}  // namespace
}  // namespace quib
