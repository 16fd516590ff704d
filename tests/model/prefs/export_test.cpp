// The export preference sections: the six EPUB layouts and the fallback,
// fixed-layout EPUB, publish, HTML, adjust layout and composition, and which
// sections and names each document version gets.
#include <gtest/gtest.h>

#include "model/prefs/export_readers.hpp"
#include "prefs_cases.hpp"
#include "print_export_fixtures.hpp"
#include "record_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::prefs;
using fixture::ByteVec;
using fixture::kByteOrders;
using fixture::order_name;

// Returns "(none)" when the reader rejects the chunk, so that a rejection does not look like an
// accepted chunk that gave no pairs. The HTML reader test relies on this difference for its 7-byte
// case.
std::vector<std::string> pair_texts(const std::optional<PreferencePairs>& pairs) {
    std::vector<std::string> out;
    if (!pairs) return {"(none)"};
    for (const auto& [name, value] : *pairs) out.push_back(name + "=" + value);
    return out;
}

// The entries of one element, in order.
std::vector<std::string> element_entries(const Preferences& prefs, std::string_view element) {
    // The result is empty both when the element is missing and when its section wrote nothing, so
    // these tests cannot tell the two apart.
    std::vector<std::string> out;
    for (const PreferenceEntry& e : prefs.entries) {
        if (e.element == element) out.push_back(e.attribute + "=" + e.value);
    }
    return out;
}

// What a default `EpubChunkSpec` must give, in reading order. `EmbedFont` has to stay last because
// the layout test replaces it through `back()`.
const std::vector<std::string> kEpubPairs = {
    "Version=Epub3", "ExportOrder=ArticlePanelOrder", "EpubCover=ExternalImage",
    "CoverImageFile=cover.jpg", "UseTocStyle=true", "TocStyleName=Contents", "BreakDocument=true",
    "ParagraphStyleName=$ID/NormalParagraphStyle", "EpubPublisher=Press",
    "Id=urn:uuid:00000000-1111-2222-3333-444444444444", "PreserveLayoutAppearence=false",
    "FootnotePlacement=FootnoteInsidePopup", "UseExistingImageOnExport=true",
    "UseOriginalImageOnExport=true", "ImageExportResolution=Ppi72",
    "CustomImageSizeOption=SizeRelativeToTextFlow", "EmbedFont=false",
};

// The layouts combine a first size of 50 or 52 with a second size of 20, 22 or 26. The sizes are
// not passed to the reader, which must find the layout from the chunk itself and give the same
// pairs for all six, in both byte orders.
TEST(EpubExportReader, EachOfTheSixLayouts) {
    const std::pair<std::size_t, std::size_t> layouts[] = {{50, 20}, {50, 22}, {50, 26},
                                                           {52, 20}, {52, 22}, {52, 26}};
    for (ByteOrder order : kByteOrders) {
        for (const auto& [a, b] : layouts) {
            SCOPED_TRACE(order_name(order) + " " + std::to_string(a) + "/" + std::to_string(b));
            // A fresh spec per layout, because the second half of the body changes the switch and
            // adds metadata.
            EpubChunkSpec spec;
            spec.a = a;
            spec.b = b;
            EXPECT_EQ(pair_texts(read_epub_export_preference(order, 2, spec.build(order))), kEpubPairs);
            // The switch at the layout's own offset; the other bytes of the block hold 0xAA.
            spec.embed_font = 1;
            // The six strings follow `EmbedFont` in the result, in this same order. The default
            // spec gives no such pairs, so they depend on the metadata being set.
            spec.metadata = {{"Title", "Creator", "2024", "About", "Rights", "Subject"}};
            std::vector<std::string> expected = kEpubPairs;
            expected.back() = "EmbedFont=true";
            expected.insert(expected.end(), {"EpubTitle=Title", "EpubCreator=Creator", "EpubDate=2024",
                                             "EpubDescription=About", "EpubRights=Rights",
                                             "EpubSubject=Subject"});
            EXPECT_EQ(pair_texts(read_epub_export_preference(order, 2, spec.build(order))), expected);
        }
    }
}

// Three levels are tested: other known codes change the pairs, unknown codes drop just their own
// pairs, and a chunk that fits no layout is rejected as a whole.
TEST(EpubExportReader, CodesAndChunksThatFitNoLayout) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        // Known codes other than the default ones, for example version 0 for Epub2 and cover 0 for
        // None. The empty contents style turns `UseTocStyle` off while its name still appears as
        // "$ID/". An `embed_font` of 2 is neither off nor on, so the list ends without
        // `EmbedFont`.
        EpubChunkSpec codes;
        codes.version = 0;
        codes.export_order = 1;
        codes.cover = 0;
        codes.toc_style = {1, ""};
        codes.break_document = 0;
        // The layout appearance, the footnote placement and the two image switches all differ from
        // the default list here, although the spec has no separate field set for them. The unknown
        // mode 2 below loses the same four pairs together.
        codes.layout_mode = 1;
        codes.resolution = 150;
        codes.size_option = 0;
        codes.embed_font = 2;
        EXPECT_EQ(pair_texts(read_epub_export_preference(order, 2, codes.build(order))),
                  (std::vector<std::string>{
                      "Version=Epub2", "ExportOrder=LayoutOrder", "EpubCover=None",
                      "CoverImageFile=cover.jpg", "UseTocStyle=false", "TocStyleName=$ID/",
                      "BreakDocument=false", "ParagraphStyleName=$ID/NormalParagraphStyle",
                      "EpubPublisher=Press", "Id=urn:uuid:00000000-1111-2222-3333-444444444444",
                      "PreserveLayoutAppearence=true", "FootnotePlacement=FootnoteAfterStory",
                      "UseExistingImageOnExport=false", "UseOriginalImageOnExport=false",
                      "ImageExportResolution=Ppi150", "CustomImageSizeOption=SizeFixed"}));

        // An unknown code does not reject the chunk. Its pair is left out, for example no
        // `ImageExportResolution` for 96 where 72 and 150 give one, and the strings around it are
        // still read.
        EpubChunkSpec unknown;
        unknown.version = 2;
        unknown.export_order = 0;
        unknown.cover = 3;
        unknown.break_document = 2;
        unknown.layout_mode = 2;
        unknown.resolution = 96;
        unknown.size_option = 2;
        const auto pairs = pair_texts(read_epub_export_preference(order, 2, unknown.build(order)));
        EXPECT_EQ(pairs, (std::vector<std::string>{
                             "CoverImageFile=cover.jpg", "UseTocStyle=true", "TocStyleName=Contents",
                             "ParagraphStyleName=$ID/NormalParagraphStyle", "EpubPublisher=Press",
                             "Id=urn:uuid:00000000-1111-2222-3333-444444444444", "EmbedFont=false"}));

        // This string slot must be empty for a layout to fit. One character in it rejects the
        // chunk although the lengths still add up.
        EpubChunkSpec not_empty;
        not_empty.must_be_empty = {0, "x"};
        EXPECT_EQ(read_epub_export_preference(order, 2, not_empty.build(order)), std::nullopt);
        // A layout must use up the chunk exactly, so one trailing or one missing byte is enough
        // for a rejection.
        ByteVec longer = EpubChunkSpec{}.build(order);
        longer.push_back(0);
        EXPECT_EQ(read_epub_export_preference(order, 2, longer), std::nullopt);
        ByteVec shorter = EpubChunkSpec{}.build(order);
        shorter.pop_back();
        EXPECT_EQ(read_epub_export_preference(order, 2, shorter), std::nullopt);
    }
}

// When no layout fits, the section still recovers the version and the identifier and writes
// nothing else, not even defaults. Bytes without a known version or an identifier give no entries,
// and a chunk of three bytes makes the whole read fail.
TEST(EpubExportSection, TheFallbackAndItsFatalShortChunk) {
    EpubChunkSpec misfit;
    misfit.must_be_empty = {0, "x"};
    misfit.version = 1;
    PrefsDocument doc;
    doc.chunk(0x21A1A, misfit.build(ByteOrder::Little));
    EXPECT_EQ(element_entries(read_ok(doc), "EPubExportPreference"),
              (std::vector<std::string>{"Version=Epub3", "Id=urn:uuid:00000000-1111-2222-3333-444444444444"}));

    PrefsDocument no_id;
    // The first four bytes hold 5, which is no known version, and the three bytes behind them hold
    // no identifier, so the fallback finds nothing.
    no_id.chunk(0x21A1A, {5, 0, 0, 0, 1, 2, 3});
    EXPECT_EQ(element_entries(read_ok(no_id), "EPubExportPreference"), std::vector<std::string>{});

    PrefsDocument three_bytes;
    three_bytes.chunk(0x21A1A, {0, 0, 0});
    // The version needs more than the three bytes present, so the error names offset 0, where that
    // read starts. Unlike the misfits above, this is an error of `read_preferences` itself and
    // yields no preferences.
    EXPECT_EQ(fixture::error_text(read_preferences(three_bytes)), fixture::data_ends(0));
}

// What one document version gets from an object without export chunks.
struct VersionCase {
    std::uint32_t major;
    std::uint32_t minor;
    std::vector<std::string> present;  // "Element/Attribute=value"
    std::vector<std::string> absent;   // "Element/Attribute" or "Element"
};

// Accepts three forms: element alone, element with attribute, or both with a value. A text ending
// in "=" matches the full form with an empty value, so "EPubExportPreference/EpubSubject=" fails
// once the subject has a default text.
bool has_setting(const Preferences& prefs, const std::string& wanted) {
    for (const PreferenceEntry& e : prefs.entries) {
        const std::string full = e.element + "/" + e.attribute + "=" + e.value;
        const std::string name = e.element + "/" + e.attribute;
        if (full == wanted || name == wanted || e.element == wanted) return true;
    }
    return false;
}

TEST(ExportSections, GatesByDocumentVersion) {
    // Neighbouring rows bracket a change. Footnote placement is missing at 9.1 and there at 9.2,
    // the page navigation switch comes between 19.3 and 19.4, and the default image size option
    // turns from fixed to relative between 21.0 and 21.1. When a gate moves, both rows around it
    // need a look.
    const std::vector<VersionCase> cases = {
        {7, 5, {"DictionaryPreference/Composition=Both"},
         {"EPubExportPreference", "HTMLExportPreference", "EPubFixedLayoutExportPreference",
          "PublishExportPreference", "AdjustLayoutPreference"}},
        {8, 0, {"EPubExportPreference/Version=Epub2", "EPubExportPreference/CustomImageSizeOption=SizeFixed",
                "HTMLExportPreference/PreserveLocalOverride=true"},
         {"EPubExportPreference/FootnotePlacement", "EPubExportPreference/EpubTitle",
          "EPubFixedLayoutExportPreference", "PublishExportPreference"}},
        {9, 1, {"EPubExportPreference/ViewDocumentAfterExport=true"},
         {"EPubExportPreference/FootnotePlacement", "EPubExportPreference/UseOriginalImageOnExport"}},
        {9, 2, {"EPubExportPreference/FootnotePlacement=FootnoteAfterStory",
                "EPubExportPreference/UseOriginalImageOnExport=false"},
         {"EPubExportPreference/UseExistingImageOnExport", "EPubFixedLayoutExportPreference"}},
        {10, 0, {"EPubExportPreference/EpubSubject=", "EPubExportPreference/UseExistingImageOnExport=false",
                 "EPubFixedLayoutExportPreference/EpubNavigationStyles=NoNavigation"},
         {"EPubExportPreference/ViewDocumentAfterExport", "PublishExportPreference"}},
        {11, 0, {"PublishExportPreference/CoverPage=$ID/"}, {"AdjustLayoutPreference"}},
        {14, 0, {"PublishExportPreference/PublishFileName="}, {"AdjustLayoutPreference"}},
        {18, 1, {"EPubExportPreference/Version=Epub3"}, {"EPubExportPreference/EpubAccessibilityHazard"}},
        {19, 3, {"EPubExportPreference/EpubAccessibilityHazard=",
                 "EPubFixedLayoutExportPreference/EpubAccessibilityReportLink="},
         {"EPubExportPreference/EpubCreatePageNavigation"}},
        {19, 4, {"EPubExportPreference/EpubCreatePageNavigation=true"}, {}},
        {21, 0, {"EPubExportPreference/CustomImageSizeOption=SizeFixed"}, {}},
        {21, 1, {"EPubExportPreference/CustomImageSizeOption=SizeRelativeToTextFlow"}, {}},
    };
    for (const VersionCase& c : cases) {
        // No chunk is added, so what appears comes from the defaults for that version.
        PrefsDocument doc;
        doc.major = c.major;
        doc.minor = c.minor;
        const Preferences prefs = read_ok(doc);
        const std::string version = std::to_string(c.major) + "." + std::to_string(c.minor);
        for (const std::string& s : c.present) EXPECT_TRUE(has_setting(prefs, s)) << version << " lacks " << s;
        for (const std::string& s : c.absent) EXPECT_FALSE(has_setting(prefs, s)) << version << " has " << s;
    }
}

// Compares whole lists, so a changed order fails as well as a changed value. The default order is
// not the order of the chunk reader: here the identifier comes third, and `EmbedFont` defaults to
// true.
TEST(ExportSections, DefaultsInOrder) {
    PrefsDocument eight;
    eight.major = 8;
    eight.minor = 0;
    EXPECT_EQ(element_entries(read_ok(eight), "EPubExportPreference"),
              (std::vector<std::string>{
                  "ViewDocumentAfterExport=true", "Version=Epub2",
                  "Id=urn:uuid:29d919dd-24f5-4384-be78-b447c9dc299b", "TocStyleName=$ID/",
                  "UseTocStyle=false", "ExportOrder=LayoutOrder", "EpubCover=FirstPage", "CoverImageFile=",
                  "BreakDocument=false", "ParagraphStyleName=$ID/NormalParagraphStyle", "EpubPublisher=",
                  "PreserveLayoutAppearence=true", "ImageExportResolution=Ppi150",
                  "CustomImageSizeOption=SizeFixed", "EmbedFont=true"}));
    // At 19.3 the accessibility names exist but the page navigation switch of 19.4 does not, which
    // keeps the counts below fixed.
    PrefsDocument late;
    late.major = 19;
    late.minor = 3;
    const Preferences prefs = read_ok(late);
    EXPECT_EQ(element_entries(prefs, "HTMLExportPreference"),
              (std::vector<std::string>{"ExportOrder=LayoutOrder", "ViewDocumentAfterExport=true",
                                        "PreserveLayoutAppearence=false", "PreserveLocalOverride=true"}));
    EXPECT_EQ(element_entries(prefs, "PublishExportPreference"),
              (std::vector<std::string>{"PublishFileName=", "PublishDescription=", "PublishPageRange=",
                                        "CoverPage=$ID/"}));
    const std::vector<std::string> fixed = element_entries(prefs, "EPubFixedLayoutExportPreference");
    // Nine accessibility names and the section's own twelve. The size must hold before the list is
    // split at index 9.
    ASSERT_EQ(fixed.size(), 9u + 12u);
    // The accessibility names come first (they run before this section), interleaved with EPUB's.
    EXPECT_EQ(fixed.front(), "EpubAccessibilityFeature=");
    EXPECT_EQ(std::vector<std::string>(fixed.begin() + 9, fixed.end()),
              (std::vector<std::string>{"EpubCover=FirstPage", "CoverImageFile=", "TocStyleName=$ID/",
                                        "EpubPublisher=", "Id=urn:uuid:29d919dd-24f5-4384-be78-b447c9dc299b",
                                        "EpubNavigationStyles=NoNavigation", "EpubTitle=", "EpubCreator=",
                                        "EpubDate=", "EpubDescription=", "EpubRights=", "EpubSubject="}));
    // Follows two accessibility attributes across both elements. Each attribute is written for
    // EPUB and then for fixed layout before the next one starts, so the entries of one element are
    // not adjacent in the full list.
    std::vector<std::string> order;
    for (const PreferenceEntry& e : prefs.entries) {
        if (e.attribute == "EpubAccessibilityFeature" || e.attribute == "EpubAccessibilityHazard") {
            order.push_back(e.element + "/" + e.attribute);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"EPubExportPreference/EpubAccessibilityFeature",
                                               "EPubFixedLayoutExportPreference/EpubAccessibilityFeature",
                                               "EPubExportPreference/EpubAccessibilityHazard",
                                               "EPubFixedLayoutExportPreference/EpubAccessibilityHazard"}));
}

// The same chunk is read at each version and carries names that older versions lack. The section
// must hold those back even though the reader found them, so `UseExistingImageOnExport` is missing
// at 9.2 and appears at 10.0.
TEST(ExportSections, ChunkNamesFilteredByVersion) {
    EpubChunkSpec spec;
    spec.metadata = {{"T", "C", "D", "Desc", "R", "S"}};
    const struct {
        std::uint32_t major;
        std::uint32_t minor;
        std::vector<std::string> watched;
    } cases[] = {
        {7, 5, {}},
        {8, 0, {"ViewDocumentAfterExport=true", "PreserveLayoutAppearence=false"}},
        {9, 1, {"ViewDocumentAfterExport=true", "PreserveLayoutAppearence=false"}},
        {9, 2, {"ViewDocumentAfterExport=true", "PreserveLayoutAppearence=false",
                "FootnotePlacement=FootnoteInsidePopup", "UseOriginalImageOnExport=true"}},
        {10, 0, {"PreserveLayoutAppearence=false", "FootnotePlacement=FootnoteInsidePopup",
                 "UseExistingImageOnExport=true", "UseOriginalImageOnExport=true", "EpubTitle=T"}},
        {11, 0, {"PreserveLayoutAppearence=false", "FootnotePlacement=FootnoteInsidePopup",
                 "UseExistingImageOnExport=true", "UseOriginalImageOnExport=true", "EpubTitle=T"}},
    };
    for (const auto& c : cases) {
        PrefsDocument doc;
        doc.major = c.major;
        doc.minor = c.minor;
        doc.chunk(0x21A1A, spec.build(ByteOrder::Little));
        std::vector<std::string> got;
        // The returned vector owns its strings, so the temporary preferences may end before the
        // loop body runs.
        for (const std::string& e : element_entries(read_ok(doc), "EPubExportPreference")) {
            for (const char* name : {"ViewDocumentAfterExport=", "PreserveLayoutAppearence=", "FootnotePlacement=",
                                     "UseExistingImageOnExport=", "UseOriginalImageOnExport=", "EpubTitle="}) {
                // The watched names include the "=", so a longer attribute with the same beginning
                // cannot match.
                if (e.starts_with(name)) got.push_back(e);
            }
        }
        EXPECT_EQ(got, c.watched) << c.major << "." << c.minor;
    }
}

// Both readers take a chunk only if its strings and codes use it up exactly; one byte more gives
// no pairs. As in the EPUB reader, an unknown code inside a fitting chunk removes just its own
// pair.
TEST(FixedLayoutAndPublishReaders, ExactLayoutsOnly) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        const FixedLayoutChunkSpec fixed;
        const std::vector<std::string> fixed_pairs = {
            "EpubCover=None", "CoverImageFile=front.png", "TocStyleName=$ID/", "EpubPublisher=Press",
            "Id=urn:uuid:fixed", "EpubTitle=T", "EpubCreator=C", "EpubDate=D", "EpubDescription=Desc",
            "EpubRights=R", "EpubSubject=S", "EpubNavigationStyles=TocStyleNavigation"};
        EXPECT_EQ(pair_texts(read_epub_fixed_layout_export_preference(order, 2, fixed.build(order))), fixed_pairs);
        FixedLayoutChunkSpec navigation_one;
        navigation_one.navigation = 1;
        // Navigation code 1 has no name, so the expected list is the default one without its last
        // pair.
        EXPECT_EQ(pair_texts(read_epub_fixed_layout_export_preference(order, 2, navigation_one.build(order))),
                  std::vector<std::string>(fixed_pairs.begin(), fixed_pairs.end() - 1));
        ByteVec longer = fixed.build(order);
        longer.push_back(0);
        EXPECT_EQ(read_epub_fixed_layout_export_preference(order, 2, longer), std::nullopt);

        const PublishChunkSpec publish;
        EXPECT_EQ(pair_texts(read_publish_export_preference(order, 2, publish.build(order))),
                  (std::vector<std::string>{"PublishFileName=book", "PublishDescription=about",
                                            "PublishPageRange=1-4", "CoverPage=$ID/kFirstPage"}));
        // The default cover is written with a "$ID/" prefix. Code 2 with the text "Page 1" must
        // come out plain.
        PublishChunkSpec plain_cover;
        plain_cover.cover = {2, "Page 1"};
        EXPECT_EQ(pair_texts(read_publish_export_preference(order, 2, plain_cover.build(order))).back(),
                  "CoverPage=Page 1");
        EXPECT_EQ(read_publish_export_preference(order, 2, ByteVec(7, 0)), std::nullopt);
        ByteVec publish_longer = publish.build(order);
        publish_longer.push_back(0);
        EXPECT_EQ(read_publish_export_preference(order, 2, publish_longer), std::nullopt);
    }
}

// A stored chunk that does not fit suppresses the defaults, where a document without the chunk
// would get all of them. At 19.3 that would be twelve fixed-layout and four publish entries.
TEST(FixedLayoutAndPublishSections, AMisfitGivesNothingNotTheDefaults) {
    ByteVec fixed = FixedLayoutChunkSpec{}.build(ByteOrder::Little);
    fixed.push_back(0);
    PrefsDocument doc;
    doc.major = 19;
    doc.minor = 3;
    doc.chunk(0x21A25, fixed).chunk(0x21A20, ByteVec(7, 0));
    const Preferences prefs = read_ok(doc);
    // The accessibility names come from another step and do not depend on this chunk, so they
    // remain.
    const std::vector<std::string> entries = element_entries(prefs, "EPubFixedLayoutExportPreference");
    // Only the accessibility names.
    ASSERT_EQ(entries.size(), 9u);
    for (const std::string& e : entries) EXPECT_TRUE(e.starts_with("EpubAccessibility")) << e;
    EXPECT_EQ(element_entries(prefs, "PublishExportPreference"), std::vector<std::string>{});

    // The chunk itself is well formed, but at major 10 the section does not exist yet. The version
    // gate wins over stored data.
    PrefsDocument ten;
    ten.major = 10;
    ten.chunk(0x21A20, PublishChunkSpec{}.build(ByteOrder::Little));
    EXPECT_EQ(element_entries(read_ok(ten), "PublishExportPreference"), std::vector<std::string>{});
}

// A longer chunk gives more pairs instead of being rejected: nothing at 7 bytes, the export order
// at 30, the view switch at 50 and the layout switch at 56. The local override is found only in
// the cases built with a gap of 6 or 10.
TEST(HtmlExportReader, NestedLengthsAndTheLocalOverrideGap) {
    struct Case {
        const char* name;
        // Cases with a gap pass 0 here, which leaves the chunk uncut, so all four pairs can be
        // read.
        std::size_t size;
        std::optional<std::size_t> gap;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"7 bytes", 7, std::nullopt, {}},
        {"30 bytes", 30, std::nullopt, {"ExportOrder=ArticlePanelOrder"}},
        {"50 bytes", 50, std::nullopt, {"ExportOrder=ArticlePanelOrder", "ViewDocumentAfterExport=false"}},
        {"55 bytes", 55, std::nullopt, {"ExportOrder=ArticlePanelOrder", "ViewDocumentAfterExport=false"}},
        {"56 bytes", 56, std::nullopt,
         {"ExportOrder=ArticlePanelOrder", "ViewDocumentAfterExport=false", "PreserveLayoutAppearence=true"}},
        {"98 bytes", 98, std::nullopt,
         {"ExportOrder=ArticlePanelOrder", "ViewDocumentAfterExport=false", "PreserveLayoutAppearence=true"}},
        {"gap 6", 0, 6,
         {"ExportOrder=ArticlePanelOrder", "ViewDocumentAfterExport=false", "PreserveLayoutAppearence=true",
          "PreserveLocalOverride=false"}},
        {"gap 10", 0, 10,
         {"ExportOrder=ArticlePanelOrder", "ViewDocumentAfterExport=false", "PreserveLayoutAppearence=true",
          "PreserveLocalOverride=false"}},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            // After the size come the codes for export order, view and layout, then the gap and
            // the local override. The codes 2, 0, 1 and 0 give ArticlePanelOrder, false, true and
            // false.
            const ByteVec chunk = html_chunk(order, c.size, 2, 0, 1, c.gap, 0);
            EXPECT_EQ(pair_texts(read_export_order_options(order, 2, chunk)), c.expected)
                << c.name << ", " << order_name(order);
        }
        // Codes outside the mappings give nothing; the switch reads 1 as true.
        const ByteVec odd = html_chunk(order, 0, 3, 2, 2, 10, 1);
        EXPECT_EQ(pair_texts(read_export_order_options(order, 2, odd)),
                  (std::vector<std::string>{"PreserveLocalOverride=true"}))
            << order_name(order);
        // The override value 7 is neither 0 nor 1, so that pair is dropped while the three before
        // it stay.
        const ByteVec unknown_switch = html_chunk(order, 0, 1, 1, 0, 6, 7);
        EXPECT_EQ(pair_texts(read_export_order_options(order, 2, unknown_switch)),
                  (std::vector<std::string>{"ExportOrder=LayoutOrder", "ViewDocumentAfterExport=true",
                                            "PreserveLayoutAppearence=false"}))
            << order_name(order);
    }
}

TEST(ExportSections, HtmlAdjustLayoutAndComposition) {
    const auto adjust_chunk = [](std::size_t size, std::uint16_t at4) {
        // The buffer starts with at least 26 bytes so that both writes land inside it, and the
        // resize then cuts it. For size 25 the values at 0 and 4 survive, so the length alone is
        // what makes that case give nothing.
        ByteVec b = with_u16(with_u16(ByteVec(std::max<std::size_t>(size, 26), 0), 0, 1), 4, at4);
        b.resize(size);
        return b;
    };
    struct Case {
        const char* name;
        std::function<void(PrefsDocument&)> setup;
        const char* element;
        std::vector<std::string> expected;
    };
    // The adjust-layout section needs exactly 26 bytes: 25 and 27 give nothing. With 2 at byte 4
    // just the font size and leading pair is lost. Major 13 gives nothing from the very chunk that
    // works at the fixture's default version. The HTML case shows that a short stored chunk also
    // keeps that section's defaults away.
    const std::vector<Case> cases = {
        {"an HTML chunk of 7 bytes", [](PrefsDocument& d) { d.zeros(0x21A19, 7); }, "HTMLExportPreference", {}},
        {"no adjust-layout chunk", [](PrefsDocument&) {}, "AdjustLayoutPreference", {}},
        {"adjust layout of 25 bytes", [&](PrefsDocument& d) { d.chunk(0x7020, adjust_chunk(25, 1)); },
         "AdjustLayoutPreference", {}},
        {"adjust layout of 26 bytes", [&](PrefsDocument& d) { d.chunk(0x7020, adjust_chunk(26, 1)); },
         "AdjustLayoutPreference",
         {"EnableAdjustLayout=true", "AllowFontSizeAndLeadingAdjustment=true", "EnableAutoAdjustMargins=false"}},
        {"adjust layout with 2 at byte 4", [&](PrefsDocument& d) { d.chunk(0x7020, adjust_chunk(26, 2)); },
         "AdjustLayoutPreference", {"EnableAdjustLayout=true", "EnableAutoAdjustMargins=false"}},
        {"adjust layout of 27 bytes", [&](PrefsDocument& d) { d.chunk(0x7020, adjust_chunk(27, 1)); },
         "AdjustLayoutPreference", {}},
        {"adjust layout at major 13",
         [&](PrefsDocument& d) {
             d.major = 13;
             d.chunk(0x7020, adjust_chunk(26, 1));
         },
         "AdjustLayoutPreference", {}},
    };
    for (const Case& c : cases) {
        PrefsDocument doc;
        // The setup may change the version as well as add a chunk, so it has to run before the
        // read.
        c.setup(doc);
        EXPECT_EQ(element_entries(read_ok(doc), c.element), c.expected) << c.name;
    }

    PrefsDocument empty_composition;
    // The chunk has no bytes, so its presence alone decides: with it the composition is
    // "UseDocument", without it "Both".
    empty_composition.chunk(0x2806, {});
    const Preferences with_chunk = read_ok(empty_composition);
    const Preferences without = read_ok(PrefsDocument{});
    // Pointers keep the two results from being copied into the list; both objects outlive the
    // loop.
    for (const auto& [prefs, expected] : {std::pair{&with_chunk, "UseDocument"}, std::pair{&without, "Both"}}) {
        const std::string* composition = prefs->find_entry("DictionaryPreference", "Composition");
        // A missing entry comes back as a null pointer, so the check must stop the test before the
        // dereference.
        ASSERT_NE(composition, nullptr);
        EXPECT_EQ(*composition, expected);
    }
}

}  // namespace
}  // namespace quib
