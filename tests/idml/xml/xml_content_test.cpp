// What an XML element holds reaches the package wherever the package writes
// it under its own Self: a placed image, a frame by its own UID or through
// its content holder. An object the package does not write keeps its
// warning and is not named, so every reference of the package resolves.
#include <gtest/gtest.h>

#include "converted_fixture.hpp"
#include "expect_error.hpp"
#include "package_references.hpp"
#include "xml_attributes.hpp"
#include "xml_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::xml;

TEST(XmlContentTest, ElementsNameOnlyWhatThePackageWrites) {
    constexpr std::uint32_t kAbsent = 0x44;  // no object at all
    struct Case {
        const char* name;
        std::uint32_t content;
        std::string xml_content;  // "(absent)": not named
    };
    // One element each, keys (1, 2) on, Self di2 on.
    const std::vector<Case> cases = {
        {"a placed image", kTaggedImage, "u41"},
        {"a frame through its content holder", kFrameHolder, "u40"},
        {"a frame by its own UID", kTaggedFrame, "u40"},
        {"an image no frame holds", kLooseImage, "(absent)"},
        {"a UID without object", kAbsent, "(absent)"},
        {"an item the document lacks, through a content holder: no word, as before",
         kLostItemHolder, "(absent)"},
    };
    std::vector<std::uint32_t> contents;
    for (const Case& c : cases) contents.push_back(c.content);
    auto converted = fixture::convert_fixture(tagged_content_document(contents));
    ASSERT_TRUE(converted) << fixture::error_text(converted);
    EXPECT_EQ(converted->warnings, (std::vector<std::string>{
                                       "XML element (1, 5): content 66 of class 0x1702 left out",
                                       "XML element (1, 6): content 68 of class none left out"}));
    const std::string& backing = converted->parts.at("XML/BackingStory.xml");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string self = "di" + std::to_string(i + 2);
        const std::size_t at = backing.find("<XMLElement Self=\"" + self + "\"");
        ASSERT_NE(at, std::string::npos) << backing;
        const fixture::XmlAttributes element = fixture::start_tag_attributes(backing, "XMLElement", at);
        EXPECT_EQ(fixture::attribute_value(element, "MarkupTag"), "XMLTag/item");
        EXPECT_EQ(fixture::attribute_value(element, "XMLContent"), cases[i].xml_content);
    }
    const fixture::PackageReferences references = fixture::check_package_references(converted->package);
    EXPECT_TRUE(references.sound()) << fixture::describe(references);
}

// One warning per element whose content is not written: a hostile document
// tagging one unwritten object again and again gives a hundred and a count.
TEST(XmlContentTest, WarningsOfContentLeftOutAreCountedPastAHundred) {
    auto converted = fixture::convert_fixture(
        tagged_content_document(std::vector<std::uint32_t>(150, kLooseImage)));
    ASSERT_TRUE(converted) << fixture::error_text(converted);
    ASSERT_EQ(converted->warnings.size(), 101u);
    EXPECT_EQ(converted->warnings.front(), "XML element (1, 2): content 66 of class 0x1702 left out");
    EXPECT_EQ(converted->warnings[99], "XML element (1, 101): content 66 of class 0x1702 left out");
    EXPECT_EQ(converted->warnings.back(), "50 more like the last left out");
}

}  // namespace
}  // namespace quib
