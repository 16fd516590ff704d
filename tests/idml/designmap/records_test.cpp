// Layers, sections, users, cross-reference formats, colour groups, bullets,
// sort options, assignments and articles of designmap.xml, checked as XML.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designmap_fixtures.hpp"
#include "idml/context.hpp"
#include "idml/designmap/families.hpp"
#include "idml/designmap/style_mappings.hpp"
#include "idml/page_sections.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {
namespace {

using namespace fixture::designmap;
using fixture::document_of_version;
using fixture::Written;

TEST(LayerWriterTest, FirstStoredLayerLeftOutAndDefaultsAdded) {
    Document document = document_of_version(16);
    Layer first;
    first.uid = 0x10;
    first.first_in_list = true;
    // With no tail set, the six attributes after Locked come out with default values and there is
    // no Properties child.
    Layer bare;
    bare.uid = 0x11;
    bare.name = "Text";
    bare.visible = true;
    // The visible field is left alone and comes out as Visible="false". The tail is given a colour
    // and four flags, while six attributes follow Locked: ShowGuides and Expendable are put behind
    // the other four as "true". The name holds an ampersand and quotes to check attribute
    // escaping.
    Layer full;
    full.uid = 0x12;
    full.name = "Art & \"more\"";
    full.locked = true;
    full.tail = LayerTail{UiColour{1, 0, 0}, false, true, false, true};
    // Copied from full so that only the uid and the colour differ. 0.123 * 255 is 31.365, not a
    // whole number, so the colour cannot be written; the Properties child then disappears and the
    // element closes itself.
    Layer odd = full;
    odd.uid = 0x13;
    odd.tail->colour = UiColour{0.123, 0, 0};  // neither named nor on the 255 grid
    document.layers = {first, bare, full, odd};
    EXPECT_EQ(write_into_document(document, write_layers).xml,
              "<Layer Self=\"u11\" Name=\"Text\" Visible=\"true\" Locked=\"false\" IgnoreWrap=\"false\" "
              "ShowGuides=\"true\" LockGuides=\"false\" UI=\"true\" Expendable=\"true\" Printable=\"true\" />\n"
              "<Layer Self=\"u12\" Name=\"Art &amp; &quot;more&quot;\" Visible=\"false\" Locked=\"true\" "
              "IgnoreWrap=\"true\" LockGuides=\"true\" UI=\"false\" Printable=\"false\" ShowGuides=\"true\" "
              "Expendable=\"true\">\n"
              "\t<Properties>\n"
              "\t\t<LayerColor type=\"enumeration\">Red</LayerColor>\n"
              "\t</Properties>\n"
              "</Layer>\n"
              "<Layer Self=\"u13\" Name=\"Art &amp; &quot;more&quot;\" Visible=\"false\" Locked=\"true\" "
              "IgnoreWrap=\"true\" LockGuides=\"true\" UI=\"false\" Printable=\"false\" ShowGuides=\"true\" "
              "Expendable=\"true\" />");
}

Page page_of(std::uint32_t uid) {
    Page page;
    page.uid = uid;
    return page;
}

// Sets only the prefix, yet the expected XML shows the same text in both Name and SectionPrefix.
// The fixed marker "m" makes Marker predictable in each element.
Section section_of(std::uint32_t uid, std::string prefix) {
    Section section;
    section.uid = uid;
    section.section_prefix = std::move(prefix);
    section.marker = "m";
    return section;
}

// Three sections share a spread of three pages, each taking a different way through the writer:
// one with all optional values, one with a style that has no name, and one whose first page does
// not exist. The same document is then lowered to major version 7 to see which attributes go away.
TEST(SectionWriterTest, RangesPageStartDefaultsAndStyles) {
    Document document = document_of_version(8);
    Spread spread;
    spread.pages = {page_of(0xA1), page_of(0xA2), page_of(0xA3)};
    document.spreads = {spread};
    Section first = section_of(0x40, "A-");
    // Together with the start of 5 this yields ContinueNumbering="false" and PageNumberStart="5".
    // The other two sections keep the defaults and get no PageNumberStart.
    first.continue_numbering = false;
    first.page_number_start = 5;
    first.page_number_style = 0x4C16;
    // The true flag marks the string as a key, which puts "$ID/" in front: "Letter V" becomes
    // "$ID/Letter V".
    first.alternate_layout = FlaggedString{"Letter V", true};
    Section second = section_of(0x41, "");
    second.page_number_style = 0x4C14;  // no IDML name
    Section third = section_of(0x42, "C");
    // Each range holds a section, the index of its first page over the document and a page count.
    // Index 0 resolves to page 0xA1 and index 2 to 0xA3; index 3 is one past the last page. The
    // ranges point at the local sections, so those must outlive both writer calls.
    const std::vector<SectionPageRange> ranges = {{&first, 0, 2}, {&second, 2, 1}, {&third, 3, 0}};
    const std::vector<std::uint64_t> lengths = {2, 1, 0};
    // The section writer also needs the ranges and lengths, so a lambda adapts it to the
    // two-argument form that write_into_document calls.
    const Written w = write_into_document(document, [&](const WriterContext& c, XmlWriter& x) {
        write_section_elements(c, x, ranges, lengths);
    });
    EXPECT_EQ(w.xml,
              "<Section Self=\"u40\" Length=\"2\" Name=\"A-\" ContinueNumbering=\"false\" "
              "IncludeSectionPrefix=\"false\" Marker=\"m\" PageStart=\"ua1\" AlternateLayoutLength=\"2\" "
              "AlternateLayout=\"$ID/Letter V\" SectionPrefix=\"A-\" Pagination=\"AutoPaginate\" "
              "PaginationMaster=\"n\" PageNumberStart=\"5\">\n"
              "\t<Properties>\n"
              "\t\t<PageNumberStyle type=\"enumeration\">UpperRoman</PageNumberStyle>\n"
              "\t</Properties>\n"
              "</Section>\n"
              "<Section Self=\"u41\" Length=\"1\" Name=\"\" ContinueNumbering=\"true\" "
              "IncludeSectionPrefix=\"false\" Marker=\"m\" PageStart=\"ua3\" SectionPrefix=\"\" "
              "Pagination=\"AutoPaginate\" PaginationMaster=\"n\" />\n"
              "<Section Self=\"u42\" Length=\"0\" Name=\"C\" ContinueNumbering=\"true\" "
              "IncludeSectionPrefix=\"false\" Marker=\"m\" SectionPrefix=\"C\" Pagination=\"AutoPaginate\" "
              "PaginationMaster=\"n\">\n"
              "\t<Properties>\n"
              "\t\t<PageNumberStyle type=\"enumeration\">Arabic</PageNumberStyle>\n"
              "\t</Properties>\n"
              "</Section>");
    // Warnings give the uid in decimal, unlike Self: 0x42 is 66 here and "u42" in the XML. The
    // section is still written, just without PageStart.
    EXPECT_EQ(w.warnings, std::vector<std::string>{
                              "section 66: first page index 3 is out of range; PageStart left out"});

    // Before major 8 no alternate layout; without defaults only the section's own attributes.
    document.version_major = 7;
    // Only the first range is passed while lengths keeps its three values, so the two need not be
    // equally long; a length is matched to its range by position.
    const Written old = write_into_document(document, [&](const WriterContext& c, XmlWriter& x) {
        write_section_elements(c, x, std::span(ranges).first(1), lengths);
    });
    // Only the start tag is compared, up to the first line break. PageNumberStart now stands
    // before SectionPrefix, because SectionPrefix is no longer followed by the pagination defaults
    // and takes the last place.
    EXPECT_EQ(old.xml.substr(0, old.xml.find('\n')),
              "<Section Self=\"u40\" Length=\"2\" Name=\"A-\" ContinueNumbering=\"false\" "
              "IncludeSectionPrefix=\"false\" Marker=\"m\" PageStart=\"ua1\" PageNumberStart=\"5\" "
              "SectionPrefix=\"A-\">");
}

// Checks two rules for seventeen users: Self ends in the zero-based position in lower-case
// hexadecimal, and an unknown user is written as a key. Which user counts as unknown depends on
// the swatch name. Without one, flag 2 decides; with one, the stored name is compared with the
// wording of the language that the swatch name points to.
TEST(DocumentUserWriterTest, HexadecimalSelfAndLocalizedUnknownUser) {
    Document document = document_of_version(16);
    for (int i = 0; i < 17; ++i) document.users.push_back({0, "User " + std::to_string(i)});
    // Replaces the last two generated users. Position 16 has the German wording with flag 0, and
    // position 15 an ordinary name with flag 2, so the two criteria pick different users.
    document.users[16] = {0, "Unbekannter Benutzername"};
    document.users[15] = {2, "Someone"};
    struct Case {
        const char* name;
        std::optional<std::string> black_swatch;
        const char* sixteenth;  // user 15, flag 2
        const char* seventeenth;
    };
    // "Schwarz" selects German, so user 16 matches and turns into the key, while flag 2 on user 15
    // no longer matters. "Black" selects English, whose wording differs, and "Sort" selects no
    // known language; both leave the two names as stored.
    const Case cases[] = {
        {"no swatch name", std::nullopt, "$ID/Unknown User Name", "Unbekannter Benutzername"},
        {"German", "Schwarz", "Someone", "$ID/Unknown User Name"},
        {"English", "Black", "Someone", "Unbekannter Benutzername"},
        {"unknown language", "Sort", "Someone", "Unbekannter Benutzername"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document.xmp_black_swatch_name = c.black_swatch;
        const std::string xml = write_into_document(document, write_document_users).xml;
        // Position 10 must give "a", which tells hexadecimal from decimal numbering.
        EXPECT_NE(xml.find("<DocumentUser Self=\"dDocumentUser9\" UserName=\"User 9\" />\n"
                           "<DocumentUser Self=\"dDocumentUsera\" UserName=\"User 10\" />"),
                  std::string::npos);
        // Positions 15 and 16 cross from one digit to two, "f" to "10", and are also the two users
        // that vary between the cases.
        EXPECT_NE(xml.find("<DocumentUser Self=\"dDocumentUserf\" UserName=\"" + std::string(c.sixteenth) +
                           "\" />\n<DocumentUser Self=\"dDocumentUser10\" UserName=\"" +
                           c.seventeenth + "\" />"),
                  std::string::npos);
    }
    // The id function must agree with the Self written above for position 16, since a reference
    // built with it has to match.
    EXPECT_EQ(document_user_self_id(16), "dDocumentUser10");
}

// Covers the order of formats, the style reference and the numbering of building blocks. A block
// that is not written still uses up its number, so the expected Self values run 0, 2, 3.
TEST(CrossReferenceWriterTest, BlocksCountedWrittenOrNot) {
    Document document = document_of_version(16);
    CrossReferenceFormat page;
    page.name = "Page";
    // Style uid 0 is written as "n", the null reference. The other format has uid 0x77, for which
    // this test sets up no style, and its attribute is left out.
    page.character_style_uid = 0;
    // Types 0, 3 and 7 have a block name and are written; types 1 and 9 are not. The last value
    // flags the text as a key, so "Ref" comes out as "$ID/Ref".
    page.building_blocks = {{0, true, "on page ", false}, {1, false, "", false}, {3, false, "", false},
                            {7, false, "Ref", true}, {9, false, "", false}};
    CrossReferenceFormat styled;
    styled.name = "Styled";
    styled.character_style_uid = 0x77;
    // Added in descending uid order on purpose: the output must start with 0x2FF.
    document.cross_reference_formats[0x300] = page;
    document.cross_reference_formats[0x2FF] = styled;
    EXPECT_EQ(write_into_document(document, write_cross_reference_formats).xml,
              "<CrossReferenceFormat Self=\"u2ff\" Name=\"Styled\" />\n"
              "<CrossReferenceFormat Self=\"u300\" Name=\"Page\" AppliedCharacterStyle=\"n\">\n"
              "\t<BuildingBlock Self=\"u300BuildingBlock0\" BlockType=\"CustomStringBuildingBlock\" "
              "AppliedCharacterStyle=\"n\" CustomText=\"on page \" AppliedDelimiter=\"$ID/\" "
              "IncludeDelimiter=\"false\" />\n"
              "\t<BuildingBlock Self=\"u300BuildingBlock2\" BlockType=\"PageNumberBuildingBlock\" "
              "CustomText=\"\" />\n"
              "\t<BuildingBlock Self=\"u300BuildingBlock3\" BlockType=\"BookmarkNameBuildingBlock\" "
              "CustomText=\"$ID/Ref\" />\n"
              "</CrossReferenceFormat>");
}

// The form of a group's Self changes between DOM versions 11.2 and 11.3, from the uid to the
// escaped name. The members are the same in both, as their Self is built from the group's uid and
// the position.
TEST(ColourGroupWriterTest, SelfFormByDomVersionAndMemberPositions) {
    Document document = document_of_version(11, 2);
    ColourGroup root;
    root.uid = 0x1A2;
    root.name = "Root:1";
    // Twelve swatches, uids 0x500 to 0x50B, take the last position to 11, which is "b" in the
    // member's Self.
    for (std::uint32_t k = 0; k < 12; ++k) root.swatches.push_back(0x500 + k);
    ColourGroup other;
    other.uid = 0x1A3;
    other.name = "Brand";
    // Only the first and last swatch get a self id. The ten between them have nothing to refer to
    // and are skipped, but their positions stay used, so the members are numbered 0 and b.
    document.self_ids[0x500] = "Swatch/None";
    document.self_ids[0x50B] = "Color/u50b";
    document.colour_groups = {root, other};
    const std::string members =
        "\t<ColorGroupSwatch Self=\"u1a2ColorGroupSwatch0\" SwatchItemRef=\"Swatch/None\" />\n"
        "\t<ColorGroupSwatch Self=\"u1a2ColorGroupSwatchb\" SwatchItemRef=\"Color/u50b\" />\n";
    EXPECT_EQ(write_into_document(document, write_colour_groups).xml,
              "<ColorGroup Self=\"u1a2\" Name=\"Root:1\" IsRootColorGroup=\"true\">\n" + members +
                  "</ColorGroup>\n<ColorGroup Self=\"u1a3\" Name=\"Brand\" IsRootColorGroup=\"false\" />");
    // From here Self is "ColorGroup/" plus the name, with the colon of "Root:1" written as %3a;
    // the Name attribute keeps the colon.
    document.version_minor = 3;
    EXPECT_EQ(write_into_document(document, write_colour_groups).xml,
              "<ColorGroup Self=\"ColorGroup/Root%3a1\" Name=\"Root:1\" IsRootColorGroup=\"true\">\n" +
                  members +
                  "</ColorGroup>\n<ColorGroup Self=\"ColorGroup/Brand\" Name=\"Brand\" "
                  "IsRootColorGroup=\"false\" />");
}

// Of four bullets the first and the last are written. Self keeps the position in the stored list,
// so the last is dABullet3 and not dABullet1. CharacterValue is decimal: 0x2022 gives 8226 and
// 0x27 gives 39.
TEST(BulletWriterTest, FontsAndPositions) {
    Document document = document_of_version(16);
    FontFamily minion;
    minion.name = "Minion Pro";
    document.font_families[0x30] = minion;
    document.bullet_font_styles = {
        {0, 0x2022, 0, {"", true}},            // no family: "$ID/"
        {1, 0x25, 0x31, {"Bold", false}},      // family missing: left out
        {3, 0x26, 0x30, {"Bold", false}},      // character type 3: left out
        {2, 0x27, 0x30, {"Regular", false}},
    };
    EXPECT_EQ(write_into_document(document, write_bullets).xml,
              "<ABullet Self=\"dABullet0\" CharacterType=\"UnicodeOnly\" CharacterValue=\"8226\">\n"
              "\t<Properties>\n"
              "\t\t<BulletsFont type=\"string\">$ID/</BulletsFont>\n"
              "\t\t<BulletsFontStyle type=\"string\">$ID/</BulletsFontStyle>\n"
              "\t</Properties>\n"
              "</ABullet>\n"
              "<ABullet Self=\"dABullet3\" CharacterType=\"GlyphWithFont\" CharacterValue=\"39\">\n"
              "\t<Properties>\n"
              "\t\t<BulletsFont type=\"string\">Minion Pro</BulletsFont>\n"
              "\t\t<BulletsFontStyle type=\"string\">Regular</BulletsFontStyle>\n"
              "\t</Properties>\n"
              "</ABullet>");
}

// Priority is the position in the list. Name gets the "$ID/" prefix, while Self takes the bare
// name after its fixed start; the ampersand is escaped in both.
TEST(SortOptionWriterTest, SelfNamePriorityAndHeaderType) {
    Document document = document_of_version(16);
    // The third value selects HeaderType: "Symbols" gives Nothing and "IDX_Basic" gives
    // BasicLatin. An option without it has no HeaderType attribute.
    document.index_sort_options = {{"Symbols", true, "Symbols"},
                                   {"kIndexGroup_Latin", false, "IDX_Basic"},
                                   {"A&B", true, std::nullopt}};
    EXPECT_EQ(write_into_document(document, write_sort_options).xml,
              "<IndexingSortOption Self=\"dIndexingSortOptionnSymbols\" Name=\"$ID/Symbols\" "
              "Include=\"true\" Priority=\"0\" HeaderType=\"Nothing\" />\n"
              "<IndexingSortOption Self=\"dIndexingSortOptionnkIndexGroup_Latin\" "
              "Name=\"$ID/kIndexGroup_Latin\" Include=\"false\" Priority=\"1\" HeaderType=\"BasicLatin\" />\n"
              "<IndexingSortOption Self=\"dIndexingSortOptionnA&amp;B\" Name=\"$ID/A&amp;B\" "
              "Include=\"true\" Priority=\"2\" />");
}

// Assignments are written from uids plus a fixed set of values, with a name only on the first.
// Articles are checked afterwards on the same document, once it has a spread with an item for a
// member to refer to.
TEST(AssignmentAndArticleWriterTest, TemplateCopiesAndWrittenMembers) {
    Document document = document_of_version(16);
    document.assignment_uids = {0xB3, 0xB4};
    EXPECT_EQ(write_into_document(document, write_assignments).xml,
              "<Assignment Self=\"ub3\" UserName=\"$ID/\" ExportOptions=\"AssignedSpreads\" "
              "IncludeLinksWhenPackage=\"true\" FilePath=\"$ID/\">\n"
              "\t<Properties>\n"
              "\t\t<FrameColor type=\"enumeration\">Nothing</FrameColor>\n"
              "\t</Properties>\n"
              "</Assignment>\n"
              "<Assignment Self=\"ub4\" UserName=\"$ID/\" ExportOptions=\"AssignedSpreads\" "
              "IncludeLinksWhenPackage=\"true\" FilePath=\"$ID/\">\n"
              "\t<Properties>\n"
              "\t\t<FrameColor type=\"enumeration\">Nothing</FrameColor>\n"
              "\t</Properties>\n"
              "</Assignment>");

    // The first assignment carries its stored name; the application's own
    // default name (flag byte 2) goes out as its key.
    struct NameCase {
        std::optional<std::string> name;
        bool is_default;
        std::string expected_head;
    };
    // The last case has the flag but no name and must give no Name attribute: the flag only
    // changes how an existing name is written. In the second case the stored text is dropped in
    // favour of the key.
    const std::vector<NameCase> cases = {
        {"Unassigned InCopy Content", false,
         "<Assignment Self=\"ub3\" Name=\"Unassigned InCopy Content\" UserName="},
        {"Contenu InCopy non affect\u00e9", true,
         "<Assignment Self=\"ub3\" Name=\"$ID/UnassignedInCopy\" UserName="},
        {std::nullopt, true, "<Assignment Self=\"ub3\" UserName="},
    };
    for (const NameCase& c : cases) {
        document.first_assignment_name = c.name;
        document.first_assignment_name_is_default = c.is_default;
        const std::string xml = write_into_document(document, write_assignments).xml;
        EXPECT_TRUE(xml.starts_with(c.expected_head)) << xml;
        // UserName directly after Self shows that the second assignment has no Name attribute.
        const std::size_t second = xml.find("<Assignment Self=\"ub4\" UserName=");
        EXPECT_NE(second, std::string::npos) << "only the first assignment is named: " << xml;
    }

    Spread spread;
    // Item 7 is the only page item in the document, so it is the only valid target for an article
    // member.
    PageItem item;
    item.uid = 7;
    spread.items = {item};
    document.spreads = {spread};
    // Member 5 comes before 7 but is on no spread. Unlike swatches and bullets, members are
    // numbered after the missing ones are dropped, so item 7 becomes ArticleMember0.
    document.articles = {{"Story", {5, 7}, 0x90}, {"Empty", {}, 0x91}};
    const Written w = write_into_document(document, write_articles);
    EXPECT_EQ(w.xml,
              "<Article Self=\"u90\" Name=\"Story\" ArticleExportStatus=\"true\">\n"
              "\t<ArticleMember Self=\"u90ArticleMember0\" ItemRef=\"u7\" />\n"
              "</Article>\n"
              "<Article Self=\"u91\" Name=\"Empty\" ArticleExportStatus=\"true\" />");
    // 144 is the article's uid 0x90 in decimal. The empty article gives no warning.
    EXPECT_EQ(w.warnings, std::vector<std::string>{"article 144: member 5 is not written; left out"});
}

}  // namespace
}  // namespace quib
