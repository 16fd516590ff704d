// The preference reader's text, layout, guide, pasteboard, XML-tag, chapter,
// ruler and grid steps by chunk length and code, the version hint's
// defaults, and the reads that end the document.
#include <gtest/gtest.h>

#include <limits>

#include "prefs_cases.hpp"

namespace quib {
namespace {

using namespace fixture::prefs;
using fixture::ByteVec;
using fixture::ByteWriter;

// A text chunk of `size` bytes with the typographic doubles set.
ByteVec text_chunk(std::size_t size) {
    // The size must be at least 143, because b[142] below is written without a bounds check; the
    // smallest size asked for here is 173. The numbers differ from one another so that a wrong
    // offset shows up: the double at 0 comes back as SmallCap=70 and the one at 8 as
    // SuperscriptSize=58.3, while bytes left at zero give results such as SubscriptSize=0.
    ByteVec b(size, 0);
    b = with_f64(b, 0, 70);
    b = with_f64(b, 8, 58.3);
    b = with_f64(b, 40, 12);
    // The reader scales this value by 1000, so 0.02 is expected back as KerningKeyIncrement=20.
    b = with_f64(b, 104, 0.02);
    b = with_u32(b, 112, 3);
    // A switch counts as set for a value other than 1 too: 7 is expected as
    // TypographersQuotes=true.
    b[118] = 7;
    // Code 1 is expected as FirstBaselineOffset=AscentOffset. A case below overwrites the byte
    // with 5, which yields no entry at all.
    b[142] = 1;
    return b;
}

// The text chunk gives up its entries in stages. None of the watched ones appears at 173 bytes,
// the typographic group does at 174, QuoteCharactersRotatedInVertical is there at 213 and
// ShapeIndicAndLatinWithHarbuzz at 214. The 174-byte case also watches the quote entry without
// expecting it, so reading that field too early fails as well.
TEST(PreferencesReaderTest, TextPreferencesByLength) {
    const std::vector<std::string> cjk = {"UseCidMojikumi", "UseNewVerticalScaling"};
    const std::vector<std::string> late = {"QuoteCharactersRotatedInVertical",
                                           "ShapeIndicAndLatinWithHarbuzz"};
    // Bytes 168 and 170 are judged as a pair. 1 and 1 gives both entries as true, and the zeros
    // left by text_chunk give UseCidMojikumi=false, but the mixed pair 1 and 0, or the code 2 in
    // both, leaves both entries out.
    const auto cjk_bytes = [](std::uint8_t a, std::uint8_t b) {
        ByteVec chunk = text_chunk(174);
        chunk[168] = a;
        chunk[170] = b;
        return chunk;
    };
    // A reflow chunk that is too short does not bring the defaults back: at 13 bytes no entry is
    // expected, although a document without the chunk records four of them. The 15- and 16-byte
    // chunks agree in their first 15 bytes and the added byte is 0, yet SmartTextReflowSync=true
    // is expected for the longer one alone, so it is the length that lets the entry in.
    const std::vector<std::string> reflow = {"SmartTextReflow", "LimitToMasterTextFrames",
                                             "DeleteEmptyPages", "PreserveFacingPageSpreads",
                                             "SmartTextReflowSync"};
    // Each case holds a name, the setup, the entry names to watch and the entries expected among
    // them. A watched name that has no expected entry must be absent, which is how the cases tell
    // "not recorded" from "recorded as false". Expected entries do not follow the order of the
    // watched names: UseCidMojikumi is watched late but expected first.
    run_cases({
        {"a text chunk of 173 bytes", [](PrefsDocument& d) { d.chunk(0x280, text_chunk(173)); },
         {"SmallCap", "TextColumnCount", "UseCidMojikumi", "TypographersQuotes"}, {}},
        {"a text chunk of 174 bytes",
         [](PrefsDocument& d) { d.chunk(0x280, text_chunk(174)); },
         {"SmallCap", "SuperscriptSize", "SubscriptSize", "KerningKeyIncrement",
          "TypographersQuotes", "LinkTextFilesWhenImporting", "TextColumnGutter",
          "TextColumnCount", "FirstBaselineOffset", "UseCidMojikumi", "QuoteCharactersRotatedInVertical"},
         {"UseCidMojikumi=false", "SmallCap=70", "SuperscriptSize=58.3", "SubscriptSize=0",
          "KerningKeyIncrement=20", "TypographersQuotes=true", "LinkTextFilesWhenImporting=false",
          "TextColumnGutter=12", "TextColumnCount=3", "FirstBaselineOffset=AscentOffset"}},
        {"CJK bytes 1 and 0", [&](PrefsDocument& d) { d.chunk(0x280, cjk_bytes(1, 0)); }, cjk, {}},
        {"CJK bytes 2 and 2", [&](PrefsDocument& d) { d.chunk(0x280, cjk_bytes(2, 2)); }, cjk, {}},
        {"CJK bytes 1 and 1", [&](PrefsDocument& d) { d.chunk(0x280, cjk_bytes(1, 1)); }, cjk,
         {"UseCidMojikumi=true", "UseNewVerticalScaling=true"}},
        {"first baseline code 5",
         [](PrefsDocument& d) {
             // Starting from a chunk that is otherwise complete shows that an unknown code drops
             // just its own entry, since TextColumnCount=3 is still expected.
             ByteVec b = text_chunk(174);
             b[142] = 5;
             d.chunk(0x280, b);
         },
         {"FirstBaselineOffset", "TextColumnCount"}, {"TextColumnCount=3"}},
        {"a text chunk of 213 bytes", [](PrefsDocument& d) { d.chunk(0x280, text_chunk(213)); }, late,
         {"QuoteCharactersRotatedInVertical=false"}},
        {"a text chunk of 214 bytes",
         [](PrefsDocument& d) {
             // Offset 212 already exists in a 213-byte chunk, but the case above expects no
             // ShapeIndicAndLatinWithHarbuzz there. The field needs the full 214 bytes, and the 9
             // shows that a value other than 1 counts as true.
             ByteVec b = text_chunk(214);
             b[212] = 9;
             d.chunk(0x280, b);
         },
         late, {"QuoteCharactersRotatedInVertical=false", "ShapeIndicAndLatinWithHarbuzz=true"}},
        {"reflow of 13 bytes", [](PrefsDocument& d) { d.zeros(0x28BE, 13); }, reflow, {}},
        {"reflow of 15 bytes",
         [](PrefsDocument& d) { d.chunk(0x28BE, {0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0}); }, reflow,
         {"SmartTextReflow=true", "LimitToMasterTextFrames=false", "DeleteEmptyPages=true",
          "PreserveFacingPageSpreads=false"}},
        {"reflow of 16 bytes",
         [](PrefsDocument& d) { d.chunk(0x28BE, {0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0}); },
         {"SmartTextReflowSync"}, {"SmartTextReflowSync=true"}},
    });
}

// The colour depends on two chunks and the version record. Without a text chunk the result is None
// even where the UID leads to a proper UI colour. With one, a missing or 23-byte 0x2834 chunk
// falls back on the feature set, Charcoal for 257 and LightBlue for 256, whereas a 24-byte chunk
// whose UID is 0 or names an object of another class gives None and no fallback.
TEST(PreferencesReaderTest, BaselineFrameGridColourByChunkAndHint) {
    using Kind = BaselineFrameGridColour::Kind;
    struct Case {
        const char* name;
        std::function<void(PrefsDocument&)> setup;
        Kind kind;
    };
    const Case cases[] = {
        {"no text chunk", [](PrefsDocument& d) { d.version_record(257).chunk(0x2834, with_u32(24, 20, 30)).ui_colour(30, 0, 0, 1); },
         Kind::None},
        {"a UI colour", [](PrefsDocument& d) { d.chunk(0x2834, with_u32(24, 20, 30)).ui_colour(30, 0, 0, 1); },
         Kind::Rgb},
        {"a UID of another class", [](PrefsDocument& d) { d.version_record(257).chunk(0x2834, with_u32(24, 20, 30)).object(30, 0x1F05, {}); },
         Kind::None},
        {"no chunk, feature set 257", [](PrefsDocument& d) { d.version_record(257); }, Kind::Charcoal},
        {"a 23-byte chunk, another feature set", [](PrefsDocument& d) { d.version_record(256).zeros(0x2834, 23); },
         Kind::LightBlue},
        {"UID 0, no version record", [](PrefsDocument& d) { d.zeros(0x2834, 24); }, Kind::None},
    };
    for (const Case& c : cases) {
        PrefsDocument doc;
        c.setup(doc);
        // The case is picked out by its name, so renaming it means changing this string too.
        // Otherwise it would receive the text chunk as well, and its valid colour would be read as
        // Rgb where None is expected.
        if (std::string_view(c.name) != "no text chunk") doc.chunk(0x280, text_chunk(174));
        const Preferences prefs = read_ok(doc);
        EXPECT_EQ(prefs.baseline_frame_grid_colour.kind, c.kind) << c.name;
        // The UI colour is set to 0, 0, 1, so a blue of 1 also shows that the channels were not
        // read in reverse order.
        if (c.kind == Kind::Rgb) {
            EXPECT_EQ(prefs.baseline_frame_grid_colour.rgb.blue, 1);
        }
    }
}

// Feature set 257 selects metric defaults expressed in points: 5 mm is 5 / 25.4 * 72 = 14.1732 for
// the gutter, and 20 mm is 56.6929 for the gridline division, with 10 subdivisions in place of 8.
// A missing record and a record of another feature set agree on these numbers but not on the guide
// colour, which is recorded only when there is a record.
TEST(PreferencesReaderTest, VersionHintChoosesTheGutterGuideAndGridDefaults) {
    const std::vector<std::string> watch = {"ColumnGutter", "ColumnGuideColor",
                                            "HorizontalGridlineDivision", "HorizontalGridSubdivision"};
    run_cases({
        {"no version record", [](PrefsDocument&) {}, watch,
         {"ColumnGutter=12", "HorizontalGridlineDivision=72", "HorizontalGridSubdivision=8"}},
        {"feature set 257", [](PrefsDocument& d) { d.version_record(257); }, watch,
         {"ColumnGutter=14.173228346456694", "HorizontalGridlineDivision=56.69291338582678",
          "HorizontalGridSubdivision=10", "ColumnGuideColor=0.6 0.6 1"}},
        {"another feature set", [](PrefsDocument& d) { d.version_record(1); }, watch,
         {"ColumnGutter=12", "HorizontalGridlineDivision=72", "HorizontalGridSubdivision=8",
          "ColumnGuideColor=0.6 0.2 1"}},
    });
}

// These chunks share one rule: a chunk that is present but too short, or that holds an unknown
// code, leaves the entry out and does not restore its default. Margins of 31 bytes thus give no
// entry, where a missing chunk would give 36 on each side. A field is read once its last byte is
// there, so the ruler colour UID at offset 18 needs 22 bytes and is lost at 21, while GuidesInBack
// at offset 0 survives.
TEST(PreferencesReaderTest, MarginsColumnsGuidesAndGridsByLength) {
    const std::vector<std::string> columns = {"ColumnCount", "ColumnGutter", "ColumnDirection"};
    // Byte 116 holds the story orientation, and 117 bytes are just enough to reach it. The column
    // direction is taken from it when there is no column chunk. A 13-byte column chunk, too short
    // for its own direction code at offset 12, still blocks that fallback, so no ColumnDirection
    // is expected there. Where a direction is known it is expected twice, because two entries
    // carry that name.
    ByteVec vertical_text(117, 0);
    vertical_text[116] = 1;
    run_cases({
        {"margins of 31 bytes", [](PrefsDocument& d) { d.zeros(0x550, 31); }, {"Left", "Top", "Right", "Bottom"}, {}},
        {"margins of 32 bytes",
         [](PrefsDocument& d) { d.chunk(0x550, with_f64(with_f64(ByteVec(32, 0), 0, 9), 24, 4.5)); },
         {"Left", "Top", "Right", "Bottom"}, {"Left=9", "Top=0", "Right=0", "Bottom=4.5"}},
        {"no column chunk, vertical text", [&](PrefsDocument& d) { d.chunk(0x280, vertical_text); }, columns,
         {"ColumnCount=1", "ColumnGutter=12", "ColumnDirection=Vertical", "ColumnDirection=Vertical"}},
        {"columns of 13 bytes",
         [&](PrefsDocument& d) { d.chunk(0x555, with_f64(with_u32(13, 0, 2), 4, 9)).chunk(0x280, vertical_text); },
         columns, {"ColumnCount=2", "ColumnGutter=9"}},
        {"columns of 14 bytes, horizontal",
         [](PrefsDocument& d) { d.chunk(0x555, with_f64(with_u32(14, 0, 2), 4, 9)); },
         columns, {"ColumnCount=2", "ColumnGutter=9", "ColumnDirection=Horizontal", "ColumnDirection=Horizontal"}},
        {"direction code 2", [](PrefsDocument& d) { d.chunk(0x555, with_u16(14, 12, 2)); },
         columns, {"ColumnCount=0", "ColumnGutter=0"}},
        {"columns of 11 bytes", [](PrefsDocument& d) { d.zeros(0x555, 11); }, columns, {}},
        {"guides shown byte 2", [](PrefsDocument& d) { d.chunk(0x568, {2}); }, {"GuidesShown"}, {}},
        {"guides shown byte 0", [](PrefsDocument& d) { d.chunk(0x568, {0}); }, {"GuidesShown"}, {"GuidesShown=false"}},
        {"snap of 1 byte", [](PrefsDocument& d) { d.chunk(0x55A, {1}); }, {"GuidesSnapto", "DocumentGridSnapto"},
         {"GuidesSnapto=true"}},
        {"snap of 3 bytes", [](PrefsDocument& d) { d.chunk(0x55A, {0, 0, 1}); }, {"GuidesSnapto", "DocumentGridSnapto"},
         {"GuidesSnapto=false", "DocumentGridSnapto=true"}},
        {"guides in back with a ruler colour",
         [](PrefsDocument& d) { d.chunk(0x53F, with_u32(with_u16(22, 0, 1), 18, 30)).ui_colour(30, 0, 1, 0); },
         {"GuidesInBack", "RulerGuidesColor"}, {"GuidesInBack=true", "RulerGuidesColor=0 1 0"}},
        {"guides in back of 21 bytes",
         [](PrefsDocument& d) { d.chunk(0x53F, with_u32(with_u16(22, 0, 1), 18, 30)).ui_colour(30, 0, 1, 0); d.prefs.back().data.pop_back(); },
         {"GuidesInBack", "RulerGuidesColor"}, {"GuidesInBack=true"}},
        {"baseline grid of 34 bytes",
         [](PrefsDocument& d) { d.chunk(0x55F, with_u32(34, 30, 30)).ui_colour(30, 1, 0, 0); },
         {"BaselineColor", "BaselineGridRelativeOption"}, {"BaselineColor=1 0 0"}},
        {"baseline grid of 35 bytes",
         [](PrefsDocument& d) { ByteVec b = with_u32(35, 30, 0); b[34] = 1; d.chunk(0x55F, b); },
         {"BaselineColor", "BaselineGridRelativeOption"},
         {"BaselineGridRelativeOption=TopOfMarginOfBaselineGridRelativeOption"}},
        {"guide colours from their chunks",
         [](PrefsDocument& d) {
             // The margin colour UID occupies bytes 36 to 39, so the chunk must have 40 bytes to
             // supply it.
             ByteVec margins = with_u32(40, 36, 30);
             margins.pop_back();  // one byte short of the margin colour
             // The three chunks hold their colour UIDs at different offsets, 32, 36 and 18. Only
             // the grid colour can be resolved: the margin UID is cut short and UID 31 names an
             // object of a class other than the UI colour. The margin colour must then be absent,
             // not replaced by its default of 1 0.31 1.
             d.chunk(0x545, with_u32(36, 32, 30)).chunk(0x550, margins).chunk(0x555, with_u32(22, 18, 31));
             d.ui_colour(30, 0, 0, 0).object(31, 0x1F05, {});
         },
         {"GridColor", "MarginGuideColor", "ColumnGuideColor"}, {"GridColor=0 0 0"}},
    });
}

// The size must be at least 16 to hold the two leading doubles. Each later field is written only
// if it fits whole, so a UID at offset 20 asks for 24 bytes, and a size of 26 yields the first UID
// but not the second at 24. UIDs 30 and 31 alternate so that neighbouring colours can be told
// apart in the result.
ByteVec pasteboard(std::size_t size) {
    ByteVec b = with_f64(with_f64(ByteVec(size, 0), 0, 0), 8, 36);
    if (size >= 24) b = with_u32(b, 20, 30);
    if (size >= 28) b = with_u32(b, 24, 31);
    if (size >= 32) b = with_u32(b, 28, 30);
    if (size >= 33) b[32] = 1;
    return b;
}

// Not every limit here is a minimum. MatchPreviewBackgroundToThemeColor is expected at 34 bytes,
// but neither at 33 nor at 35. Presence alone can be enough too: an empty 0x59C chunk gives
// MasterTextFrame=true, and CreatePrimaryTextFrame joins it in version 8 but not in 7. In the
// 20-byte layout adjustment every byte starts as 2, so the leading 16-bit switch reads 0x0202 and
// is dropped, while SnapZone at offset 12 is kept.
TEST(PreferencesReaderTest, PasteboardAndDocumentSwitchesByLength) {
    const std::vector<std::string> board = {"PasteboardMargins", "MinimumSpaceAboveAndBelow",
                                            "MatchPreviewBackgroundToThemeColor", "BleedGuideColor",
                                            "SlugGuideColor", "PreviewBackgroundColor"};
    // The colours are objects of the document and not part of the pasteboard chunk, so they have
    // to be added separately for its UIDs to resolve. White for 30 and grey for 31 show which UID
    // went to which guide.
    const auto colours = [](PrefsDocument& d) { d.ui_colour(30, 1, 1, 1).ui_colour(31, 0.5, 0.5, 0.5); };
    run_cases({
        {"pasteboard of 15 bytes", [](PrefsDocument& d) { d.zeros(0x5D2, 15); }, board, {}},
        {"pasteboard of 26 bytes", [&](PrefsDocument& d) { d.chunk(0x5D2, pasteboard(26)); colours(d); }, board,
         {"PasteboardMargins=0 36", "MinimumSpaceAboveAndBelow=36", "BleedGuideColor=1 1 1"}},
        {"pasteboard of 33 bytes", [&](PrefsDocument& d) { d.chunk(0x5D2, pasteboard(33)); colours(d); }, board,
         {"PasteboardMargins=0 36", "MinimumSpaceAboveAndBelow=36", "BleedGuideColor=1 1 1",
          "SlugGuideColor=0.5 0.5 0.5", "PreviewBackgroundColor=1 1 1"}},
        {"pasteboard of 34 bytes", [](PrefsDocument& d) { d.chunk(0x5D2, pasteboard(34)); },
         {"MatchPreviewBackgroundToThemeColor"}, {"MatchPreviewBackgroundToThemeColor=true"}},
        {"pasteboard of 35 bytes", [](PrefsDocument& d) { d.chunk(0x5D2, pasteboard(35)); },
         {"MatchPreviewBackgroundToThemeColor"}, {}},
        {"no pasteboard, version 8", [](PrefsDocument& d) { d.major = 8; },
         {"MatchPreviewBackgroundToThemeColor"}, {}},
        {"version 7 with a master text frame", [](PrefsDocument& d) { d.major = 7; d.zeros(0x59C, 0); },
         {"MasterTextFrame", "CreatePrimaryTextFrame"}, {"MasterTextFrame=true"}},
        {"version 8 with a master text frame", [](PrefsDocument& d) { d.major = 8; d.zeros(0x59C, 3); },
         {"MasterTextFrame", "CreatePrimaryTextFrame"}, {"MasterTextFrame=true", "CreatePrimaryTextFrame=true"}},
        {"wrap switches of 3 bytes", [](PrefsDocument& d) { d.chunk(0x3768, {5, 0, 0}); },
         {"AbutTextToTextWrap", "ZOrderTextWrap", "HonourTextIndentsWithTextWrap"},
         {"AbutTextToTextWrap=true", "ZOrderTextWrap=false"}},
        {"wrap switches of 6 bytes", [](PrefsDocument& d) { d.chunk(0x3768, {0, 0, 1, 0, 2, 0}); },
         {"AbutTextToTextWrap", "ZOrderTextWrap", "HonourTextIndentsWithTextWrap"},
         {"AbutTextToTextWrap=false", "ZOrderTextWrap=true", "HonourTextIndentsWithTextWrap=true"}},
        {"wrap switches of 2 bytes", [](PrefsDocument& d) { d.chunk(0x3768, {1, 1}); },
         {"AbutTextToTextWrap", "ZOrderTextWrap"}, {}},
        {"blending space 1", [](PrefsDocument& d) { d.chunk(0x1081F, with_u32(4, 0, 1)); }, {"BlendingSpace"}, {}},
        {"blending space 2", [](PrefsDocument& d) { d.chunk(0x1081F, with_u32(4, 0, 2)); }, {"BlendingSpace"},
         {"BlendingSpace=RGB"}},
        {"page shuffle byte 1", [](PrefsDocument& d) { d.chunk(0x5A6, {1, 9}); }, {"AllowPageShuffle"},
         {"AllowPageShuffle=true"}},
        {"page shuffle byte 3", [](PrefsDocument& d) { d.chunk(0x5A6, {3}); }, {"AllowPageShuffle"}, {}},
        {"zero point of 15 bytes", [](PrefsDocument& d) { d.zeros(0x54A, 15); }, {"ZeroPoint"}, {}},
        {"zero point of 16 bytes", [](PrefsDocument& d) { d.chunk(0x54A, with_f64(ByteVec(16, 0), 8, -12.5)); },
         {"ZeroPoint"}, {"ZeroPoint=0 -12.5"}},
        {"layout adjustment of 19 bytes", [](PrefsDocument& d) { d.chunk(0x7006, with_u16(19, 0, 1)); },
         {"EnableLayoutAdjustment", "SnapZone"}, {"EnableLayoutAdjustment=true"}},
        {"layout adjustment of 20 bytes", [](PrefsDocument& d) { d.chunk(0x7006, with_f64(ByteVec(20, 2), 12, 2)); },
         {"EnableLayoutAdjustment", "SnapZone"}, {"SnapZone=2"}},
    });
}

// A record is a counted name followed directly by its 32-bit colour UID. There is no record count
// in front, so the reader has to know how many records to expect.
ByteVec tag_records(std::vector<std::pair<std::string, std::uint32_t>> records) {
    return le_bytes([&](ByteWriter& w) {
        for (const auto& [name, uid] : records) {
            w.bytes(fixture::encode_counted_text(ByteOrder::Little, name)).u32(uid);
        }
    });
}

// The thread switch depends on the major and minor version together: 21.0 ignores even a valid
// chunk, 21.1 records false without one, and 22.0 reads it although its minor number is lower than
// 1. Chapter codes without a known name are dropped while the number beside them is kept, as in
// ChapterNumber=7. The baseline threshold is scaled by 100, so 0.75 is expected as 75.
TEST(PreferencesReaderTest, XmlTagsThreadsChaptersRulerAndGrids) {
    const std::vector<std::string> tags = {"DefaultStoryTagName", "DefaultStoryTagColor",
                                           "DefaultTableTagName", "DefaultTableTagColor",
                                           "DefaultCellTagName", "DefaultCellTagColor",
                                           "DefaultImageTagName", "DefaultImageTagColor"};
    const std::vector<std::string> chapter = {"ChapterNumberFormat", "ChapterNumberSource", "ChapterNumber"};
    const std::vector<std::string> grid = {"HorizontalGridlineDivision", "HorizontalGridSubdivision",
                                           "VerticalGridlineDivision", "VerticalGridSubdivision"};
    // The horizontal division is the double at offset 8, followed by its subdivision at 16 and the
    // vertical pair at 20 and 28, 32 bytes in all. The two special values are treated differently:
    // a NaN removes all four grid entries, whereas infinity is recorded as 0 and leaves the other
    // three at 4, 36 and 6.
    const auto document_grid = [](double horizontal) {
        ByteVec b = with_f64(ByteVec(32, 0), 8, horizontal);
        b = with_u32(b, 16, 4);
        b = with_f64(b, 20, 36);
        return with_u32(b, 28, 6);
    };
    run_cases({
        {"tag names and colours",
         [](PrefsDocument& d) {
             // Five records are read but four tags come out, the third one being skipped. An empty
             // name is still recorded, as DefaultStoryTagName=. UID 0 and the object of another
             // class behind UID 31 cost a tag its colour but not its name.
             ByteVec b = tag_records({{"", 30}, {"Table", 31}, {"Dropped", 30}, {"Cell", 0}, {"Image", 30}});
             b.push_back(0xEE);  // trailing bytes are not read
             d.chunk(0xBF4F, b).ui_colour(30, 1, 0, 0).object(31, 0x1F05, {});
         },
         tags,
         {"DefaultStoryTagName=", "DefaultTableTagName=Table", "DefaultCellTagName=Cell",
          "DefaultImageTagName=Image", "DefaultStoryTagColor=1 0 0", "DefaultImageTagColor=1 0 0"}},
        {"threads at 21.0", [](PrefsDocument& d) { d.major = 21; d.minor = 0; d.chunk(0xCA0B, with_u16(2, 0, 1)); },
         {"ShowTextThreads"}, {}},
        {"threads at 21.1 without the chunk", [](PrefsDocument& d) { d.major = 21; d.minor = 1; },
         {"ShowTextThreads"}, {"ShowTextThreads=false"}},
        {"threads at 22.0", [](PrefsDocument& d) { d.major = 22; d.minor = 0; d.chunk(0xCA0B, with_u16(2, 0, 1)); },
         {"ShowTextThreads"}, {"ShowTextThreads=true"}},
        {"threads of 1 byte", [](PrefsDocument& d) { d.major = 22; d.chunk(0xCA0B, {1}); },
         {"ShowTextThreads"}, {"ShowTextThreads=false"}},
        {"chapter codes without names",
         [](PrefsDocument& d) {
             d.chunk(0x1A4C4, le_bytes([](ByteWriter& w) { w.u32(0x1A474).u32(2).u32(7); }));
         },
         chapter, {"ChapterNumber=7"}},
        {"chapter of 8 bytes", [](PrefsDocument& d) { d.zeros(0x1A4C4, 8); }, chapter, {}},
        {"chapter codes with names",
         [](PrefsDocument& d) {
             d.chunk(0x1A4C4, le_bytes([](ByteWriter& w) { w.u32(0x1A47A).u32(1).u32(3).u32(0); }));
         },
         chapter, {"ChapterNumberSource=UserDefined", "ChapterNumber=3", "ChapterNumberFormat=A, B, C, D... (string)"}},
        {"baseline grid of 25 bytes", [](PrefsDocument& d) { d.zeros(0x55F, 25); },
         {"BaselineDivision", "BaselineStart", "BaselineViewThreshold"}, {}},
        {"baseline grid of 26 bytes",
         [](PrefsDocument& d) { d.chunk(0x55F, with_f64(with_f64(ByteVec(26, 0), 2, 12), 18, 0.75)); },
         {"BaselineDivision", "BaselineStart", "BaselineViewThreshold"},
         {"BaselineDivision=12", "BaselineStart=0", "BaselineViewThreshold=75"}},
        {"document grid of 30 bytes", [](PrefsDocument& d) { d.zeros(0x545, 30); }, grid, {}},
        {"document grid with a NaN division",
         [&](PrefsDocument& d) { d.chunk(0x545, document_grid(std::numeric_limits<double>::quiet_NaN())); }, grid, {}},
        {"document grid with an infinite division",
         [&](PrefsDocument& d) { d.chunk(0x545, document_grid(std::numeric_limits<double>::infinity())); }, grid,
         {"HorizontalGridlineDivision=0", "HorizontalGridSubdivision=4", "VerticalGridlineDivision=36",
          "VerticalGridSubdivision=6"}},
        {"watermark with a colour of another class",
         [](PrefsDocument& d) {
             // Ten bytes precede the font family. The style is an empty text, which still gives an
             // entry, and the last number is the colour UID. As object 31 is not a UI colour,
             // WatermarkFontColor must be missing while both names remain.
             ByteVec b(10, 0);
             const ByteVec rest = le_bytes([](ByteWriter& w) {
                 w.bytes(fixture::encode_counted_text(ByteOrder::Little, "Minion Pro"))
                     .bytes(fixture::encode_counted_text(ByteOrder::Little, ""))
                     .u32(0)
                     .u32(31);
             });
             b.insert(b.end(), rest.begin(), rest.end());
             d.chunk(0x16344, b).object(31, 0x1F05, {});
         },
         {"WatermarkFontFamily", "WatermarkFontStyle", "WatermarkFontColor"},
         {"WatermarkFontFamily=Minion Pro", "WatermarkFontStyle="}},
    });
}

// The origin is taken from a chunk of exactly 2 bytes holding 1 or 2. Code 3, a 4-byte chunk
// holding 1 and a 1-byte chunk all leave it at 0.
TEST(PreferencesReaderTest, RulerOriginByLengthAndCode) {
    struct Case {
        ByteVec chunk;
        std::uint8_t origin;
    };
    const Case cases[] = {{with_u16(2, 0, 1), 1}, {with_u16(2, 0, 2), 2}, {with_u16(2, 0, 3), 0},
                          {with_u16(4, 0, 1), 0}, {{1}, 0}};
    for (const Case& c : cases) {
        PrefsDocument doc;
        doc.chunk(0x808, c.chunk);
        EXPECT_EQ(read_ok(doc).ruler_origin, c.origin) << c.chunk.size();
    }
}

// These inputs make the whole read fail, unlike the wrong lengths and codes above, which just
// leave entries out. The number given to data_ends is the offset at which the read ran out. In the
// short profile list, 2 + 4 bytes are read, then 3 UIDs or 12 bytes are to be skipped with 4 left,
// so the offset is 6.
TEST(PreferencesReaderTest, ReadsThatEndTheDocument) {
    struct Case {
        const char* name;
        std::function<void(PrefsDocument&)> setup;
        std::string error;
    };
    const Case cases[] = {
        {"a preference object without a record",
         [](PrefsDocument& d) { d.has_preference_object = false; d.unreadable.push_back({12, 0x2202}); },
         "corrupt database: object 12 has no data"},
        {"profiles ending after the first UID",
         [](PrefsDocument& d) { d.chunk(0x7C04, profile_list({0}, 2)); }, fixture::data_ends(18)},
        {"a profile list shorter than its skipped UIDs",
         [](PrefsDocument& d) { d.chunk(0x7C04, le_bytes([](ByteWriter& w) { w.u16(0).u32(3).u32(0); })); },
         fixture::data_ends(6)},
        {"XML tags ending in the fourth record",
         [](PrefsDocument& d) {
             // Each one-letter record takes 11 bytes. The fourth consists of a 4-byte count that
             // promises 2 characters and nothing more, so the read stops at 3 * 11 + 4 = 37.
             ByteVec b = tag_records({{"a", 0}, {"b", 0}, {"c", 0}});
             const ByteVec fourth = le_bytes([](ByteWriter& w) { w.u32(2); });
             b.insert(b.end(), fourth.begin(), fourth.end());
             d.chunk(0xBF4F, b);
         },
         fixture::data_ends(37)},
        {"an unreadable XML tag colour",
         [](PrefsDocument& d) {
             d.chunk(0xBF4F, tag_records({{"a", 30}, {"b", 0}, {"c", 0}, {"d", 0}, {"e", 0}}));
             // The object is listed with the UI colour class but has no data. That ends the read,
             // whereas a UID of another class is passed over without an error.
             d.unreadable.push_back({30, 0x1F11});
         },
         "corrupt database: object 30 has no data"},
        {"a watermark of 11 bytes", [](PrefsDocument& d) { d.zeros(0x16344, 11); }, fixture::data_ends(0)},
        {"an unreadable baseline-frame-grid colour",
         [](PrefsDocument& d) {
             // One byte is removed from the end of the colour itself. The 0x2834 chunk is whole
             // and the text chunk is present, so the lookup does reach the damaged object.
             ByteVec colour = ui_colour_body(ByteOrder::Little, 1, 1, 1);
             colour.pop_back();
             d.chunk(0x280, text_chunk(174)).chunk(0x2834, with_u32(24, 20, 30)).object(30, 0x1F11, {{0x1F01, colour}});
         },
         fixture::data_ends(22)},
        {"an unreadable watermark colour",
         [](PrefsDocument& d) {
             ByteVec b(10, 0);
             // The two leading zeros are the counts of an empty family and an empty style. The
             // names therefore read well and the failure comes from colour UID 30 at the end.
             const ByteVec rest = le_bytes([](ByteWriter& w) { w.u32(0).u32(0).u32(0).u32(30); });
             b.insert(b.end(), rest.begin(), rest.end());
             d.chunk(0x16344, b).unreadable.push_back({30, 0x1F11});
         },
         "corrupt database: object 30 has no data"},
    };
    for (const Case& c : cases) {
        PrefsDocument doc;
        c.setup(doc);
        // The complete message is compared, including the object number or offset, so moving a
        // read to another position in the reader changes the expected text.
        EXPECT_EQ(fixture::error_text(read_preferences(doc)), c.error) << c.name;
    }
}

}  // namespace
}  // namespace quib
