// The print and booklet print preference chunks, the booklet margins and the
// plain number form of their rectangles: constructed chunks in both byte
// orders against their entry, property and data lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "model/prefs/print_preference.hpp"
#include "prefs_cases.hpp"
#include "print_export_fixtures.hpp"
#include "record_fixtures.hpp"

namespace quib {
namespace {

using namespace fixture::prefs;
using fixture::ByteVec;
using fixture::ByteWriter;
using fixture::kByteOrders;
using fixture::order_name;

constexpr std::string_view kPrint = "PrintPreference";
constexpr std::string_view kBooklet = "PrintBookletPrintPreference";

// Texts for the typical chunk read under the PrintPreference element. Tests compare whole vectors,
// so order counts as much as content. The first three positions are also overwritten by index in
// the device type test, so a new entry put before them would break that test. The 60 entries here
// are the 60 counted again in the step test below, and the booklet test derives its own list from
// this one.
const std::vector<std::string> kTypicalEntries = {
    "DeviceType=0", "PrintTo=0", "PrintToDisk=false", "PPDFile=/tmp/print.ppd",
    "PostScriptLevel=Level3", "PrintResolution=2400", "PaperWidthRange=1 1296",
    "PaperHeightRange=2 1296.5", "PaperOffsetRange=0 0.25", "PrintPageOrientation=Landscape",
    "Copies=3", "PrintBlankPages=true", "PrintSpreads=false", "ColorOutput=CompositeCMYK",
    "PreserveColorNumbers=true", "TextAsBlack=true", "CompositeAngle=45", "CompositeFrequency=70",
    "CompositeScreening=70 lpi / 300 dpi", "SeparationScreening=$ID/kDefaultScreening",
    "ScaleProportional=true", "ScaleWidth=100", "ScaleHeight=87.5", "Tile=true", "Thumbnails=false",
    "TilingOverlap=108", "BitmapResolution=300", "DownloadPPDFonts=true", "MarkOffset=6",
    "CropMarks=true", "PageInformationMarks=false", "ColorBars=true", "RegistrationMarks=false",
    "BleedMarks=true", "AllPrinterMarks=false", "UseDocumentBleedToPrint=true", "BleedTop=9",
    "BleedChain=false", "BleedInside=9.5", "BleedBottom=10", "BleedOutside=11",
    "IncludeSlugToPrint=true", "CyanFrequency=70", "CyanAngle=75", "MagentaFrequency=70",
    "MagentaAngle=15", "YellowFrequency=70", "YellowAngle=0", "BlackFrequency=70", "BlackAngle=45",
    "SpotFrequency=60", "SpotAngle=45", "FlattenerPresetName=$ID/kFlSt_MediumDefaultName",
    "ScaleMode=ScaleWidthHeight", "PagePosition=Centered", "ThumbnailsPerPage=K2x2",
    "SendImageData=OptimizedSubsampling", "DataFormat=ASCII", "FontDownloading=Subset",
    "MarkLineWeight=P50pt",
};

// The nine properties of the same chunk, also in reading order. The word in brackets is the
// value's type as property_text renders it, so a value that changes from an enumeration to a
// string fails even when its text stays the same.
const std::vector<std::string> kTypicalProperties = {
    "ActivePrinterPreset=Custom (enumeration)",
    "Printer=PostscriptFile (enumeration)",
    "PPD=DeviceIndependent (enumeration)",
    "PaperSizeRect=Left:0 Top:0 Right:612 Bottom:792",
    "ImageablePaperSizeRect=Left:18 Top:18.5 Right:594 Bottom:773.5",
    "PaperSize=Letter (string)",
    "PageRange=AllPages (enumeration)",
    "MarkType=Default (enumeration)",
    "Profile=UseDocument (enumeration)",
};

// Flattens entries to name=value texts and checks the element of each on the way. The check is an
// EXPECT, so a wrong element is reported but the full list still comes back for the caller's
// comparison.
std::vector<std::string> entry_texts(const std::vector<PreferenceEntry>& entries, std::string_view element) {
    std::vector<std::string> out;
    for (const PreferenceEntry& e : entries) {
        EXPECT_EQ(e.element, element);
        out.push_back(e.attribute + "=" + e.value);
    }
    return out;
}

// Name and rendered value, with the type in brackets supplied by property_text. Unlike
// entry_texts, it checks no element.
std::vector<std::string> property_texts(const std::vector<PreferencePropertyEntry>& properties) {
    std::vector<std::string> out;
    for (const PreferencePropertyEntry& p : properties) out.push_back(p.name + "=" + property_text(p));
    return out;
}

// Builds the chunk and reads it in the spec's own byte order, with 2 as the string tag. A failed
// read is reported with its error text and yields an empty reading, so callers can go on comparing
// without dereferencing a missing result; tests that expect a failure call the reader directly
// instead.
PrintReading read_chunk(const PrintChunkSpec& spec, std::string_view element = kPrint) {
    const ByteVec chunk = spec.build();
    auto reading = read_print_preference(spec.order, 2, chunk, element);
    EXPECT_TRUE(reading) << fixture::error_text(reading);
    return reading ? std::move(*reading) : PrintReading{};
}

TEST(PrintPreferenceReader, EntriesPropertiesAndDataWithAndWithoutDeviceType) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        PrintChunkSpec plain = typical_print_chunk(order);
        const PrintReading a = read_chunk(plain);
        EXPECT_EQ(entry_texts(a.entries, kPrint), kTypicalEntries);
        EXPECT_EQ(property_texts(a.properties), kTypicalProperties);
        // An ASSERT, because the next lines index both items and would run past the end of a
        // shorter list.
        ASSERT_EQ(a.data.size(), 2u);
        EXPECT_EQ(a.data[0].name, "PrintRecord");
        // The data items must come back byte for byte as the spec holds them, with no
        // interpretation.
        EXPECT_EQ(a.data[0].bytes, plain.print_record);
        EXPECT_EQ(a.data[1].name, "PaperSizeSelector");
        EXPECT_EQ(a.data[1].bytes, plain.paper_size_selector);

        // With a device type, and a destination on disk.
        PrintChunkSpec device = typical_print_chunk(order);
        // A nonzero flag makes the reader report device_type, where the typical chunk gives
        // DeviceType=0. Destination 2 shows up twice, as PrintTo=2 and as PrintToDisk=true.
        device.device_flag = 7;
        device.device_type = 1234;
        device.destination = 2;
        const PrintReading b = read_chunk(device);
        // Only the first three entries may differ from the typical list. Comparing all 60 also
        // shows that the fields after the device type are still read from the right places.
        std::vector<std::string> expected = kTypicalEntries;
        expected[0] = "DeviceType=1234";
        expected[1] = "PrintTo=2";
        expected[2] = "PrintToDisk=true";
        EXPECT_EQ(entry_texts(b.entries, kPrint), expected);
        EXPECT_EQ(property_texts(b.properties), kTypicalProperties);
    }
}

TEST(PrintPreferenceReader, TheBookletElementDropsSixAttributesAndThePageRange) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        const PrintReading reading = read_chunk(typical_print_chunk(order), kBooklet);
        std::vector<std::string> expected;
        // Deriving the booklet list by filtering keeps it in step with kTypicalEntries and proves
        // that the remaining 54 entries keep their relative order.
        for (const std::string& entry : kTypicalEntries) {
            // Cuts at the first '=', so a value that itself holds one would not disturb the name.
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "Tile" && name != "Thumbnails" && name != "PrintSpreads" &&
                name != "TilingOverlap" && name != "ThumbnailsPerPage" && name != "IncludeSlugToPrint") {
                expected.push_back(entry);
            }
        }
        EXPECT_EQ(entry_texts(reading.entries, kBooklet), expected);
        std::vector<std::string> properties = kTypicalProperties;
        // Erases by the complete text. If this property's value changes in kTypicalProperties, the
        // same text must change here, or nothing is removed and the comparison fails.
        std::erase(properties, "PageRange=AllPages (enumeration)");
        EXPECT_EQ(property_texts(reading.properties), properties);
        EXPECT_EQ(reading.data.size(), 2u);
    }
}

TEST(PrintPreferenceReader, CodesFlagsAndTextsOutsideTheirMappings) {
    // Each case alters a typical chunk and looks only at the attributes in watch. A watched name
    // that is missing from expected asserts that the reader leaves that attribute out; an empty
    // expected list means that all the watched ones are left out.
    struct Case {
        const char* name;
        std::function<void(PrintChunkSpec&)> change;
        std::vector<std::string> watch;
        std::vector<std::string> expected;
    };
    // Colour codes decide two attributes together: 1 gives CompositeRGB with
    // PreserveColorNumbers=false, 5 gives CompositeLeaveUnchanged with true, and 3 drops both.
    // Mark bytes interact as well: a 2 in one of them removes that mark and also AllPrinterMarks,
    // while CropMarks stays; with all five at 1, AllPrinterMarks becomes true.
    const std::vector<Case> cases = {
        {"colour output 3", [](PrintChunkSpec& s) { s.colour[6] = 3; },
         {"ColorOutput", "PreserveColorNumbers"}, {}},
        {"colour output 1", [](PrintChunkSpec& s) { s.colour[6] = 1; },
         {"ColorOutput", "PreserveColorNumbers"}, {"ColorOutput=CompositeRGB", "PreserveColorNumbers=false"}},
        {"colour output 5", [](PrintChunkSpec& s) { s.colour[6] = 5; },
         {"ColorOutput", "PreserveColorNumbers"},
         {"ColorOutput=CompositeLeaveUnchanged", "PreserveColorNumbers=true"}},
        {"a mark byte of 2", [](PrintChunkSpec& s) { s.marks[14] = 2; },
         {"PageInformationMarks", "AllPrinterMarks", "CropMarks"}, {"CropMarks=true"}},
        {"five marks on",
         [](PrintChunkSpec& s) { s.marks[12] = s.marks[14] = s.marks[16] = s.marks[18] = s.marks[20] = 1; },
         {"AllPrinterMarks"}, {"AllPrinterMarks=true"}},
        {"tiling 2", [](PrintChunkSpec& s) { s.tiling[0] = 2; }, {"Tile", "Thumbnails"},
         {"Tile=false", "Thumbnails=true"}},
        {"tiling 3", [](PrintChunkSpec& s) { s.tiling[0] = 3; }, {"Tile", "Thumbnails"}, {}},
        {"level 1, orientation 2, copies 0", [](PrintChunkSpec& s) {
             // Level 1 and orientation 2 have no mapping and vanish, whereas Copies is a plain
             // number, so 0 is still written out. The multi-byte fields are patched in the spec's
             // byte order, since the same case runs for both.
             s.postscript_level = 1;
             put_u16(s.paper, s.order, 84, 2);
             put_u32(s.paper, s.order, 104, 0);
         },
         {"PostScriptLevel", "PrintPageOrientation", "Copies"}, {"Copies=0"}},
        {"level 2", [](PrintChunkSpec& s) { s.postscript_level = 2; }, {"PostScriptLevel"},
         {"PostScriptLevel=Level2"}},
        {"screening flags 2 and 0", [](PrintChunkSpec& s) {
             // Flag 2 drops the attribute whatever its text. Flag 0 with an empty text keeps it
             // with an empty value, so "SeparationScreening=" must not be confused with a missing
             // entry.
             s.composite_screening = {2, "x"};
             s.separation_screening = {0, ""};
         },
         {"CompositeScreening", "SeparationScreening"}, {"SeparationScreening="}},
        {"unmapped block codes", [](PrintChunkSpec& s) {
             // One unmapped code for each of the eight watched attributes, in the order of the
             // watch list. None of them may fall back to a default or make the whole read fail;
             // the attribute is simply absent.
             s.scale[0] = 2;
             s.scale[22] = 1;
             s.tiling[16] = 3;
             s.tiling[20] = 2;
             s.tiling[24] = 2;
             s.tiling[42] = 3;
             s.marks[0] = 3;
             s.marks[22] = 2;
         },
         {"ScaleMode", "PagePosition", "ThumbnailsPerPage", "SendImageData", "DataFormat",
          "FontDownloading", "MarkLineWeight", "UseDocumentBleedToPrint"},
         {}},
        {"the other mapped block codes", [](PrintChunkSpec& s) {
             // The same positions with codes that do map but differ from the typical chunk, for
             // example 9 for K3x3 and 5 for P10mm. Together with the typical values this covers a
             // second code for each of these seven attributes.
             s.scale[0] = 0;
             s.scale[22] = 0;
             s.tiling[16] = 9;
             s.tiling[20] = 0;
             s.tiling[24] = 0;
             s.tiling[42] = 0;
             s.marks[0] = 5;
         },
         {"ScaleMode", "PagePosition", "ThumbnailsPerPage", "SendImageData", "DataFormat",
          "FontDownloading", "MarkLineWeight"},
         {"ScaleMode=ScaleToFit", "PagePosition=UpperLeft", "ThumbnailsPerPage=K3x3",
          "SendImageData=AllImageData", "DataFormat=Binary", "FontDownloading=None", "MarkLineWeight=P10mm"}},
        {"flattener flag 1", [](PrintChunkSpec& s) { s.flattener = {1, "[High Resolution]"}; },
         {"FlattenerPresetName"}, {"FlattenerPresetName=$ID/[High Resolution]"}},
        {"flattener flag 0", [](PrintChunkSpec& s) { s.flattener = {0, "[High Resolution]"}; },
         {"FlattenerPresetName"}, {}},
        {"flattener flag 3", [](PrintChunkSpec& s) { s.flattener = {3, "[High Resolution]"}; },
         {"FlattenerPresetName"}, {"FlattenerPresetName=$ID/kFlSt_HighDefaultName"}},
        {"flattener flag 3, Czech",
         [](PrintChunkSpec& s) { s.flattener = {3, "[Vysok\xC3\xA9 rozli\xC5\xA1" "en\xC3\xAD]"}; },
         {"FlattenerPresetName"}, {"FlattenerPresetName=$ID/kFlSt_HighDefaultName"}},
        {"flattener flag 3, other text", [](PrintChunkSpec& s) { s.flattener = {3, "[High Resolution] "}; },
         {"FlattenerPresetName"}, {}},
        {"PPD file flag 1", [](PrintChunkSpec& s) { s.ppd_file = {1, "kNone"}; }, {"PPDFile"},
         {"PPDFile=$ID/kNone"}},
    };
    // The flattener cases above turn on the flag. Flag 1 puts $ID/ before the text, flag 0 drops
    // the attribute, and flag 3 looks the text up as a preset's display name: the English and
    // Czech names give the same key, while one extra trailing space matches nothing. The Czech
    // literal is split in two because a hex escape would otherwise swallow the following "e" as
    // another digit.
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            // A fresh spec for each case, so one case's change cannot leak into the next.
            PrintChunkSpec spec = typical_print_chunk(order);
            c.change(spec);
            const PrintReading reading = read_chunk(spec);
            std::vector<std::string> got;
            for (const std::string& entry : entry_texts(reading.entries, kPrint)) {
                const std::string name = entry.substr(0, entry.find('='));
                // Entries are kept in the order the reader gives them, so expected must follow
                // that order and not the order of watch.
                if (std::ranges::find(c.watch, name) != c.watch.end()) got.push_back(entry);
            }
            EXPECT_EQ(got, c.expected) << c.name << ", " << order_name(order);
        }
    }
}

TEST(PrintPreferenceReader, PropertyMappings) {
    // Here one property is watched per case, and nullopt as the expected value means that the
    // reader must not produce it at all. That differs from an empty string value, which appears as
    // " (string)".
    struct Case {
        const char* name;
        std::function<void(PrintChunkSpec&)> change;
        std::string property;
        std::optional<std::string> expected;
    };
    // The PPD result depends on the printer: the typical PPD reads as DeviceIndependent, but
    // becomes a plain $ID/ string once the printer carries flag 0, even with the printer text
    // "kPrepress File". With flag 1, only known names or an empty text give a property. Paper
    // codes FFFFFFFF and FFFFFFFE map to enumerations, and 9 gives nothing; the A4 case replaces
    // just the name and leaves the typical paper code in place.
    const std::vector<Case> cases = {
        {"preset flag 0, empty", [](PrintChunkSpec& s) { s.preset = {0, ""}; }, "ActivePrinterPreset",
         " (string)"},
        {"preset flag 1, default name", [](PrintChunkSpec& s) { s.preset = {1, "kPrSt_DefaultName"}; },
         "ActivePrinterPreset", "Default (enumeration)"},
        {"preset flag 1, another name", [](PrintChunkSpec& s) { s.preset = {1, "kOther"}; },
         "ActivePrinterPreset", std::nullopt},
        {"preset flag 2", [](PrintChunkSpec& s) { s.preset = {2, "Mine"}; }, "ActivePrinterPreset",
         "Mine (string)"},
        {"printer flag 1, empty", [](PrintChunkSpec& s) { s.printer = {1, ""}; }, "Printer", "$ID/ (string)"},
        {"printer flag 1, another name", [](PrintChunkSpec& s) { s.printer = {1, "kX"}; }, "Printer",
         std::nullopt},
        {"a named printer", [](PrintChunkSpec& s) { s.printer = {0, "Laser \"5\""}; }, "Printer",
         "Laser \"5\" (string)"},
        {"device-independent PPD without the file printer",
         [](PrintChunkSpec& s) { s.printer = {0, "kPrepress File"}; }, "PPD",
         "$ID/kDevice Independent (string)"},
        {"PPD flag 1, empty", [](PrintChunkSpec& s) { s.ppd = {1, ""}; }, "PPD", "$ID/ (string)"},
        {"PPD flag 1, another name", [](PrintChunkSpec& s) { s.ppd = {1, "kX"}; }, "PPD", std::nullopt},
        {"a named PPD", [](PrintChunkSpec& s) { s.ppd = {0, "Xerox"}; }, "PPD", "Xerox (string)"},
        {"paper code FFFFFFFF", [](PrintChunkSpec& s) { s.paper_code = 0xFFFFFFFF; }, "PaperSize",
         "Custom (enumeration)"},
        {"paper code FFFFFFFE", [](PrintChunkSpec& s) { s.paper_code = 0xFFFFFFFE; }, "PaperSize",
         "DefinedByDriver (enumeration)"},
        {"paper code FFFFFFFD with flag 1",
         [](PrintChunkSpec& s) { s.paper_name = {1, "A4"}; }, "PaperSize", "A4 (string)"},
        {"paper code 9", [](PrintChunkSpec& s) { s.paper_code = 9; }, "PaperSize", std::nullopt},
        {"page range code 1", [](PrintChunkSpec& s) { put_u16(s.paper, s.order, 122, 1); }, "PageRange",
         std::nullopt},
        {"circled marks", [](PrintChunkSpec& s) { s.mark_type = {1, "kJMarksWithCircle"}; }, "MarkType",
         "JMarkWithCircle (enumeration)"},
        {"mark type flag 0", [](PrintChunkSpec& s) { s.mark_type = {0, ""}; }, "MarkType", std::nullopt},
        {"profile code 0", [](PrintChunkSpec& s) { s.marks[68] = 0; }, "Profile",
         "PostScriptCMS (enumeration)"},
        {"profile code 2", [](PrintChunkSpec& s) { s.marks[68] = 2; }, "Profile", std::nullopt},
    };
    for (ByteOrder order : kByteOrders) {
        for (const Case& c : cases) {
            PrintChunkSpec spec = typical_print_chunk(order);
            c.change(spec);
            const PrintReading reading = read_chunk(spec);
            // Stays empty if no property has the name, which is what the nullopt cases compare
            // against.
            std::optional<std::string> got;
            for (const PreferencePropertyEntry& p : reading.properties) {
                if (p.name == c.property) got = property_text(p);
            }
            EXPECT_EQ(got, c.expected) << c.name << ", " << order_name(order);
        }
    }
}

TEST(PrintPreferenceReader, DataEndingInsideAnItemFailsTheChunk) {
    for (ByteOrder order : kByteOrders) {
        SCOPED_TRACE(order_name(order));
        const PrintChunkSpec spec = typical_print_chunk(order);
        const ByteVec whole = spec.build();
        // Bytes after the selector are ignored.
        PrintChunkSpec longer = typical_print_chunk(order);
        // The extra bytes must not cause an error, so a chunk may be longer than its items need.
        longer.trailing = {9, 9, 9};
        EXPECT_TRUE(read_print_preference(order, 2, longer.build(), kPrint));

        // Losing a single byte cuts the last item short, and the reader must then fail as a whole
        // and not return the items it had already read.
        const ByteVec short_by_one(whole.begin(), whole.end() - 1);
        EXPECT_FALSE(read_print_preference(order, 2, short_by_one, kPrint));
        // A print record longer than the chunk.
        ByteVec long_record = whole;
        const std::uint32_t huge = 0xFFFFFFF0;
        // Overwrites bytes 2 to 5, the print record's length, in the chunk's byte order. For
        // little endian the bytes become F0 FF FF FF, for big endian FF FF FF F0.
        for (int i = 0; i < 4; ++i) {
            long_record[2 + i] = static_cast<std::uint8_t>(order == ByteOrder::Little ? huge >> (8 * i)
                                                                                     : huge >> (24 - 8 * i));
        }
        // The error names position 6, directly after the four length bytes, where the record's
        // data would begin.
        EXPECT_EQ(fixture::error_text(read_print_preference(order, 2, long_record, kPrint)),
                  fixture::data_ends(6));
        // A string tag the database does not use.
        EXPECT_FALSE(read_print_preference(order, 3, whole, kPrint));
    }
}

// The settings of both print elements in a document.
std::vector<std::string> print_settings(const Preferences& prefs) {
    std::vector<std::string> out;
    // Each setting is cut down to its element name, the part before the first '/', so the tests
    // can count settings per element without listing them.
    for (const std::string& s : settings_of(prefs)) {
        if (s.starts_with("Print")) out.push_back(s.substr(0, s.find('/')));
    }
    // Data items get a suffix after the element name. An exact count of "PrintPreference"
    // therefore covers entries and properties but no data.
    for (const PreferenceData& d : prefs.data_entries) out.push_back(d.element + " data " + d.name);
    return out;
}

TEST(PrintPreferenceStep, AChunkThatFailsLeavesTheOtherElement) {
    const ByteVec whole = typical_print_chunk(ByteOrder::Little).build();
    PrefsDocument doc;
    // Chunk 0xA4C feeds PrintPreference and 0xAF2 feeds PrintBookletPrintPreference. Just the
    // first is cut short, and reading the document must still succeed.
    doc.chunk(0xA4C, ByteVec(whole.begin(), whole.end() - 1)).chunk(0xAF2, whole);
    const Preferences prefs = read_ok(doc);
    const std::vector<std::string> settings = print_settings(prefs);
    EXPECT_EQ(std::ranges::count(settings, "PrintPreference"), 0);
    // 54 entries are the typical 60 less the six that the booklet drops, and 8 properties are the
    // typical nine less PageRange. Both numbers must change along with the typical lists.
    EXPECT_EQ(std::ranges::count(settings, "PrintBookletPrintPreference"), 54 + 8);
    EXPECT_EQ(std::ranges::count(settings, "PrintBookletPrintPreference data PrintRecord"), 1);
    EXPECT_EQ(std::ranges::count(settings, "PrintBookletPrintPreference data PaperSizeSelector"), 1);

    PrefsDocument both;
    both.chunk(0xA4C, whole).chunk(0xAF2, whole);
    const std::vector<std::string> all = print_settings(read_ok(both));
    // All 60 entries and nine properties, now that the first chunk is whole.
    EXPECT_EQ(std::ranges::count(all, "PrintPreference"), 60 + 9);
    // The document chunk comes first.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), "PrintPreference");
}

TEST(PrintPreferenceStep, CircledMarksFollowTheVersionHint) {
    PrintChunkSpec spec = typical_print_chunk(ByteOrder::Little);
    spec.mark_type = {1, "kJMarksWithCircle"};
    // The chunk asks for circled marks in each case. Without a version record, or with feature set
    // 257, that value is kept; with 256 it is replaced by Default.
    const struct {
        std::optional<std::uint16_t> feature_set;
        const char* expected;
    } cases[] = {
        {std::nullopt, "MarkType=JMarkWithCircle (enumeration)"},
        {257, "MarkType=JMarkWithCircle (enumeration)"},
        {256, "MarkType=Default (enumeration)"},
    };
    for (const auto& c : cases) {
        PrefsDocument doc;
        doc.chunk(0xA4C, spec.build()).chunk(0xAF2, spec.build());
        // The record is added only when the case has a value, so the first case tests a document
        // with no hint at all.
        if (c.feature_set) doc.version_record(*c.feature_set);
        const Preferences prefs = read_ok(doc);
        std::vector<std::string> marks;
        for (const PreferencePropertyEntry& p : prefs.property_entries) {
            if (p.name == "MarkType") marks.push_back(p.name + "=" + property_text(p));
        }
        // Two equal texts are expected because the document holds both print chunks, and the hint
        // has to act on each element.
        EXPECT_EQ(marks, (std::vector<std::string>{c.expected, c.expected}))
            << (c.feature_set ? *c.feature_set : 0);
    }
}

TEST(PrintPreferenceStep, BookletMargins) {
    // Writes the fields that precede the margins, a zero, an empty flagged string and another
    // zero, then as many doubles as given. Passing fewer than four makes a truncated chunk.
    const auto margins = [](ByteOrder order, std::vector<double> values) {
        ByteWriter w(order);
        w.u32(0).bytes(fixture::flagged(order, "")).u32(0);
        for (double v : values) w.f64(v);
        return w.take();
    };
    const std::vector<std::string> watch = {"TopMargin", "BottomMargin", "LeftMargin", "RightMargin"};
    // Without a chunk each margin is 36. The doubles are stored as top, bottom, left, right; 9 and
    // 9.5 differ so that swapped left and right margins would show. With one double missing, no
    // margin is reported, not even the default 36 or the three values that are present.
    run_cases({
        {"no chunk", [](PrefsDocument&) {}, watch,
         {"TopMargin=36", "BottomMargin=36", "LeftMargin=36", "RightMargin=36"}},
        {"18, 18, 9, 9", [&](PrefsDocument& d) { d.chunk(0xAF0, margins(d.order, {18, 18, 9, 9.5})); }, watch,
         {"TopMargin=18", "BottomMargin=18", "LeftMargin=9", "RightMargin=9.5"}},
        {"8 bytes short", [&](PrefsDocument& d) { d.chunk(0xAF0, margins(d.order, {18, 18, 9})); }, watch, {}},
    });
}

TEST(FormatPlainNumber, NeverAnExponent) {
    // Very small and very large values must be written out in full digits: 1e-7 needs seven
    // decimals and 1e21 has 21 zeros. Negative zero keeps its sign, while NaN and infinity, which
    // have no plain form, become "0".
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {612, "612"},
        {0.5, "0.5"},
        {-36.25, "-36.25"},
        {1e-7, "0.0000001"},
        {1e21, "1000000000000000000000"},
        {-1.5e-10, "-0.00000000015"},
        {123456.789, "123456.789"},
        {0, "0"},
        {-0.0, "-0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_plain_number(c.value), c.text) << c.value;

    // The fixed seed makes each run test the same values, so a failure can be repeated.
    std::mt19937_64 random(24026);
    for (int i = 0; i < 20000; ++i) {
        double value = 0;
        const std::uint64_t bits = random();
        // Random bits copied into a double reach the whole exponent range, including tiny and huge
        // magnitudes that a uniform range of values would hardly touch. memcpy is the well-defined
        // way to reinterpret the bits.
        std::memcpy(&value, &bits, sizeof value);
        // Non-finite values print as "0" and could not be read back, and both zeros are already in
        // the table.
        if (!std::isfinite(value) || value == 0) continue;
        const std::string text = format_plain_number(value);
        // An ASSERT, so the loop stops at the first bad text and does not report thousands.
        ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        // The comparison is exact: the text must carry enough digits for strtod to return the very
        // same double, so rounding for shorter output would fail here.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    }
}

}  // namespace
}  // namespace quib
