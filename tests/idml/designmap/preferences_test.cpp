// The document preference blocks of designmap.xml: which are written, the
// document's entries over the default values, and the derived defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designmap_fixtures.hpp"
#include "idml/designmap/families.hpp"

namespace quib {
namespace {

using namespace fixture::designmap;
using fixture::document_of_version;

// Runs the writer for a single block and keeps only the XML, so warnings are not checked through
// this helper.
std::string preference(const Document& document, std::string_view element) {
    return write_into_document(document, [&](const WriterContext& c, XmlWriter& x) {
               write_document_preferences(c, x, element);
           }).xml;
}

// The attribute names of the block's start tag, in order.
std::vector<std::string> attribute_names(const std::string& xml) {
    // Gives the names in written order, because the tests below check which attributes come first
    // and not only that they exist.
    std::vector<std::string> names;
    const std::size_t end = xml.find('>');
    // From the space before a name the step goes to the opening quote, then past the closing one,
    // then to the next space. Spaces inside a value, as in "Notes de fin", are thus never taken
    // for the start of an attribute.
    for (std::size_t at = xml.find(' '); at < end; at = xml.find(' ', xml.find('"', xml.find('"', at) + 1))) {
        const std::size_t eq = xml.find('=', at);
        // Stops at the space before the slash of a self-closing tag: the next equals sign lies
        // beyond the tag or does not exist, and npos also compares greater than end.
        if (eq > end) break;
        names.push_back(xml.substr(at + 1, eq - at - 1));
    }
    return names;
}

TEST(DocumentPreferenceWriterTest, BlocksWrittenByRule) {
    struct Case {
        const char* element;
        std::uint32_t major;
        std::uint32_t minor;
        bool written;
    };
    // Each gated block is tried at the last version without it and the first with it, so the rows
    // pin the exact limit, such as 10.0 against 10.1. An unknown element name writes no such
    // block.
    const Case cases[] = {
        {"HTMLFXLExportPreference", 10, 0, false}, {"HTMLFXLExportPreference", 10, 1, true},
        {"Html5ExportPreference", 21, 0, false},   {"Html5ExportPreference", 21, 1, true},
        {"TaggedPDFPreference", 7, 4, false},      {"TaggedPDFPreference", 7, 5, true},
        {"NoSuchPreference", 16, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + std::to_string(c.major) + "." +
                     std::to_string(c.minor));
        const std::string xml = preference(document_of_version(c.major, c.minor), c.element);
        EXPECT_EQ(xml.starts_with("<" + std::string(c.element)), c.written) << xml;
    }
    // A block without values of its own starts from its rule's attributes.
    EXPECT_EQ(preference(document_of_version(21, 1), "Html5ExportPreference"),
              "<Html5ExportPreference TextExportFormat=\"HtmlTag\" CopyFonts=\"false\" />");
}

// The document's entries come first, in their own order, and the default attributes they do not
// set follow. An entry replaces the default of the same name, so no attribute appears twice.
TEST(DocumentPreferenceWriterTest, EntriesOverValuesAndDerivedDefaults) {
    Document document = document_of_version(16);
    // The language of this name decides the default WatermarkFontStyle: English gives "Regular",
    // the Chinese name further down gives "L", and with no name the attribute is missing.
    document.first_assignment_name = "Unassigned InCopy Content";
    // The third entry uses the attribute name WatermarkText but belongs to ViewPreference. Were
    // entries matched by attribute alone, "no" could replace "Draft".
    document.preferences.entries = {{"WatermarkPreference", "WatermarkFontFamily", "Arial"},
                                    {"WatermarkPreference", "WatermarkText", "Draft"},
                                    {"ViewPreference", "WatermarkText", "no"}};
    // The components 1, 0, 0 are written as the named colour Red, in a child element and not as an
    // attribute.
    document.preferences.colour_entries = {{"WatermarkPreference", "WatermarkFontColor", {1, 0, 0}}};
    const std::string watermark = preference(document, "WatermarkPreference");
    const std::vector<std::string> names = attribute_names(watermark);
    // Stops the test here if there are too few names; otherwise begin() + 3 would run past the end
    // of the vector.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"WatermarkFontFamily", "WatermarkText", "WatermarkFontStyle"}));
    EXPECT_NE(watermark.find("WatermarkFontFamily=\"Arial\" WatermarkText=\"Draft\" "
                             "WatermarkFontStyle=\"Regular\""),
              std::string::npos);
    // The document's colour replaces the default's.
    EXPECT_NE(watermark.find("<WatermarkFontColor type=\"enumeration\">Red</WatermarkFontColor>"),
              std::string::npos);
    EXPECT_EQ(watermark.find("Black"), std::string::npos);

    document.first_assignment_name = "未指定的 InCopy 內容";
    EXPECT_NE(preference(document, "WatermarkPreference").find("WatermarkFontStyle=\"L\""),
              std::string::npos);
    document.first_assignment_name.reset();
    EXPECT_EQ(preference(document, "WatermarkPreference").find("WatermarkFontStyle"),
              std::string::npos);
}

TEST(DocumentPreferenceWriterTest, WorkingVersionGatesPublishAndAdjustLayout) {
    struct Case {
        std::uint32_t major;
        std::uint32_t minor;
        std::optional<std::uint32_t> adjustment;
        const char* publish;  // the derived attributes, in order
        const char* enable;
    };
    // The rows step over each limit. The resolution changes from Ppi72 to Ppi96 at 11.1, and at
    // 12.0 PublishPdf takes the place of PublishCover right behind it. For layout adjustment only
    // the value 1 means enabled; 0 and 2 both give false.
    const Case cases[] = {
        {11, 0, std::nullopt, "ImageExportResolution=\"Ppi72\" PublishCover", "false"},
        {11, 1, std::nullopt, "ImageExportResolution=\"Ppi96\" PublishCover", "false"},
        {12, 0, std::nullopt, "ImageExportResolution=\"Ppi96\" PublishPdf=\"false\"", "false"},
        {14, 0, 1u, "ImageExportResolution=\"Ppi96\" PublishPdf=\"false\"", "true"},
        {14, 0, 2u, "ImageExportResolution=\"Ppi96\" PublishPdf=\"false\"", "false"},
        {14, 1, 0u, "ImageExportResolution=\"Ppi96\" PublishPdf=\"false\"", "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        // The version record's numbers rule over the header's.
        Document document = document_of_version(c.major == 11 ? 11 : 16, 0);
        // In the 12.0 row the header says 16.0 and the record 12.0; in the 11.1 row the header
        // says 11.0, which alone would give Ppi72.
        document.record_version = std::pair{c.major, c.minor};
        document.preferences.layout_adjustment = c.adjustment;
        EXPECT_NE(preference(document, "PublishExportPreference").find(c.publish), std::string::npos);
        // EnableAdjustLayout is compared only from version 14 on, so the enable column counts in
        // the last three rows.
        if (c.major >= 14) {
            EXPECT_NE(preference(document, "AdjustLayoutPreference")
                          .find("<AdjustLayoutPreference EnableAdjustLayout=\"" + std::string(c.enable) +
                                "\" AllowFontSizeAndLeadingAdjustment=\"false\" "
                                "EnableAutoAdjustMargins=\"false\""),
                      std::string::npos);
        }
    }
}

TEST(DocumentPreferenceWriterTest, EndnoteOptionWithoutARecord) {
    struct Case {
        const char* name;
        std::uint32_t major;
        std::optional<std::string> black_swatch;
        std::optional<std::uint16_t> feature_set;
        std::vector<std::string> own;  // the block's first attributes
        const char* positioning;       // empty: taken from the defaults
    };
    // Two clues act together. The black swatch's name stands for the language, and English and
    // French bring an EndnoteTitle. Feature set 257 means Japanese: it sets the ideographic space
    // as separator, and RubyMarker unless the swatch says English. Without a feature set,
    // separator and positioning are not derived and come from the defaults.
    const Case cases[] = {
        {"French, no feature set", 16, "Noir", std::nullopt,
         {"EndnoteTitle", "EndnoteMarkerStyle", "EndnoteTextStyle", "EndnoteTitleStyle"}, ""},
        {"Japanese 16", 16, "黒", 257,
         {"EndnoteMarkerStyle", "EndnoteTextStyle", "EndnoteSeparatorText"}, "RubyMarker"},
        {"English, Japanese feature set", 16, "Black", 257,
         {"EndnoteTitle", "EndnoteMarkerStyle", "EndnoteTextStyle", "EndnoteSeparatorText"},
         "SuperscriptMarker"},
        {"no swatch name, feature set 257", 16, std::nullopt, 257,
         {"EndnoteMarkerStyle", "EndnoteTextStyle", "EndnoteSeparatorText"}, "RubyMarker"},
        {"unknown language, other feature set", 16, "Sort", 256,
         {"EndnoteMarkerStyle", "EndnoteTextStyle", "EndnoteSeparatorText"}, "SuperscriptMarker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = document_of_version(c.major);
        document.xmp_black_swatch_name = c.black_swatch;
        document.version_record_second_code = c.feature_set;
        const std::string xml = preference(document, "EndnoteOption");
        const std::vector<std::string> names = attribute_names(xml);
        ASSERT_GE(names.size(), c.own.size());
        // Only the leading names are compared; the attributes from the defaults follow and are not
        // listed in the rows.
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + c.own.size()), c.own);
        if (c.feature_set) {
            // U+3000 is written as the character itself, but the tab of other feature sets as a
            // character reference, because an XML parser would turn a literal tab in an attribute
            // into a space.
            EXPECT_NE(xml.find(*c.feature_set == 257 ? "EndnoteSeparatorText=\"\u3000\""
                                                     : "EndnoteSeparatorText=\"&#x9;\""),
                      std::string::npos);
        }
        if (*c.positioning) {
            EXPECT_NE(xml.find("<EndnoteMarkerPositioning type=\"enumeration\">" +
                               std::string(c.positioning) + "</EndnoteMarkerPositioning>"),
                      std::string::npos);
        }
    }
    Document french = document_of_version(16);
    french.xmp_black_swatch_name = "Noir";
    // The title is checked by its text here, since the table above compares attribute names only.
    EXPECT_NE(preference(french, "EndnoteOption").find("EndnoteTitle=\"Notes de fin\""), std::string::npos);
}

// With a record present its values are used instead of the derived ones: no swatch name or feature
// set is given, yet title, separator and positioning are complete. The attribute order is also
// different, with EndnoteTitleStyle directly after the title.
TEST(DocumentPreferenceWriterTest, EndnoteOptionFromTheRecord) {
    Document document = document_of_version(16);
    EndnoteOptions options;
    // The styles are left unset, so the XML falls back to NormalParagraphStyle for title and text
    // and to the "no character style" entry for the marker.
    options.title = "Notes";
    options.start_at = 3;
    options.separator_text = ". ";
    // The record stores codes that are written as names in child elements: 0xCA07 becomes Arabic,
    // and positioning 3 becomes RubyMarker.
    options.numbering_style = 0xCA07;
    options.restart_numbering = 1;
    options.marker_positioning = 3;
    document.preferences.endnote_options = options;
    const std::string xml = preference(document, "EndnoteOption");
    EXPECT_NE(xml.find("<EndnoteOption EndnoteTitle=\"Notes\" "
                       "EndnoteTitleStyle=\"ParagraphStyle/$ID/NormalParagraphStyle\" "
                       "StartEndnoteNumberAt=\"3\" "
                       "EndnoteMarkerStyle=\"CharacterStyle/$ID/[No character style]\" "
                       "EndnoteTextStyle=\"ParagraphStyle/$ID/NormalParagraphStyle\" "
                       "EndnoteSeparatorText=\". \""),
              std::string::npos);
    EXPECT_NE(xml.find("<EndnoteNumberingStyle type=\"enumeration\">Arabic</EndnoteNumberingStyle>"),
              std::string::npos);
    EXPECT_NE(xml.find("<EndnoteMarkerPositioning type=\"enumeration\">RubyMarker</EndnoteMarkerPositioning>"),
              std::string::npos);
    // Restart code 1 has no IDML value: no child, not the default's.
    EXPECT_EQ(xml.find("RestartEndnoteNumbering"), std::string::npos);
}

}  // namespace
}  // namespace quib
