/*
 * Turns one print chunk into named settings, for either the document's or the booklet's print
 * element. The chunk is first walked front to back into a PrintItems, which keeps the fixed blocks
 * as raw bytes. Small lookup functions then name the codes, and a PrintOutput gathers the results
 * as attributes, typed properties and raw data. A code with no known name leaves its setting out,
 * while a failed read discards the whole chunk. Offsets inside the blocks are used without length
 * checks, so they depend on the block sizes requested during the walk.
 */
#include "model/prefs/print_preference.hpp"

#include <algorithm>
#include <array>

#include "idml/format.hpp"
#include "model/prefs/chunks.hpp"
#include "model/prefs/item_reader.hpp"

namespace quib {

namespace {

// Must match the element name that read_print_preferences passes for the booklet chunk. With a
// different spelling the booklet would receive the excluded attributes and a PageRange.
constexpr std::string_view kBookletElement = "PrintBookletPrintPreference";

// The attributes the booklet element does not carry.
constexpr std::array<std::string_view, 6> kNotForBooklets = {
    "Tile", "Thumbnails", "PrintSpreads", "TilingOverlap", "ThumbnailsPerPage", "IncludeSlugToPrint",
};

// Sizes of the fixed blocks B (paper and copies), C (colour output),
// D (scaling), E (tiling, images, fonts), F (marks and bleed), G (screens).
constexpr std::uint64_t kPaperBlock = 126;
// The double at offset 22, the composite frequency, ends exactly at byte 30.
constexpr std::uint64_t kColourBlock = 30;
constexpr std::uint64_t kScaleBlock = 25;
constexpr std::uint64_t kTilingBlock = 48;
constexpr std::uint64_t kMarksBlock = 72;
// The last double, the spot angle at offset 90, ends exactly at byte 98.
constexpr std::uint64_t kScreensBlock = 98;

constexpr std::uint32_t kDestinationDisk = 2;
// The three codes that paper_size can name, at the top of the 32-bit range. Other codes give no
// PaperSize.
constexpr std::uint32_t kPaperCustom = 0xFFFFFFFF;
constexpr std::uint32_t kPaperByDriver = 0xFFFFFFFE;
constexpr std::uint32_t kPaperNamed = 0xFFFFFFFD;

// The chunk as read, before anything is named.
struct PrintItems {
    Bytes print_record;
    std::uint32_t device_type = 0;
    FlaggedText preset;
    std::uint32_t destination = 0;
    FlaggedText printer;
    FlaggedText ppd;
    FlaggedText ppd_file;
    std::uint32_t postscript_level = 0;
    double resolution = 0;
    // Unlike the other items these are finished properties once read, because
    // read_edge_value_group names them during the walk.
    std::vector<PreferencePropertyEntry> rects;
    std::uint32_t paper_code = 0;
    FlaggedText paper_name;
    Bytes paper;
    Bytes colour;
    FlaggedText composite_screening;
    FlaggedText separation_screening;
    Bytes scale;
    Bytes tiling;
    FlaggedText mark_type;
    Bytes marks;
    Bytes screens;
    FlaggedText flattener;
    Bytes paper_size_selector;
};

// The order of the reads is the layout. Many items are texts of varying length, so a read left out
// or moved shifts what follows it. Results that are not stored, such as the bare flagged() calls,
// are still read to move the cursor on.
Expected<PrintItems> read_items(ByteOrder order, std::uint8_t string_tag, Bytes chunk,
                                std::string_view element) {
    Cursor cursor(chunk, order, string_tag);
    ItemReader in(cursor);
    PrintItems items;
    const std::uint8_t device_flag = in.u8();
    in.skip(1);
    items.print_record = in.bytes(in.u32());
    in.skip(2);
    // The value is stored only when the flag is set. Reading it regardless would shift the rest of
    // the chunk by four bytes. Without it device_type stays 0 and is written as "0".
    if (device_flag != 0) items.device_type = in.u32();
    items.preset = in.flagged();
    items.destination = in.u32();
    items.printer = in.flagged();
    in.flagged();
    items.ppd = in.flagged();
    items.ppd_file = in.flagged();
    items.postscript_level = in.u32();
    items.resolution = in.f64();
    for (std::string_view name : {"PaperSizeRect", "ImageablePaperSizeRect"}) {
        // The edge groups read from the cursor directly and do not see an error held by the item
        // reader, so it is checked first. For the same reason their own error is returned at once.
        if (!in.ok()) break;
        if (auto group = read_edge_value_group(cursor, element, name, items.rects); !group) {
            return std::unexpected(group.error());
        }
    }
    items.paper_code = in.u32();
    items.paper_name = in.flagged();
    items.paper = in.bytes(kPaperBlock);
    in.flagged();  // the page range text
    items.colour = in.bytes(kColourBlock);
    items.composite_screening = in.flagged();
    items.separation_screening = in.flagged();
    items.scale = in.bytes(kScaleBlock);
    in.flagged();
    items.tiling = in.bytes(kTilingBlock);
    items.mark_type = in.flagged();
    items.marks = in.bytes(kMarksBlock);
    in.flagged();
    in.skip(4);
    in.flagged();
    items.screens = in.bytes(kScreensBlock);
    items.flattener = in.flagged();
    in.skip(6);
    items.paper_size_selector = in.bytes(in.u32());
    // One check covers the reads made through the item reader, so add_entries is not run on a
    // partly read chunk.
    if (!in.ok()) return std::unexpected(in.error());
    return items;
}

// Joins two neighbouring doubles with a space: offset 8 takes bytes 8 to 15 and 16 to 23.
std::string block_range(Bytes block, std::uint64_t offset, ByteOrder order) {
    return format_block_double(block, offset, order) + " " +
           format_block_double(block, offset + 8, order);
}

// Null stands for a code without a known name here and in the lookups below. The const char*
// overload of PrintOutput::entry then writes nothing.
const char* postscript_level_text(std::uint32_t code) {
    switch (code) {
        case 2: return "Level2";
        case 3: return "Level3";
        default: return nullptr;
    }
}

// Codes 3 and 4 have no name. They also suppress PreserveColorNumbers, which add_entries derives
// from this text.
const char* colour_output_text(std::uint8_t code) {
    switch (code) {
        case 0: return "CompositeGray";
        case 1: return "CompositeRGB";
        case 2: return "CompositeCMYK";
        case 5: return "CompositeLeaveUnchanged";
        default: return nullptr;
    }
}

const char* scale_mode_text(std::uint8_t code) {
    switch (code) {
        case 0: return "ScaleToFit";
        case 1: return "ScaleWidthHeight";
        default: return nullptr;
    }
}

const char* page_position_text(std::uint8_t code) {
    switch (code) {
        case 0: return "UpperLeft";
        case 3: return "Centered";
        default: return nullptr;
    }
}

// The code equals the number of thumbnails on the page: 2 for 1x2, 4 for 2x2, 9 for 3x3.
const char* thumbnails_per_page_text(std::uint8_t code) {
    switch (code) {
        case 2: return "K1x2";
        case 4: return "K2x2";
        case 9: return "K3x3";
        default: return nullptr;
    }
}

const char* send_image_data_text(std::uint8_t code) {
    switch (code) {
        case 0: return "AllImageData";
        case 1: return "OptimizedSubsampling";
        default: return nullptr;
    }
}

const char* data_format_text(std::uint8_t code) {
    switch (code) {
        case 0: return "Binary";
        case 1: return "ASCII";
        default: return nullptr;
    }
}

const char* font_downloading_text(std::uint8_t code) {
    switch (code) {
        case 0: return "None";
        case 1: return "Complete";
        case 2: return "Subset";
        default: return nullptr;
    }
}

const char* mark_line_weight_text(std::uint8_t code) {
    switch (code) {
        case 1: return "P25pt";
        case 2: return "P50pt";
        case 4: return "P07mm";
        case 5: return "P10mm";
        default: return nullptr;
    }
}

// The built-in name of the high-resolution flattener preset, stored by
// flag 3 under its English or Czech display name.
std::optional<std::string> flattener_preset_text(const FlaggedText& preset) {
    if (preset.flag == 1) return "$ID/" + preset.text;
    // The name is compared as UTF-8 bytes. The literal is split after the last byte of the
    // accented letter because a hex escape takes in the hex digits that follow, and the next
    // letter, e, is one.
    if (preset.flag == 3 && (preset.text == "[High Resolution]" ||
                             preset.text == "[Vysok\xC3\xA9 rozli\xC5\xA1" "en\xC3\xAD]")) {
        return "$ID/kFlSt_HighDefaultName";
    }
    return std::nullopt;
}

PreferenceTypedText enumeration(std::string text) { return {std::move(text), "enumeration"}; }
PreferenceTypedText string_value(std::string text) { return {std::move(text), "string"}; }

// With flag 1 the text is a built-in key, and only the empty key and the default preset's key have
// a known value; other keys leave the property out. With another flag the text is written as it
// stands.
std::optional<PreferenceTypedText> active_printer_preset(const FlaggedText& preset) {
    if (preset.flag != 1) return string_value(preset.text);
    if (preset.text.empty()) return enumeration("Custom");
    if (preset.text == "kPrSt_DefaultName") return enumeration("Default");
    return std::nullopt;
}

// Shared by printer_value and ppd_value, so both agree on when the output goes to a PostScript
// file.
bool is_postscript_file(const FlaggedText& printer) {
    return printer.flag == 1 && printer.text == "kPrepress File";
}

std::optional<PreferenceTypedText> printer_value(const FlaggedText& printer) {
    if (printer.flag != 1) return string_value(printer.text);
    if (is_postscript_file(printer)) return enumeration("PostscriptFile");
    if (printer.text.empty()) return string_value("$ID/");
    return std::nullopt;
}

// The device-independent key depends on the printer too: it is an enumeration when printing to a
// PostScript file, and otherwise a string with the key behind "$ID/".
std::optional<PreferenceTypedText> ppd_value(const FlaggedText& ppd, const FlaggedText& printer) {
    if (ppd.flag != 1) return string_value(ppd.text);
    if (ppd.text.empty()) return string_value("$ID/");
    if (ppd.text == "kDevice Independent") {
        return is_postscript_file(printer) ? enumeration("DeviceIndependent")
                                           : string_value("$ID/kDevice Independent");
    }
    return std::nullopt;
}

// The stored name matters for the named-paper code alone; with the other codes it is ignored.
std::optional<PreferenceTypedText> paper_size(std::uint32_t code, const FlaggedText& name) {
    switch (code) {
        case kPaperCustom: return enumeration("Custom");
        case kPaperByDriver: return enumeration("DefinedByDriver");
        case kPaperNamed: return string_value(name.text);
        default: return std::nullopt;
    }
}

// Unlike the printer and preset, a text without flag 1 is dropped, not written as a string. The
// stored key says "Marks" where the written value says "Mark". read_print_preferences may later
// change that value to Default.
std::optional<PreferenceTypedText> mark_type(const FlaggedText& mark) {
    if (mark.flag != 1) return std::nullopt;
    if (mark.text.empty()) return enumeration("Default");
    if (mark.text == "kJMarksWithCircle") return enumeration("JMarkWithCircle");
    return std::nullopt;
}

std::optional<PreferenceTypedText> colour_profile(std::uint8_t code) {
    switch (code) {
        case 0: return enumeration("PostScriptCMS");
        case 1: return enumeration("UseDocument");
        default: return std::nullopt;
    }
}

// Collects the results for one element. Attributes pass through push_print_entry and so obey the
// booklet exclusions; properties and data are added without that filter. The element name is held
// as a view and must outlive the object.
class PrintOutput {
public:
    PrintOutput(std::string_view element, ByteOrder order) : element_(element), order_(order) {}

    void entry(std::string_view attribute, std::string value) {
        push_print_entry(reading.entries, element_, attribute, std::move(value));
    }
    // Takes both literals and lookup results. Null has to be caught here, because building a
    // std::string from a null pointer is undefined.
    void entry(std::string_view attribute, const char* value) {
        if (value) entry(attribute, std::string(value));
    }
    void entry(std::string_view attribute, std::optional<std::string> value) {
        if (value) entry(attribute, std::move(*value));
    }
    void number(std::string_view attribute, Bytes block, std::uint64_t offset) {
        entry(attribute, format_block_double(block, offset, order_));
    }
    void property(std::string_view name, std::optional<PreferenceTypedText> value) {
        if (value) reading.properties.push_back({std::string(element_), std::string(name), std::move(*value)});
    }
    // The bytes are copied into a vector, so the finished reading does not depend on the chunk's
    // storage.
    void data(std::string_view name, Bytes bytes) {
        reading.data.push_back({std::string(element_), std::string(name), {bytes.begin(), bytes.end()}});
    }

    // Public so that read_print_preference can append the paper rectangles and move the whole
    // result out.
    PrintReading reading;

private:
    std::string_view element_;
    ByteOrder order_;
};

// The order of the calls is the order in which the attributes are pushed, so moving a line changes
// the output order.
void add_entries(const PrintItems& items, ByteOrder order, PrintOutput& out) {
    const Bytes paper = items.paper;
    const Bytes colour = items.colour;
    const Bytes scale = items.scale;
    const Bytes tiling = items.tiling;
    const Bytes marks = items.marks;
    out.entry("DeviceType", std::to_string(items.device_type));
    out.entry("PrintTo", std::to_string(items.destination));
    // Every export names this attribute PrintToDisk.
    out.entry("PrintToDisk", items.destination == kDestinationDisk ? "true" : "false");
    out.entry("PPDFile", format_builtin_name(items.ppd_file.flag, items.ppd_file.text));
    out.entry("PostScriptLevel", postscript_level_text(items.postscript_level));
    out.entry("PrintResolution", format_number(items.resolution));
    // The three ranges start 24 bytes apart, and 16 bytes of each are read.
    out.entry("PaperWidthRange", block_range(paper, 8, order));
    out.entry("PaperHeightRange", block_range(paper, 32, order));
    out.entry("PaperOffsetRange", block_range(paper, 56, order));
    switch (load_u16(paper, 84, order)) {
        case 0: out.entry("PrintPageOrientation", "Portrait"); break;
        case 1: out.entry("PrintPageOrientation", "Landscape"); break;
        default: break;
    }
    out.entry("Copies", std::to_string(load_u32(paper, 104, order)));
    out.entry("PrintBlankPages", bool_byte_text_at(paper, 118));
    out.entry("PrintSpreads", bool_byte_text_at(colour, 4));
    // Code 2 gives CompositeCMYK with PreserveColorNumbers true, code 1 gives CompositeRGB with
    // false, and code 3 gives neither attribute.
    if (const char* output = colour_output_text(colour[6])) {
        out.entry("ColorOutput", output);
        // The view makes this a comparison of text; comparing the two pointers would not be
        // reliable.
        out.entry("PreserveColorNumbers", std::string_view(output) == "CompositeRGB" ? "false" : "true");
    }
    out.entry("TextAsBlack", bool_byte_text_at(colour, 10));
    out.number("CompositeAngle", colour, 14);
    out.number("CompositeFrequency", colour, 22);
    out.entry("CompositeScreening",
              flagged_text_or_none(items.composite_screening.flag, items.composite_screening.text));
    out.entry("SeparationScreening",
              flagged_text_or_none(items.separation_screening.flag, items.separation_screening.text));
    out.entry("ScaleProportional", bool_byte_text_at(scale, 4));
    out.number("ScaleWidth", scale, 6);
    out.number("ScaleHeight", scale, 14);
    // One byte sets both switches: 0 turns both off, 1 turns on Tile, 2 turns on Thumbnails. A
    // value above 2 writes neither.
    if (tiling[0] <= 2) {
        out.entry("Tile", tiling[0] == 1 ? "true" : "false");
        out.entry("Thumbnails", tiling[0] == 2 ? "true" : "false");
    }
    out.number("TilingOverlap", tiling, 8);
    out.entry("BitmapResolution", std::to_string(load_u16(tiling, 30, order)));
    out.entry("DownloadPPDFonts", bool_byte_text_at(tiling, 46));
    out.number("MarkOffset", marks, 4);
    constexpr std::pair<const char*, std::uint64_t> kMarks[] = {
        {"CropMarks", 12}, {"PageInformationMarks", 14}, {"ColorBars", 16},
        {"RegistrationMarks", 18}, {"BleedMarks", 20},
    };
    // AllPrinterMarks is derived from the five mark bytes. Bytes 1 1 1 1 1 give true and 1 1 0 1 1
    // give false, but 1 1 7 1 1 leave it out, since 7 is not a switch value.
    bool all_flags = true;
    bool all_on = true;
    for (const auto& [attribute, offset] : kMarks) {
        all_flags = all_flags && marks[offset] <= 1;
        all_on = all_on && marks[offset] == 1;
        out.entry(attribute, bool_byte_text_at(marks, offset));
    }
    if (all_flags) out.entry("AllPrinterMarks", all_on ? "true" : "false");
    out.entry("UseDocumentBleedToPrint", bool_byte_text_at(marks, 22));
    out.number("BleedTop", marks, 24);
    out.entry("BleedChain", bool_byte_text_at(marks, 32));
    out.number("BleedInside", marks, 34);
    out.number("BleedBottom", marks, 42);
    out.number("BleedOutside", marks, 50);
    out.entry("IncludeSlugToPrint", bool_byte_text_at(marks, 58));
    // An angle lies 8 bytes after its frequency. The first four pairs start 18 bytes apart (12,
    // 30, 48, 66) but the spot pair follows after 16, so the offsets are listed and not computed.
    constexpr std::pair<const char*, std::uint64_t> kScreens[] = {
        {"CyanFrequency", 12},   {"CyanAngle", 20},   {"MagentaFrequency", 30},
        {"MagentaAngle", 38},    {"YellowFrequency", 48}, {"YellowAngle", 56},
        {"BlackFrequency", 66},  {"BlackAngle", 74},  {"SpotFrequency", 82},
        {"SpotAngle", 90},
    };
    for (const auto& [attribute, offset] : kScreens) out.number(attribute, items.screens, offset);
    out.entry("FlattenerPresetName", flattener_preset_text(items.flattener));
    // Decided with their blocks, but written after the flattener preset.
    out.entry("ScaleMode", scale_mode_text(scale[0]));
    out.entry("PagePosition", page_position_text(scale[22]));
    out.entry("ThumbnailsPerPage", thumbnails_per_page_text(tiling[16]));
    out.entry("SendImageData", send_image_data_text(tiling[20]));
    out.entry("DataFormat", data_format_text(tiling[24]));
    out.entry("FontDownloading", font_downloading_text(tiling[42]));
    out.entry("MarkLineWeight", mark_line_weight_text(marks[0]));
}

}  // namespace

// Flags 0 and 1 are formatted; a higher flag gives no value, and the attribute is then left out.
std::optional<std::string> flagged_text_or_none(std::uint8_t flag, std::string_view text) {
    if (flag > 1) return std::nullopt;
    return format_builtin_name(flag, text);
}

std::string format_block_double(Bytes block, std::uint64_t offset, ByteOrder order) {
    return format_number(chunk_f64(order, block, offset));
}

// Consumes four doubles, 32 bytes, in the stored order left, top, right, bottom. The property is
// added after the fourth read, so a failure leaves the list as it was, though the cursor may have
// moved.
Expected<void> read_edge_value_group(Cursor& cursor, std::string_view element,
                                     std::string_view property,
                                     std::vector<PreferencePropertyEntry>& properties) {
    PreferencePairs record;
    for (const char* edge : {"Left", "Top", "Right", "Bottom"}) {
        auto value = cursor.read_f64();
        if (!value) return std::unexpected(value.error());
        record.emplace_back(edge, format_plain_number(*value));
    }
    properties.push_back({std::string(element), std::string(property), std::move(record)});
    return {};
}

void push_print_entry(std::vector<PreferenceEntry>& entries, std::string_view element,
                      std::string_view attribute, std::string value) {
    // Both conditions are needed: "Tile" is dropped for the booklet but kept for the document's
    // element.
    if (element == kBookletElement && std::ranges::find(kNotForBooklets, attribute) != kNotForBooklets.end()) {
        return;
    }
    push_preference_entry(entries, element, attribute, std::move(value));
}

// Nothing is named until the whole chunk has been read, so the caller gets a full reading or an
// error.
Expected<PrintReading> read_print_preference(ByteOrder order, std::uint8_t string_tag, Bytes chunk,
                                             std::string_view element) {
    auto items = read_items(order, string_tag, chunk, element);
    if (!items) return std::unexpected(items.error());
    PrintOutput out(element, order);
    add_entries(*items, order, out);

    out.property("ActivePrinterPreset", active_printer_preset(items->preset));
    out.property("Printer", printer_value(items->printer));
    out.property("PPD", ppd_value(items->ppd, items->printer));
    // Read early in the chunk but placed here, between PPD and PaperSize, to set their position
    // among the properties.
    for (PreferencePropertyEntry& rect : items->rects) out.reading.properties.push_back(std::move(rect));
    out.property("PaperSize", paper_size(items->paper_code, items->paper_name));
    // A non-zero code writes no PageRange, because the range text was passed over in read_items.
    // The booklet does not get this property at all; it is tested here because the exclusion list
    // covers attributes only.
    if (element != kBookletElement && load_u16(items->paper, 122, order) == 0) {
        out.property("PageRange", enumeration("AllPages"));
    }
    out.property("MarkType", mark_type(items->mark_type));
    out.property("Profile", colour_profile(items->marks[68]));

    // Both data items are added even when their stored length is 0.
    out.data("PrintRecord", items->print_record);
    out.data("PaperSizeSelector", items->paper_size_selector);
    // The explicit move is needed: reading is a member of a local object, and returning it plainly
    // would copy it.
    return std::move(out.reading);
}

}  // namespace quib
