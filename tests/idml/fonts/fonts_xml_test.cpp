/*
 * Builds small documents in memory, runs the fonts part writer on them and checks the resulting
 * XML and warnings. The helpers fill every font and composite entry with the same fixed values, so
 * a test changes only the fields it is about. One test compares the complete part; the others pick
 * out single element lines and vary the version, the build, the font type or the size of the
 * character ranges.
 */
#include <gtest/gtest.h>

#include "idml/context.hpp"
#include "idml/fonts/fonts.hpp"
#include "idml/resources.hpp"
#include "model/document.hpp"
#include "written_xml.hpp"

namespace quib {
namespace {

using fixture::document_of_version;
using fixture::Written;

// The context collects warnings while the part is being written, so they are read only after
// write_fonts_xml has returned. Both go back in one value, which lets a test check them side by
// side.
Written fonts_xml_of(const Document& document) {
    const WriterContext context(document, "doc.indd");
    std::string xml = write_fonts_xml(context);
    return {std::move(xml), context.warnings};
}

// The full, native and version texts are the same for every font; style, PostScript name and type
// are what the tests vary.
Font font_of(std::string style, std::string postscript, std::uint32_t type) {
    Font font;
    font.style_name = std::move(style);
    font.postscript_name = std::move(postscript);
    font.full_name = "Full";
    font.native_full_name = "Full Native";
    font.native_style_name = "Style Native";
    font.version = "Version 2";
    font.font_type = type;
    return font;
}

// Leaves script, native name and the builtin flag at their defaults; tests that need them set them
// on the result.
FontFamily family_of(std::uint32_t uid, std::string name, std::vector<Font> fonts) {
    FontFamily family;
    family.uid = uid;
    family.name = std::move(name);
    family.fonts = std::move(fonts);
    return family;
}

// Starts from the values that produce the most attributes: locked 1 and four scale options of 1
// give Locked="true" and ScaleOption="true", and the builtin name comes out as "$ID/Kana". The
// scale of 95.5 and shift of -0.25 are exact in binary, so their text is not affected by rounding.
CompositeFontEntry entry_of(std::uint32_t uid, std::uint32_t family,
                            std::vector<CharacterRange> ranges) {
    CompositeFontEntry entry;
    entry.uid = uid;
    entry.name = "Kana";
    entry.builtin = true;
    entry.font_family = family;
    entry.font_style = "W3";
    entry.relative_size = 100;
    entry.horizontal_scale = 95.5;
    entry.vertical_scale = 100;
    entry.baseline_shift = -0.25;
    entry.locked = 1;
    entry.scale_option = {1, 1, 1, 1};
    entry.custom_characters = std::move(ranges);
    return entry;
}

// The lines of the part that hold the text.
std::vector<std::string> lines_with(const std::string& xml, std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < xml.size()) {
        std::size_t end = xml.find('\n', start);
        // A last line without a line break still counts. Start then becomes size + 1 and ends the
        // loop.
        if (end == std::string::npos) end = xml.size();
        const std::string line = xml.substr(start, end - start);
        if (line.find(text) != std::string::npos) out.push_back(line);
        start = end + 1;
    }
    return out;
}

// Compares the whole part, so the order of elements and attributes matters as well as the values.
// Families and composite fonts must both come out in uid order: 0x30 before 0x1a2b, and 0x20
// before 0x90 although the latter is stored first.
TEST(FontsXmlWriter, WholePartElementByElement) {
    Document document = document_of_version(16, 0);
    // The second font has neither style nor PostScript name. Its Self ends after the family name,
    // its Name gets "Regular" in place of the style, and FontStyleName stays empty.
    FontFamily minion = family_of(0x1a2b, "Minion Pro",
                                  {font_of("Bold", "MinionPro-Bold", 6), font_of("", "", 0xFFFFFFFF)});
    // The builtin flag puts "$ID/" before the family's Name and the fonts' Name, but not into Self
    // or FontFamily.
    minion.builtin = true;
    minion.fonts[0].typekit_id = FlaggedString{"tk-7", false};
    minion.fonts[1].platform_name = "Mac";
    // Type 2 has no name, so FontType is left out.
    FontFamily ghost = family_of(0x30, "Ghost", {font_of("Regular", "Ghost-Regular", 2)});
    // This script value leaves out WritingScript, where the other family writes its default as 0.
    ghost.script = 0x80000000;
    // Only FontStyleName becomes a key; Self and Name still use the plain style.
    ghost.fonts[0].style_builtin = true;
    document.font_families = {{0x30, ghost}, {0x1a2b, minion}};

    CompositeFont later;
    later.uid = 0x90;
    later.name = "Comp:A";
    // The first entry covers A to Z but is expected without CustomCharacters, and without a
    // warning. The second expands its ranges to "ABCa".
    later.entries = {entry_of(0xA1, 0x1a2b, {{0x41, 0x5A}}),
                     entry_of(0xA2, 0x1a2b, {{0x41, 0x43}, {0x61, 0x61}}),
                     entry_of(0xA3, 0x77, {{0xD7FF, 0xE000}, {5, 3}})};
    // Neither a locked value of 2 nor a scale option set with a zero in it is written as "false":
    // both attributes are left out.
    later.entries[2].locked = 2;
    later.entries[2].scale_option = {1, 1, 0, 1};
    later.entries[2].font_style_builtin = true;
    CompositeFont first;
    first.uid = 0x20;
    first.name = "[No composite font]";
    first.builtin = true;
    document.composite_fonts = {later, first};

    const Written written = fonts_xml_of(document);
    // The missing family, the skipped surrogates and the backward range are all passed over
    // without a warning.
    EXPECT_TRUE(written.warnings.empty());
    EXPECT_EQ(
        written.xml,
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<idPkg:Fonts xmlns:idPkg=\"http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging\" "
        "DOMVersion=\"16.0\">\n"
        "\t<FontFamily Self=\"di30\" Name=\"Ghost\">\n"
        "\t\t<Font Self=\"di30FontnGhost Regular\" FontFamily=\"Ghost\" Name=\"Ghost Regular\" "
        "PostScriptName=\"Ghost-Regular\" FontStyleName=\"$ID/Regular\" FullName=\"Full\" "
        "FullNameNative=\"Full Native\" FontStyleNameNative=\"Style Native\" PlatformName=\"$ID/\" "
        "Version=\"Version 2\" TypekitID=\"$ID/\" />\n"
        "\t</FontFamily>\n"
        "\t<FontFamily Self=\"di1a2b\" Name=\"$ID/Minion Pro\">\n"
        "\t\t<Font Self=\"di1a2bFontnMinion Pro Bold\" FontFamily=\"Minion Pro\" "
        "Name=\"$ID/Minion Pro Bold\" PostScriptName=\"MinionPro-Bold\" FontStyleName=\"Bold\" "
        "FontType=\"OpenTypeCFF\" WritingScript=\"0\" FullName=\"Full\" FullNameNative=\"Full Native\" "
        "FontStyleNameNative=\"Style Native\" PlatformName=\"$ID/\" Version=\"Version 2\" "
        "TypekitID=\"tk-7\" />\n"
        "\t\t<Font Self=\"di1a2bFontnMinion Pro\" FontFamily=\"Minion Pro\" "
        "Name=\"$ID/Minion Pro Regular\" PostScriptName=\"\" FontStyleName=\"\" FontType=\"Unknown\" "
        "WritingScript=\"0\" FullName=\"Full\" FullNameNative=\"Full Native\" "
        "FontStyleNameNative=\"Style Native\" PlatformName=\"Mac\" Version=\"Version 2\" "
        "TypekitID=\"$ID/\" />\n"
        "\t</FontFamily>\n"
        "\t<CompositeFont Self=\"CompositeFont/$ID/[No composite font]\" "
        "Name=\"$ID/[No composite font]\" />\n"
        "\t<CompositeFont Self=\"CompositeFont/Comp%3aA\" Name=\"Comp:A\">\n"
        "\t\t<CompositeFontEntry Self=\"ua1\" Name=\"$ID/Kana\" FontStyle=\"W3\" RelativeSize=\"100\" "
        "HorizontalScale=\"95.5\" VerticalScale=\"100\" Locked=\"true\" ScaleOption=\"true\" "
        "BaselineShift=\"-0.25\">\n"
        "\t\t\t<Properties>\n"
        "\t\t\t\t<AppliedFont type=\"string\">$ID/Minion Pro</AppliedFont>\n"
        "\t\t\t</Properties>\n"
        "\t\t</CompositeFontEntry>\n"
        "\t\t<CompositeFontEntry Self=\"ua2\" Name=\"$ID/Kana\" FontStyle=\"W3\" RelativeSize=\"100\" "
        "HorizontalScale=\"95.5\" VerticalScale=\"100\" CustomCharacters=\"ABCa\" Locked=\"true\" "
        "ScaleOption=\"true\" BaselineShift=\"-0.25\">\n"
        "\t\t\t<Properties>\n"
        "\t\t\t\t<AppliedFont type=\"string\">$ID/Minion Pro</AppliedFont>\n"
        "\t\t\t</Properties>\n"
        "\t\t</CompositeFontEntry>\n"
        "\t\t<CompositeFontEntry Self=\"ua3\" Name=\"$ID/Kana\" FontStyle=\"$ID/W3\" "
        "RelativeSize=\"100\" HorizontalScale=\"95.5\" VerticalScale=\"100\" "
        "CustomCharacters=\"\xED\x9F\xBF\xEE\x80\x80\" BaselineShift=\"-0.25\" />\n"
        "\t</CompositeFont>\n"
        "</idPkg:Fonts>");
}

// Two version limits are checked on either side: TypekitID appears from 9.2 on, and the font's
// Name loses trailing white space in 21.0 but not in 20.0. The presence of TypekitID is tested
// although the font has no id, as a default value is written then.
TEST(FontsXmlWriter, VersionsGateTheFontServiceIdAndTheTrimmedNames) {
    struct Case {
        std::uint32_t major;
        std::uint32_t minor;
        bool typekit;
    };
    const Case cases[] = {{9, 1, false}, {9, 2, true}, {20, 0, true}, {21, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        Document document = document_of_version(c.major, c.minor);
        // A trailing space, TAB and no-break space.
        document.font_families = {{1, family_of(1, "Spaced \t\u00A0", {font_of("Bold", "S", 0)})}};
        const std::string xml = fonts_xml_of(document).xml;
        // The space after "<Font" keeps the FontFamily lines out of the result.
        const auto fonts = lines_with(xml, "<Font ");
        ASSERT_EQ(fonts.size(), 1u);
        EXPECT_EQ(fonts[0].find("TypekitID=") != std::string::npos, c.typekit);
        const std::string expected =
            c.major > 20 ? "Name=\"Spaced Bold\"" : "Name=\"Spaced &#x9;\u00A0 Bold\"";
        EXPECT_NE(fonts[0].find(expected), std::string::npos) << fonts[0];
        // The family and the fonts' FontFamily keep the name whole.
        EXPECT_NE(xml.find("<FontFamily Self=\"di1\" Name=\"Spaced &#x9;\u00A0\">"), std::string::npos);
        EXPECT_NE(fonts[0].find("FontFamily=\"Spaced &#x9;\u00A0\""), std::string::npos);
    }
}

// The document version stays at 7.0 throughout, so only the version record can change the outcome.
// The prefix needs record version 7.0 and a build of at most 522: 523 fails, and so do a missing
// build, version 7.5 and a missing record.
TEST(FontsXmlWriter, PostScriptPrefixFollowsTheVersionRecord) {
    using Version = std::optional<std::pair<std::uint32_t, std::uint32_t>>;
    struct Case {
        Version record_version;
        std::optional<std::uint32_t> build;
        bool prefixed;
    };
    const Case cases[] = {
        {Version{{7, 0}}, 522, true},
        {Version{{7, 0}}, 523, false},
        {Version{{7, 0}}, 553, false},
        {Version{{7, 0}}, std::nullopt, false},
        {Version{{7, 5}}, 100, false},
        {std::nullopt, 100, false},
    };
    for (const Case& c : cases) {
        Document document = document_of_version(7, 0);
        document.record_version = c.record_version;
        document.record_version_part4 = c.build;
        // The second font has an empty PostScript name, which must stay empty even where the first
        // one gets the prefix.
        document.font_families = {
            {1, family_of(1, "F", {font_of("Bold", "F-Bold", 0), font_of("Italic", "", 0)})}};
        const auto fonts = lines_with(fonts_xml_of(document).xml, "<Font ");
        ASSERT_EQ(fonts.size(), 2u);
        EXPECT_NE(fonts[0].find(c.prefixed ? "PostScriptName=\"$ID/F-Bold\"" : "PostScriptName=\"F-Bold\""),
                  std::string::npos)
            << fonts[0];
        EXPECT_NE(fonts[1].find("PostScriptName=\"\""), std::string::npos) << fonts[1];
    }
}

// Runs through the font type codes, including the unnamed ones, and at the same time checks that
// the native family name replaces the usual one in Self, Name and FontFamily.
TEST(FontsXmlWriter, NativeNamesAndFontTypes) {
    Document document = document_of_version(16, 0);
    FontFamily family = family_of(1, "Kozuka Mincho Pro", {});
    family.native_name = "KozMin";
    family.script = 1;
    // A null name means that FontType must be absent. 0xFFFFFFFF has the name "Unknown", while its
    // neighbour 0xFFFFFFFE has none.
    const std::pair<std::uint32_t, const char*> types[] = {
        {0xFFFFFFFF, "Unknown"}, {0, "Type1"},        {1, "TrueType"},       {2, nullptr},
        {3, "ATC"},              {4, nullptr},        {5, nullptr},          {6, "OpenTypeCFF"},
        {7, "OpenTypeCID"},      {8, "OpenTypeTT"},   {9, nullptr},          {0xFFFFFFFE, nullptr},
    };
    // The code doubles as the style name, so each line can be tied to its type: code 6 gives the
    // Self "di1FontnKozMin 6".
    for (const auto& [code, name] : types) family.fonts.push_back(font_of(std::to_string(code), "P", code));
    document.font_families = {{1, family}};
    document.user_script_flag = true;
    document.user_script = 1;
    const std::string xml = fonts_xml_of(document).xml;
    const auto fonts = lines_with(xml, "<Font ");
    ASSERT_EQ(fonts.size(), std::size(types));
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        SCOPED_TRACE(types[i].first);
        const std::size_t at = fonts[i].find("FontType=");
        if (types[i].second) {
            EXPECT_NE(fonts[i].find("FontType=\"" + std::string(types[i].second) + "\""),
                      std::string::npos);
        } else {
            EXPECT_EQ(at, std::string::npos);
        }
        // The user's script matches the family's: the native name is chosen.
        EXPECT_NE(fonts[i].find("Self=\"di1FontnKozMin " + std::to_string(types[i].first) + "\" "
                                "FontFamily=\"KozMin\""),
                  std::string::npos)
            << fonts[i];
    }
    EXPECT_NE(xml.find("<FontFamily Self=\"di1\" Name=\"KozMin\">"), std::string::npos);
}

// Huge character ranges must be refused by counting them, not by expanding them. A refused entry
// is still written, with a warning in place of its CustomCharacters, and the entries after it are
// handled normally.
TEST(FontsXmlWriter, CustomCharactersOverTheLimitsAreLeftOut) {
    Document document = document_of_version(16, 0);
    CompositeFont font;
    font.uid = 0x50;
    font.name = "Big";
    // The entry the record can hold at most: every range the whole 32-bit space.
    std::vector<CharacterRange> huge(65535, CharacterRange{0, 0xFFFFFFFF});
    font.entries = {entry_of(1, 0, {}), entry_of(2, 0, huge), entry_of(3, 0, {{0x41, 0x41}})};
    // Ranges past U+10FFFF count against the part, but add no text.
    for (std::uint32_t uid = 10; uid < 26; ++uid) {
        font.entries.push_back(entry_of(uid, 0, {{0x110000, 0x21FFFF}}));
    }
    document.composite_fonts = {font};

    const Written written = fonts_xml_of(document);
    EXPECT_EQ(written.warnings,
              (std::vector<std::string>{"composite font 80 entry 2: custom characters left out",
                                        "composite font 80 entry 25: custom characters left out"}));
    const auto entries = lines_with(written.xml, "<CompositeFontEntry ");
    // Three entries plus sixteen, so uid 10 is at index 3 and uid 25 at index 18.
    ASSERT_EQ(entries.size(), 19u);
    EXPECT_EQ(entries[1].find("CustomCharacters"), std::string::npos);
    EXPECT_NE(entries[2].find("CustomCharacters=\"A\""), std::string::npos);
    // An accepted entry without writable text has an empty attribute; a refused one has none. That
    // is how the two are told apart here.
    EXPECT_NE(entries[17].find("CustomCharacters=\"\""), std::string::npos);  // uid 24: the 16th
    EXPECT_EQ(entries[18].find("CustomCharacters"), std::string::npos);       // uid 25: over the part
    EXPECT_LT(written.xml.size(), 10'000u);
}

}  // namespace
}  // namespace quib
