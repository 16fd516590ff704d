// The start tag of an XMLElement with its XMLAttribute children.
#include <gtest/gtest.h>

#include "colour_fixtures.hpp"
#include "idml/xml/xml_element.hpp"
#include "model/document.hpp"

namespace quib {
namespace {

using namespace fixture::colour;
using Attributes = ElementAttributes;

// Drives write_xml_element with hand-built elements and checks both the XML and the warnings. Each
// case of the table gets its own Document and WriterContext, so its warning count starts at zero;
// the element is written inside a Story, and the part is parsed back and compared with the
// expected attributes. A tag missing from document.xml_tags costs the element its MarkupTag but
// not its place in the part, and adds one line to context.warnings. The second test pins the
// wording of that line.
TEST(WriteXmlElementTest, SelfTagContentAndAttributes) {
    struct Case {
        const char* name;
        XmlElement element;
        Attributes attributes;
        std::vector<Attributes> children;
    };
    // The UidSet passed below holds 0x1A and 0x2F, so those become XMLContent u1a and u2f, while
    // 0x30 gives neither an attribute nor a warning. In MarkupTag the colon of "a:b c" turns into
    // %3a and the space stays.
    const std::vector<Case> cases = {
        {"bare", XmlElement{"di2", "para", {}, std::nullopt},
         {{"Self", "di2"}, {"MarkupTag", "XMLTag/para"}}, {}},
        {"story content and an escaped tag",
         XmlElement{"di2i3", "a:b c", {}, XmlContent{XmlContentKind::Story, 0x1A}},
         {{"Self", "di2i3"}, {"MarkupTag", "XMLTag/a%3ab c"}, {"XMLContent", "u1a"}}, {}},
        {"content the package does not hold is not named",
         XmlElement{"di2i4", "para", {}, XmlContent{XmlContentKind::Item, 0x30}},
         {{"Self", "di2i4"}, {"MarkupTag", "XMLTag/para"}}, {}},
        {"attributes keep their names unescaped in Self",
         XmlElement{"di5", "img", {{"href:x", "a&b"}, {"id", ""}}, XmlContent{XmlContentKind::Item, 0x2F}},
         {{"Self", "di5"}, {"MarkupTag", "XMLTag/img"}, {"XMLContent", "u2f"}},
         {{{"Self", "di5XMLAttributenhref:x"}, {"Name", "href:x"}, {"Value", "a&b"}},
          {{"Self", "di5XMLAttributenid"}, {"Name", "id"}, {"Value", ""}}}},
        {"a tag the document does not hold is not named", XmlElement{"di6", "gone", {}, std::nullopt},
         {{"Self", "di6"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document;
        for (const char* tag : {"para", "a:b c", "img"}) document.xml_tags.push_back({tag, std::nullopt, 0});
        const WriterContext context(document, "doc");
        XmlWriter writer;
        writer.start_element("Story");
        write_xml_element(context, writer, c.element, UidSet{0x1A, 0x2F});
        writer.start_element("Content");  // the caller's content goes inside
        // Story, XMLElement and Content are still open here; finish_xml has to close them for the
        // part to parse.
        const Element story = parse_part(writer.finish_xml());
        ASSERT_EQ(story.children.size(), 1u);
        const Element& element = story.children[0];
        EXPECT_EQ(element.name, "XMLElement");
        EXPECT_EQ(element.attributes, c.attributes);
        std::vector<Attributes> children;
        for (const Element* child : children_named(element, "XMLAttribute")) {
            children.push_back(child->attributes);
        }
        EXPECT_EQ(children, c.children);
        EXPECT_EQ(element.children.back().name, "Content");
        // Self alone means the tag was missing. This holds because the one such case has no
        // content: a written XMLContent would bring the count to two.
        const bool tag_held = element.attributes.size() > 1;
        EXPECT_EQ(context.warnings.size(), tag_held ? 0u : 1u);
        if (!tag_held) {
            EXPECT_EQ(context.warnings.front(), "XML tag gone is not written; left out");
        }
    }
}

// A tag's name is the document's text: its warning shows it escaped and
// cut, so the warning stays one short line.
TEST(WriteXmlElementTest, ATagNotWrittenIsNamedAsWarningsShowNames) {
    Document document;
    document.xml_tags.push_back({"para", std::nullopt, 0});
    const WriterContext context(document, "doc");
    XmlWriter writer;
    writer.start_element("Story");
    write_xml_element(context, writer, XmlElement{"di2", "g\n" + std::string(50, 'x'), {}, std::nullopt}, UidSet{});
    ASSERT_EQ(context.warnings.size(), 1u);
    // Of the name's 52 characters the first 40 are shown: g, the line feed and 38 of the x's. The
    // line feed appears as a backslash and an n.
    EXPECT_EQ(context.warnings.front(), "XML tag g\\n" + std::string(38, 'x') + "... is not written; left out");
}

}  // namespace
}  // namespace quib
