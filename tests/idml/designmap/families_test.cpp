// The element families designmap.xml holds itself, each from a hand-built
// Document with its edge cases, checked as written XML.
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

// The rule number decides both the rule name and which side is turned into a group by a ":*"
// suffix. Rule 0 leaves both names plain, rule 1 suffixes both, and rule 2 suffixes only the
// destination. Rule 5 stands for a number without a name in the format: that mapping is dropped
// and reported.
TEST(StyleMappingWriterTest, RulesPositionsAndWarnings) {
    Document document = document_of_version(16);
    StyleMappings mappings;
    // The rule-5 entry sits in the middle on purpose. The Self ids count places in the source
    // list, not written elements, so "E" keeps index 3 and the written ids go 0, 1, 3. The
    // character mappings count from 0 again.
    mappings.paragraph = {{"Body", "Text", 1}, {"A", "B", 2}, {"C", "D", 5}, {"E", "F", 0}};
    mappings.character = {{"x", "y", 0}, {"p", "q", 0}};
    // A bare count has no names to write, so it can only surface as a warning, after those about
    // single mappings.
    mappings.left_out_count = 3;
    // The lambda adapts the call: this writer also takes the owner's id, which prefixes each Self
    // and each warning, and the mappings themselves. Writers that need only context and XmlWriter
    // are passed directly in the tests below.
    const Written w = write_into_document(document, [&](const WriterContext& c, XmlWriter& x) {
        write_style_mappings(c, x, "u1a", mappings);
    });
    EXPECT_EQ(w.xml,
              "<ParaStyleMapping Self=\"u1aParaStyleMapping0\" SourceStyleName=\"Body:*\" "
              "DestinationStyleName=\"Text:*\" MappingRuleType=\"GroupMappingRule\" />\n"
              "<ParaStyleMapping Self=\"u1aParaStyleMapping1\" SourceStyleName=\"A\" "
              "DestinationStyleName=\"B:*\" MappingRuleType=\"StyleToGroupMappingRule\" />\n"
              "<ParaStyleMapping Self=\"u1aParaStyleMapping3\" SourceStyleName=\"E\" "
              "DestinationStyleName=\"F\" MappingRuleType=\"StyleMappingRule\" />\n"
              "<CharStyleMapping Self=\"u1aCharStyleMapping0\" SourceStyleName=\"x\" "
              "DestinationStyleName=\"y\" MappingRuleType=\"StyleMappingRule\" />\n"
              "<CharStyleMapping Self=\"u1aCharStyleMapping1\" SourceStyleName=\"p\" "
              "DestinationStyleName=\"q\" MappingRuleType=\"StyleMappingRule\" />");
    EXPECT_EQ(w.warnings, (std::vector<std::string>{
                              "u1a: ParaStyleMapping 2 with rule 5 left out",
                              "u1a: 3 table or cell style mappings left out"}));
    // Without mappings the writer must emit nothing at all: no wrapper element, no line break, and
    // no warning for a count of zero.
    const Written empty = write_into_document(document, [&](const WriterContext& c, XmlWriter& x) {
        write_style_mappings(c, x, "d", StyleMappings{});
    });
    EXPECT_EQ(empty.xml, "");
    EXPECT_TRUE(empty.warnings.empty());
}

// Sets only what both kinds of table share. is_mojikumi picks the element, MojikumiTable or
// KinsokuTable, and builtin puts "$ID/" before the name in Name and in Self. The kind's own data,
// settings or kinsoku, is left for the test to fill in, so a table without it can be tested too.
CjkTable cjk_table(std::uint32_t uid, std::string name, bool builtin, bool mojikumi) {
    CjkTable table;
    table.uid = uid;
    table.name = std::move(name);
    table.builtin = builtin;
    table.is_mojikumi = mojikumi;
    return table;
}

// The document lists two mojikumi tables before the first kinsoku one, yet the kinsoku tables must
// come out first. Within each kind the document's order stays: Hard before Sets, and M:1, M3,
// None.
TEST(CompositionTableWriterTest, KinsokuFirstThenMojikumiWithTheirBodies) {
    Document document = document_of_version(16);
    CjkTable moji = cjk_table(1, "M:1", false, true);
    // One override with distinct numbers, so a swapped attribute shows up. The tiny maximum 1.5e-7
    // pins the number format: it is written with an exponent of two digits, 1.5e-07. The trailing
    // 2 is the base set, written by name.
    moji.settings = MojikumiSettings{{{1, 2, 0.5, 1, 1.5e-7, 3, true, false}}, 2};
    CjkTable moji3 = cjk_table(2, "M3", false, true);
    // Base set 3 yields no BasedOnMojikumiSet attribute, while the Properties with an empty
    // override list are still written.
    moji3.settings = MojikumiSettings{{}, 3};
    // A builtin kinsoku table without characters of its own is reduced to Self and Name; no empty
    // character attributes appear.
    CjkTable hard = cjk_table(3, "Hard", true, false);
    CjkTable sets = cjk_table(4, "Sets", false, false);
    // Five strings go in but four attributes come out: the one in the middle, "third", has no
    // place in the XML. The "<" in the first checks attribute escaping.
    sets.kinsoku = KinsokuCharacters{"a<", "b", "third", "d", "e"};
    CjkTable nothing = cjk_table(5, "None", false, true);
    // Base set 0 has a name, "Nothing", and so does get the attribute, unlike code 3 above.
    nothing.settings = MojikumiSettings{{}, 0};
    document.cjk_tables = {moji, moji3, hard, sets, nothing};
    // The name "M:1" shows that Self and Name are encoded differently: the colon becomes %3a in
    // Self, where it is part of an id, and stays a colon in Name.
    EXPECT_EQ(write_into_document(document, write_composition_tables).xml,
              "<KinsokuTable Self=\"KinsokuTable/$ID/Hard\" Name=\"$ID/Hard\" />\n"
              "<KinsokuTable Self=\"KinsokuTable/Sets\" Name=\"Sets\" CantBeginLineChars=\"a&lt;\" "
              "CantEndLineChars=\"b\" HangingPunctuationChars=\"d\" CantBeSeparatedChars=\"e\" />\n"
              "<MojikumiTable Self=\"MojikumiTable/M%3a1\" Name=\"M:1\" "
              "BasedOnMojikumiSet=\"OneEmIndentLineEndUkeOneHalfEmEnum\">\n"
              "\t<Properties>\n"
              "\t\t<OverrideMojikumiAkiList>\n"
              "\t\t\t<OverrideMojikumiAkiType TargetMojikumiClass=\"1\" SideMojikumiClass=\"2\" "
              "SideIsAfterTarget=\"false\" Minimum=\"0.5\" Desired=\"1\" Maximum=\"1.5e-07\" "
              "CompressionPriority=\"3\" AkiDoesNotFloat=\"true\" />\n"
              "\t\t</OverrideMojikumiAkiList>\n"
              "\t</Properties>\n"
              "</MojikumiTable>\n"
              "<MojikumiTable Self=\"MojikumiTable/M3\" Name=\"M3\">\n"
              "\t<Properties>\n"
              "\t\t<OverrideMojikumiAkiList />\n"
              "\t</Properties>\n"
              "</MojikumiTable>\n"
              "<MojikumiTable Self=\"MojikumiTable/None\" Name=\"None\" BasedOnMojikumiSet=\"Nothing\">\n"
              "\t<Properties>\n"
              "\t\t<OverrideMojikumiAkiList />\n"
              "\t</Properties>\n"
              "</MojikumiTable>");
}

// The lookup cannot simply strip the IDX_ prefix: KoreanConsonant keeps the rest of its group
// name, but IDX_Basic becomes BasicLatin. The match is case-sensitive, as idx_basic shows.
TEST(CompositionTableWriterTest, IndexHeaderSetNames) {
    struct Case {
        const char* option;
        const char* group;
        // An unset value means the group is unknown. That differs from the string "Nothing", which
        // is a real set name and is expected for the group called Symbols like its option.
        std::optional<std::string_view> expected;
    };
    const Case cases[] = {
        {"Symbols", "IDX_Basic", "BasicLatin"},
        {"Symbols", "IDX_KoreanConsonant", "KoreanConsonant"},
        {"Symbols", "Symbols", "Nothing"},
        {"Symbols", "idx_basic", std::nullopt},
        {"Symbols", "Other", std::nullopt},
    };
    for (const Case& c : cases) {
        // The option is the same in each row, so the group alone identifies a failing case.
        EXPECT_EQ(index_header_set_name(c.option, c.group), c.expected) << c.group;
    }
}

TEST(ListAndGridWriterTest, NumberingListsNamedGridsAndMotionPresets) {
    Document document = document_of_version(16);
    // The defaults name the [Default] list: a document without it gets it
    // first, from the defaults; with a warning only when the document has
    // lists of its own.
    const std::string standard =
        "<NumberingList Self=\"NumberingList/$ID/[Default]\" Name=\"$ID/[Default]\" "
        "ContinueNumbersAcrossStories=\"false\" ContinueNumbersAcrossDocuments=\"false\" />";
    // The colon in the name is again escaped in Self only. Across-documents is the flag set here
    // and across-stories the one set in own_default, so mixing up the two attributes would fail.
    const std::string steps =
        "<NumberingList Self=\"NumberingList/Steps%3a1\" Name=\"Steps:1\" "
        "ContinueNumbersAcrossStories=\"false\" ContinueNumbersAcrossDocuments=\"true\" />";
    // Differs from the standard list in ContinueNumbersAcrossStories, which proves that the
    // document's own list was written and not the one from the defaults.
    const std::string own_default =
        "<NumberingList Self=\"NumberingList/$ID/[Default]\" Name=\"$ID/[Default]\" "
        "ContinueNumbersAcrossStories=\"true\" ContinueNumbersAcrossDocuments=\"false\" />";
    const std::string from_defaults =
        "numbering list $ID/[Default] is not in the document; written from the defaults";
    NumberingList list;
    list.name = "Steps:1";
    list.continue_across_documents = true;
    NumberingList document_default;
    document_default.name = "$ID/[Default]";
    document_default.continue_across_stories = true;
    struct ListCase {
        const char* name;
        std::vector<NumberingList> lists;
        std::string xml;
        std::vector<std::string> warnings;
    };
    // The second row puts the supplied default before the document's list. In the third row the
    // default comes second in the document and stays there: the writer fills a gap but does not
    // reorder, and has nothing to warn about.
    const ListCase list_cases[] = {
        {"no list", {}, standard, {}},
        {"only a list of its own", {list}, standard + "\n" + steps, {from_defaults}},
        {"its own default list", {list, document_default}, steps + "\n" + own_default, {}},
    };
    for (const ListCase& c : list_cases) {
        SCOPED_TRACE(c.name);
        // The same document serves each row, so the lists are replaced as a whole and nothing
        // carries over from the row before.
        document.numbering_lists = c.lists;
        const Written written = write_into_document(document, write_numbering_lists);
        EXPECT_EQ(written.xml, c.xml);
        EXPECT_EQ(written.warnings, c.warnings);
    }

    NamedGrid own;
    own.name = "Own";
    // The grid data has to exist before its font style can be set through the arrow on the next
    // line. The numbers keep their zero defaults, which is why the expected XML shows PointSize,
    // CharacterAki and LineAki as 0.
    own.grid_data = GridData{};
    own.grid_data->font_style = "W3";
    NamedGrid plain;
    // The builtin page grid carries no grid data. It is first written as an empty element, because
    // the document has no layout grid preference yet to take the values from.
    plain.name = "[Page Grid]";
    plain.name_builtin = true;
    document.named_grids = {own, plain};
    EXPECT_EQ(write_into_document(document, write_named_grids).xml,
              "<NamedGrid Self=\"NamedGrid/Own\" Name=\"Own\">\n"
              "\t<GridDataInformation FontStyle=\"W3\" PointSize=\"0\" CharacterAki=\"0\" LineAki=\"0\" />\n"
              "</NamedGrid>\n"
              "<NamedGrid Self=\"NamedGrid/$ID/[Page Grid]\" Name=\"$ID/[Page Grid]\" />");
    // With a LayoutGridDataInformation preference present, the page grid takes its data from
    // there, while "Own" keeps its W3 data.
    GridDataPreference layout;
    layout.element = "LayoutGridDataInformation";
    layout.grid.font_style = "Layout";
    GridDataPreference story = layout;
    story.element = "StoryGridDataInformation";
    story.grid.font_style = "Story";
    // The story grid comes first, so a writer that took the first entry instead of looking for the
    // layout element would show the font style "Story".
    document.preferences.grid_data = {story, layout};
    EXPECT_EQ(write_into_document(document, write_named_grids).xml,
              "<NamedGrid Self=\"NamedGrid/Own\" Name=\"Own\">\n"
              "\t<GridDataInformation FontStyle=\"W3\" PointSize=\"0\" CharacterAki=\"0\" LineAki=\"0\" />\n"
              "</NamedGrid>\n"
              "<NamedGrid Self=\"NamedGrid/$ID/[Page Grid]\" Name=\"$ID/[Page Grid]\">\n"
              "\t<GridDataInformation FontStyle=\"Layout\" PointSize=\"0\" CharacterAki=\"0\" LineAki=\"0\" />\n"
              "</NamedGrid>");

    MotionPreset fade;
    // The Self id is the uid in hex behind a "u", here u2a. The flag beside the name adds the
    // "$ID/" prefix.
    fade.uid = 0x2a;
    fade.name = {"Fade In", true};
    // The text holds the sequence that ends a CDATA section, so it cannot stand in one section. It
    // is split into three, with the contents "a]]", ">" and "b", which a parser joins back into
    // "a]]>b".
    fade.contents = "a]]>b";
    document.motion_presets = {fade};
    EXPECT_EQ(write_into_document(document, write_motion_presets).xml,
              "<MotionPreset Self=\"u2a\" Name=\"$ID/Fade In\" EditLocked=\"false\" "
              "DeleteLocked=\"false\" NameLocked=\"false\">\n"
              "\t<Properties>\n"
              "\t\t<Contents><![CDATA[a]]]]><![CDATA[>]]><![CDATA[b]]></Contents>\n"
              "\t</Properties>\n"
              "</MotionPreset>");
}

// The kind goes in as the raw number the document stores; the writer turns it into the
// VariableType name. Format, settings, applied style and the defaults flag stay unset, since they
// decide which preference child is written.
TextVariable text_variable(std::string name, std::uint32_t kind) {
    TextVariable variable;
    variable.name = std::move(name);
    variable.variable_type = kind;
    return variable;
}

// The variables are written in name order, not document order: b, a, ab go in and a, ab, b come
// out. The later names c to g are already sorted, so each stands for one more kind or source of
// settings.
TEST(TextVariableWriterTest, OrderNamesAndPreferenceByKind) {
    Document document = document_of_version(16);
    // This kind has a type name but no settings, so the element closes itself and no warning is
    // due.
    TextVariable b = text_variable("b", 0xCAB5);
    TextVariable a = text_variable("a", 0xCAAC);
    // Only a format is given, neither settings nor the defaults flag. The preference therefore has
    // the Format attribute alone, without TextBefore and TextAfter.
    a.format = "MM/dd";
    // A tab cannot stand as it is in the name; it becomes the processing-instruction form with the
    // code 0009, escaped for an attribute, in Self as well as in Name.
    TextVariable ab = text_variable("ab\t", 0xCAA9);
    // The ideographic space U+3000 is written as the metacharacter ^( in the text before. The 5 in
    // the settings does not reach the XML for this kind.
    ab.settings = TextVariableSettings{"Ch\u3000", "", 5, 0, 0};
    TextVariable running = text_variable("c", 0xCAAA);
    // Values with no known name are left out instead of guessed: 0xCAD0, 0, 2 gives ChangeCase
    // Sentencecase but neither SearchStrategy nor DeleteEndPunctuation. The header below, with 0,
    // 0, 1, gets all three attributes.
    running.settings = TextVariableSettings{"", "x", 0xCAD0, 0, 2};
    TextVariable header = text_variable("d", 0xCAAA);
    header.settings = TextVariableSettings{"", "", 0, 0, 1};
    header.applied_style = 0x99;  // no such style: the default paragraph style
    TextVariable file = text_variable("e", 0xCAA6);
    // The flag alone is enough for a full preference child: empty texts and false for both include
    // attributes.
    file.default_settings = true;
    TextVariable custom = text_variable("f", 0xCAA3);
    // Here the flag gives a Contents element that is present but empty.
    custom.default_settings = true;
    TextVariable date = text_variable("g", 0xCAA1);
    // Flag and format together: unlike variable "a", the date gets empty TextBefore and TextAfter
    // around its Format.
    date.default_settings = true;
    date.format = "yyyy";
    document.text_variables = {b, a, ab, running, header, file, custom, date};
    EXPECT_EQ(write_into_document(document, write_text_variables).xml,
              "<TextVariable Self=\"dTextVariablena\" Name=\"a\" VariableType=\"CreationDateType\">\n"
              "\t<DateVariablePreference Format=\"MM/dd\" />\n"
              "</TextVariable>\n"
              "<TextVariable Self=\"dTextVariablenab&lt;?AID 0009?&gt;\" Name=\"ab&lt;?AID 0009?&gt;\" "
              "VariableType=\"ChapterNumberType\">\n"
              "\t<ChapterNumberVariablePreference TextBefore=\"Ch^(\" TextAfter=\"\" />\n"
              "</TextVariable>\n"
              "<TextVariable Self=\"dTextVariablenb\" Name=\"b\" VariableType=\"XrefPageNumberType\" />\n"
              "<TextVariable Self=\"dTextVariablenc\" Name=\"c\" VariableType=\"MatchParagraphStyleType\">\n"
              "\t<MatchParagraphStylePreference TextBefore=\"\" TextAfter=\"x\" "
              "AppliedParagraphStyle=\"ParagraphStyle/$ID/NormalParagraphStyle\" ChangeCase=\"Sentencecase\" />\n"
              "</TextVariable>\n"
              "<TextVariable Self=\"dTextVariablend\" Name=\"d\" VariableType=\"MatchParagraphStyleType\">\n"
              "\t<MatchParagraphStylePreference TextBefore=\"\" TextAfter=\"\" "
              "AppliedParagraphStyle=\"ParagraphStyle/$ID/NormalParagraphStyle\" "
              "SearchStrategy=\"LastOnPage\" ChangeCase=\"None\" DeleteEndPunctuation=\"false\" />\n"
              "</TextVariable>\n"
              "<TextVariable Self=\"dTextVariablene\" Name=\"e\" VariableType=\"FileNameType\">\n"
              "\t<FileNameVariablePreference TextBefore=\"\" IncludePath=\"false\" "
              "IncludeExtension=\"false\" TextAfter=\"\" />\n"
              "</TextVariable>\n"
              "<TextVariable Self=\"dTextVariablenf\" Name=\"f\" VariableType=\"CustomTextType\">\n"
              "\t<CustomTextVariablePreference>\n"
              "\t\t<Properties>\n"
              "\t\t\t<Contents type=\"string\" />\n"
              "\t\t</Properties>\n"
              "\t</CustomTextVariablePreference>\n"
              "</TextVariable>\n"
              "<TextVariable Self=\"dTextVariableng\" Name=\"g\" VariableType=\"OutputDateType\">\n"
              "\t<DateVariablePreference TextBefore=\"\" Format=\"yyyy\" TextAfter=\"\" />\n"
              "</TextVariable>");
}

// A custom text variable writes its text; a kind the converter does not
// know keeps no type and no settings, and says so.
TEST(TextVariableWriterTest, CustomTextAndUnknownKinds) {
    // The opening and closing parts frame the single Contents line, the only thing that differs
    // between the custom text rows that have a preference.
    const std::string custom_open =
        "<TextVariable Self=\"dTextVariablenv\" Name=\"v\" VariableType=\"CustomTextType\">\n"
        "\t<CustomTextVariablePreference>\n"
        "\t\t<Properties>\n";
    const std::string custom_close =
        "\t\t</Properties>\n"
        "\t</CustomTextVariablePreference>\n"
        "</TextVariable>";
    struct Case {
        const char* name;
        std::uint32_t kind;
        std::string text;
        bool defaults;
        std::string xml;
        std::vector<std::string> warnings;
    };
    // For custom text, a text is written with or without the flag, and an empty text needs the
    // flag to get a Contents element. With neither, the preference child is missing entirely. For
    // the unknown kind 0xCAAD, text and flag change nothing: the same bare element and one
    // warning.
    const Case cases[] = {
        {"custom text with its text", 0xCAA3, "\u00a9 2014 <T&F>", false,
         custom_open + "\t\t\t<Contents type=\"string\">\u00a9 2014 &lt;T&amp;F&gt;</Contents>\n" +
             custom_close,
         {}},
        {"custom text with text and the defaults flag", 0xCAA3, "x", true,
         custom_open + "\t\t\t<Contents type=\"string\">x</Contents>\n" + custom_close, {}},
        {"custom text without text, with the defaults flag", 0xCAA3, "", true,
         custom_open + "\t\t\t<Contents type=\"string\" />\n" + custom_close, {}},
        {"custom text without text or defaults", 0xCAA3, "", false,
         "<TextVariable Self=\"dTextVariablenv\" Name=\"v\" VariableType=\"CustomTextType\" />",
         {}},
        {"an unknown kind", 0xCAAD, "", false, "<TextVariable Self=\"dTextVariablenv\" Name=\"v\" />",
         {"text variable v: settings of kind 0xcaad left out"}},
        {"an unknown kind with the defaults flag and a text", 0xCAAD, "x", true,
         "<TextVariable Self=\"dTextVariablenv\" Name=\"v\" />",
         {"text variable v: settings of kind 0xcaad left out"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = document_of_version(16);
        TextVariable variable = text_variable("v", c.kind);
        // Custom text is held in the same field as the pattern of a date variable; the kind
        // decides how it is read.
        variable.format = c.text;
        variable.default_settings = c.defaults;
        document.text_variables = {variable};
        const Written w = write_into_document(document, write_text_variables);
        EXPECT_EQ(w.xml, c.xml);
        EXPECT_EQ(w.warnings, c.warnings);
    }
}

// The variable's name is the document's text: the warning shows it escaped
// and cut, one short line.
TEST(TextVariableWriterTest, AnUnknownKindNamesItsVariableAsWarningsShowNames) {
    Document document = document_of_version(16);
    // The name has 63 characters and the warning keeps the first 40: v, CR, LF and 37 of the 60 w.
    // The length is counted before escaping, since the two line breaks take four characters in the
    // message.
    document.text_variables = {text_variable("v\r\n" + std::string(60, 'w'), 0xCAAD)};
    const Written w = write_into_document(document, write_text_variables);
    EXPECT_EQ(w.warnings, std::vector<std::string>{"text variable v\\r\\n" + std::string(37, 'w') +
                                                   "...: settings of kind 0xcaad left out"});
}

}  // namespace
}  // namespace quib
