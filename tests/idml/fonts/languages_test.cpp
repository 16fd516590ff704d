/*
 * Checks the Language elements that the designmap writer produces: names and quote marks, vendor
 * attributes, and their place and order in the part. One helper builds a language with neutral
 * values, another writes a complete designmap and cuts the Language elements out of it, and the
 * tests compare those pieces as text.
 */
#include <gtest/gtest.h>

#include "idml/context.hpp"
#include "idml/designmap/designmap.hpp"
#include "model/document.hpp"

namespace quib {
namespace {

// Id 7 stands for an ordinary language, as 0 is treated specially. Vendor kind 7 produces no
// vendor attribute, so its "Unused" name must not show up anywhere. "P" and "S" make it visible
// which field an attribute came from.
Language language_of(std::uint32_t uid, std::string name, std::string primary = "P",
                     std::string sublanguage = "S") {
    Language language;
    language.uid = uid;
    language.name = std::move(name);
    language.primary_name = std::move(primary);
    language.sublanguage_name = std::move(sublanguage);
    language.language_id = 7;
    language.spelling_vendor = {7, "Unused"};
    language.hyphenation_vendor = {7, "Unused"};
    return language;
}

// The Language elements of the designmap, in order.
std::vector<std::string> language_elements(std::vector<Language> languages) {
    Document document;
    document.version_major = 16;
    document.languages = std::move(languages);
    const WriterContext context(document, "doc.indd");
    const std::string xml = write_designmap(context, "doc.indd");
    std::vector<std::string> out;
    // A Language element has no children, so it ends at the next "/>"; the 2 added keeps that
    // ending in the piece.
    for (std::size_t at = xml.find("<Language "); at != std::string::npos;
         at = xml.find("<Language ", at + 1)) {
        out.push_back(xml.substr(at, xml.find("/>", at) + 2 - at));
    }
    return out;
}

TEST(LanguageElements, NamesAndQuotes) {
    struct Case {
        const char* name;
        Language language;
        std::string element;
    };
    // The empty sublanguage still gives an attribute, holding just "$ID/".
    Language french = language_of(1, "French", "French", "");
    french.quotes = LanguageQuotes{"\u2039\u203A", "\u00AB\u00BB"};
    Language neutral = language_of(1, "Neutral", "Ignored", "Ignored");
    // Id 0 replaces the language's name, primary name and sublanguage with "[No Language]",
    // whatever is stored in them, and gives straight quotes.
    neutral.language_id = 0;
    // Quotes are taken from the language itself first, then from the defaults for its name.
    // Klingon has neither and loses both attributes. In "English: UK" only the colon is escaped in
    // Self; the space stays.
    const Case cases[] = {
        {"Neutral", neutral,
         "<Language Self=\"Language/$ID/[No Language]\" Name=\"$ID/[No Language]\" "
         "SingleQuotes=\"''\" DoubleQuotes=\"&quot;&quot;\" PrimaryLanguageName=\"$ID/[No Language]\" "
         "SublanguageName=\"$ID/[No Language]\" Id=\"0\" />"},
        {"own quotes before the defaults", french,
         "<Language Self=\"Language/$ID/French\" Name=\"$ID/French\" SingleQuotes=\"\u2039\u203A\" "
         "DoubleQuotes=\"\u00AB\u00BB\" PrimaryLanguageName=\"$ID/French\" SublanguageName=\"$ID/\" "
         "Id=\"7\" />"},
        {"keyed defaults and a colon", language_of(1, "English: UK", "English", "UK"),
         "<Language Self=\"Language/$ID/English%3a UK\" Name=\"$ID/English: UK\" "
         "SingleQuotes=\"\u2018\u2019\" DoubleQuotes=\"\u201C\u201D\" "
         "PrimaryLanguageName=\"$ID/English\" SublanguageName=\"$ID/UK\" Id=\"7\" />"},
        {"Romanian from the table", language_of(1, "Romanian"),
         "<Language Self=\"Language/$ID/Romanian\" Name=\"$ID/Romanian\" "
         "SingleQuotes=\"\u201A\u2019\" DoubleQuotes=\"\u201E\u201D\" PrimaryLanguageName=\"$ID/P\" "
         "SublanguageName=\"$ID/S\" Id=\"7\" />"},
        {"Korean from the table", language_of(1, "Korean"),
         "<Language Self=\"Language/$ID/Korean\" Name=\"$ID/Korean\" SingleQuotes=\"''\" "
         "DoubleQuotes=\"&quot;&quot;\" PrimaryLanguageName=\"$ID/P\" SublanguageName=\"$ID/S\" "
         "Id=\"7\" />"},
        {"no quotes anywhere", language_of(1, "Klingon"),
         "<Language Self=\"Language/$ID/Klingon\" Name=\"$ID/Klingon\" PrimaryLanguageName=\"$ID/P\" "
         "SublanguageName=\"$ID/S\" Id=\"7\" />"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing with a list of one also proves that exactly one element was written.
        EXPECT_EQ(language_elements({c.language}), std::vector<std::string>{c.element});
    }
}

// The vendor kind decides how its name is written. Kind 1 writes it as it is, even when empty;
// hyphenation kind 3 writes a bare "$ID/" and ignores the name; spelling kind 10 puts "$ID/"
// before the name; kinds 2 and 255 write nothing. With kind 0 and an empty name, the language
// decides which of the two attributes appear.
TEST(LanguageElements, VendorsByKind) {
    struct Case {
        const char* language;
        LanguageVendor hyphenation;
        LanguageVendor spelling;
        std::string attributes;  // what follows Id="7"
    };
    const Case cases[] = {
        {"Arabic", {0, ""}, {0, ""}, " HyphenationVendor=\"$ID/\""},
        {"Icelandic", {0, ""}, {0, ""}, " HyphenationVendor=\"$ID/\" SpellingVendor=\"$ID/\""},
        {"ko_KR", {0, ""}, {0, ""}, " HyphenationVendor=\"$ID/\""},
        {"Icelandic", {0, "Hunspell"}, {0, "Hunspell"}, ""},
        {"German", {0, ""}, {0, ""}, ""},
        {"German", {1, "Duden"}, {1, ""}, " HyphenationVendor=\"Duden\" SpellingVendor=\"\""},
        {"German", {3, "Ignored"}, {10, "Proximity"},
         " HyphenationVendor=\"$ID/\" SpellingVendor=\"$ID/Proximity\""},
        {"German", {2, "x"}, {255, "y"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.hyphenation.name);
        Language language = language_of(1, c.language);
        language.hyphenation_vendor = c.hyphenation;
        language.spelling_vendor = c.spelling;
        const auto elements = language_elements({language});
        ASSERT_EQ(elements.size(), 1u);
        const std::string& element = elements[0];
        const std::size_t id = element.find(" Id=\"7\"");
        ASSERT_NE(id, std::string::npos);
        // The text searched for is seven characters long, so id + 7 is where the vendor attributes
        // begin. Comparing the whole rest also catches an attribute that should not be there.
        EXPECT_EQ(element.substr(id + 7), c.attributes + " />");
    }
}

// The languages are stored as C, A, B with uids 0x90, 0x12 and 0x55, so only sorting by uid gives
// A, B, C.
TEST(LanguageElements, WrittenInUidOrderBeforeTheGraphicPart) {
    const auto elements =
        language_elements({language_of(0x90, "C"), language_of(0x12, "A"), language_of(0x55, "B")});
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_NE(elements[0].find("Name=\"$ID/A\""), std::string::npos);
    EXPECT_NE(elements[1].find("Name=\"$ID/B\""), std::string::npos);
    EXPECT_NE(elements[2].find("Name=\"$ID/C\""), std::string::npos);

    Document document;
    document.version_major = 16;
    document.languages = {language_of(1, "A")};
    const WriterContext context(document, "doc.indd");
    const std::string xml = write_designmap(context, "doc.indd");
    EXPECT_LT(xml.find("<Language "), xml.find("<idPkg:Graphic "));
}

}  // namespace
}  // namespace quib
