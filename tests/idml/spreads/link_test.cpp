/*
 * Checks how a Link is written as XML and how percent-encoded text and file URIs are turned into
 * plain paths. The writing tests go through link_xml, or through write_link directly when several
 * links must share one context, and then compare attribute names, values and warnings. The same
 * link fields give different attributes depending on the document version, and a repeated link
 * gives a warning in place of a second element. The decoding tests are tables of input and
 * expected output, where malformed input gives a result too.
 */
#include "idml/spreads/link.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "idml/context.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "model/items/link.hpp"
#include "xml_attributes.hpp"

namespace quib {
namespace {

using Attributes = fixture::XmlAttributes;
using fixture::attribute_names;

Attributes attributes_of(const std::string& xml, std::string_view name) {
    return fixture::start_tag_attributes(xml, name);
}

// Each call makes its own document, context and writer, so a link written by an earlier call
// cannot cause this one to be left out as a repeat. The owner is a fixed placeholder, as the
// callers look only at the attributes.
std::string link_xml(std::uint32_t major, std::uint32_t minor, const Link& link) {
    Document document;
    document.version_major = major;
    document.version_minor = minor;
    const WriterContext context(document, "doc.indd");
    XmlWriter writer;
    write_link(context, writer, link, {"graphic", 1});
    return writer.finish_xml();
}

TEST(WriteLink, AllFieldsInOrder) {
    Link link;
    link.uid = 0x1A;
    link.class_id = 0x8C44;
    link.resource_uri = "file:C:/a%20b.jpg";
    link.resource_format = "JPEG";
    // Both flags are set on purpose: StoredState has one value, and embedded has to win over
    // contained. The contained flag alone is tested in Gates.
    link.embedded = true;
    link.contained = true;
    link.resource_modified = false;
    link.show_in_ui = true;
    link.import_stamp = "stamp";
    link.import_times = {{132000000000000000ull, 132000000000000000ull}};
    link.resource_size = {{0, 0x1F40}};
    link.pdf_identifier = 5;
    // 21.5 is the highest version tested here, the one at which the Ai attributes appear, so the
    // whole list can be checked in order at once.
    const Attributes attributes = attributes_of(link_xml(21, 5, link), "Link");
    EXPECT_EQ(attribute_names(attributes),
              (std::vector<std::string>{
                  "Self", "AiGeneratedAsset", "AiFullyGeneratedAsset", "AiC2paArchiveData",
                  "AssetURL", "AssetID", "LinkResourceURI", "LinkResourceFormat", "StoredState",
                  "LinkClassID", "LinkClientID", "LinkResourceModified", "LinkObjectModified",
                  "ShowInUI", "CanEmbed", "CanUnembed", "CanPackage", "ImportPolicy",
                  "ExportPolicy", "LinkImportStamp", "LinkImportModificationTime",
                  "LinkImportTime", "LinkResourceSize", "RenditionData", "PDFIdentifier",
                  "SourceObjectName"}));
    const auto value = [&](std::string_view name) {
        return fixture::attribute_value(attributes, name);
    };
    // Number formats differ by attribute: Self is in lowercase hex, LinkClassID in decimal (0x8C44
    // is 35908), and LinkResourceSize is two hex numbers joined by "~" without padding. The URI
    // keeps its percent encoding.
    EXPECT_EQ(value("Self"), "u1a");
    EXPECT_EQ(value("LinkResourceURI"), "file:C:/a%20b.jpg");
    EXPECT_EQ(value("LinkResourceFormat"), "$ID/JPEG");
    EXPECT_EQ(value("StoredState"), "Embedded");
    EXPECT_EQ(value("LinkClassID"), "35908");
    EXPECT_EQ(value("LinkResourceModified"), "false");
    EXPECT_EQ(value("ShowInUI"), "true");
    EXPECT_EQ(value("LinkResourceSize"), "0~1f40");
    EXPECT_EQ(value("PDFIdentifier"), "5");
    EXPECT_EQ(value("SourceObjectName"), "");
}

TEST(WriteLink, Gates) {
    struct Case {
        std::uint32_t major;
        std::uint32_t minor;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The rows stand on both sides of each gate: RenditionData is absent at 12.0 and present at
    // 13.0, and AiGeneratedAsset is absent at 21.4 and present at 21.5. When a gate moves, the row
    // on each side of it has to move too.
    const Case cases[] = {
        {12, 0, {}, {"RenditionData", "PDFIdentifier", "AiGeneratedAsset", "SourceObjectName"}},
        {13, 0, {"RenditionData"}, {"PDFIdentifier"}},
        {20, 0, {"RenditionData"}, {"PDFIdentifier", "SourceObjectName"}},
        {21, 4, {"RenditionData", "PDFIdentifier", "SourceObjectName"}, {"AiGeneratedAsset"}},
        {21, 5, {"AiGeneratedAsset", "SourceObjectName"}, {}},
    };
    Link link;
    link.import_times = {{1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        const std::vector<std::string> names = attribute_names(attributes_of(link_xml(c.major, c.minor, link), "Link"));
        for (const std::string& name : c.present) {
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        }
        for (const std::string& name : c.absent) {
            EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end()) << name;
        }
        // Times without a stamp: the import time only.
        EXPECT_NE(std::find(names.begin(), names.end(), "LinkImportTime"), names.end());
        EXPECT_EQ(std::find(names.begin(), names.end(), "LinkImportStamp"), names.end());
        EXPECT_EQ(std::find(names.begin(), names.end(), "LinkImportModificationTime"), names.end());
    }
    // A default Link shows the values used when nothing is set. The loop checks a value where its
    // attribute appears; which attributes appear is the matter of the table above.
    const Attributes plain = attributes_of(link_xml(21, 0, Link{}), "Link");
    for (const auto& [name, value] : plain) {
        if (name == "LinkResourceURI") {
            EXPECT_EQ(value, "");
        }
        if (name == "LinkClassID") {
            EXPECT_EQ(value, "35906");
        }
        if (name == "StoredState") {
            EXPECT_EQ(value, "Normal");
        }
        if (name == "PDFIdentifier") {
            EXPECT_EQ(value, "0");
        }
    }
    Link contained;
    contained.contained = true;
    for (const auto& [name, value] : attributes_of(link_xml(16, 0, contained), "Link")) {
        if (name == "StoredState") {
            EXPECT_EQ(value, "Contained");
        }
    }
}

// A link object named by several owners, or that is itself a page item,
// is written at most once: the package would repeat its Self.
TEST(WriteLink, WrittenOnceUnderItsSelf) {
    struct Written {
        std::uint32_t link;
        LinkOwner owner;
    };
    struct Case {
        const char* name;
        std::vector<Written> writes;
        std::size_t elements;
        std::vector<std::string> warnings;
    };
    // Warnings give uids in decimal, so 0x1A is link 26 and 0x40 is link 64, and they name the
    // first owner as the one that kept the link. In the last case link 0x40 is refused because the
    // document has a story with that uid, while the same owner's link 0x1A is still written.
    const std::vector<Case> cases = {
        {"two links", {{0x1A, {"graphic", 1}}, {0x1B, {"graphic", 2}}}, 2, {}},
        {"one link, three owners",
         {{0x1A, {"graphic", 1}}, {0x1A, {"media", 2}}, {0x1A, {"story", 3}}},
         1,
         {"media 2: link 26 is written with graphic 1; left out",
          "story 3: link 26 is written with graphic 1; left out"}},
        {"a story's own Self", {{0x40, {"story", 0x40}}, {0x1A, {"story", 0x40}}}, 1,
         {"story 64: link 64 is also a page item or story; left out"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document;
        document.version_major = 16;
        document.stories.emplace_back().uid = 0x40;
        // One context and one writer serve all writes of a case, since a repeat can only be
        // noticed against the links written before it.
        const WriterContext context(document, "doc.indd");
        XmlWriter writer;
        writer.start_element("Holder");
        for (const Written& write : c.writes) {
            Link link;
            link.uid = write.link;
            write_link(context, writer, link, write.owner);
        }
        writer.end_element();
        const std::string xml = writer.finish_xml();
        std::size_t elements = 0;
        // The space after the name keeps longer element names that begin with Link out of the
        // count.
        for (std::size_t at = xml.find("<Link "); at != std::string::npos; at = xml.find("<Link ", at + 1)) {
            ++elements;
        }
        EXPECT_EQ(elements, c.elements) << xml;
        EXPECT_EQ(context.warnings.lines(), c.warnings);
    }
}

TEST(PercentDecoding, Cases) {
    // A "%" without a valid hex number after it stays as it is, and reading goes on with the next
    // character: in "100%%41" the first "%" is kept and "%41" becomes "A". A plus sign is accepted
    // before a digit, so "%+9" is byte 9, a tab, but a minus sign is not. Bytes that are not valid
    // UTF-8 become U+FFFD, with one mark for the cut-off pair E2 82.
    const std::pair<std::string, std::string> cases[] = {
        {"a%20b", "a b"},
        {"%41%6a%6A", "Ajj"},
        {"%zz", "%zz"},
        {"%4", "%4"},
        {"%", "%"},
        {"%-1x", "%-1x"},
        {"%+9", "\t"},
        {"%+", "%+"},
        {"%C3%A9", "\u00e9"},
        {"%E9t%E9", "\uFFFDt\uFFFD"},
        {"%E2%82", "\uFFFD"},
        {"%F0%9F%98%80!", "\U0001F600!"},
        {"100%%41", "100%A"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(percent_decode_lossy(input), expected) << input;
    }
}

TEST(FileUriToPath, Cases) {
    const std::pair<std::string, std::string> cases[] = {
        {"file:C:/My%20Pictures/a.jpg", "C:\\My Pictures\\a.jpg"},
        {"file:///Users/a%20b.jpg", "///Users/a b.jpg"},
        {"C:/x/y", "C:\\x\\y"},
        {"/x/y", "/x/y"},
        {"FILE:C:/x", "FILE:C:/x"},
        {"file", "file"},
        {"file:", ""},
        {"file:c:", "c:"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(file_uri_to_path(input), expected) << input;
}

}  // namespace
}  // namespace quib
