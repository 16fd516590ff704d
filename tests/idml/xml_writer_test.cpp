/*
 * Drives XmlWriter through small documents and compares the finished part byte for byte with a
 * literal. Most cases open elements, add attributes or text, and let finish_xml close whatever is
 * still open, so missing end_element calls there are deliberate. The expected strings also fix the
 * layout: tabs for depth, a line break unless text came just before, and a self-closing tag for an
 * element given no content. Escaping is checked apart for text, attribute values and CDATA, since
 * each treats the same bytes differently. Two cases go further: one writes a deep tree on a small
 * thread stack, one has Python parse the result.
 */
#include "idml/xml_writer.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "indd_builder.hpp"
#include "run_quib.hpp"
#include "written_xml.hpp"

namespace quib {
namespace {

using fixture::written_attribute_value;

// What an untouched writer already returns from finish_xml. Expected strings append the body to
// it, and no line break follows the root's end tag.
const std::string kHead = std::string(kXmlDeclaration) + "\n";

// The element holding text closes on its own line, while the one holding children closes on a new
// line at its own depth. R is left for finish_xml to close.
TEST(XmlWriterTest, LayoutOfNestedAndEmptyElements) {
    XmlWriter w;
    w.start_element("R");
    w.start_element("C");
    w.set_attribute("A", "1");
    w.end_element();
    w.start_element("T");
    w.write_text("x");
    w.end_element();
    EXPECT_EQ(w.finish_xml(), kHead + "<R>\n\t<C A=\"1\" />\n\t<T>x</T>\n</R>");
}

// Attributes keep the order in which they were first set. Setting b again changes its value to 3
// but leaves it before a, and c, removed while the tag is still open, leaves no trace.
TEST(XmlWriterTest, AttributeOrderAndReplacement) {
    XmlWriter w;
    w.start_element("E");
    w.set_attribute("b", "1");
    w.set_attribute("a", "2");
    EXPECT_TRUE(w.has_pending_attribute("a"));
    EXPECT_FALSE(w.has_pending_attribute("c"));
    w.set_attribute("b", "3");
    w.set_attribute("c", "4");
    w.remove_attribute("c");
    EXPECT_FALSE(w.has_pending_attribute("c"));
    w.end_element();
    EXPECT_EQ(w.finish_xml(), kHead + "<E b=\"3\" a=\"2\" />");
}

// Many names in one tag, some alike in length and in their first and last
// bytes: each is found again and replaced in place, none is taken for another.
TEST(XmlWriterTest, ManyAndAlikeAttributeNames) {
    XmlWriter w;
    w.start_element("E");
    std::string expected = "<E";
    for (int i = 0; i < 100; ++i) {
        const std::string name = std::string("n").append(std::to_string(i));
        w.set_attribute(name, "x");
        // The expected tag already gives n7 the value "y", though the call that sets it comes
        // after all the names are in. It can only match if that later call replaces the value
        // where it stands instead of appending.
        expected += " " + name + "=\"" + (i == 7 ? "y" : "x") + "\"";
    }
    // These two names have sixteen bytes each and share the first six and last six. A lookup that
    // compared only length and ends would take one for the other.
    w.set_attribute("StrokeAAAAWeight", "1");
    w.set_attribute("StrokeBBBBWeight", "2");
    expected += " StrokeAAAAWeight=\"3\" StrokeBBBBWeight=\"2\" />";
    w.set_attribute("n7", "y");
    w.set_attribute("StrokeAAAAWeight", "3");
    EXPECT_TRUE(w.has_pending_attribute("n99"));
    // The loop stops at n99, so n100 was not set. It extends n10, which was, so a prefix match
    // would wrongly find it.
    EXPECT_FALSE(w.has_pending_attribute("n100"));
    EXPECT_FALSE(w.has_pending_attribute("StrokeCCCCWeight"));
    w.end_element();
    EXPECT_EQ(w.finish_xml(), kHead + expected);

    // A removed name may come back, at the end.
    XmlWriter r;
    r.start_element("E");
    r.set_attribute("a", "1");
    r.set_attribute("b", "2");
    r.remove_attribute("a");
    EXPECT_FALSE(r.has_pending_attribute("a"));
    r.set_attribute("a", "3");
    r.end_element();
    EXPECT_EQ(r.finish_xml(), kHead + "<E b=\"2\" a=\"3\" />");
}

// The dropped attribute must not turn up on the next element either: C is written bare. C also
// stays on the line of the text before it, while R, whose last content is an element, closes on a
// new line.
TEST(XmlWriterTest, AttributesWithoutAnOpenTagAreDiscarded) {
    XmlWriter w;
    w.start_element("R");
    w.write_text("t");
    w.set_attribute("lost", "1");  // the start tag is already closed
    w.start_element("C");
    w.end_element();
    EXPECT_EQ(w.finish_xml(), kHead + "<R>t<C />\n</R>");
}

TEST(XmlWriterTest, FinishClosesEveryElement) {
    XmlWriter w;
    w.start_element("A");
    w.start_element("B");
    w.start_element("C");
    // Even an empty text closes the start tag, so C ends as a pair of tags and not as a
    // self-closing one.
    w.write_text("");
    EXPECT_EQ(w.depth(), 3u);
    EXPECT_EQ(w.finish_xml(), kHead + "<A>\n\t<B>\n\t\t<C></C>\n\t</B>\n</A>");

    XmlWriter empty;
    empty.end_element();  // nothing open: nothing happens
    EXPECT_EQ(empty.finish_xml(), kHead);
}

TEST(XmlWriterTest, MixedContent) {
    XmlWriter w;
    w.start_element("P");
    w.write_text("a");
    w.start_element("B");
    w.end_element();
    w.start_element("I");
    w.write_text("b");
    w.end_element();
    w.write_text("c");
    w.end_element();
    EXPECT_EQ(w.finish_xml(), kHead + "<P>a<B />\n\t<I>b</I>c</P>");
}

// In text only the ampersand and the angle brackets are escaped, and quotes stay. Tab and line
// feed pass through, while the other control characters become an ACE instruction holding their
// code in lowercase hex, so 0x1F gives 1f. U+FFFE and U+FFFF are dropped, but U+FFFD is an
// ordinary character and is kept.
TEST(XmlWriterTest, TextEscapes) {
    struct Case {
        std::string_view text;
        std::string_view written;
    };
    // The zero byte needs a view with an explicit length, as a plain literal would end before it.
    // The literals split after \xFF keep the letter b from being read as a further hex digit.
    const Case cases[] = {
        {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d\"e'f"},
        {"tab\tlf\n", "tab\tlf\n"},
        {"\r", "<?ACE d?>"},
        {"\x01", "<?ACE 1?>"},
        {"\x07", "<?ACE 7?>"},
        {"\x1F", "<?ACE 1f?>"},
        {std::string_view("\0", 1), "<?ACE 0?>"},
        {"x\xEF\xBF\xBFy\xEF\xBF\xBEz", "xyz"},
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {"\xF0\x9F\x98\x80 \xE2\x82\xAC \xC3\xA9", "\xF0\x9F\x98\x80 \xE2\x82\xAC \xC3\xA9"},
        // Bytes that are not UTF-8 become U+FFFD, one per byte.
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"\xC3", "\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
    };
    for (const Case& c : cases) {
        XmlWriter w;
        w.start_element("T");
        w.write_text(c.text);
        EXPECT_EQ(w.finish_xml(), kHead + "<T>" + std::string(c.written) + "</T>") << c.text;
    }
}

// Tab, line feed and carriage return become character references, because a parser turns them into
// spaces when they stand raw in an attribute. Other control characters are dropped here, as an
// instruction cannot stand inside a tag. The double quote is escaped since it delimits the value,
// and the apostrophe is not.
TEST(XmlWriterTest, AttributeEscapes) {
    EXPECT_EQ(written_attribute_value("\t\n\r"), "&#x9;&#xa;&#xd;");
    EXPECT_EQ(written_attribute_value("a\x01" "b"), "ab");
    EXPECT_EQ(written_attribute_value("it's \"<&>\""), "it's &quot;&lt;&amp;&gt;&quot;");
    EXPECT_EQ(written_attribute_value("x\xEF\xBF\xBE\xEF\xBF\xBF"), "x");
    EXPECT_EQ(written_attribute_value("\xE2\x80\x94"), "\xE2\x80\x94");
    // Long values, with what needs escaping on either side of each eighth byte.
    EXPECT_EQ(written_attribute_value("abcdefg&hijklmno<pqrstuvwxyz0123"),
              "abcdefg&amp;hijklmno&lt;pqrstuvwxyz0123");
    EXPECT_EQ(written_attribute_value("abcdefgh\"ijklmnop>"), "abcdefgh&quot;ijklmnop&gt;");
    // The three bytes of the euro sign sit at offsets 7 to 9, across the eight-byte edge, and must
    // come out whole. 0x7F is allowed in XML and stays.
    EXPECT_EQ(written_attribute_value("0123456\xE2\x82\xAC" "89abcdef\x7F"),
              "0123456\xE2\x82\xAC" "89abcdef\x7F");
    // 0xC3 announces a two-byte character, but the digit after it is no continuation byte. Only
    // 0xC3 is replaced, and the digit survives.
    EXPECT_EQ(written_attribute_value("01234567\xC3" "89abcdef\t"),
              "01234567\xEF\xBF\xBD" "89abcdef&#x9;");
    EXPECT_EQ(written_attribute_value("0123456789abcdef\x1F"), "0123456789abcdef");
    EXPECT_EQ(written_attribute_value("1234567&"), "1234567&amp;");
    EXPECT_EQ(written_attribute_value("12345678<"), "12345678&lt;");
    EXPECT_EQ(written_attribute_value(">2345678"), "&gt;2345678");
    // Values under eight bytes, with what needs escaping at every place.
    for (std::size_t n = 1; n < 8; ++n) {
        // Lengths 1 to 7 with each position give 28 placements, each tried with a character to
        // escape and with a broken byte.
        for (std::size_t at = 0; at < n; ++at) {
            std::string value(n, 'a');
            value[at] = '<';
            const std::string escaped = value.substr(0, at) + "&lt;" + value.substr(at + 1);
            EXPECT_EQ(written_attribute_value(value), escaped) << n << " " << at;
            value[at] = '\xC3';
            EXPECT_EQ(written_attribute_value(value),
                      value.substr(0, at) + "\xEF\xBF\xBD" + value.substr(at + 1)) << n << " " << at;
        }
    }
    const std::string plain(64, 'p');
    EXPECT_EQ(written_attribute_value(plain), plain);
    EXPECT_EQ(written_attribute_value(plain + "\""), plain + "&quot;");
    // Dropping one p leaves 63, so the line feed is the last byte of an exact 64. The line before
    // puts its quote just past that edge.
    EXPECT_EQ(written_attribute_value(plain.substr(1) + "\n"), plain.substr(1) + "&#xa;");
    // This helper removes U+FFFE and U+FFFF only: the control character 0x01 and U+FFFD are left
    // in place.
    EXPECT_EQ(strip_noncharacters("a\xEF\xBF\xBE" "b\xEF\xBF\xBF\x01\xEF\xBF\xBD"),
              "ab\x01\xEF\xBF\xBD");

    XmlWriter w;
    w.start_element("E");
    w.set_attribute("v", "1 < 2\n");
    w.end_element();
    EXPECT_EQ(w.finish_xml(), kHead + "<E v=\"1 &lt; 2&#xa;\" />");
}

// Returns what the callback wrote inside C, cutting the head and the 3 bytes of "<C>" in front and
// the 4 of "</C>" behind, hence the 7. The callback must write something: a self-closed C has no
// such tags and the offsets would not fit.
std::string cdata_of(void (*write)(XmlWriter&)) {
    XmlWriter w;
    w.start_element("C");
    write(w);
    const std::string out = w.finish_xml();
    return out.substr(kHead.size() + 3, out.size() - kHead.size() - 7);
}

// A section cannot contain its own end mark, so the text is cut inside each "]]>": "a]]>b" becomes
// sections holding "a]]", ">" and "b", which a reader joins back together. No empty section is
// added when the mark starts or ends the text.
TEST(XmlWriterTest, SplitCdata) {
    EXPECT_EQ(cdata_of([](XmlWriter& w) { w.write_split_cdata("a]]>b"); }),
              "<![CDATA[a]]]]><![CDATA[>]]><![CDATA[b]]>");
    EXPECT_EQ(cdata_of([](XmlWriter& w) { w.write_split_cdata("]]>"); }),
              "<![CDATA[]]]]><![CDATA[>]]>");
    EXPECT_EQ(cdata_of([](XmlWriter& w) { w.write_split_cdata("x]]>"); }),
              "<![CDATA[x]]]]><![CDATA[>]]>");
    EXPECT_EQ(cdata_of([](XmlWriter& w) { w.write_split_cdata("p\xEF\xBF\xBFq"); }),
              "<![CDATA[pq]]>");
    // Characters XML cannot carry are dropped here too, even when that joins "]]>".
    EXPECT_EQ(cdata_of([](XmlWriter& w) { w.write_split_cdata("]]\x01>\t"); }),
              "<![CDATA[]]]]><![CDATA[>]]><![CDATA[\t]]>");

    // An empty text writes nothing and leaves the start tag open: the element still closes itself.
    XmlWriter w;
    w.start_element("C");
    w.write_split_cdata("");
    EXPECT_EQ(w.finish_xml(), kHead + "<C />");
}

// Sections hold at most 262,144 bytes by default, and a character is not divided between two of
// them.
TEST(XmlWriterTest, CdataSectionsEndOnCharacterBoundaries) {
    const auto sections = [](const std::string& text) {
        XmlWriter w;
        w.start_element("C");
        w.write_cdata(text);
        const std::string out = w.finish_xml();
        std::vector<std::size_t> sizes;
        for (std::size_t at = out.find("<![CDATA["); at != std::string::npos;
             at = out.find("<![CDATA[", at + 1)) {
            const std::size_t end = out.find("]]>", at);
            // The opening mark has 9 bytes, so this is the size of the content alone. The texts
            // hold no "]]>" of their own, so the first one found ends the section.
            sizes.push_back(end - at - 9);
        }
        return sizes;
    };
    EXPECT_EQ(sections(std::string(262145, 'a')), (std::vector<std::size_t>{262144, 1}));
    EXPECT_EQ(sections(std::string(262144, 'a')), (std::vector<std::size_t>{262144}));
    std::string text(262142, 'a');
    text += "\xE2\x82\xAC";  // bytes 262,143 to 262,145
    // A cut at 262,144 would leave two bytes of the euro sign behind, so the first section ends
    // before it and the second holds all three.
    EXPECT_EQ(sections(text), (std::vector<std::size_t>{262142, 3}));
    EXPECT_TRUE(sections("").empty());

    // Bytes that only look like a character's tail still end in bounded sections.
    XmlWriter w;
    w.start_element("C");
    // The second argument lowers the section limit to 4. Stepping back to a character's first byte
    // would find none here, so the cut falls at the limit, giving 4, 4 and 2 bytes. The bytes
    // themselves are passed on unchanged.
    w.write_cdata(std::string(10, '\x80'), 4);
    EXPECT_EQ(w.finish_xml(), kHead + "<C><![CDATA[\x80\x80\x80\x80]]><![CDATA[\x80\x80\x80\x80]]>" +
                              "<![CDATA[\x80\x80]]></C>");
}

// An instruction before the root gets a line of its own, while one inside an element follows its
// start tag directly. Unlike text, it does not hold back the line break before the next child.
TEST(XmlWriterTest, ProcessingInstructions) {
    XmlWriter w;
    w.write_processing_instruction("aid style=\"50\"");
    w.start_element("R");
    w.write_processing_instruction("ACE 7");
    w.start_element("C");
    w.end_element();
    EXPECT_EQ(w.finish_xml(), kHead + "<?aid style=\"50\"?>\n<R><?ACE 7?>\n\t<C />\n</R>");
}

// The package root stays open after the call, so what follows becomes its children. Attributes may
// come as a braced list or as a vector of string pairs, and are escaped like any others.
TEST(XmlWriterTest, EmptyElementsAndPackageRoot) {
    XmlWriter w;
    start_package_root(w, "Story", "16.2");
    w.write_empty_element("A", {{"x", "1"}, {"y", "&"}});
    const std::vector<std::pair<std::string, std::string>> pairs{{"k", "v"}};
    w.write_empty_element("B", pairs);
    EXPECT_EQ(w.finish_xml(),
              kHead +
                  "<idPkg:Story xmlns:idPkg=\"http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging\" "
                  "DOMVersion=\"16.2\">\n\t<A x=\"1\" y=\"&amp;\" />\n\t<B k=\"v\" />\n</idPkg:Story>");
}

// An element's text is written before its children, and its layout follows the mixed-content rule.
// With neither text nor children the element closes itself.
TEST(XmlWriterTest, ElementTree) {
    Element root{"Root", {{"a", "1"}, {"b", "<"}}, {}, std::nullopt};
    root.children.push_back(Element{"Properties", {}, {Element{"Label", {}, {}, "x&y"}}, std::nullopt});
    root.children.push_back(Element{"Empty", {{"k", "v"}}, {}, std::nullopt});
    root.children.push_back(Element{"Text", {}, {Element{"Child", {}, {}, std::nullopt}}, "t"});
    XmlWriter w;
    write_element_tree(w, root);
    EXPECT_EQ(w.finish_xml(), kHead +
                              "<Root a=\"1\" b=\"&lt;\">\n"
                              "\t<Properties>\n\t\t<Label>x&amp;y</Label>\n\t</Properties>\n"
                              "\t<Empty k=\"v\" />\n"
                              "\t<Text>t<Child />\n\t</Text>\n"
                              "</Root>");
}

TEST(XmlWriterTest, DeepElementTreeRunsOnASmallStack) {
    // Indentation makes the part quadratic in the depth, so the depth stays
    // modest; the 64 KiB stack is what a recursive walk would overrun.
    constexpr int kDepth = 3000;
    // Carries the tree to the thread and the finished part back. It outlives the thread because
    // the test joins before reading it, and building and destroying the tree stay on the test's
    // own stack.
    struct Job {
        Element root{"d", {}, {}, std::nullopt};
        std::string out;
    } job;
    Element* leaf = &job.root;
    for (int i = 1; i < kDepth; ++i) {
        // Each children vector receives a single element, so the pointer to its back stays valid
        // while the next level is added below it.
        leaf->children.push_back(Element{"d", {}, {}, std::nullopt});
        leaf = &leaf->children.back();
    }
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    pthread_t thread;
    const auto run = [](void* argument) -> void* {
        auto* j = static_cast<Job*>(argument);
        XmlWriter w;
        write_element_tree(w, j->root);
        j->out = w.finish_xml();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &job), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    // The root has no indentation, so the element at depth 3000 has 2999 tabs. It is the only one
    // without a child and closes itself.
    EXPECT_NE(job.out.find("\n" + std::string(kDepth - 1, '\t') + "<d />\n"), std::string::npos);
    EXPECT_TRUE(job.out.ends_with("\n\t</d>\n</d>"));
}

// Whatever the texts hold, the part parses as XML and reads back as written
// (apart from what XML cannot carry).
TEST(XmlWriterTest, EveryAsciiAndOddByteStaysWellFormed) {
    std::string text;
    for (int c = 0; c < 0x80; ++c) text.push_back(static_cast<char>(c));
    // After the ASCII bytes come a CDATA end mark, two noncharacters that are dropped, two stray
    // bytes that become U+FFFD, and a valid euro sign.
    text += "]]>\xEF\xBF\xBE\xEF\xBF\xBF\xFF\xC3\xE2\x82\xAC";
    XmlWriter w;
    start_package_root(w, "Story", "16.2");
    w.start_element("Content");
    w.set_attribute("Value", text);
    w.write_text(text);
    w.end_element();
    w.start_element("Cdata");
    w.write_split_cdata(text);
    w.end_element();
    const std::string out = w.finish_xml();
    const std::string path = fixture::write_temp_file(
        std::span(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()), "part.xml");
    // A failed Python assertion shows up as a nonzero status with its message in stderr. The
    // attribute must keep its carriage return, which was written as a reference, whereas the raw
    // one in CDATA reads back as a line feed by XML's line-end rule. The CDATA text is joined over
    // all child nodes because it was split. Content's own text only has to parse.
    const fixture::RunResult result = fixture::run_program(
        {"python3", "-c",
         "import sys, xml.dom.minidom as m\n"
         "d = m.parse(sys.argv[1])\n"
         "c = d.getElementsByTagName('Content')[0]\n"
         "v = c.getAttribute('Value')\n"
         "assert v.startswith('\\t\\n\\r !\"#$%&'), repr(v[:8])\n"
         "assert v.endswith('~\\x7f]]>\\ufffd\\ufffd\\u20ac'), repr(v[-8:])\n"
         "k = ''.join(n.data for n in d.getElementsByTagName('Cdata')[0].childNodes)\n"
         "assert k.startswith('\\t\\n\\n !') and ']]>' in k, repr(k[:8])\n"
         "print('ok')\n",
         path});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "ok\n");
}

}  // namespace
}  // namespace quib
