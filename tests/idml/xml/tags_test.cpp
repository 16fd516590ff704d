/*
 * Checks the tag list written for a document: its order, the escaping of names and the colour
 * given to a tag. Documents are built from bare tag lists, written by write_tags_xml and compared
 * as text, either whole or by the part that matters. Order is checked through the written names,
 * and the comparison function is also called directly for one ordered pair and one tie.
 */
#include "idml/xml/tags.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idml/context.hpp"
#include "model/document.hpp"

namespace quib {
namespace {

// Version 16.2 is fixed here because it shows up as DOMVersion in the root element.
std::string tags_xml(const std::vector<XmlTag>& tags) {
    Document document;
    document.version_major = 16;
    document.version_minor = 2;
    document.xml_tags = tags;
    const WriterContext context(document, "doc.indd");
    return write_tags_xml(context);
}

// The Name of every XMLTag, in the order written.
std::vector<std::string> written_names(const std::string& xml) {
    std::vector<std::string> names;
    for (std::size_t at = xml.find(" Name=\""); at != std::string::npos; at = xml.find(" Name=\"", at + 1)) {
        // 7 is the length of the search text, so the name runs from there to the next quote. Names
        // come back as written, with XML escapes left in.
        names.push_back(xml.substr(at + 7, xml.find('"', at + 7) - at - 7));
    }
    return names;
}

std::vector<XmlTag> tags_named(const std::vector<std::string>& names) {
    std::vector<XmlTag> tags;
    for (const std::string& name : names) tags.push_back({name, std::nullopt, 0});
    return tags;
}

TEST(TagsTest, EmptyDocumentGivesTheRootAlone) {
    EXPECT_EQ(tags_xml({}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<idPkg:Tags xmlns:idPkg=\"http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging\" "
              "DOMVersion=\"16.2\" />");
}

TEST(TagsTest, SortedByFullLowerCaseStably) {
    struct Case {
        std::vector<std::string> document;
        std::vector<std::string> written;
    };
    // Tags equal after lowering keep their document order, so the first two rows differ only in
    // which of "Alpha" and "alpha" comes first. "Zeta" against "zeb" is decided at the third
    // letter, b before t.
    const Case cases[] = {
        {{"beta", "Alpha", "alpha"}, {"Alpha", "alpha", "beta"}},
        {{"alpha", "Alpha", "beta"}, {"alpha", "Alpha", "beta"}},
        {{"Zeta", "zeb"}, {"zeb", "Zeta"}},
        {{"ab", "A"}, {"A", "ab"}},  // a prefix sorts first
        // Bytes of UTF-8 after lowering: é (C3 A9) comes after z.
        {{"\xC3\x89" "clair", "zebra", "eclair"}, {"eclair", "zebra", "\xC3\x89" "clair"}},
        // U+0130 lowers to i and U+0307 (CC 87), which sorts after "iz".
        {{"\xC4\xB0x", "iz"}, {"iz", "\xC4\xB0x"}},
        // A final capital sigma lowers to final sigma (CF 82), before sigma (CF 83).
        {{"\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x83", "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3"},
         {"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x83"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written_names(tags_xml(tags_named(c.document))), c.written) << c.document[0];
    }
    EXPECT_TRUE(compare_tag_names({"zeb", {}, 0}, {"Zeta", {}, 0}));
    // A tie must give false in a strict ordering; true would break the sort's precondition.
    EXPECT_FALSE(compare_tag_names({"Alpha", {}, 0}, {"alpha", {}, 0}));
}

TEST(TagsTest, SelfEscapesTheNameAndNameKeepsIt) {
    // Self percent-escapes the colon and the percent sign, while Name keeps both. The ampersand is
    // escaped for XML in both.
    const std::string xml = tags_xml(tags_named({"a:b%c&d"}));
    EXPECT_NE(xml.find("\n\t<XMLTag Self=\"XMLTag/a%3ab%25c&amp;d\" Name=\"a:b%c&amp;d\" />\n"),
              std::string::npos)
        << xml;
}

TEST(TagsTest, NamedUiColoursOnly) {
    struct Case {
        UiColour colour;
        std::string written;  // what follows the Name attribute
    };
    const std::string light_blue =
        ">\n\t\t<Properties>\n\t\t\t<TagColor type=\"enumeration\">LightBlue</TagColor>"
        "\n\t\t</Properties>\n\t</XMLTag>";
    // Matching allows a small deviation: red 0.31005 is off by 0.00005 and still counts as
    // LightBlue, 0.3102 is off by 0.0002 and does not.
    const Case cases[] = {
        {{0.31, 0.6, 1.0}, light_blue},
        {{0.31005, 0.6, 1.0}, light_blue},
        {{0.3102, 0.6, 1.0}, " />"},
        {{10 / 255.0, 20 / 255.0, 30 / 255.0}, " />"},  // an RGB colour has no tag form
        {{0.0, 0.0, 0.0},
         ">\n\t\t<Properties>\n\t\t\t<TagColor type=\"enumeration\">Black</TagColor>"
         "\n\t\t</Properties>\n\t</XMLTag>"},
    };
    for (const Case& c : cases) {
        const std::string xml = tags_xml({{"T", c.colour, 1}});
        // The search text runs on to the root's end tag, so anything extra after the tag would
        // fail the test.
        EXPECT_NE(xml.find("<XMLTag Self=\"XMLTag/T\" Name=\"T\"" + c.written + "\n</idPkg:Tags>"),
                  std::string::npos)
            << xml;
    }
}

}  // namespace
}  // namespace quib
