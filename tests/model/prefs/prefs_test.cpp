// The preference reader: the choice of the object, the defaults of every
// step, each chunk's length boundaries and the reads that end the document.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

#include "prefs_cases.hpp"

namespace quib {
namespace {

using namespace fixture::prefs;
using fixture::ByteVec;
using fixture::ByteWriter;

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
    "PrintBookletOption/TopMargin=36",
    "PrintBookletOption/BottomMargin=36",
    "PrintBookletOption/LeftMargin=36",
    "PrintBookletOption/RightMargin=36",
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
    "DictionaryPreference/Composition=Both",
    "EPubExportPreference/Version=Epub2",
    "EPubExportPreference/Id=urn:uuid:29d919dd-24f5-4384-be78-b447c9dc299b",
    "EPubExportPreference/TocStyleName=$ID/",
    "EPubExportPreference/UseTocStyle=false",
    "EPubExportPreference/ExportOrder=LayoutOrder",
    "EPubExportPreference/EpubCover=FirstPage",
    "EPubExportPreference/CoverImageFile=",
    "EPubExportPreference/BreakDocument=false",
    "EPubExportPreference/ParagraphStyleName=$ID/NormalParagraphStyle",
    "EPubExportPreference/EpubPublisher=",
    "EPubExportPreference/PreserveLayoutAppearence=true",
    "EPubExportPreference/ImageExportResolution=Ppi150",
    "EPubExportPreference/CustomImageSizeOption=SizeFixed",
    "EPubExportPreference/EmbedFont=true",
    "EPubExportPreference/FootnotePlacement=FootnoteAfterStory",
    "EPubExportPreference/UseOriginalImageOnExport=false",
    "EPubExportPreference/EpubTitle=",
    "EPubExportPreference/EpubCreator=",
    "EPubExportPreference/EpubDate=",
    "EPubExportPreference/EpubDescription=",
    "EPubExportPreference/EpubRights=",
    "EPubExportPreference/EpubSubject=",
    "EPubExportPreference/UseExistingImageOnExport=false",
    "HTMLExportPreference/ExportOrder=LayoutOrder",
    "HTMLExportPreference/ViewDocumentAfterExport=true",
    "HTMLExportPreference/PreserveLayoutAppearence=false",
    "HTMLExportPreference/PreserveLocalOverride=true",
    "EPubFixedLayoutExportPreference/EpubCover=FirstPage",
    "EPubFixedLayoutExportPreference/CoverImageFile=",
    "EPubFixedLayoutExportPreference/TocStyleName=$ID/",
    "EPubFixedLayoutExportPreference/EpubPublisher=",
    "EPubFixedLayoutExportPreference/Id=urn:uuid:29d919dd-24f5-4384-be78-b447c9dc299b",
    "EPubFixedLayoutExportPreference/EpubNavigationStyles=NoNavigation",
    "EPubFixedLayoutExportPreference/EpubTitle=",
    "EPubFixedLayoutExportPreference/EpubCreator=",
    "EPubFixedLayoutExportPreference/EpubDate=",
    "EPubFixedLayoutExportPreference/EpubDescription=",
    "EPubFixedLayoutExportPreference/EpubRights=",
    "EPubFixedLayoutExportPreference/EpubSubject=",
    "PublishExportPreference/PublishFileName=",
    "PublishExportPreference/PublishDescription=",
    "PublishExportPreference/PublishPageRange=",
    "PublishExportPreference/CoverPage=$ID/",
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

// A document that is too old, big-endian or without a preference object gives an empty result, not
// the list of defaults. That list belongs to an object that exists but has no chunks. The two
// optional members stay unset as well, and no warning is given, so a caller sees these documents
// as having no preferences and not as damaged.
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
        // The fixture starts out as a document that the reader accepts, so each setup changes the
        // single property that is meant to stop the read.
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

// Both objects have the preference class and hold policy codes that differ. The expected
// PreserveEmbeddedProfiles belongs to "serp", as the policy cases below confirm, so the object
// that must be read is 12 and not the fixture's own object, which is moved to UID 40. Reading the
// wrong one would give another policy for both entries.
TEST(PreferencesReaderTest, TheFirstPreferenceObjectOfTheTableIsRead) {
    PrefsDocument doc;
    doc.prefs_uid = 40;
    doc.chunk(0x7C44, {0, 0, 0, 0, 'v', 'n', 'o', 'c', 'v', 'n', 'o', 'c'});
    doc.object(12, 0x2202, {{0x7C44, {0, 0, 0, 0, 's', 'e', 'r', 'p', 's', 'e', 'r', 'p'}}});
    EXPECT_EQ(watched(read_ok(doc), {"RGBPolicy", "CMYKPolicy"}),
              (std::vector<std::string>{"RGBPolicy=PreserveEmbeddedProfiles",
                                        "CMYKPolicy=PreserveEmbeddedProfiles"}));
}

// The whole list is compared, order included, so an added, dropped or moved default shows up here.
// Entries without a default are checked by their absence from the list: there is no RGBPolicy,
// ColumnGuideColor or OpticalMarginSize, for instance. A change to a default therefore has to be
// made in kDefaultSettings too.
TEST(PreferencesReaderTest, AnObjectWithoutChunksGivesEachStepsDefaults) {
    std::vector<std::string> warnings;
    const Preferences prefs = read_ok(PrefsDocument{}, &warnings);
    EXPECT_EQ(settings_of(prefs), kDefaultSettings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(prefs.ruler_origin, 0);
    EXPECT_EQ(prefs.baseline_frame_grid_colour.kind, BaselineFrameGridColour::Kind::None);
    EXPECT_TRUE(prefs.data_entries.empty());
    // Here the settings exist and equal the common defaults, whereas a document without a
    // preference object leaves this member unset.
    EXPECT_EQ(prefs.anchored_object_settings, default_anchored_object_settings());
}

// The doubles at offsets 0 and 16 are the vertical and horizontal offsets, and the 16-bit codes at
// 40 and 42 are the position and the horizontal reference point: 8 + 8 + 8 + 16 + 2 + 2 = 44
// bytes. The chunk ends there on purpose.
TEST(PreferencesReaderTest, TheAnchoredObjectChunkIsDecodedByItsLength) {
    PrefsDocument doc;
    ByteWriter w = doc.writer();
    w.f64(2.5).zeros(8).f64(-1).zeros(16).u16(1).u16(3);  // 44 bytes: up to the horizontal point
    doc.chunk(0x2800, w.take());
    // Members that the test does not assign keep the initial values of the struct, so the
    // comparison also requires the reader to leave the fields beyond byte 44 at those values.
    AnchoredObjectSettings expected;
    expected.anchor_y_offset = 2.5;
    expected.anchor_x_offset = -1;
    expected.anchored_position = 1;
    expected.horizontal_reference_point = 3;
    EXPECT_EQ(read_ok(doc).anchored_object_settings, expected);
}

// Policies need exactly 12 bytes, 4 leading ones and two 4-letter codes, so both 11 and 13 bytes
// give nothing. An unknown code drops its own policy and keeps the other. One intent code, read at
// offset 2, feeds three entries at once: 2 makes all three RelativeColorimetric, while code 1 or a
// chunk of 3 bytes removes all three.
TEST(PreferencesReaderTest, ColourManagementByLengthAndCode) {
    const std::vector<std::string> watch = {"RGBPolicy", "CMYKPolicy", "RGBProfile", "CMYKProfile",
                                            "SolidColorIntent", "AfterBlendingIntent",
                                            "DefaultImageIntent"};
    // These values stand for a missing intent chunk only. A chunk that is present but unusable
    // must give no intent entries, so the two situations have different expected lists.
    const std::vector<std::string> colour_settings = {"SolidColorIntent=UseColorSettings",
                                                     "AfterBlendingIntent=UseColorSettings",
                                                     "DefaultImageIntent=UseColorSettings"};
    // A profile list needs both UIDs before either entry is recorded: a list of one gives nothing.
    // UID 0 is a valid answer meaning no named profile and comes out as $ID/, which differs from a
    // UID that cannot be resolved, where the entry is absent.
    run_cases({
        {"policies of 11 bytes", [](PrefsDocument& d) { d.chunk(0x7C44, policies("serp", "vnoc", 11)); },
         {"RGBPolicy", "CMYKPolicy"}, {}},
        {"policies of 13 bytes", [](PrefsDocument& d) { d.chunk(0x7C44, policies("serp", "vnoc", 13)); },
         {"RGBPolicy", "CMYKPolicy"}, {}},
        {"every policy code",
         [](PrefsDocument& d) { d.chunk(0x7C44, policies(" ffo", "lidp")); },
         {"RGBPolicy", "CMYKPolicy"},
         {"RGBPolicy=ColorPolicyOff", "CMYKPolicy=CombinationOfPreserveAndSafeCmyk"}},
        {"an unknown CMYK policy",
         [](PrefsDocument& d) { d.chunk(0x7C44, policies("serp", "xxxx")); },
         {"RGBPolicy", "CMYKPolicy"}, {"RGBPolicy=PreserveEmbeddedProfiles"}},
        {"one profile", [](PrefsDocument& d) { d.chunk(0x7C04, profile_list({5}, 1)); },
         {"RGBProfile", "CMYKProfile"}, {}},
        {"two profiles of UID 0", [](PrefsDocument& d) { d.chunk(0x7C04, profile_list({0, 0}, 2)); },
         {"RGBProfile", "CMYKProfile"}, {"RGBProfile=$ID/", "CMYKProfile=$ID/"}},
        {"named profiles",
         [](PrefsDocument& d) {
             d.chunk(0x7C04, profile_list({30, 31}, 2)).profile(30, "sRGB IEC61966-2.1").profile(31, "Coated FOGRA39");
         },
         {"RGBProfile", "CMYKProfile"}, {"RGBProfile=sRGB IEC61966-2.1", "CMYKProfile=Coated FOGRA39"}},
        {"a profile of another class and a one-byte name",
         [](PrefsDocument& d) {
             // Each UID fails for its own reason. Object 30 has a good name but the class 0x7D04
             // in place of 0x7D03, and object 31 has the right class but a name chunk of a single
             // byte. Neither ends the read.
             d.chunk(0x7C04, profile_list({30, 31}, 2));
             d.object(30, 0x7D04, {{0x13C, fixture::encode_unflagged_string(ByteOrder::Little, "x")}});
             d.object(31, 0x7D03, {{0x13C, {0}}});
         },
         {"RGBProfile", "CMYKProfile"}, {}},
        {"an unreadable profile name",
         [](PrefsDocument& d) {
             // A damaged profile name costs only the entry it belongs to. UID 0 in the second
             // place is still expected as CMYKProfile=$ID/, so the reader has to go on after the
             // failure.
             d.chunk(0x7C04, profile_list({30, 0}, 2)).object(30, 0x7D03, {{0x13C, {0, 9, 9}}});
         },
         {"RGBProfile", "CMYKProfile"}, {"CMYKProfile=$ID/"}},
        {"no intent chunk", [](PrefsDocument&) {}, watch, colour_settings},
        {"an intent of 3 bytes", [](PrefsDocument& d) { d.chunk(0x7C08, {0, 0, 2}); }, watch, {}},
        {"intent 1", [](PrefsDocument& d) { d.chunk(0x7C08, with_u16(4, 2, 1)); }, watch, {}},
        {"intent 2", [](PrefsDocument& d) { d.chunk(0x7C08, with_u16(4, 2, 2)); }, watch,
         {"SolidColorIntent=RelativeColorimetric", "AfterBlendingIntent=RelativeColorimetric",
          "DefaultImageIntent=RelativeColorimetric"}},
        {"intent 0", [](PrefsDocument& d) { d.chunk(0x7C08, with_u16(4, 2, 0)); }, {"SolidColorIntent"},
         {"SolidColorIntent=Perceptual"}},
    });
}

// The units chunk must have exactly 56 bytes, since 55 and 57 both give nothing. The simple flags
// are as strict: 2 bytes holding 0 or 1 are accepted, while the value 3, or a 1 in a chunk of 3 or
// 4 bytes, leaves the entry out with no default. The mojikumi number accepts longer chunks and is
// a signed 16-bit value, so 0x8000 becomes -32768 and 0xFFFF becomes -1.
TEST(PreferencesReaderTest, UnitsFlagsAndMojikumiByLength) {
    const std::vector<std::string> unit_watch = {
        "HorizontalMeasurementUnits", "VerticalMeasurementUnits", "TypographicMeasurementUnits",
        "TextSizeMeasurementUnits",   "PrintDialogMeasurementUnits", "LineMeasurementUnits",
        "StrokeMeasurementUnits",     "HorizontalCustomPoints",   "VerticalCustomPoints",
        "CursorKeyIncrement",         "PointsPerInch"};
    // The codes stand in the order horizontal, vertical, typographic, text size, print dialog,
    // line. 0x1204 in the second place has no name, which is why VerticalMeasurementUnits is
    // watched but not expected. There is no seventh code for strokes: StrokeMeasurementUnits
    // follows the line code, so 0x1203 gives Inches for both.
    const std::array<std::uint32_t, 6> mixed = {0x1201, 0x1204, 0x510F, 0x1205, 0x1202, 0x1203};
    run_cases({
        {"units of 56 bytes", [&](PrefsDocument& d) { d.chunk(0x1202, units(mixed)); }, unit_watch,
         {"HorizontalMeasurementUnits=Points", "TypographicMeasurementUnits=Q",
          "TextSizeMeasurementUnits=Millimeters", "PrintDialogMeasurementUnits=Picas",
          "LineMeasurementUnits=Inches", "StrokeMeasurementUnits=Inches",
          "HorizontalCustomPoints=10", "VerticalCustomPoints=20.5", "CursorKeyIncrement=0.25",
          "PointsPerInch=72"}},
        {"the other unit codes",
         [](PrefsDocument& d) { d.chunk(0x1202, units({0x1206, 0x120B, 0x5101, 0x1207, 0x120A, 0})); },
         {"HorizontalMeasurementUnits", "VerticalMeasurementUnits", "TypographicMeasurementUnits",
          "TextSizeMeasurementUnits", "PrintDialogMeasurementUnits", "LineMeasurementUnits"},
         {"HorizontalMeasurementUnits=Centimeters", "VerticalMeasurementUnits=Pixels",
          "TypographicMeasurementUnits=Ha"}},
        {"units of 55 bytes", [&](PrefsDocument& d) { d.chunk(0x1202, units(mixed, 55)); }, unit_watch, {}},
        {"units of 57 bytes", [&](PrefsDocument& d) { d.chunk(0x1202, units(mixed, 57)); }, unit_watch, {}},
        {"a flag of 2 bytes holding 3, one of 4 bytes holding 1",
         [](PrefsDocument& d) { d.chunk(0x593, with_u16(2, 0, 3)).chunk(0x803, with_u16(4, 0, 1)); },
         {"ShowFrameEdges", "ShowRulers"}, {}},
        {"flags holding 0 and 1",
         [](PrefsDocument& d) { d.chunk(0x593, with_u16(2, 0, 0)).chunk(0x56A, with_u16(2, 0, 1)); },
         {"ShowFrameEdges", "BaselineGridShown"}, {"ShowFrameEdges=false", "BaselineGridShown=true"}},
        {"layout-grid flags only with their chunks",
         [](PrefsDocument& d) { d.chunk(0xCD14, with_u16(2, 0, 1)).chunk(0xCD1C, with_u16(3, 0, 1)); },
         {"SnapToLayoutGrid", "ShowAllLayoutGrids"}, {"SnapToLayoutGrid=true"}},
        {"mojikumi of 1 byte", [](PrefsDocument& d) { d.chunk(0x42DB, {1}); }, {"MojikumiUiSettings"}, {}},
        {"mojikumi 0x8000", [](PrefsDocument& d) { d.chunk(0x42DB, with_u16(2, 0, 0x8000)); },
         {"MojikumiUiSettings"}, {"MojikumiUiSettings=-32768"}},
        {"mojikumi 0xFFFF", [](PrefsDocument& d) { d.chunk(0x42DB, with_u16(4, 0, 0xFFFF)); },
         {"MojikumiUiSettings"}, {"MojikumiUiSettings=-1"}},
    });
}

// Builds a list with a 32-bit pair count in front, followed by a counted key and a counted value
// for each pair. The cut is the number of bytes to take off the end and must not exceed the size
// of the list, because the subtraction below is unsigned.
ByteVec media_pairs(std::vector<std::pair<std::string, std::string>> pairs, std::size_t cut = 0) {
    ByteVec b = le_bytes([&](ByteWriter& w) {
        w.u32(static_cast<std::uint32_t>(pairs.size()));
        for (const auto& [key, value] : pairs) {
            w.bytes(fixture::encode_counted_text(ByteOrder::Little, key));
            w.bytes(fixture::encode_counted_text(ByteOrder::Little, value));
        }
    });
    // The count is written before the bytes are removed, so a shortened list still promises all of
    // its pairs. With a cut of 1 the list ends inside the last value.
    b.resize(b.size() - cut);
    return b;
}

// Several steps here fall back on something other than a fixed default. Without a story chunk the
// optical margin size follows the text size unit: 12 for points, and for Q 13 quarter millimetres,
// 3.25 / 25.4 * 72 = 9.2126. A story chunk of the wrong length, 17 bytes, blocks that fallback and
// all story entries. In a 16-byte chunk an unknown frame code drops FrameType alone.
TEST(PreferencesReaderTest, StoryXmlWrapAndSlugByLength) {
    const std::vector<std::string> story = {"OpticalMarginAlignment", "FrameType", "OpticalMarginSize"};
    const std::vector<std::string> slug = {"DocumentBleedUniformSize", "SlugInsideOrLeftOffset",
                                           "SlugTopOffset", "SlugRightOrOutsideOffset",
                                           "SlugBottomOffset", "DocumentSlugUniformSize"};
    const std::vector<std::string> wrap = {"TextWrapMode", "ApplyToMasterPageOnly", "TextWrapOffset"};
    // The short form of the slug chunk has the same fields 20 bytes earlier, so s is 20 for 126
    // bytes and 0 for 146. The uniform-bleed byte is then at 82 or 102, the first slug offset at
    // 84 or 104 and the fourth at 108 or 128. Both lengths must give equal entries, and the sizes
    // one byte away, 127 and 145, must give none.
    const auto slug_chunk = [](std::size_t size, std::size_t s) {
        ByteVec b(size, 0);
        b[102 - s] = 2;
        b = with_f64(b, 104 - s, 1.5);
        b = with_f64(b, 128 - s, -3);
        return b;
    };
    // The link entry separates three outcomes. An empty list gives false, a matching key gives
    // true for the value "1" and false for "01", and a list that has pairs but not the exact key
    // gives no entry. A list that ends too early also gives no entry and does not end the read.
    // Structure order 2 removes RecomposeWhenChanged together with StructureOrder.
    run_cases({
        {"structure order 1", [](PrefsDocument& d) { d.chunk(0x11C69, with_u32(4, 0, 1)); },
         {"StructureOrder", "RecomposeWhenChanged"},
         {"StructureOrder=UseArticles", "RecomposeWhenChanged=false"}},
        {"structure order 2", [](PrefsDocument& d) { d.chunk(0x11C69, with_u32(4, 0, 2)); },
         {"StructureOrder", "RecomposeWhenChanged"}, {}},
        {"no XML link pairs", [](PrefsDocument& d) { d.chunk(0x1BC0B, media_pairs({})); },
         {"CreateLinkToXML"}, {"CreateLinkToXML=false"}},
        {"the link key with one more character",
         [](PrefsDocument& d) { d.chunk(0x1BC0B, media_pairs({{"XMediaUI_CreateLinkX", "1"}})); },
         {"CreateLinkToXML"}, {}},
        {"the link key second",
         [](PrefsDocument& d) {
             // The wanted key comes after another pair, so the search has to step over a whole key
             // and value before it finds a match.
             d.chunk(0x1BC0B, media_pairs({{"Other", "0"}, {"XMediaUI_CreateLink", "1"}}));
         },
         {"CreateLinkToXML"}, {"CreateLinkToXML=true"}},
        {"the link value 01",
         [](PrefsDocument& d) { d.chunk(0x1BC0B, media_pairs({{"XMediaUI_CreateLink", "01"}})); },
         {"CreateLinkToXML"}, {"CreateLinkToXML=false"}},
        {"a list ending inside its first value",
         [](PrefsDocument& d) { d.chunk(0x1BC0B, media_pairs({{"XMediaUI_CreateLink", "1"}}, 1)); },
         {"CreateLinkToXML"}, {}},
        {"story chunk with frame code 2",
         [](PrefsDocument& d) { d.chunk(0x2EE, with_f64(with_u16(16, 14, 2), 2, 3.5)); }, story,
         {"OpticalMarginAlignment=false", "OpticalMarginSize=3.5"}},
        {"story chunk of 17 bytes keeps the fallback away",
         [](PrefsDocument& d) { d.zeros(0x2EE, 17).chunk(0x1202, units({0x1201, 0, 0, 0x510F, 0, 0})); },
         story, {}},
        {"no story chunk, text size in Q",
         [](PrefsDocument& d) { d.chunk(0x1202, units({0, 0, 0, 0x510F, 0, 0})); }, story,
         {"OpticalMarginAlignment=false", "FrameType=TextFrameType", "OpticalMarginSize=9.2125984251969"}},
        {"no story chunk, text size in points",
         [](PrefsDocument& d) { d.chunk(0x1202, units({0, 0, 0, 0x1201, 0, 0})); }, story,
         {"OpticalMarginAlignment=false", "FrameType=TextFrameType", "OpticalMarginSize=12"}},
        {"story chunk read whole",
         [](PrefsDocument& d) { d.chunk(0x2EE, with_u16(with_u16(16, 12, 1), 14, 1)); }, story,
         {"OpticalMarginAlignment=true", "FrameType=FrameGridType", "OpticalMarginSize=0"}},
        {"text chunk of 116 bytes", [](PrefsDocument& d) { d.zeros(0x280, 116); }, {"StoryOrientation"}, {}},
        {"text chunk of 117 bytes, vertical",
         [](PrefsDocument& d) {
             // StoryOrientation needs just the 117 bytes that reach this offset, far fewer than
             // the 174 at which the typographic entries of the same chunk appear.
             ByteVec b(117, 0);
             b[116] = 1;
             d.chunk(0x280, b);
         },
         {"StoryOrientation"}, {"StoryOrientation=Vertical"}},
        {"wrap mode 2, flag 7",
         [](PrefsDocument& d) {
             // The chunk has exactly 40 bytes: a mode, four doubles and a flag. The doubles are
             // stored as left, top, right, bottom but printed as top, left, bottom, right, so 1,
             // 2, 3, 4 becomes Top:2 Left:1 Bottom:4 Right:3. Mode 2 and flag 7 have no meaning to
             // the reader and lose their entries, while the offsets stay.
             d.chunk(0x3720, le_bytes([](ByteWriter& w) { w.u32(2).f64(1).f64(2).f64(3).f64(4).u32(7); }));
         },
         wrap, {"TextWrapOffset=Top:2 Left:1 Bottom:4 Right:3"}},
        {"wrap contour on master pages only",
         [](PrefsDocument& d) {
             // The flag works in the opposite sense to its entry: a stored 0 is expected as
             // ApplyToMasterPageOnly=true. Mode 6 is the code for Contour.
             d.chunk(0x3720, le_bytes([](ByteWriter& w) { w.u32(6).f64(0).f64(0).f64(0).f64(0.5).u32(0); }));
         },
         wrap, {"TextWrapMode=Contour", "ApplyToMasterPageOnly=true",
                "TextWrapOffset=Top:0 Left:0 Bottom:0.5 Right:0"}},
        {"wrap of 41 bytes", [](PrefsDocument& d) { d.zeros(0x3720, 41); }, wrap, {}},
        {"slug of 126 bytes", [&](PrefsDocument& d) { d.chunk(0x533, slug_chunk(126, 20)); }, slug,
         {"DocumentBleedUniformSize=true", "SlugInsideOrLeftOffset=1.5", "SlugTopOffset=0",
          "SlugRightOrOutsideOffset=0", "SlugBottomOffset=-3", "DocumentSlugUniformSize=false"}},
        {"slug of 146 bytes", [&](PrefsDocument& d) { d.chunk(0x533, slug_chunk(146, 0)); }, slug,
         {"DocumentBleedUniformSize=true", "SlugInsideOrLeftOffset=1.5", "SlugTopOffset=0",
          "SlugRightOrOutsideOffset=0", "SlugBottomOffset=-3", "DocumentSlugUniformSize=false"}},
        {"slug of 127 bytes", [&](PrefsDocument& d) { d.chunk(0x533, slug_chunk(127, 20)); }, slug, {}},
        {"slug of 145 bytes", [&](PrefsDocument& d) { d.chunk(0x533, slug_chunk(145, 0)); }, slug, {}},
    });
}

}  // namespace
}  // namespace quib
