/*
 * Builds small documents in memory and checks the XML that a story and the backing story are
 * written to. The story tests go through story_xml, which pairs a document with a new writer
 * context, writes the story and hands back the string, with the warnings on request. That string
 * is compared whole, searched for the order of its elements, or reduced to one start tag whose
 * attributes are compared. The import option lists are also checked directly on the functions that
 * build them. A story refers to styles and grids by uid, so a test that expects a resolved name
 * puts the target into the document first.
 */
#include "idml/stories/story_part.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "idml/context.hpp"
#include "idml/stories/import_options.hpp"
#include "model/document.hpp"
#include "xml_attributes.hpp"

namespace quib {
namespace {

using fixture::attribute_names;
using fixture::attribute_value;
using fixture::start_tag_attributes;
using fixture::XmlAttributes;

// The two numbers come out joined as DOMVersion, so 16 and 2 give "16.2" and a lone 16 gives
// "16.0". They also decide which attributes the story element carries.
Document document_of(std::uint32_t major, std::uint32_t minor = 0) {
    Document document;
    document.version_major = major;
    document.version_minor = minor;
    return document;
}

// The context lives only for this call, so its warnings have to be copied out before it goes. The
// copy replaces what the caller's vector held: a second call with the same vector shows the
// warnings of the second story alone.
std::string story_xml(const Document& document, const Story& story,
                      std::vector<std::string>* warnings = nullptr) {
    const WriterContext context(document, "doc.indd");
    std::string xml = write_story_xml(context, story);
    if (warnings) *warnings = context.warnings;
    return xml;
}

// The uid becomes the Self attribute in hexadecimal after a "u", so 0x1f is written as "u1f".
// Everything else keeps the model's defaults.
Story story_of(std::uint32_t uid) {
    Story story;
    story.uid = uid;
    return story;
}

TEST(StoryPart, WholePartOfAnEmptyStory) {
    const std::string xml = story_xml(document_of(16, 2), story_of(0x1f));
    // The comparison covers the whole string, so it also fixes the tab indentation, the order of
    // attributes, the space before "/>" and the missing line break after the last end tag. It
    // shows what a story with nothing but a uid falls back to: "n" for the TOC style and grid,
    // "$ID/" for the title, and a margin size of 12.
    EXPECT_EQ(xml,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<idPkg:Story xmlns:idPkg=\"http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging\" "
              "DOMVersion=\"16.2\">\n"
              "\t<Story Self=\"u1f\" UserText=\"true\" IsEndnoteStory=\"false\" StoryTitle=\"$ID/\" "
              "AppliedTOCStyle=\"n\" AppliedNamedGrid=\"n\" TrackChanges=\"false\">\n"
              "\t\t<StoryPreference OpticalMarginAlignment=\"false\" OpticalMarginSize=\"12\" "
              "FrameType=\"TextFrameType\" StoryOrientation=\"Horizontal\" "
              "StoryDirection=\"LeftToRightDirection\" />\n"
              "\t\t<InCopyExportOption IncludeGraphicProxies=\"true\" IncludeAllResources=\"false\" />\n"
              "\t</Story>\n"
              "</idPkg:Story>");
}

// Attributes depend on the version being written. The cases 11.1 and 11.2 sit on both sides of one
// boundary, where UserText appears with the minor version, so a gate that looked at the major
// version alone would fail here.
TEST(StoryPart, StoryElementGates) {
    struct Case {
        std::uint32_t major;
        std::uint32_t minor;
        std::vector<std::string> names;
    };
    // The names are listed in written order. In the 21.5 case AppliedNamedGrid stands after
    // TrackChanges instead of before it, because there it is filled in from the defaults once the
    // other attributes are out.
    const Case cases[] = {
        {11, 1, {"Self", "StoryTitle", "AppliedTOCStyle", "AppliedNamedGrid", "TrackChanges"}},
        {11, 2, {"Self", "UserText", "StoryTitle", "AppliedTOCStyle", "AppliedNamedGrid", "TrackChanges"}},
        {13, 0,
         {"Self", "UserText", "IsEndnoteStory", "StoryTitle", "AppliedTOCStyle", "AppliedNamedGrid",
          "TrackChanges"}},
        {21, 5,
         {"Self", "AiGeneratedStory", "AiModelName", "AiDigitalSourceType", "AiFirstParty",
          "AiTextContent", "UserText", "IsEndnoteStory", "LinkResourceId", "StoryTitle",
          "AppliedTOCStyle", "TrackChanges", "AppliedNamedGrid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        Document document = document_of(c.major, c.minor);
        // Only story 0x20 has a link source. The next line gives that uid to the 21.5 case and
        // 0x21 to the older versions, so LinkResourceId is expected in that one case.
        document.link_source_ids[0x20] = 77;
        Story story = story_of(c.major >= 21 ? 0x20 : 0x21);
        story.is_endnote_story = true;
        story.title = "Intro";
        // A stored kind sets no AppliedNamedGrid; the element's defaults add one last.
        if (c.major >= 21) story.named_grid = {KindAndValue::State::Code, 3};
        const XmlAttributes attributes = start_tag_attributes(story_xml(document, story), "Story");
        EXPECT_EQ(attribute_names(attributes), c.names);
        EXPECT_EQ(attribute_value(attributes, "StoryTitle"), "Intro");
        // Below 13 the attribute is not written at all, which the list of names has already
        // checked, so there is no value to compare.
        if (c.major >= 13) {
            EXPECT_EQ(attribute_value(attributes, "IsEndnoteStory"), "true");
        }
        if (c.major >= 21) {
            EXPECT_EQ(attribute_value(attributes, "LinkResourceId"), "77");
        }
    }
}

// Alignment, size, frame type, orientation and direction are settled separately, and a code
// without a known meaning drops just its own attribute. Without a record the defaults are used,
// and the orientation is Horizontal even if the frames are vertical.
TEST(StoryPart, StoryPreference) {
    struct Case {
        const char* name;
        std::optional<StoryPreferenceRecord> record;
        // The frames' orientation counts only when the record has an orientation code other than 0
        // and 1. Code 5 with vertical frames gives Vertical, and code 5 with unknown frames leaves
        // StoryOrientation out.
        std::uint8_t frames = kOrientationUnknown;
        // No value gives LeftToRightDirection and 1 gives RightToLeftDirection, while 3 leaves the
        // attribute out.
        std::optional<std::uint16_t> direction;
        bool q_units = false;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // A record holds the margin size, the alignment code and an optional pair of orientation and
    // frame type. So {12, 0, {{0, 1}}} reads as size 12, alignment false, Horizontal and
    // FrameGridType. Alignment 7 and frame type 4 have no name and their attributes are missing
    // from the expected pairs. A short record has no pair and takes Horizontal and TextFrameType.
    const Case cases[] = {
        {"no record", std::nullopt, kOrientationVertical, std::nullopt, false,
         Pairs{{"OpticalMarginAlignment", "false"}, {"OpticalMarginSize", "12"},
               {"FrameType", "TextFrameType"}, {"StoryOrientation", "Horizontal"},
               {"StoryDirection", "LeftToRightDirection"}}},
        {"no record, text measured in Q", std::nullopt, kOrientationUnknown, std::nullopt, true,
         Pairs{{"OpticalMarginAlignment", "false"}, {"OpticalMarginSize", "9.2125984251969"},
               {"FrameType", "TextFrameType"}, {"StoryOrientation", "Horizontal"},
               {"StoryDirection", "LeftToRightDirection"}}},
        {"a short record and right to left", StoryPreferenceRecord{4.5, 1, std::nullopt},
         kOrientationVertical, 1, false,
         Pairs{{"OpticalMarginAlignment", "true"}, {"OpticalMarginSize", "4.5"},
               {"FrameType", "TextFrameType"}, {"StoryOrientation", "Horizontal"},
               {"StoryDirection", "RightToLeftDirection"}}},
        {"orientation 0 whatever the frames say", StoryPreferenceRecord{12, 0, {{0, 1}}},
         kOrientationVertical, 3, false,
         Pairs{{"OpticalMarginAlignment", "false"}, {"OpticalMarginSize", "12"},
               {"FrameType", "FrameGridType"}, {"StoryOrientation", "Horizontal"}}},
        {"another orientation follows vertical frames", StoryPreferenceRecord{12, 7, {{5, 4}}},
         kOrientationVertical, std::nullopt, false,
         Pairs{{"OpticalMarginSize", "12"}, {"StoryOrientation", "Vertical"},
               {"StoryDirection", "LeftToRightDirection"}}},
        {"another orientation with frames that set none", StoryPreferenceRecord{12, 0, {{5, 0}}},
         kOrientationUnknown, std::nullopt, false,
         Pairs{{"OpticalMarginAlignment", "false"}, {"OpticalMarginSize", "12"},
               {"FrameType", "TextFrameType"}, {"StoryDirection", "LeftToRightDirection"}}},
        {"orientation 1", StoryPreferenceRecord{12, 0, {{1, 0}}}, kOrientationHorizontal,
         std::nullopt, false,
         Pairs{{"OpticalMarginAlignment", "false"}, {"OpticalMarginSize", "12"},
               {"FrameType", "TextFrameType"}, {"StoryOrientation", "Vertical"},
               {"StoryDirection", "LeftToRightDirection"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document = document_of(16);
        // The same preference is stored twice with different values, so the writer has to settle a
        // duplicate. The case expects the size for Q, the later entry, in place of the usual 12.
        if (c.q_units) {
            document.preferences.entries.push_back({"ViewPreference", "TextSizeMeasurementUnits", "H"});
            document.preferences.entries.push_back({"ViewPreference", "TextSizeMeasurementUnits", "Q"});
        }
        Story story = story_of(0x30);
        story.story_preference = c.record;
        story.frame_orientation = c.frames;
        story.direction = c.direction;
        const std::string xml = story_xml(document, story);
        // The expected pairs are compared as a sequence, so a surplus attribute or a changed order
        // fails as well as a wrong value.
        EXPECT_EQ(start_tag_attributes(xml, "StoryPreference"), c.expected);
    }
}

// A list that could not be built gives the same empty vector as a list without items. The tests
// for unknown codes therefore look at the optional itself and not at this result.
std::vector<std::string> list_items(const std::optional<TypedList>& items) {
    std::vector<std::string> out;
    if (!items) return out;
    for (const TypedItem& item : *items) out.push_back(item.type + ":" + item.value);
    return out;
}

// The stored values are numbers by position, while the written list has typed items in an order of
// its own. For example, 1234 is stored at index 4 and comes out as the 17th item, "long:1234".
TEST(StoryPart, WordAndExcelLists) {
    WordImportOptions word;
    // Alternating 0 and 1 makes many misplaced items visible, since neighbouring values differ.
    // The assignments below replace the positions that hold a number or a code with more than two
    // meanings.
    for (std::uint32_t i = 0; i < 19; ++i) word.values[i] = i % 2;  // value n is (n - 1) % 2
    word.values[4] = 1234;
    word.values[5] = 2;   // value 6: no page break
    word.values[11] = 0;  // value 12
    word.values[12] = 2;  // value 13
    const std::vector<std::string> expected_13{
        "boolean:false", "boolean:true", "enumeration:None", "boolean:true",
        "enumeration:UnformattedTable", "boolean:false", "boolean:true", "boolean:false",
        "enumeration:ResolveClashUseExisting", "enumeration:ResolveClashAutoRename",
        "boolean:false", "boolean:true", "boolean:false", "boolean:true", "boolean:true",
        "boolean:true", "long:1234", "boolean:false", "boolean:false"};
    EXPECT_EQ(list_items(word_import_option_items(word, 13)), expected_13);
    std::vector<std::string> expected_14 = expected_13;
    // Version 14 has one item more than 13, a boolean after the first 14 items, which makes 20
    // instead of 19. The items after it move back by one.
    expected_14.insert(expected_14.begin() + 14, "boolean:false");
    EXPECT_EQ(list_items(word_import_option_items(word, 14)), expected_14);
    // Code 1 is unknown at these three indexes. Each round starts from a new copy of the good
    // values, so one bad code alone has to be enough to refuse the whole list.
    for (std::size_t index : {5u, 11u, 12u}) {
        WordImportOptions unknown = word;
        unknown.values[index] = 1;
        EXPECT_FALSE(word_import_option_items(unknown, 16)) << index;
    }

    // The three strings differ so that their order can be seen: they are stored as one, two, three
    // and written as three, one, two.
    ExcelImportOptions excel{1, "one", "two", "three"};
    EXPECT_EQ(list_items(excel_import_option_items(excel)),
              (std::vector<std::string>{"enumeration:Spreadsheet", "long:3", "boolean:false",
                                        "enumeration:ExcelUnformattedTable", "boolean:true",
                                        "boolean:true", "string:three", "string:one",
                                        "string:two", "long:1"}));
    // Table formatting 1 was accepted above and 2 is not, and again the result is no list at all
    // instead of a shortened one.
    excel.table_formatting = 2;
    EXPECT_FALSE(excel_import_option_items(excel));

    // An unknown code leaves the list out with one warning.
    Story story = story_of(16);
    // The options sit in a variant, so they are stored first and the one bad code is then set in
    // place through std::get.
    story.settings.import_options = WordImportOptions{};
    std::get<WordImportOptions>(story.settings.import_options).values[5] = 1;
    std::vector<std::string> warnings;
    const std::string xml = story_xml(document_of(16), story, &warnings);
    // The import options were the only thing that would have gone into Properties, so the element
    // disappears with them. The warning names the story in decimal, unlike the hexadecimal Self.
    EXPECT_EQ(xml.find("<Properties"), std::string::npos);
    EXPECT_EQ(warnings,
              std::vector<std::string>{"story 16: Word import options with an unknown code left out"});
    // This replaces the Word options in the variant, so the second write can warn about the Excel
    // options alone.
    story.settings.import_options = ExcelImportOptions{9, "", "", ""};
    story_xml(document_of(16), story, &warnings);
    EXPECT_EQ(warnings,
              std::vector<std::string>{"story 16: Excel import options with an unknown code left out"});
}

// Follows one story through three states: options without a link, then with a link, then with the
// link but without options. The settings stay on the same object, so each step depends on what the
// steps before it left there.
TEST(StoryPart, PropertiesLinkAndOptions) {
    Story story = story_of(0x40);
    story.settings.import_options = ExcelImportOptions{0, "a", "b", "c"};
    story.settings.style_mapping_preferences = StyleMappingPreferences{{"Body", "Text"}, {}};
    // Stays true to the end of the test, which shows that the flag has no effect until a link is
    // present.
    story.settings.linked_story_option = true;
    std::string xml = story_xml(document_of(16), story);
    // Without a link there is no LinkedStoryOption and no Link.
    EXPECT_EQ(xml.find("LinkedStoryOption"), std::string::npos);
    EXPECT_EQ(xml.find("<Link "), std::string::npos);
    const std::size_t properties = xml.find("<Properties>");
    ASSERT_NE(properties, std::string::npos);
    EXPECT_LT(xml.find("<ExcelImportPreferences type=\"list\">"), xml.find("<StyleMappingPreferences"));
    // The preferences hold two lists, and here only the second is empty. It is still written, as
    // an empty ListItem, so that the reader can tell the two apart by position.
    EXPECT_NE(xml.find("<StyleMappingPreferences type=\"list\">\n"
                       "\t\t\t\t<ListItem type=\"list\">\n"
                       "\t\t\t\t\t<ListItem type=\"string\">Body</ListItem>\n"
                       "\t\t\t\t\t<ListItem type=\"string\">Text</ListItem>\n"
                       "\t\t\t\t</ListItem>\n"
                       "\t\t\t\t<ListItem type=\"list\" />\n"
                       "\t\t\t</StyleMappingPreferences>"),
              std::string::npos)
        << xml;
    EXPECT_LT(properties, xml.find("<StoryPreference"));

    Link link;
    // The uid has to be set before the move below, because the story holds its link as a pointer
    // to a const Link.
    link.uid = 0x41;
    story.settings.link = std::make_shared<const Link>(std::move(link));
    xml = story_xml(document_of(16), story);
    EXPECT_EQ(attribute_names(start_tag_attributes(xml, "LinkedStoryOption")),
              (std::vector<std::string>{"UpdateWhileSaving", "WarnOnUpdateOfEditedStory",
                                        "RemoveForcedLineBreaks", "ApplyStyleMappings"}));
    EXPECT_EQ(attribute_value(start_tag_attributes(xml, "LinkedStoryOption"), "ApplyStyleMappings"),
              "true");
    // The two comparisons together fix the order LinkedStoryOption, InCopyExportOption, Link.
    EXPECT_LT(xml.find("<LinkedStoryOption"), xml.find("<InCopyExportOption"));
    EXPECT_LT(xml.find("<InCopyExportOption"), xml.find("<Link "));
    EXPECT_EQ(attribute_value(start_tag_attributes(xml, "Link"), "Self"), "u41");

    // Two empty lists make no StyleMappingPreferences, and then no Properties.
    story.settings.style_mapping_preferences = StyleMappingPreferences{};
    // The import options have to go too, since they would keep Properties alive on their own. The
    // link is still set here, so a link by itself does not call for the element.
    story.settings.import_options = std::monostate{};
    EXPECT_EQ(story_xml(document_of(16), story).find("<Properties"), std::string::npos);
}

// Two styles share uid 0x60, and the reference has to take the name of the one that comes first in
// the document.
TEST(StoryPart, TocStyleIsTheFirstOfItsUid) {
    Document document = document_of(16);
    TocStyle first;
    first.uid = 0x60;
    first.name = "Contents";
    // The copy keeps the uid of the first style, and only its name is changed, so the name in the
    // output tells which of the two was found.
    TocStyle second = first;
    second.name = "Later";
    TocStyle builtin;
    builtin.uid = 0x61;
    builtin.name = "DefaultTOCStyleName";
    builtin.builtin = true;
    document.toc_styles = {first, second, builtin};
    // A built-in style gets "$ID/" before its name. A uid that the document does not hold gives
    // "n", the same as a story without a TOC style.
    const struct {
        std::optional<std::uint32_t> toc_style;
        std::string expected;
    } cases[] = {
        {0x60, "TOCStyle/Contents"},
        {0x61, "TOCStyle/$ID/DefaultTOCStyleName"},
        {0x62, "n"},
        {std::nullopt, "n"},
    };
    for (const auto& c : cases) {
        Story story = story_of(0x71);
        story.toc_style = c.toc_style;
        EXPECT_EQ(attribute_value(start_tag_attributes(story_xml(document, story), "Story"),
                                  "AppliedTOCStyle"),
                  c.expected);
    }
}

TEST(StoryPart, NamedGridGridDataAndStyleMappings) {
    Document document = document_of(16);
    NamedGrid grid;
    grid.name = "Grid A";
    grid.uid = 0x70;
    document.named_grids.push_back(grid);
    Story story = story_of(0x71);
    // The state says how the number is to be read: with Value it is the uid of a grid, here the
    // one added above.
    story.named_grid = {KindAndValue::State::Value, 0x70};
    // The 1 in the pair makes this a frame grid, which the grid data needs in order to be written.
    // The second half of the test sets it to 0 and leaves the grid data in place.
    story.story_preference = StoryPreferenceRecord{12, 0, {{0, 1}}};
    story.grid_data = GridData{};
    story.settings.style_mappings.paragraph.push_back({"Body", "Text", 1});
    std::string xml = story_xml(document, story);
    EXPECT_EQ(attribute_value(start_tag_attributes(xml, "Story"), "AppliedNamedGrid"),
              "NamedGrid/Grid A");
    EXPECT_LT(xml.find("<StoryPreference"), xml.find("<GridDataInformation"));
    EXPECT_LT(xml.find("<GridDataInformation"), xml.find("<InCopyExportOption"));
    const XmlAttributes mapping = start_tag_attributes(xml, "ParaStyleMapping");
    // The id of a mapping is made of the story's own id, the element name and the position in the
    // list, so the first one of story 0x71 ends in 0.
    EXPECT_EQ(attribute_value(mapping, "Self"), "u71ParaStyleMapping0");
    EXPECT_LT(xml.find("<InCopyExportOption"), xml.find("<ParaStyleMapping"));

    // A grid the document does not hold sets nothing of its own, and grid
    // data goes out only with a frame grid.
    story.named_grid = {KindAndValue::State::Value, 0x72};
    story.story_preference = StoryPreferenceRecord{12, 0, {{0, 0}}};
    xml = story_xml(document, story);
    const std::vector<std::string> names = attribute_names(start_tag_attributes(xml, "Story"));
    // A grid that was found would stand before TrackChanges. The last place shows that the
    // attribute came in afterwards.
    EXPECT_EQ(names.back(), "AppliedNamedGrid");  // from the element's defaults
    EXPECT_EQ(xml.find("GridDataInformation"), std::string::npos);
}

TEST(StoryPart, TextGoesIntoTheStory) {
    Story story = story_of(0x50);
    TextRange range;
    // The carriage return ends the paragraph. At the end of the story it is not written, so the
    // content is "Hello" without a Br after it.
    range.text = "Hello\r";
    story.text_ranges.push_back(range);
    const std::string xml = story_xml(document_of(16), story);
    EXPECT_LT(xml.find("<InCopyExportOption"), xml.find("<ParagraphStyleRange"));
    EXPECT_NE(xml.find("<Content>Hello</Content>"), std::string::npos);
    EXPECT_EQ(xml.find("<Br"), std::string::npos);
}

TEST(BackingStory, WithAndWithoutXmlStory) {
    Document document = document_of(16);
    // Without an XML story the part is still written, as a root element that closes itself.
    const std::string empty = write_backing_story_xml(WriterContext(document, "doc.indd"));
    EXPECT_EQ(empty,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<idPkg:BackingStory xmlns:idPkg=\"http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging\" "
              "DOMVersion=\"16.0\" />");
    document.xml_story = story_of(0x60);
    // The entry is there to show that it has no effect: LinkResourceId stays out of XmlStory. The
    // helper returns "(absent)" for an attribute that is missing.
    document.link_source_ids[0x60] = 5;
    TextRange range;
    range.text = "x";
    document.xml_story->text_ranges.push_back(range);
    const std::string xml = write_backing_story_xml(WriterContext(document, "doc.indd"));
    const XmlAttributes attributes = start_tag_attributes(xml, "XmlStory");
    EXPECT_EQ(attribute_value(attributes, "Self"), "u60");
    EXPECT_EQ(attribute_value(attributes, "LinkResourceId"), "(absent)");
    EXPECT_EQ(attribute_value(attributes, "IsEndnoteStory"), "false");
    EXPECT_NE(xml.find("<Content>x</Content>"), std::string::npos);
    // An XmlStory carries its text but neither of the two child elements that an ordinary story
    // gets even when it is empty.
    EXPECT_EQ(xml.find("StoryPreference"), std::string::npos);
    EXPECT_EQ(xml.find("InCopyExportOption"), std::string::npos);
}

}  // namespace
}  // namespace quib
