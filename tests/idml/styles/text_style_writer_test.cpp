/*
 * Builds a small document of text styles in memory, has write_text_style turn one of them into XML
 * and checks the element parsed back from that XML. The tests first change the document, directly
 * or through a reference into text_styles, and then call write_style, which makes a new context
 * and writer each time, so nothing carries over from one write to the next. A missing attribute or
 * property reads as "(absent)", which lets the tests compare presence and value in the same way.
 * Between them they cover inheritance through based_on, the root style's special defaults, the
 * document version and the export settings.
 */
#include <gtest/gtest.h>

#include "attr_fixtures.hpp"
#include "idml/context.hpp"
#include "idml/styles/style_writers.hpp"
#include "idml/values/values.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "xml_attributes.hpp"

namespace quib {
namespace {

using namespace fixture::attrs;
using fixture::attr;

constexpr std::uint32_t kRoot = 1;            // built-in "[No paragraph style]"
constexpr std::uint32_t kCharRoot = 2;        // built-in "[No character style]"
constexpr std::uint32_t kBody = 10;           // paragraph, based on the root
constexpr std::uint32_t kHeadStyle = 11;      // paragraph, based on Body, next Body
constexpr std::uint32_t kEmphasisStyle = 20;  // character

// Creates the entry for uid, or reuses one already there and overwrites only these fields. The
// returned reference points into d.text_styles, so a caller can go on to set based_on, next_style
// or attributes on the stored style itself.
TextStyle& add_style(Document& d, std::uint32_t uid, std::string name, bool paragraph,
                     bool builtin = false) {
    TextStyle& s = d.text_styles[uid];
    s.uid = uid;
    s.name = std::move(name);
    s.is_paragraph = paragraph;
    s.builtin = builtin;
    return s;
}

// The default version, 16.4, is late enough for every version-dependent attribute the tests look
// at; VersionGates passes older ones. Body hangs from the root and Head from Body, which gives a
// chain two levels deep to inherit through.
Document style_document(std::uint32_t major = 16, std::uint32_t minor = 4) {
    Document d;
    d.version_major = major;
    d.version_minor = minor;
    add_style(d, kRoot, "[No paragraph style]", true, true);
    add_style(d, kCharRoot, "[No character style]", false, true);
    add_style(d, kBody, "Body", true).based_on = kRoot;
    TextStyle& head = add_style(d, kHeadStyle, "Head", true);
    head.based_on = kBody;
    head.next_style = kBody;
    add_style(d, kEmphasisStyle, "Emphasis", false).based_on = kCharRoot;
    return d;
}

// Goes through the real serialised text and back, so the tests see what a reader of the XML would
// see. The uid must exist, since at() throws otherwise, and is_paragraph alone decides the element
// name.
Element write_style(const Document& document, std::uint32_t uid) {
    const WriterContext context(document, "doc");
    XmlWriter writer;
    const TextStyle& style = document.text_styles.at(uid);
    write_text_style(context, writer, style,
                     style.is_paragraph ? "ParagraphStyle" : "CharacterStyle");
    return parse_values_xml(writer.finish_xml());
}

// The text and type of a Properties child, "(absent)" without one.
std::string property(const Element& e, std::string_view name) {
    const Element* properties = e.child("Properties");
    const Element* found = properties ? properties->child(name) : nullptr;
    // Covers both a missing Properties element and a Properties element without this child.
    if (!found) return "(absent)";
    return attr(*found, "type") + " " + found->text.value_or("");
}

// The count is set apart from the items, which stay empty whatever the count. A test that expects
// "not empty" for nested_list(2) therefore relies on the count, not on the size of the vector.
AttributeValue nested_list(std::uint32_t count) {
    AttributeValue::StyleList list;
    list.count = count;
    list.items = std::vector<NestedStyle>{};
    return {list};
}

TEST(TextStyleWriterTest, OrdinaryParagraphAndCharacterStyles) {
    Document document = style_document();
    // The one attribute Body holds itself; it comes out as PointSize below. The other values
    // checked on Body come from its plain fields or from defaults.
    document.text_styles.at(kBody).attributes = attribute_list({{0x1B03, float_value(9)}});
    const Element body = write_style(document, kBody);
    EXPECT_EQ(body.name, "ParagraphStyle");
    EXPECT_EQ(attr(body, "Self"), "ParagraphStyle/Body");
    EXPECT_EQ(attr(body, "Name"), "Body");
    EXPECT_EQ(attr(body, "NextStyle"), "ParagraphStyle/Body");  // names itself
    EXPECT_EQ(attr(body, "PointSize"), "9");
    EXPECT_EQ(attr(body, "Imported"), "false");
    EXPECT_EQ(attr(body, "StyleUniqueId"), "$ID/");
    // Neither Body nor the root holds a list here, and a list found nowhere in the chain counts as
    // empty.
    EXPECT_EQ(attr(body, "EmptyNestedStyles"), "true");
    EXPECT_EQ(attr(body, "SplitDocument"), "false");
    EXPECT_EQ(attr(body, "EmitCss"), "true");
    EXPECT_EQ(attr(body, "IncludeClass"), "true");
    // A built-in parent is written as a string with "$ID/" in front, while an ordinary parent, as
    // for Head below, is written as an object reference with the element name in it.
    EXPECT_EQ(property(body, "BasedOn"), "string $ID/[No paragraph style]");
    EXPECT_EQ(property(body, "PreviewColor"), "enumeration Nothing");  // the default

    const Element head = write_style(document, kHeadStyle);
    EXPECT_EQ(attr(head, "NextStyle"), "ParagraphStyle/Body");
    EXPECT_EQ(property(head, "BasedOn"), "object ParagraphStyle/Body");
    // The default BasedOn of the element defaults gives way to the style's own.
    EXPECT_EQ(std::count_if(head.child("Properties")->children.begin(),
                            head.child("Properties")->children.end(),
                            [](const Element& e) { return e.name == "BasedOn"; }),
              1);

    const Element emphasis = write_style(document, kEmphasisStyle);
    EXPECT_EQ(emphasis.name, "CharacterStyle");
    EXPECT_EQ(attr(emphasis, "Self"), "CharacterStyle/Emphasis");
    // NextStyle and the empty-list settings belong to paragraph styles alone, so a character style
    // must leave them out rather than write a default.
    EXPECT_EQ(attr(emphasis, "NextStyle"), "(absent)");
    EXPECT_EQ(attr(emphasis, "EmptyNestedStyles"), "(absent)");
    EXPECT_EQ(property(emphasis, "BasedOn"), "string $ID/[No character style]");
}

TEST(TextStyleWriterTest, TheRootStyleTakesTheRootDefaults) {
    Document document = style_document();
    TextStyle& root = document.text_styles.at(kRoot);
    root.attributes = attribute_list({{0x1B03, float_value(10)}});
    // A shortcut and a preview colour are stored on purpose: without them, the checks below would
    // pass merely because there was nothing to write.
    root.keyboard_shortcut = StyleKeyboardShortcut{0x80000041, 4};
    root.preview_colour = PreviewColour{};
    const Element element = write_style(document, kRoot);
    EXPECT_EQ(attr(element, "Self"), "ParagraphStyle/$ID/[No paragraph style]");
    EXPECT_EQ(attr(element, "Name"), "$ID/[No paragraph style]");
    EXPECT_EQ(attr(element, "PointSize"), "10");  // its own value, not the default 12
    EXPECT_EQ(attr(element, "FontStyle"), "Regular");
    for (std::string_view absent : {"NextStyle", "KeyboardShortcut"}) {
        EXPECT_EQ(attr(element, absent), "(absent)") << absent;
    }
    // The root defaults' value, not the stored shortcut ("4 65 1").
    EXPECT_EQ(attr(element, "ExtendedKeyboardShortcut"), "0 0 0");
    EXPECT_EQ(property(element, "BasedOn"), "(absent)");
    EXPECT_EQ(property(element, "PreviewColor"), "(absent)");
    // The root stores no leading, so this value can only come from the root defaults.
    EXPECT_EQ(property(element, "Leading"), "enumeration Auto");
}

TEST(TextStyleWriterTest, VersionGates) {
    struct Case {
        const char* name;
        std::uint32_t major;
        std::uint32_t minor;
        // Goes into record_version, apart from the major and minor version the document itself
        // carries; nullopt leaves it unset.
        std::optional<std::pair<std::uint32_t, std::uint32_t>> saved;
        bool empty_lists;
        bool unique_id;
        bool split_and_css;
        bool include_class;
        bool extended_shortcut;
    };
    // The rows sit on either side of each change. The empty lists are on at 8.1, off again at 9.0
    // and on from 10.0, so a single minimum version would not do. SplitDocument and EmitCss start
    // between 10.0 and 10.1, IncludeClass between the 11.1 row and 13.0, and the extended shortcut
    // between 13.0 and 15.0.
    const Case cases[] = {
        {"8.0", 8, 0, std::nullopt, false, false, false, false, false},
        {"8.1", 8, 1, std::nullopt, true, false, false, false, false},
        {"9.0", 9, 0, std::nullopt, false, false, false, false, false},
        {"10.0", 10, 0, std::nullopt, true, false, false, false, false},
        {"10.1", 10, 1, std::nullopt, true, false, true, false, false},
        {"11.1 saved as 11.2", 11, 1, std::pair{11u, 2u}, true, true, true, false, false},
        {"13.0", 13, 0, std::nullopt, true, true, true, true, false},
        {"15.0", 15, 0, std::nullopt, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = style_document(c.major, c.minor);
        document.record_version = c.saved;
        // A stored shortcut, even one of zeros, makes KeyboardShortcut appear as "0 0" in every
        // row, so only the extended form depends on the version.
        document.text_styles.at(kBody).keyboard_shortcut = StyleKeyboardShortcut{0, 0};
        const Element body = write_style(document, kBody);
        EXPECT_EQ(attr(body, "EmptyGrepStyles") != "(absent)", c.empty_lists);
        EXPECT_EQ(attr(body, "StyleUniqueId") != "(absent)", c.unique_id);
        EXPECT_EQ(attr(body, "SplitDocument") != "(absent)", c.split_and_css);
        EXPECT_EQ(attr(body, "EmitCss") != "(absent)", c.split_and_css);
        EXPECT_EQ(attr(body, "IncludeClass") != "(absent)", c.include_class);
        EXPECT_EQ(attr(body, "KeyboardShortcut"), "0 0");
        // Tests for the value, not for presence: a false column says only that the attribute is
        // not "0 0 0".
        EXPECT_EQ(attr(body, "ExtendedKeyboardShortcut") == "0 0 0", c.extended_shortcut);
    }
}

// The empty-list settings follow the BasedOn chain to the first style that
// holds the attribute, at most 32 styles.
TEST(TextStyleWriterTest, EmptyListsFollowTheBasedOnChain) {
    Document document = style_document();
    // The two ids feed different settings: 0x1B75 decides EmptyNestedStyles and 0x1BBA decides
    // EmptyGrepStyles. Each is looked up along the chain by itself, so Body's grep list does not
    // stop the search for the nested list at Body.
    document.text_styles.at(kRoot).attributes = attribute_list({{0x1B75, nested_list(2)}});
    document.text_styles.at(kBody).attributes = attribute_list({{0x1BBA, nested_list(0)}});
    const Element head = write_style(document, kHeadStyle);
    EXPECT_EQ(attr(head, "EmptyNestedStyles"), "false");  // from the root, two levels up
    EXPECT_EQ(attr(head, "EmptyGrepStyles"), "true");     // Body's list is empty
    // No style in the chain holds a line style list, so the search runs out and the answer is
    // empty.
    EXPECT_EQ(attr(head, "EmptyLineStyles"), "true");

    // A chain of 40 styles: the holder at the far end lies beyond the limit.
    Document chain = style_document();
    // Links 100 to 101, 101 to 102 and so on, with 139 based on 140. The loop only stores uids, so
    // style 140 may be added afterwards.
    for (std::uint32_t uid = 100; uid < 140; ++uid) {
        add_style(chain, uid, std::string("C").append(std::to_string(uid)), true).based_on = uid + 1;
    }
    add_style(chain, 140, "End", true).attributes = attribute_list({{0x1B75, nested_list(1)}});
    // Counting 100 as the first style, 140 is the 41st, past the limit of 32, so its list is not
    // seen and the setting reads as empty.
    EXPECT_EQ(attr(write_style(chain, 100), "EmptyNestedStyles"), "true");
    // From 120 the holder is the 21st style, within the limit, which shows that the result above
    // comes from the distance and not from a broken chain.
    EXPECT_EQ(attr(write_style(chain, 120), "EmptyNestedStyles"), "false");
}

TEST(TextStyleWriterTest, PreviewColourAndExportTagMaps) {
    Document document = style_document();
    TextStyle& body = document.text_styles.at(kBody);
    body.preview_colour = PreviewColour{};
    // The last triple turns both defaults round: without export settings SplitDocument is false
    // and EmitCss true, and here they must come out as true and false.
    body.export_settings = StyleExportSettings{
        {{"EPUB", "h1", "title", {}}, {"PDF", "P", "", {{"a", "b"}}}, {"HTML", "p", "c", {}}},
        {1, 0, 0}};
    const Element element = write_style(document, kBody);
    EXPECT_EQ(property(element, "PreviewColor"), "enumeration Nothing");
    EXPECT_EQ(attr(element, "SplitDocument"), "true");
    EXPECT_EQ(attr(element, "EmitCss"), "false");
    std::vector<std::string> maps;
    for (const Element& child : element.children) {
        if (child.name != "StyleExportTagMap") continue;
        // Self joins the style's uid in hexadecimal and the export type: uid 10 is "ua", which
        // gives "uaStyleExportTagMapnEPUB". The written maps repeat the style's own SplitDocument
        // and EmitCss.
        maps.push_back(attr(child, "Self") + " " + attr(child, "ExportTag") + " " +
                       attr(child, "SplitDocument") + " " + attr(child, "EmitCss") + " [" +
                       attr(child, "ExportAttributes") + "]");
    }
    // The map with attributes is left out.
    EXPECT_EQ(maps, (std::vector<std::string>{"uaStyleExportTagMapnEPUB h1 true false []",
                                              "uaStyleExportTagMapnHTML p true false []"}));

    // The reference still points at the stored style, so this replaces the empty preview colour
    // before a second write. A colour of 1 0 0 must come out by its name, not as numbers.
    body.preview_colour = PreviewColour{UiColour{1, 0, 0}};
    EXPECT_EQ(property(write_style(document, kBody), "PreviewColor"), "enumeration Red");
}

}  // namespace
}  // namespace quib
