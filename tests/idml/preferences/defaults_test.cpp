// The settings steps of Resources/Preferences.xml for new frames and text,
// the index options, the snap zone, the contour option and FootnoteOption,
// checked on the settings list they build.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "idml/context.hpp"
#include "idml/preferences/part.hpp"
#include "model/document.hpp"

namespace quib {
namespace {

// Both labels are put into Document::first_assignment_name. In the index cases the Japanese one
// makes the entry separator U+3001, while the English one gives "; " even beside a Japanese swatch
// name.
constexpr const char* kJapaneseLabel = "アサインされていない InCopy の内容";
constexpr const char* kEnglishLabel = "Unassigned InCopy Content";

// Pairs are flattened to "name=value" in stored order and repeated names are kept, so comparing
// two such lists checks order and duplicates along with the values.
std::vector<std::string> texts(const ElementAttributes& attributes) {
    std::vector<std::string> out;
    for (const auto& [name, value] : attributes) out.push_back(name + "=" + value);
    return out;
}

// The attributes a step put on the settings element of that name.
using Step = void (*)(const WriterContext&, PreferencesPart&);
// Runs one step on an empty part, so whatever the list holds afterwards came from that step. An
// element without attributes gives an empty vector and a missing element gives the single text
// "(no element)", which keeps the two results apart. If several elements have the name, the first
// one answers.
std::vector<std::string> step_attributes(const Document& doc, Step step, std::string_view element) {
    WriterContext context(doc, "doc");
    PreferencesPart part;
    step(context, part);
    for (const Element& e : part.settings) {
        if (e.name == element) return texts(e.attributes);
    }
    return {"(no element)"};
}

// The frame fitting and page item default tests share this PageItem kind, so a change here reaches
// both. The entries are taken by value and moved into the list.
AttributeList list_of(std::vector<AttributeEntry> entries) {
    return AttributeList(std::move(entries), AttributeListKind::PageItem);
}

// Flags are stored as integers too: a 1 under 0x6E83 is what the fitting test expects to read as
// AutoFit=true.
AttributeEntry integer(std::uint32_t id, std::int32_t value) {
    return {id, AttributeValue{AttributeValue::Integer{value}}};
}

// Names made from stored entries are expected first, then the defaults for names not handled yet.
// A stored attribute thus moves to the front, and its default does not appear a second time at its
// usual place.
TEST(PreferenceDefaultsTest, FrameFittingValuesFirstThenDefaults) {
    struct Case {
        const char* name;
        std::vector<AttributeEntry> entries;
        std::vector<std::string> expected;
    };
    // In the second case id 0x6E7C with value 1 becomes FittingOnEmptyFrame=ContentToFrame in
    // front, and the None default drops out. In the third, 0x6E83 gives AutoFit=true, while 0x6E7D
    // with code 2 writes nothing and still holds back the TopLeftAnchor default, so six attributes
    // remain instead of seven.
    const Case cases[] = {
        {"no fitting attributes", {},
         {"AutoFit=false", "LeftCrop=0", "TopCrop=0", "RightCrop=0", "BottomCrop=0",
          "FittingOnEmptyFrame=None", "FittingAlignment=TopLeftAnchor"}},
        {"only FittingOnEmptyFrame 1", {integer(0x6E7C, 1)},
         {"FittingOnEmptyFrame=ContentToFrame", "AutoFit=false", "LeftCrop=0", "TopCrop=0",
          "RightCrop=0", "BottomCrop=0", "FittingAlignment=TopLeftAnchor"}},
        {"alignment code 2 has no name and no default", {integer(0x6E7D, 2), integer(0x6E83, 1)},
         {"AutoFit=true", "LeftCrop=0", "TopCrop=0", "RightCrop=0", "BottomCrop=0",
          "FittingOnEmptyFrame=None"}},
    };
    for (const Case& c : cases) {
        Document doc;
        WriterContext context(doc, "doc");
        EXPECT_EQ(texts(frame_fitting_attributes(context, list_of(c.entries))), c.expected) << c.name;
    }
}

TEST(PreferenceDefaultsTest, DashAttributesOnlyForTheDashedStroke) {
    // StrokeWeight sits between the two dash attributes, so the filter has to remove entries on
    // both sides of one that stays.
    const std::vector<AttributePair> pairs = {
        {"StrokeDashAndGap", "1 2"}, {"StrokeWeight", "1"}, {"StrokeCornerAdjustment", "None"}};
    // The stroke name has to match exactly: "StrokeStyle/$ID/Dashed " with a trailing space keeps
    // one pair, just as a solid stroke or a missing stroke type does.
    for (const auto& [type, kept] :
         std::vector<std::pair<std::optional<std::string_view>, std::size_t>>{
             {"StrokeStyle/$ID/Dashed", 3}, {"StrokeStyle/$ID/Solid", 1},
             {"StrokeStyle/$ID/Dashed ", 1}, {std::nullopt, 1}}) {
        // The filter edits its argument in place, so each round works on a copy and the source
        // list stays whole.
        std::vector<AttributePair> filtered = pairs;
        filter_stroke_dash_attributes(filtered, type);
        EXPECT_EQ(filtered.size(), kept) << type.value_or("(none)");
        // With three pairs kept, StrokeWeight is still at index 1; once the dash pairs are gone it
        // has moved up to index 0.
        EXPECT_EQ(filtered[kept == 3 ? 1 : 0].first, "StrokeWeight");
    }
}

TEST(PreferenceDefaultsTest, PageItemDefaultsEndWithTheirOverprints) {
    // Fill on, stroke off, gap stored as 2 (not valid): the last pairs name
    // the two that hold, after the table's pairs.
    Document doc;
    doc.version_major = 21;
    doc.version_minor = 4;
    // 0x6E6A with 1 leads to OverprintFill=true and 0x6E67 with 0 to OverprintStroke=false. A
    // stored 0 is therefore written out as false and not treated as absent, while the 2 in 0x6E8B
    // yields no pair.
    doc.preferences.page_item_defaults =
        list_of({integer(0x6E6A, 1), integer(0x6E67, 0), integer(0x6E8B, 2), integer(0x6E83, 1)});
    const std::vector<std::string> attributes =
        step_attributes(doc, add_page_item_defaults, "PageItemDefault");
    // A shorter list has to stop the test, because end() - 2 would step before begin(). The
    // one-entry "(no element)" result ends here as well.
    ASSERT_GE(attributes.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(attributes.end() - 2, attributes.end()),
              (std::vector<std::string>{"OverprintFill=true", "OverprintStroke=false"}));
    // Exactly two names starting with Overprint means that neither a gap overprint nor an earlier
    // copy of the fill or stroke pair got into the list.
    EXPECT_EQ(std::ranges::count_if(attributes,
                                    [](const std::string& a) { return a.starts_with("Overprint"); }),
              2);
}

// Two thresholds are at work: the footnote attributes appear from 13.1, and the column rule
// attributes from 15, placed ahead of them. Below the first threshold there is no
// TextFramePreference element at all.
TEST(PreferenceDefaultsTest, ColumnRuleAndFootnoteSettingsByVersion) {
    struct Case {
        const char* name;
        std::function<void(Document&)> setup;
        std::vector<std::string> expected;
    };
    // These values are expected when no footnote columns are stored. With stored columns the
    // override flag stays false and the other three follow the record: true, 3.5 and 2.
    const std::vector<std::string> footnotes = {"FootnotesEnableOverrides=false",
                                                "FootnotesSpanAcrossColumns=false",
                                                "FootnotesMinimumSpacing=12",
                                                "FootnotesSpaceBetween=6"};
    // The first list is a copy that gets extended and the second is just read, so the footnote
    // list can be appended in several cases. The column rule pairs go first because the comparison
    // is by order.
    const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"13.0", [](Document& d) { d.version_major = 13; }, {"(no element)"}},
        {"13.0 saved by 13.1",
         [](Document& d) {
             d.version_major = 13;
             // The document itself is still 13.0, yet a record version of 13.1 is enough to bring
             // in the footnote attributes.
             d.record_version = std::pair<std::uint32_t, std::uint32_t>{13, 1};
         },
         footnotes},
        {"12.2 saved by 12.4",
         [](Document& d) {
             d.version_major = 12;
             d.version_minor = 2;
             // The record version is later than the document's here too, but 12.4 is still below
             // 13.1, so no element results.
             d.record_version = std::pair<std::uint32_t, std::uint32_t>{12, 4};
         },
         {"(no element)"}},
        {"13.1", [](Document& d) { d.version_major = 13, d.version_minor = 1; }, footnotes},
        {"14 with stored columns",
         [](Document& d) {
             d.version_major = 14;
             d.preferences.footnote_columns = FootnoteColumnSettings{true, 3.5, 2};
         },
         {"FootnotesEnableOverrides=false", "FootnotesSpanAcrossColumns=true",
          "FootnotesMinimumSpacing=3.5", "FootnotesSpaceBetween=2"}},
        {"15 without a column rule", [](Document& d) { d.version_major = 15; },
         with({"ColumnRuleStrokeWidth=1", "ColumnRuleStrokeColor=Color/Black"}, footnotes)},
        {"15 with colour 0",
         [](Document& d) {
             d.version_major = 15;
             // Colour 0 is written as the reference "n". It is neither left out nor replaced by
             // the Color/Black that stands in when there is no column rule.
             d.preferences.column_rule = ColumnRuleSettings{0.5, 0};
         },
         with({"ColumnRuleStrokeWidth=0.5", "ColumnRuleStrokeColor=n"}, footnotes)},
        {"15 with a known and an unknown colour",
         [](Document& d) {
             d.version_major = 15;
             // The colour reference is looked up in self_ids: the rule's colour 61 finds this
             // entry and its text is written as it stands.
             d.self_ids[61] = "Color/u3d";
             d.preferences.column_rule = ColumnRuleSettings{2, 61};
         },
         with({"ColumnRuleStrokeWidth=2", "ColumnRuleStrokeColor=Color/u3d"}, footnotes)},
        {"15 with a colour without Self id",
         [](Document& d) {
             d.version_major = 15;
             // Colour 62 has no entry in self_ids, so the colour attribute is left out while the
             // stored width is still written. The Color/Black default does not fill the gap.
             d.preferences.column_rule = ColumnRuleSettings{2, 62};
         },
         with({"ColumnRuleStrokeWidth=2"}, footnotes)},
    };
    for (const Case& c : cases) {
        // The setups change version fields and preferences, so each case needs a new document;
        // otherwise values would carry over into the next one.
        Document doc;
        c.setup(doc);
        EXPECT_EQ(step_attributes(doc, add_text_frame_preference_settings, "TextFramePreference"),
                  c.expected)
            << c.name;
    }
}

// One document serves both halves: style references looked up by UID and kind, then grid records
// merged into a settings list that already has an element.
TEST(PreferenceDefaultsTest, TextDefaultStylesAndGridData) {
    Document doc;
    doc.version_major = 16;
    TextStyle paragraph;
    paragraph.uid = 70;
    paragraph.name = "Body";
    paragraph.is_paragraph = true;
    doc.text_styles[70] = paragraph;
    // The copy takes over every field that is not reset below, so is_paragraph is what separates
    // the two kinds besides UID and name.
    TextStyle character = paragraph;
    character.uid = 71;
    character.name = "Em";
    character.is_paragraph = false;
    doc.text_styles[71] = character;
    FontFamily family;
    family.name = "Kozuka Mincho Pro";
    family.uid = 5;
    doc.font_families[5] = family;

    struct Case {
        std::optional<std::uint32_t> paragraph;
        std::optional<std::uint32_t> character;
        std::vector<std::string> expected;
    };
    // UID 0 leads to the "[No paragraph style]" and "[No character style]" references, which is
    // not the same as an absent value. In {71, 70} both styles exist but each is of the wrong
    // kind, and 99 is no style of the document. When neither reference resolves, no TextDefault
    // element is added.
    const Case cases[] = {
        {70, 71, {"AppliedParagraphStyle=ParagraphStyle/Body", "AppliedCharacterStyle=CharacterStyle/Em"}},
        {0, 0,
         {"AppliedParagraphStyle=ParagraphStyle/$ID/[No paragraph style]",
          "AppliedCharacterStyle=CharacterStyle/$ID/[No character style]"}},
        {71, 70, {"(no element)"}},
        {std::nullopt, 99, {"(no element)"}},
    };
    for (const Case& c : cases) {
        // Both fields are replaced in each round, so reusing the document carries nothing over.
        doc.preferences.text_default_styles = {c.paragraph, c.character};
        EXPECT_EQ(step_attributes(doc, add_text_defaults, "TextDefault"), c.expected);
    }

    GridData grid;
    grid.font_uid = 5;
    grid.font_style = "R";
    grid.point_size = 13;
    grid.character_aki = 0.5;
    // Scales are stored as fractions and written as percentages: 0.5 becomes HorizontalScale=50
    // and 1 becomes VerticalScale=100. The point size and the character aki are written as stored,
    // and the line aki, not set here, is expected as 0.
    grid.horizontal_scale = 0.5;
    grid.vertical_scale = 1;
    // Both records start from the same grid values. They differ in the last field, the character
    // count, which is absent for the layout grid and 12 for the story grid.
    doc.preferences.grid_data = {{"LayoutGridDataInformation", grid, std::nullopt},
                                 {"StoryGridDataInformation", grid, 12}};
    doc.preferences.grid_data[1].grid.font_uid = 6;  // names no family
    WriterContext context(doc, "doc");
    PreferencesPart part;
    // The story element is already in the list and has a child. The step has to merge into it
    // where it stands, so it stays at index 0 and the layout element is appended at index 1,
    // although the layout record comes first in the data.
    part.settings.push_back(Element{"StoryGridDataInformation", {}, {Element{"Other", {}, {}, {}}}, {}});
    add_grid_data(context, part);
    // Both elements are read by index below, so a wrong count has to end the test here.
    ASSERT_EQ(part.settings.size(), 2u);
    const Element& story = part.settings[0];
    EXPECT_EQ(texts(story.attributes),
              (std::vector<std::string>{"FontStyle=R", "PointSize=13", "CharacterAki=0.5", "LineAki=0",
                                        "HorizontalScale=50", "VerticalScale=100",
                                        "CharacterCountSize=12"}));
    // The one child is the "Other" put in above. Font UID 6 finds no family, so no Properties
    // element joins it, though the grid attributes are still written.
    EXPECT_EQ(story.children.size(), 1u);
    const Element& layout = part.settings[1];
    // Without a count the attribute is missing altogether, not written as zero or as an empty
    // value.
    EXPECT_EQ(layout.attribute("CharacterCountSize"), nullptr);
    ASSERT_EQ(layout.children.size(), 1u);
    EXPECT_EQ(layout.children[0].name, "Properties");
    ASSERT_EQ(layout.children[0].children.size(), 1u);
    // UID 5 is resolved through font_families, and the family name goes into the element's text
    // with type=string. The UID itself is not written.
    const Element& font = layout.children[0].children[0];
    EXPECT_EQ(font.name, "AppliedFont");
    EXPECT_EQ(texts(font.attributes), std::vector<std::string>{"type=string"});
    EXPECT_EQ(font.text, std::optional<std::string>("Kozuka Mincho Pro"));
}

TEST(PreferenceDefaultsTest, SnapZoneAndContourOption) {
    struct Case {
        const char* name;
        std::optional<std::string> label;
        std::vector<PreferenceEntry> entries;
        std::optional<ContourOption> contour;
        std::string dom_version;
        std::vector<std::string> snap_zone;
        std::vector<std::string> contour_attributes;
    };
    const std::vector<std::string> none = {"(no element)"};
    // The snap zone is added when there is a label and no stored SnapZone entry. Points gives 2;
    // the other cases that get one expect 0.70866141732283, also where no unit is stored. For the
    // contour, codes 0 and 4 bring four further attributes, 5 and 6 just the type, and 7 gives no
    // ContourOption.
    const Case cases[] = {
        {"English label, points", kEnglishLabel,
         {{"ViewPreference", "HorizontalMeasurementUnits", "Points"}}, ContourOption{5, 0}, "20.0",
         {"SnapZone=2"}, {"ContourType=SameAsClipping"}},
        {"English label, millimetres", kEnglishLabel,
         {{"ViewPreference", "HorizontalMeasurementUnits", "Millimeters"}}, ContourOption{0, 1}, "21.4",
         {"SnapZone=0.70866141732283"},
         {"ContourType=BoundingBox", "ContourTolerance=5", "ContourThreshold=25",
          "ContourAlphaIndex=0", "ContourPathIndex=-1"}},
        {"French label", "Contenu InCopy non affecté", {}, ContourOption{6, 2}, "21.3",
         {"SnapZone=0.70866141732283"}, {"ContourType=SelectSubject"}},
        {"no label, centimetres", std::nullopt,
         {{"ViewPreference", "HorizontalMeasurementUnits", "Centimeters"}}, ContourOption{7, 0}, "22.0",
         none, {}},
        {"a stored snap zone", kEnglishLabel, {{"LayoutAdjustmentPreference", "SnapZone", "3"}},
         std::nullopt, "22.0", none, {}},
        {"an unknown label", "Something else", {}, ContourOption{4, 0}, "22.0",
         {"SnapZone=0.70866141732283"},
         {"ContourType=GraphicFrame", "ContourTolerance=5", "ContourThreshold=25",
          "ContourAlphaIndex=0", "ContourPathIndex=-1"}},
    };
    for (const Case& c : cases) {
        Document doc;
        doc.first_assignment_name = c.label;
        doc.preferences.entries = c.entries;
        doc.preferences.default_contour_option = c.contour;
        WriterContext context(doc, "doc");
        // The version under test is set on the context directly; the document keeps its default
        // version numbers.
        context.dom_version = c.dom_version;
        PreferencesPart part;
        add_snap_zone_and_contour_option(context, part);
        // Null stands for an absent element. Both pointers refer into part.settings, so adding to
        // that list after the search could leave them dangling.
        const Element* snap = nullptr;
        const Element* wrap = nullptr;
        for (const Element& e : part.settings) {
            if (e.name == "LayoutAdjustmentPreference") snap = &e;
            if (e.name == "TextWrapPreference") wrap = &e;
        }
        EXPECT_EQ(snap ? texts(snap->attributes) : none, c.snap_zone) << c.name;
        // A missing TextWrapPreference and one without a ContourOption child both end as an empty
        // attribute list.
        const Element* option = wrap ? wrap->child("ContourOption") : nullptr;
        EXPECT_EQ(option ? texts(option->attributes) : std::vector<std::string>{},
                  c.contour_attributes)
            << c.name;
        if (wrap) {
            // The contour values belong on the ContourOption child, so the element around it has
            // to stay without attributes.
            EXPECT_TRUE(wrap->attributes.empty()) << c.name;
        }
    }
}

TEST(PreferenceDefaultsTest, IndexOptionsWithoutARecordFollowTheLanguage) {
    struct Case {
        const char* name;
        std::optional<std::string> swatch;
        std::optional<std::string> label;
        std::optional<std::uint16_t> first_code;
        std::vector<std::string> tail;  // what follows the 20 defaults
    };
    // The title follows a known swatch name, or the label when there is no swatch. The separator
    // follows the label first and the swatch after it: a Japanese swatch with an English label
    // gives 索引 but "; ". With an English label and no swatch, first code 257 holds the title back
    // and 1 gives Title=Index. With all three sources absent nothing is appended, not even a
    // separator.
    const Case cases[] = {
        {"German swatch", "Schwarz", std::nullopt, std::nullopt,
         {"Title=Index", "BetweenEntriesSeparator=; "}},
        {"Japanese swatch, English label", "黒", kEnglishLabel, std::nullopt,
         {"Title=索引", "BetweenEntriesSeparator=; "}},
        {"Japanese swatch, Japanese label", "黒", kJapaneseLabel, std::nullopt,
         {"Title=索引", "BetweenEntriesSeparator=\u3001"}},
        {"Japanese swatch, no label", "黒", std::nullopt, std::nullopt,
         {"Title=索引", "BetweenEntriesSeparator=\u3001"}},
        {"English swatch, Japanese label", "Black", kJapaneseLabel, std::nullopt,
         {"Title=Index", "BetweenEntriesSeparator=\u3001"}},
        {"Czech swatch", "Černá", std::nullopt, std::nullopt,
         {"Title=Rejstřík", "BetweenEntriesSeparator=; "}},
        {"nothing to guess from", std::nullopt, std::nullopt, std::nullopt, {}},
        {"an unknown swatch, no label", "Ink", std::nullopt, std::nullopt,
         {"BetweenEntriesSeparator=; "}},
        {"no swatch, Korean label", std::nullopt, "할당되지 않은 InCopy 내용", std::nullopt,
         {"Title=색인", "BetweenEntriesSeparator=; "}},
        {"no swatch, English label, first code 257", std::nullopt, kEnglishLabel, 0x101,
         {"BetweenEntriesSeparator=; "}},
        {"no swatch, English label, first code 1", std::nullopt, kEnglishLabel, 1,
         {"Title=Index", "BetweenEntriesSeparator=; "}},
        {"no swatch, Japanese label, first code 257", std::nullopt, kJapaneseLabel, 0x101,
         {"Title=索引", "BetweenEntriesSeparator=\u3001"}},
        {"an unknown swatch and label", "Ink", "Label", std::nullopt, {"BetweenEntriesSeparator=; "}},
    };
    for (const Case& c : cases) {
        Document doc;
        doc.xmp_black_swatch_name = c.swatch;
        doc.first_assignment_name = c.label;
        doc.version_record_first_code = c.first_code;
        const std::vector<std::string> all = step_attributes(doc, add_index_options, "IndexOptions");
        // The checks below read index 16 and start a range at index 20, so a shorter list has to
        // stop the test.
        ASSERT_GE(all.size(), 20u) << c.name;
        EXPECT_EQ(all.front(), "TitleStyle=ParagraphStyle/$ID/[No paragraph style]") << c.name;
        // The default range separator already has the form "^=", which is also what a stored en
        // dash is turned into in the next test.
        EXPECT_EQ(all[16], "PageRangeSeparator=^=") << c.name;
        // The tail is compared whole, so an empty expected tail means that the list is exactly the
        // 20 defaults.
        EXPECT_EQ(std::vector<std::string>(all.begin() + 20, all.end()), c.tail) << c.name;
    }
}

TEST(PreferenceDefaultsTest, StoredIndexOptionsResolveStylesByName) {
    Document doc;
    // Styles are stored under their UID, so a repeated UID would replace the earlier style, while
    // a repeated name such as "Head" gives two separate styles.
    const auto style = [&](std::uint32_t uid, const char* name, bool paragraph) {
        TextStyle s;
        s.uid = uid;
        s.name = name;
        s.is_paragraph = paragraph;
        doc.text_styles[uid] = s;
    };
    style(80, "Head", true);
    style(81, "Head", true);     // same name, later UID
    style(82, "Page", false);
    style(83, "Grouped", true);  // only inside a group
    style(90, "Only Character", false);
    // A paragraph root group holding the group "G", which holds style 83.
    doc.style_groups[199] = StyleGroup{};
    doc.style_groups[199].root_family = kParagraphStyleRoot;
    doc.style_groups[199].members = {80, 200};
    doc.style_groups[200] = StyleGroup{};
    doc.style_groups[200].name = "G";
    doc.style_groups[200].members = {83};
    IndexOptions options;
    options.title = "Register";
    // This is the bare name of style 83, which sits inside group G. The bare name does not reach
    // it there, so TitleStyle ends as [No paragraph style].
    options.title_style = "Grouped";
    // Both en dashes in the fifth text are converted, so "1–2–" is written as "1^=2^=". The first
    // four texts pass unchanged, and the empty sixth is still written, as EntryEndSeparator with
    // an empty value.
    options.separators = {"a", "b", "c", "d", "1\u20132\u2013", ""};
    // The slots go by position: four levels and the section heading take paragraph styles, the
    // last three take character styles. A name of the other kind does not count, so "Only
    // Character" in the second slot and "Head" in the seventh end as the [No ...] style, as empty
    // and missing names do.
    options.styles = {"Head", "Only Character", "", "", "Head", "Page", "Head", "Missing"};
    options.replace_existing_index = true;
    options.include_section_headings = true;
    doc.preferences.index_options = options;
    const std::vector<std::string> attributes = step_attributes(doc, add_index_options, "IndexOptions");
    // A stored record puts Title first, whereas the list built without a record starts with
    // TitleStyle and has any title after the defaults. IncludeBookDocuments is not set above and
    // is expected as false.
    EXPECT_EQ(attributes,
              (std::vector<std::string>{
                  "Title=Register", "TitleStyle=ParagraphStyle/$ID/[No paragraph style]",
                  "ReplaceExistingIndex=true", "IncludeBookDocuments=false",
                  "IncludeSectionHeadings=true", "FollowingTopicSeparator=a",
                  "BetweenPageNumbersSeparator=b", "BetweenEntriesSeparator=c",
                  "BeforeCrossReferenceSeparator=d", "PageRangeSeparator=1^=2^=",
                  "EntryEndSeparator=", "Level1Style=ParagraphStyle/Head",
                  "Level2Style=ParagraphStyle/$ID/[No paragraph style]",
                  "Level3Style=ParagraphStyle/$ID/[No paragraph style]",
                  "Level4Style=ParagraphStyle/$ID/[No paragraph style]",
                  "SectionHeadingStyle=ParagraphStyle/Head", "PageNumberStyle=CharacterStyle/Page",
                  "CrossReferenceStyle=CharacterStyle/$ID/[No character style]",
                  "CrossReferenceTopicStyle=CharacterStyle/$ID/[No character style]"}));
}

// The parameters are the values in which the two rules differ. Gap colour 0 leads to no gap colour
// property in the expected list, and the left indent and offset, not set here, are expected as 0.
FootnoteRule footnote_rule(double width, std::uint32_t stroke_type, std::uint32_t colour) {
    FootnoteRule r;
    r.on = true;
    r.stroke_type = stroke_type;
    r.colour = colour;
    r.gap_colour = 0;
    r.line_weight = 0.5;
    r.tint = 80;
    r.gap_tint = 100;
    r.width = width;
    return r;
}

// Flattens an element into one list so that a single comparison covers everything: its own
// attributes first, then each grandchild as "Properties/Name(type)=text". Every grandchild must
// have a type attribute, since it is dereferenced; a missing text reads as empty.
std::vector<std::string> element_texts(const Element& element) {
    std::vector<std::string> out = texts(element.attributes);
    for (const Element& properties : element.children) {
        for (const Element& child : properties.children) {
            out.push_back(properties.name + "/" + child.name + "(" + *child.attribute("type") +
                          ")=" + child.text.value_or(""));
        }
    }
    return out;
}

TEST(FootnoteOptionElementTest, DefaultsAndStoredRecords) {
    FootnoteOptions stored;
    // UID 99 names no style in these documents, so the marker style falls back to [No character
    // style].
    stored.marker_style = 99;
    stored.text_style = 98;
    stored.numbering_style = 0xCA58;
    stored.start_at = 3;
    stored.restart_numbering = 1;
    stored.superscript_marker = 1;
    stored.space_between = 2.5;
    // Neither this 2 nor the 2 in show_prefix_suffix has a written form: EosPlacement and
    // ShowPrefixSuffix are missing from the expected lists instead of taking their defaults.
    stored.eos_placement = 2;
    stored.show_prefix_suffix = 2;
    stored.prefix = "(";
    stored.suffix = ")";
    stored.separator_text = " ";
    FootnoteOptions with_short_block = stored;
    // True becomes NoSplitting, 4 the minimum first baseline offset, and the straddling value is
    // left absent. Stroke type 23082 is expected as StrokeStyle/$ID/Dashed, while 23101 on the
    // continuing rule yields no ContinuingRuleType.
    with_short_block.rule_settings =
        FootnoteRuleSettings{true, 4, std::nullopt, footnote_rule(72, 23082, 40),
                             footnote_rule(100, 23101, 41)};
    // The copy differs in one field, straddling, which is false instead of absent. The copied rule
    // settings have a value, which the arrow access on the next line requires.
    FootnoteOptions with_long_block = with_short_block;
    with_long_block.rule_settings->enable_straddling = false;

    // The record's text style is not in the document: the default paragraph style instead.
    const std::vector<std::string> stored_head = {
        "StartAt=3", "Prefix=(", "Suffix=)",
        "FootnoteTextStyle=ParagraphStyle/$ID/NormalParagraphStyle",
        "FootnoteMarkerStyle=CharacterStyle/$ID/[No character style]", "SeparatorText= ",
        "SpaceBetween=2.5", "Spacer=0"};
    const std::vector<std::string> rules = {
        "NoSplitting=true", "RuleOn=true", "RuleLineWeight=0.5", "RuleTint=80", "RuleGapTint=100",
        "RuleLeftIndent=0", "RuleWidth=72", "RuleOffset=0", "ContinuingRuleOn=true",
        "ContinuingRuleLineWeight=0.5", "ContinuingRuleTint=80", "ContinuingRuleGapTint=100",
        "ContinuingRuleLeftIndent=0", "ContinuingRuleWidth=100", "ContinuingRuleOffset=0",
        "Properties/FootnoteNumberingStyle(enumeration)=Asterisks",
        "Properties/RestartNumbering(enumeration)=PageRestart",
        "Properties/MarkerPositioning(enumeration)=SuperscriptMarker",
        "Properties/RuleType(object)=StrokeStyle/$ID/Dashed",
        "Properties/RuleColor(object)=Color/u28",
        "Properties/ContinuingRuleColor(object)=Color/u29"};
    const auto join = [](std::vector<std::string> a, std::vector<std::string> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Expected for a document without a footnote record. The text style comes ahead of StartAt
    // here, the reverse of the stored order, so neither list can be derived from the other.
    const std::vector<std::string> defaults = {
        "FootnoteTextStyle=ParagraphStyle/$ID/NormalParagraphStyle", "StartAt=1", "Prefix=",
        "Suffix=", "FootnoteMarkerStyle=CharacterStyle/$ID/[No character style]",
        "SeparatorText=\t", "SpaceBetween=0", "Spacer=0", "FootnoteMinimumFirstBaselineOffset=0",
        "EosPlacement=false", "NoSplitting=false", "RuleOn=true", "RuleLineWeight=1", "RuleTint=100",
        "RuleGapTint=100", "RuleLeftIndent=0", "RuleWidth=72", "RuleOffset=0",
        "ContinuingRuleOn=true", "ContinuingRuleLineWeight=1", "ContinuingRuleTint=100",
        "ContinuingRuleGapTint=100", "ContinuingRuleLeftIndent=0", "ContinuingRuleWidth=288",
        "ContinuingRuleOffset=0", "Properties/FootnoteNumberingStyle(enumeration)=Arabic",
        "Properties/RestartNumbering(enumeration)=DontRestart",
        "Properties/ShowPrefixSuffix(enumeration)=NoPrefixSuffix",
        "Properties/MarkerPositioning(enumeration)=SuperscriptMarker",
        "Properties/RuleType(object)=StrokeStyle/$ID/Solid", "Properties/RuleColor(object)=Color/Black",
        "Properties/RuleGapColor(object)=Swatch/None",
        "Properties/ContinuingRuleType(object)=StrokeStyle/$ID/Solid",
        "Properties/ContinuingRuleColor(object)=Color/Black",
        "Properties/ContinuingRuleGapColor(object)=Swatch/None"};
    // The rule lines sit between the attributes and the properties.
    std::vector<std::string> short_block = stored_head;
    // The offset belongs to the rule settings, so the case of a record without rules has no such
    // attribute.
    short_block.push_back("FootnoteMinimumFirstBaselineOffset=4");
    short_block = join(short_block, rules);

    struct Case {
        const char* name;
        std::uint32_t major;
        std::optional<FootnoteOptions> options;
        std::vector<std::string> expected;
    };
    // EnableStraddling leads the list and depends on version and value. Major 11 omits it even
    // when the record holds false, major 12 writes the default true or the stored false, and a
    // record without the value gets no default at major 16.
    const Case cases[] = {
        {"no record at major 11", 11, std::nullopt, defaults},
        {"no record at major 12", 12, std::nullopt, join({"EnableStraddling=true"}, defaults)},
        {"a record without rules", 16, stored,
         join(stored_head, {"Properties/FootnoteNumberingStyle(enumeration)=Asterisks",
                            "Properties/RestartNumbering(enumeration)=PageRestart",
                            "Properties/MarkerPositioning(enumeration)=SuperscriptMarker"})},
        {"a 172-byte record at major 16", 16, with_short_block, short_block},
        {"a 174-byte record at major 11", 11, with_long_block, short_block},
        {"a 174-byte record at major 12", 12, with_long_block,
         join({"EnableStraddling=false"}, short_block)},
    };
    for (const Case& c : cases) {
        Document doc;
        doc.version_major = c.major;
        // 40 and 41 are the colours given to the two rules, so these entries supply the references
        // expected for RuleColor and ContinuingRuleColor.
        doc.self_ids[40] = "Color/u28";
        doc.self_ids[41] = "Color/u29";
        doc.preferences.footnote_options = c.options;
        WriterContext context(doc, "doc");
        EXPECT_EQ(element_texts(write_footnote_options(context)), c.expected) << c.name;
    }
}

TEST(FootnoteOptionElementTest, NoPropertiesWhenNoCodeHasAName) {
    FootnoteOptions options;
    options.numbering_style = 0xCA08;
    options.restart_numbering = 2;
    options.show_prefix_suffix = 2;
    options.superscript_marker = 1;
    // A superscript marker of 1 alone gives SuperscriptMarker in the test above; together with a
    // ruby marker of 1 it gives no MarkerPositioning.
    options.ruby_marker = 1;
    Document doc;
    doc.version_major = 16;
    doc.preferences.footnote_options = options;
    WriterContext context(doc, "doc");
    const Element element = write_footnote_options(context);
    // With nothing to put into it, the Properties element itself has to be missing, not written
    // empty.
    EXPECT_TRUE(element.children.empty());
    // The placement is not set here and is expected as false in the last position, unlike the
    // stored 2 above, which drops the attribute.
    EXPECT_EQ(element.attributes.back(), (ElementAttribute{"EosPlacement", "false"}));
}

}  // namespace
}  // namespace quib
