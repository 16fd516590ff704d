// The preference reader: the choice of the object, the defaults of every
// step, each chunk's length boundaries and the reads that end the document.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

#include "expect_error.hpp"
#include "idml/format.hpp"
#include "prefs_fixtures.hpp"

namespace quib {
namespace {

using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::PrefsDocument;

std::string colour_text(const UiColour& c) {
    return format_number(c.red) + " " + format_number(c.green) + " " + format_number(c.blue);
}

std::string property_text(const PreferencePropertyEntry& entry) {
    std::string text;
    if (const auto* typed = std::get_if<PreferenceTypedText>(&entry.value)) {
        text = typed->text + " (" + typed->type + ")";
    } else if (const auto* pairs = std::get_if<PreferencePairs>(&entry.value)) {
        for (const auto& [name, value] : *pairs) text += (text.empty() ? "" : " ") + name + ":" + value;
    }
    return text;
}

// Every setting as "Element/Attribute=value": entries, then colours, then
// Properties values, each list in its own order.
std::vector<std::string> settings_of(const Preferences& prefs) {
    std::vector<std::string> out;
    for (const auto& e : prefs.entries) out.push_back(e.element + "/" + e.attribute + "=" + e.value);
    for (const auto& c : prefs.colour_entries) {
        out.push_back(c.element + "/" + c.attribute + "=" + colour_text(c.colour));
    }
    for (const auto& p : prefs.property_entries) {
        out.push_back(p.element + "/" + p.name + "=" + property_text(p));
    }
    return out;
}

// The settings whose attribute is one of `attributes`, without the element.
std::vector<std::string> watched(const Preferences& prefs, const std::vector<std::string>& attributes) {
    std::vector<std::string> out;
    for (const std::string& setting : settings_of(prefs)) {
        const std::size_t slash = setting.find('/');
        const std::size_t equals = setting.find('=');
        const std::string attribute = setting.substr(slash + 1, equals - slash - 1);
        if (std::find(attributes.begin(), attributes.end(), attribute) != attributes.end()) {
            out.push_back(setting.substr(slash + 1));
        }
    }
    return out;
}

Preferences read_ok(const PrefsDocument& doc, std::vector<std::string>* warnings = nullptr) {
    auto prefs = fixture::read_preferences(doc, warnings);
    EXPECT_TRUE(prefs) << fixture::error_text(prefs);
    return prefs ? std::move(*prefs) : Preferences{};
}

// The entries of a preference object that has no chunk at all, for a
// document of version 16.4 without a version record.
const std::vector<std::string> kDefaultSettings = {
    "Document/SolidColorIntent=UseColorSettings",
    "Document/AfterBlendingIntent=UseColorSettings",
    "Document/DefaultImageIntent=UseColorSettings",
    "ViewPreference/ShowFrameEdges=true",
    "ViewPreference/ShowRulers=true",
    "GridPreference/BaselineGridShown=false",
    "GuidePreference/GuidesLocked=false",
    "DocumentPreference/ColumnGuideLocked=true",
    "TextPreference/ShowInvisibles=false",
    "GridPreference/GridsInBack=true",
    "GridPreference/DocumentGridShown=false",
    "TextPreference/EnableStylePreviewMode=false",
    "CjkGridPreference/ShowAllFrameGrids=true",
    "CjkGridPreference/ShowCharacterCount=true",
    "TextPreference/HighlightHjViolations=false",
    "TextPreference/HighlightCustomSpacing=false",
    "TextPreference/HighlightSubstitutedGlyphs=false",
    "MojikumiUiPreference/MojikumiUiSettings=16383",
    "TaggedPDFPreference/StructureOrder=UseXMLStructure",
    "DictionaryPreference/RecomposeWhenChanged=true",
    "StoryPreference/OpticalMarginAlignment=false",
    "StoryPreference/FrameType=TextFrameType",
    "TextWrapPreference/TextWrapMode=None",
    "TextWrapPreference/ApplyToMasterPageOnly=false",
    "TextPreference/SmartTextReflow=false",
    "TextPreference/LimitToMasterTextFrames=true",
    "TextPreference/DeleteEmptyPages=false",
    "TextPreference/PreserveFacingPageSpreads=false",
    "MarginPreference/Left=36",
    "MarginPreference/Top=36",
    "MarginPreference/Right=36",
    "MarginPreference/Bottom=36",
    "MarginPreference/ColumnCount=1",
    "MarginPreference/ColumnGutter=12",
    "PasteboardPreference/PasteboardMargins=-1 72",
    "PasteboardPreference/MinimumSpaceAboveAndBelow=72",
    "PasteboardPreference/MatchPreviewBackgroundToThemeColor=false",
    "DocumentPreference/MasterTextFrame=false",
    "DocumentPreference/CreatePrimaryTextFrame=false",
    "TransparencyPreference/BlendingSpace=CMYK",
    "GuidePreference/GuidesShown=true",
    "GuidePreference/GuidesSnapto=true",
    "GridPreference/DocumentGridSnapto=false",
    "Document/ZeroPoint=0 0",
    "LayoutAdjustmentPreference/EnableLayoutAdjustment=false",
    "ChapterNumberPreference/ChapterNumberSource=ContinueFromPreviousDocument",
    "ChapterNumberPreference/ChapterNumber=1",
    "GridPreference/HorizontalGridlineDivision=72",
    "GridPreference/HorizontalGridSubdivision=8",
    "GridPreference/VerticalGridlineDivision=72",
    "GridPreference/VerticalGridSubdivision=8",
    // Colours.
    "GridPreference/GridColor=0.73 0.73 0.73",
    "DocumentPreference/MarginGuideColor=1 0.31 1",
    "PasteboardPreference/BleedGuideColor=0.97 0.35 0.42",
    "PasteboardPreference/SlugGuideColor=0.48 0.73 0.85",
    "PasteboardPreference/PreviewBackgroundColor=0.73 0.73 0.73",
    // Properties values.
    "TextWrapPreference/TextWrapOffset=Top:0 Left:0 Bottom:0 Right:0",
    "ChapterNumberPreference/ChapterNumberFormat=1, 2, 3, 4... (string)",
};

TEST(PreferencesReaderTest, AllDefaultsRecordWhereThereIsNothingToRead) {
    struct Case {
        const char* name;
        std::function<void(PrefsDocument&)> setup;
    };
    const Case cases[] = {
        {"major 6", [](PrefsDocument& d) { d.major = 6; }},
        {"big-endian", [](PrefsDocument& d) { d.order = ByteOrder::Big; }},
        {"no preference object", [](PrefsDocument& d) { d.has_preference_object = false; }},
    };
    for (const Case& c : cases) {
        PrefsDocument doc;
        c.setup(doc);
        // Chunks that a read would turn into entries.
        doc.chunk(0x7C44, {0, 0, 0, 0, 's', 'e', 'r', 'p', 'v', 'n', 'o', 'c'}).chunk(0x808, {1, 0});
        std::vector<std::string> warnings;
        const Preferences prefs = read_ok(doc, &warnings);
        EXPECT_EQ(settings_of(prefs), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(prefs.ruler_origin, 0) << c.name;
        EXPECT_EQ(prefs.baseline_frame_grid_colour.kind, BaselineFrameGridColour::Kind::None);
        EXPECT_FALSE(prefs.default_contour_option);
        EXPECT_FALSE(prefs.anchored_object_settings);
        EXPECT_TRUE(warnings.empty()) << c.name;
    }
}

TEST(PreferencesReaderTest, TheFirstPreferenceObjectOfTheTableIsRead) {
    PrefsDocument doc;
    doc.prefs_uid = 40;
    doc.chunk(0x7C44, {0, 0, 0, 0, 'v', 'n', 'o', 'c', 'v', 'n', 'o', 'c'});
    doc.object(12, 0x2202, {{0x7C44, {0, 0, 0, 0, 's', 'e', 'r', 'p', 's', 'e', 'r', 'p'}}});
    EXPECT_EQ(watched(read_ok(doc), {"RGBPolicy", "CMYKPolicy"}),
              (std::vector<std::string>{"RGBPolicy=PreserveEmbeddedProfiles",
                                        "CMYKPolicy=PreserveEmbeddedProfiles"}));
}

TEST(PreferencesReaderTest, AnObjectWithoutChunksGivesEachStepsDefaults) {
    std::vector<std::string> warnings;
    const Preferences prefs = read_ok(PrefsDocument{}, &warnings);
    EXPECT_EQ(settings_of(prefs), kDefaultSettings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(prefs.ruler_origin, 0);
    EXPECT_EQ(prefs.baseline_frame_grid_colour.kind, BaselineFrameGridColour::Kind::None);
    EXPECT_TRUE(prefs.data_entries.empty());
    EXPECT_EQ(prefs.anchored_object_settings, default_anchored_object_settings());
}

TEST(PreferencesReaderTest, TheAnchoredObjectChunkIsDecodedByItsLength) {
    PrefsDocument doc;
    ByteWriter w = doc.writer();
    w.f64(2.5).zeros(8).f64(-1).zeros(16).u16(1).u16(3);  // 44 bytes: up to the horizontal point
    doc.chunk(0x2800, w.take());
    AnchoredObjectSettings expected;
    expected.anchor_y_offset = 2.5;
    expected.anchor_x_offset = -1;
    expected.anchored_position = 1;
    expected.horizontal_reference_point = 3;
    EXPECT_EQ(read_ok(doc).anchored_object_settings, expected);
}

}  // namespace
}  // namespace quib
