// Resources/Preferences.xml: the defaults list, the settings laid over it,
// the merge order, the removals and the version-gated defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idml/context.hpp"
#include "idml/preferences/part.hpp"
#include "idml/resources.hpp"
#include "idml/values/values.hpp"
#include "model/document.hpp"

namespace quib {
namespace {

// Order and repeated names are kept, so a comparison also catches an element written twice or in
// the wrong place.
std::vector<std::string> names_of(const std::vector<Element>& elements) {
    std::vector<std::string> names;
    for (const Element& e : elements) names.push_back(e.name);
    return names;
}

std::vector<std::string> attribute_names(const Element& element) {
    std::vector<std::string> names;
    for (const auto& [name, value] : element.attributes) names.push_back(name);
    return names;
}

// The text of the first element of that name, from its start tag to its end.
std::string element_text(const std::string& part, const std::string& name) {
    // The trailing space keeps a longer name with the same beginning from matching, but it also
    // means that an element written without attributes counts as missing. The search does not look
    // at depth, so a nested element of the same name could match first.
    const std::size_t begin = part.find("\t<" + name + " ");
    if (begin == std::string::npos) return "(missing)";
    const std::size_t self_closed = part.find("/>\n", begin);
    const std::size_t end_tag = part.find("</" + name + ">", begin);
    const std::size_t line_end = part.find('\n', begin);
    // A "/>" closes this element if it comes before the first line end. On a later line it belongs
    // to a child, and the end tag marks the end instead.
    if (self_closed != std::string::npos && self_closed < line_end) {
        // The 2 covers "/>" and leaves out the line feed after it.
        return part.substr(begin, self_closed + 2 - begin);
    }
    // The 3 stands for "</" and ">" around the name: for GridPreference the end tag has 14 + 3 =
    // 17 characters.
    return part.substr(begin, end_tag + name.size() + 3 - begin);
}

const Element* first_child(const Element& root, std::string_view name) { return root.child(name); }

std::vector<std::uint8_t> bytes_of(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    // The multiples of 7 wrap at 256: index 36 gives 252 and index 37 gives 3. The first bytes 0,
    // 7, 14 encode to the "AAcO" that the Base64 check looks for.
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    return bytes;
}

// A document of the major version with one of every kind of setting.
Document sample_document(std::uint32_t major) {
    Document doc;
    doc.version_major = major;
    doc.version_minor = 0;
    DocumentPreferences record;
    record.page_width = 612;
    record.page_height = 792;
    record.bleed_top = 9;
    record.intent = 1;
    record.page_binding = 5;
    // This disagrees on purpose with the FacingPages entry below, so the result shows which source
    // supplies the value.
    record.facing_pages = true;
    doc.document_preferences = record;
    Preferences& prefs = doc.preferences;
    prefs.ruler_origin = 2;
    // ShowRulers appears twice with different values, and PageBinding and FacingPages overlap with
    // the record above. The Document and WatermarkPreference entries name elements that are absent
    // from the expected output.
    prefs.entries = {
        {"Document", "ZeroPoint", "0 0"},
        {"ViewPreference", "ShowRulers", "false"},
        {"GridPreference", "BaselineDivision", "12"},
        {"DocumentPreference", "PageBinding", "LeftToRight"},
        {"DocumentPreference", "FacingPages", "false"},
        {"ViewPreference", "HorizontalMeasurementUnits", "Picas"},
        {"ViewPreference", "ShowRulers", "true"},
        {"WatermarkPreference", "WatermarkFontFamily", "Minion"},
        {"MarginPreference", "Left", "36"},
        {"PageItemDefault", "FillColor", "Color/Black"},
    };
    // 57 bytes encode to exactly 76 Base64 characters and 58 to one group more, which puts the two
    // records on either side of the line break.
    prefs.data_entries = {{"PrintPreference", "PrintRecord", bytes_of(57)},
                          {"PrintPreference", "PaperSizeSelector", bytes_of(58)}};
    prefs.property_entries = {
        {"GridPreference", "BaselineColor", PreferenceTypedText{"LightBlue", "enumeration"}},
        {"PrintPreference", "PaperSizeRect",
         PreferencePairs{{"Top", "1"}, {"Left", "2"}, {"Bottom", "3"}, {"Right", "4"}}},
    };
    // 0.73 * 255 is 186.15, close to a whole step, and GridColor is expected as LightGray. For
    // BaselineColor 0.5 * 255 is 127.5, halfway between steps, so that colour is dropped and the
    // LightBlue property entry keeps its place.
    prefs.colour_entries = {{"GridPreference", "GridColor", {0.73, 0.73, 0.73}},
                            {"GridPreference", "BaselineColor", {0.123, 0.5, 0.5}},
                            {"WatermarkPreference", "WatermarkFontColor", {1, 0, 0}}};
    prefs.baseline_frame_grid_colour = {BaselineFrameGridColour::Kind::Charcoal, {}};
    return doc;
}

std::string write_part(const Document& doc) {
    WriterContext context(doc, "doc");
    return write_preferences(context);
}

TEST(PreferencesPartTest, DefaultsThenSettingsInTheirOrder) {
    const Document doc = sample_document(20);
    // Major 20 is the first version in these tests that writes SpreadHiddenVisibility, which is
    // checked below. The written text is kept beside the parsed tree, because some checks need the
    // exact characters.
    const std::string part = write_part(doc);
    const Element root = parse_values_xml(part);
    ASSERT_EQ(root.name, "idPkg:Preferences");
    const std::vector<std::string> defaults = {
        "ButtonPreference", "PrintPreference", "PrintBookletOption", "PrintBookletPrintPreference",
        "PageItemDefault", "StoryPreference", "TextFramePreference", "TextPreference", "TextDefault",
        "DictionaryPreference", "AnchoredObjectDefault", "AnchoredObjectSetting",
        "BaselineFrameGridOption", "FootnoteOption", "TextWrapPreference", "XMLImportPreference",
        "XMLExportPreference", "XMLPreference", "ExportForWebPreference", "IndexOptions",
        "IndexHeaderSetting", "TinDocumentDataObject", "DocumentPreference", "GuidePreference",
        "PasteboardPreference", "ViewPreference", "TransparencyPreference",
        "TransparencyDefaultContainerObject", "LayoutGridDataInformation",
        "StoryGridDataInformation", "CjkGridPreference", "DataMergeOption",
        "LayoutAdjustmentPreference", "EPubExportPreference", "HTMLExportPreference",
        "EPubFixedLayoutExportPreference",
        // Settings the defaults lack, in the order the settings list first got them.
        "GridPreference", "MarginPreference"};
    // The whole order is compared: the 36 defaults, then GridPreference before MarginPreference,
    // as their first entries stand in the sample.
    EXPECT_EQ(names_of(root.children), defaults);

    // The document preferences record goes first, binding code 5 leaves no PageBinding, and
    // entries of the same element come before it, the record's value standing in their place.
    const Element* document = first_child(root, "DocumentPreference");
    ASSERT_NE(document, nullptr);
    const std::vector<std::string> document_names = attribute_names(*document);
    // Eight names are copied by iterator below, so a shorter list has to stop the test.
    ASSERT_GE(document_names.size(), 8u);
    const std::vector<std::string> leading(document_names.begin(), document_names.begin() + 8);
    EXPECT_EQ(leading, (std::vector<std::string>{"FacingPages", "PageHeight", "PageWidth",
                                                 "DocumentBleedTopOffset", "DocumentBleedBottomOffset",
                                                 "DocumentBleedInsideOrLeftOffset",
                                                 "DocumentBleedOutsideOrRightOffset", "Intent"}));
    // The record holds true and the entry holds false; the entry's value is the one expected here.
    EXPECT_EQ(*document->attribute("FacingPages"), "false");
    EXPECT_EQ(*document->attribute("Intent"), "WebIntent");
    // The LeftToRight entry does not survive either: with binding code 5 the attribute is missing
    // altogether.
    EXPECT_EQ(document->attribute("PageBinding"), nullptr);
    EXPECT_EQ(*document->attribute("SpreadHiddenVisibility"), "false");

    EXPECT_EQ(attribute_names(*document).back(), "SpreadHiddenVisibility");

    // A merged element: its entries first (a repeated attribute keeps its first place with the
    // later value), then RulerOrigin, then the defaults it lacked.
    const Element* view = first_child(root, "ViewPreference");
    ASSERT_NE(view, nullptr);
    const std::vector<std::string> view_names = attribute_names(*view);
    ASSERT_GE(view_names.size(), 4u);
    // PointsPerInch is the first default that the settings did not supply, so it marks where the
    // defaults begin.
    EXPECT_EQ(std::vector<std::string>(view_names.begin(), view_names.begin() + 4),
              (std::vector<std::string>{"ShowRulers", "HorizontalMeasurementUnits", "RulerOrigin",
                                        "PointsPerInch"}));
    // The raw text is searched as well, which fixes the values along with the order: the second
    // ShowRulers entry, true, stands in the first one's place.
    EXPECT_NE(part.find("<ViewPreference ShowRulers=\"true\" HorizontalMeasurementUnits=\"Picas\""
                        " RulerOrigin=\"SpineOrigin\""),
              std::string::npos);

    // An element only the settings have keeps exactly its own attributes; a property entry
    // and a colour share one Properties; a colour off the 1/255 grid is left out. A property
    // entry of attribute pairs is an element of those attributes.
    EXPECT_EQ(element_text(part, "GridPreference"),
              "\t<GridPreference BaselineDivision=\"12\">\n"
              "\t\t<Properties>\n"
              "\t\t\t<BaselineColor type=\"enumeration\">LightBlue</BaselineColor>\n"
              "\t\t\t<GridColor type=\"enumeration\">LightGray</GridColor>\n"
              "\t\t</Properties>\n"
              "\t</GridPreference>");
    EXPECT_NE(part.find("\t\t\t<PaperSizeRect Top=\"1\" Left=\"2\" Bottom=\"3\" Right=\"4\" />\n"),
              std::string::npos);
    EXPECT_EQ(element_text(part, "MarginPreference"), "\t<MarginPreference Left=\"36\" />");

    // Data of 57 bytes fills one Base64 line; 58 bytes break it and end with a line feed.
    const Element* print = first_child(root, "PrintPreference");
    ASSERT_NE(print, nullptr);
    const std::string* record = print->attribute("PrintRecord");
    const std::string* selector = print->attribute("PaperSizeSelector");
    ASSERT_TRUE(record && selector);
    // The 4 is the "$ID/" prefix and the 76 comes from 57 / 3 * 4. No line feed follows a single
    // full line.
    EXPECT_EQ(record->size(), 4u + 76u);
    EXPECT_TRUE(record->starts_with("$ID/AAcOFRwjKjE4"));
    // After the prefix and the first 76 characters come a line feed, four characters for the 58th
    // byte with its padding, and a closing line feed. The first break is therefore at index 4 + 76
    // = 80.
    EXPECT_EQ(selector->size(), 4u + 76u + 1u + 4u + 1u);
    EXPECT_EQ(selector->substr(80, 1), "\n");
    EXPECT_TRUE(selector->ends_with("\n"));
    EXPECT_EQ(attribute_names(*print).front(), "PrintRecord");

    // Entries of elements the part does not write stay out; the baseline colour replaces the
    // default's named colour.
    EXPECT_EQ(part.find("WatermarkPreference"), std::string::npos);
    // PageItemDefault is an element the part does write, yet the Color/Black entry for it does not
    // come through and the default fill stays.
    EXPECT_EQ(*first_child(root, "PageItemDefault")->attribute("FillColor"), "Swatch/None");
    EXPECT_NE(element_text(part, "BaselineFrameGridOption")
                  .find("<BaselineFrameGridColor type=\"enumeration\">Charcoal</BaselineFrameGridColor>"),
              std::string::npos);
    EXPECT_EQ(element_text(part, "BaselineFrameGridOption").find("LightBlue"), std::string::npos);
}

TEST(PreferencesPartTest, VersionsChooseTheDefaultsAndTheGatedRows) {
    struct Case {
        std::uint32_t major;
        std::size_t defaults;
        bool spread_hidden;
    };
    // The number of default elements steps up at major 8 and again at major 10. The pair 19 and 20
    // has the same count and differs in SpreadHiddenVisibility alone.
    for (const Case c : {Case{7, 33, false}, Case{8, 35, false}, Case{10, 36, false},
                         Case{19, 36, false}, Case{20, 36, true}}) {
        // The document has no settings, so the children counted here all come from the defaults.
        Document doc;
        doc.version_major = c.major;
        const Element root = parse_values_xml(write_part(doc));
        EXPECT_EQ(root.children.size(), c.defaults) << c.major;
        const Element* document = first_child(root, "DocumentPreference");
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->attribute("SpreadHiddenVisibility") != nullptr, c.spread_hidden) << c.major;
        const Element* view = first_child(root, "ViewPreference");
        EXPECT_EQ(*view->attribute("RulerOrigin"), "SpreadOrigin");
        EXPECT_NE(view->attribute("GuideSnaptoZone"), nullptr);
    }
}

TEST(PreferencesPartTest, ExportSettingsOfAnOldDocumentFollowTheDefaults) {
    Document doc;
    doc.version_major = 7;
    doc.preferences.entries = {{"HTMLExportPreference", "ViewDocumentAfterExport", "false"}};
    const Element root = parse_values_xml(write_part(doc));
    // Major 7 has 33 default elements, and the entry adds one that they lack. It is appended at
    // the end with just its own attribute; no defaults are merged into it.
    ASSERT_EQ(root.children.size(), 34u);
    EXPECT_EQ(root.children.back().name, "HTMLExportPreference");
    EXPECT_EQ(root.children.back().attributes,
              (ElementAttributes{{"ViewDocumentAfterExport", "false"}}));
}

// The defaults' blocks go by major version only: the EPUB settings that a
// document's version does not have yet are not brought in by them.
TEST(PreferencesPartTest, EpubSettingsOfLaterVersionsStayOut) {
    // These two names depend on the minor version as well: 9.1 must not have them and 9.2 must.
    // The names in the second list wait for major 10.
    const std::vector<std::string> from_9_2 = {"FootnotePlacement", "UseOriginalImageOnExport"};
    const std::vector<std::string> from_10 = {"EpubTitle",       "EpubCreator", "EpubDate",
                                              "EpubDescription", "EpubRights",  "EpubSubject",
                                              "UseExistingImageOnExport"};
    struct Case {
        std::uint32_t major;
        std::uint32_t minor;
        bool has_9_2;
        bool has_10;
    };
    for (const Case c : {Case{9, 0, false, false}, Case{9, 1, false, false}, Case{9, 2, true, false},
                         Case{10, 0, true, true}, Case{16, 0, true, true}}) {
        // The loops below name just the attribute in their messages, so the trace adds the version
        // to each failure.
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        Document doc;
        doc.version_major = c.major;
        doc.version_minor = c.minor;
        const Element root = parse_values_xml(write_part(doc));
        const Element* epub = first_child(root, "EPubExportPreference");
        ASSERT_NE(epub, nullptr);
        for (const std::string& name : from_9_2) {
            EXPECT_EQ(epub->attribute(name) != nullptr, c.has_9_2) << name;
        }
        for (const std::string& name : from_10) {
            EXPECT_EQ(epub->attribute(name) != nullptr, c.has_10) << name;
        }
        // What no version holds back stays.
        EXPECT_NE(epub->attribute("GenerateCascadeStyleSheet"), nullptr);
        EXPECT_NE(epub->attribute("EmbedFont"), nullptr);
    }
}

TEST(PreferencesPartTest, ListEditsKeepTheirOrder) {
    std::vector<Element> elements(2);
    elements[0].name = "A";
    // The name x is there twice. Setting x and z puts the new value in the first place, inserts z
    // right after it, removes the second x and leaves y behind them: 9, 8, 2.
    elements[0].attributes = {{"x", "1"}, {"y", "2"}, {"x", "3"}};
    elements[1].name = "B";
    set_preference_element_attributes(elements, "A", {{"x", "9"}, {"z", "8"}});
    EXPECT_EQ(elements[0].attributes, (ElementAttributes{{"x", "9"}, {"z", "8"}, {"y", "2"}}));
    // An existing name returns its index and changes nothing, while an unknown one is appended and
    // returns the new last index, here 2.
    EXPECT_EQ(find_or_add_element(elements, "B"), 1u);
    EXPECT_EQ(find_or_add_element(elements, "C"), 2u);
    EXPECT_EQ(names_of(elements), (std::vector<std::string>{"A", "B", "C"}));

    // ObjectStyleName holds a style that is not in the known list and still stays, so being an
    // object style value is not enough to be dropped. The two Applied...ObjectStyle attributes are
    // kept or removed by whether their style is known.
    ElementAttributes attributes = {{"AppliedTextObjectStyle", "ObjectStyle/$ID/[None]"},
                                    {"ObjectStyleName", "ObjectStyle/x"},
                                    {"AppliedGridObjectStyle", "ObjectStyle/Mine"},
                                    {"FillColor", "Swatch/None"}};
    drop_unknown_object_style_references(attributes, {"ObjectStyle/Mine"});
    EXPECT_EQ(attributes, (ElementAttributes{{"ObjectStyleName", "ObjectStyle/x"},
                                             {"AppliedGridObjectStyle", "ObjectStyle/Mine"},
                                             {"FillColor", "Swatch/None"}}));
    // With no known styles the grid reference that survived the first call goes as well.
    drop_unknown_object_style_references(attributes, {});
    EXPECT_EQ(attributes, (ElementAttributes{{"ObjectStyleName", "ObjectStyle/x"}, {"FillColor", "Swatch/None"}}));

    EXPECT_TRUE(is_listed_preference_element("EPubFixedLayoutExportPreference"));
    EXPECT_FALSE(is_listed_preference_element("WatermarkPreference"));
    // The name check is case-sensitive: a lower-case first letter is enough to miss
    // ViewPreference.
    EXPECT_FALSE(is_listed_preference_element("viewPreference"));
}

}  // namespace
}  // namespace quib
