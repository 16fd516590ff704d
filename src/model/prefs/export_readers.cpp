/*
 * Turns export preference chunks into name and value pairs by walking each layout in stored order
 * through an ItemReader, which holds on to its first failure. The readers can therefore collect
 * pairs freely and decide at the end whether the layout fitted. A misfit drops the pairs gathered
 * so far and gives none. The reflowable EPUB reader tries several layouts in turn, while the
 * fixed-layout and publish readers know one each. The export-order reader works from fixed offsets
 * instead and keeps whatever the chunk is long enough to hold.
 */
#include "model/prefs/export_readers.hpp"

#include "model/cursor.hpp"
#include "model/prefs/chunks.hpp"
#include "model/prefs/item_reader.hpp"

namespace quib {

namespace {

// Gap sizes (A, B) of the EPUB layouts, in the order they are tried.
struct EpubLayout {
    // Bytes between the Id string and the next flagged string; the last 50 of them are the layout
    // block.
    std::uint64_t a;
    // Bytes after that next string; they hold the font switch.
    std::uint64_t b;
};
constexpr EpubLayout kEpubLayouts[] = {{50, 20}, {50, 22}, {50, 26}, {52, 20}, {52, 22}, {52, 26}};

// Subtracted from the unsigned gap A, so no layout may have an A below 50.
constexpr std::uint64_t kEpubLayoutBlock = 50;
constexpr std::uint64_t kHtmlStringsAt = 98;

// Collects attributes in reading order. A null value adds nothing, which lets the code tables
// below drop an unknown code by returning nullptr; an empty string is still added.
class Pairs {
public:
    void add(const char* name, std::string value) { list.emplace_back(name, std::move(value)); }
    void add(const char* name, const char* value) {
        if (value) add(name, std::string(value));
    }
    PreferencePairs list;
};

const char* boolean_code(std::uint32_t code) {
    switch (code) {
        case 0: return "false";
        case 1: return "true";
        default: return nullptr;
    }
}

const char* epub_version_text(std::uint32_t code) {
    switch (code) {
        case 0: return "Epub2";
        case 1: return "Epub3";
        default: return nullptr;
    }
}

// Code 0 has no text here, so the attribute is left out for it. Both the EPUB and the HTML reader
// use this table.
const char* export_order_text(std::uint32_t code) {
    switch (code) {
        case 1: return "LayoutOrder";
        case 2: return "ArticlePanelOrder";
        default: return nullptr;
    }
}

const char* cover_text(std::uint32_t code) {
    switch (code) {
        case 0: return "None";
        case 1: return "FirstPage";
        case 2: return "ExternalImage";
        default: return nullptr;
    }
}

// Code 1 is not mapped and yields no attribute.
const char* navigation_text(std::uint32_t code) {
    switch (code) {
        case 0: return "NoNavigation";
        case 2: return "TocStyleNavigation";
        case 3: return "BookmarksNavigation";
        default: return nullptr;
    }
}

// Adds an entry for every name even after a failed read, with empty text, so callers must test the
// reader afterwards before they use the pairs.
void read_metadata(ItemReader& in, Pairs& pairs) {
    for (const char* name : kEpubMetadataNames) pairs.add(name, in.flagged().text);
}

// The layout block: page layout mode, image resolution and image size.
void read_epub_layout_block(Bytes block, ByteOrder order, Pairs& pairs) {
    // One stored mode decides four attributes together; a mode other than 0 or 1 sets none of
    // them.
    switch (load_u16(block, 0, order)) {
        case 0:
            pairs.add("PreserveLayoutAppearence", "false");
            pairs.add("FootnotePlacement", "FootnoteInsidePopup");
            pairs.add("UseExistingImageOnExport", "true");
            pairs.add("UseOriginalImageOnExport", "true");
            break;
        case 1:
            pairs.add("PreserveLayoutAppearence", "true");
            pairs.add("FootnotePlacement", "FootnoteAfterStory");
            pairs.add("UseExistingImageOnExport", "false");
            pairs.add("UseOriginalImageOnExport", "false");
            break;
        default: break;
    }
    switch (load_u16(block, 2, order)) {
        case 72: pairs.add("ImageExportResolution", "Ppi72"); break;
        case 150: pairs.add("ImageExportResolution", "Ppi150"); break;
        default: break;
    }
    switch (load_u16(block, 6, order)) {
        case 0: pairs.add("CustomImageSizeOption", "SizeFixed"); break;
        case 1: pairs.add("CustomImageSizeOption", "SizeRelativeToTextFlow"); break;
        default: break;
    }
}

// Tries one layout from the start of the chunk. The cursor and the pairs are local, so a failed
// try leaves nothing behind for the next one.
std::optional<PreferencePairs> read_epub_layout(ByteOrder order, std::uint8_t string_tag, Bytes chunk,
                                                EpubLayout layout) {
    Cursor cursor(chunk, order, string_tag);
    ItemReader in(cursor);
    Pairs pairs;
    pairs.add("Version", epub_version_text(in.u32()));
    pairs.add("ExportOrder", export_order_text(in.u32()));
    pairs.add("EpubCover", cover_text(in.u32()));
    pairs.add("CoverImageFile", in.flagged().text);
    in.skip(2);
    const FlaggedText toc_style = in.flagged();
    // No switch is stored for this: a non-empty style name means true.
    pairs.add("UseTocStyle", toc_style.text.empty() ? "false" : "true");
    pairs.add("TocStyleName", format_builtin_name(toc_style.flag, toc_style.text));
    pairs.add("BreakDocument", boolean_code(in.u16()));
    const FlaggedText paragraph_style = in.flagged();
    pairs.add("ParagraphStyleName", format_builtin_name(paragraph_style.flag, paragraph_style.text));
    in.skip(46);
    pairs.add("EpubPublisher", in.flagged().text);
    pairs.add("Id", in.flagged().text);
    // Steps over what gap A has beyond the block: 0 bytes for A = 50, 2 bytes for A = 52.
    in.skip(layout.a - kEpubLayoutBlock);
    const Bytes block = in.bytes(kEpubLayoutBlock);
    // Must come before the block is decoded, because a failed read returns empty bytes and the
    // loads at offsets 0, 2 and 6 need the full block.
    if (!in.ok()) return std::nullopt;
    read_epub_layout_block(block, order, pairs);
    // The string after the block has to be empty, which helps to tell a wrong gap A from the right
    // one. A failed read also looks empty here and is caught by the check after the next read.
    if (!in.flagged().text.empty()) return std::nullopt;
    const Bytes fonts = in.bytes(layout.b);
    if (!in.ok()) return std::nullopt;
    // The switch moves with gap B: offset 14 when B is 26, offset 10 when B is 20 or 22.
    pairs.add("EmbedFont", boolean_code(load_u16(fonts, layout.b == 26 ? 14 : 10, order)));
    // The metadata strings are optional as a group: a chunk may end right here, or must hold all
    // six and then end.
    if (in.at_end()) return std::move(pairs.list);
    read_metadata(in, pairs);
    if (!in.at_end()) return std::nullopt;
    return std::move(pairs.list);
}

}  // namespace

std::optional<PreferencePairs> read_epub_export_preference(ByteOrder order, std::uint8_t string_tag,
                                                           Bytes chunk) {
    // The first fit wins, so the order of the table matters when a chunk could satisfy more than
    // one layout.
    for (const EpubLayout& layout : kEpubLayouts) {
        if (auto pairs = read_epub_layout(order, string_tag, chunk, layout)) return pairs;
    }
    return std::nullopt;
}

std::optional<PreferencePairs> read_epub_fixed_layout_export_preference(ByteOrder order,
                                                                        std::uint8_t string_tag,
                                                                        Bytes chunk) {
    Cursor cursor(chunk, order, string_tag);
    ItemReader in(cursor);
    Pairs pairs;
    pairs.add("EpubCover", cover_text(in.u32()));
    pairs.add("CoverImageFile", in.flagged().text);
    in.skip(2);
    const FlaggedText toc_style = in.flagged();
    pairs.add("TocStyleName", format_builtin_name(toc_style.flag, toc_style.text));
    in.skip(2);
    pairs.add("EpubPublisher", in.flagged().text);
    pairs.add("Id", in.flagged().text);
    in.skip(16);
    // Read only to move past a string of variable length; the text is not used.
    in.flagged();
    in.skip(12);
    read_metadata(in, pairs);
    in.flagged();
    const Bytes navigation = in.bytes(12);
    // Reaching the end implies that no read failed, so the 12 navigation bytes are really there
    // for the load at offset 8.
    if (!in.at_end()) return std::nullopt;
    pairs.add("EpubNavigationStyles", navigation_text(load_u32(navigation, 8, order)));
    return std::move(pairs.list);
}

std::optional<PreferencePairs> read_publish_export_preference(ByteOrder order,
                                                              std::uint8_t string_tag, Bytes chunk) {
    Cursor cursor(chunk, order, string_tag);
    ItemReader in(cursor);
    Pairs pairs;
    in.skip(8);
    pairs.add("PublishFileName", in.flagged().text);
    pairs.add("PublishDescription", in.flagged().text);
    pairs.add("PublishPageRange", in.flagged().text);
    in.skip(16);
    in.flagged();
    in.skip(7);
    in.flagged();
    in.skip(5);
    const FlaggedText cover = in.flagged();
    // One test covers both a short chunk and left-over bytes; either gives none.
    if (!in.at_end()) return std::nullopt;
    pairs.add("CoverPage", format_builtin_name(cover.flag, cover.text));
    return std::move(pairs.list);
}

PreferencePairs read_export_order_options(ByteOrder order, std::uint8_t string_tag, Bytes chunk) {
    Pairs pairs;
    // Each size test covers the end of the field it guards: the 32-bit code at 4 ends at byte 8,
    // the switch at 48 ends at 50 and the one at 54 ends at 56. A chunk of 52 bytes gives the
    // first two attributes only.
    if (chunk.size() > 7) {
        pairs.add("ExportOrder", export_order_text(load_u32(chunk, 4, order)));
        if (chunk.size() >= 50) {
            pairs.add("ViewDocumentAfterExport", boolean_code(load_u16(chunk, 48, order)));
            if (chunk.size() > 55) {
                pairs.add("PreserveLayoutAppearence", boolean_code(load_u16(chunk, 54, order)));
            }
        }
    }
    // The gap between the first two strings is 6 or 10 bytes. The second is tried only when
    // reading with the first fails, and if both fail the attribute is left out.
    auto local_override = read_preserve_local_override(order, string_tag, chunk, 6);
    if (!local_override) local_override = read_preserve_local_override(order, string_tag, chunk, 10);
    if (local_override) pairs.add("PreserveLocalOverride", boolean_code(*local_override));
    return std::move(pairs.list);
}

Expected<std::uint16_t> read_preserve_local_override(ByteOrder order, std::uint8_t string_tag,
                                                     Bytes chunk, std::uint64_t gap) {
    Cursor cursor(chunk, order, string_tag);
    ItemReader in(cursor);
    in.skip(kHtmlStringsAt);
    in.flagged();
    in.skip(gap);
    in.flagged();
    in.flagged();
    const std::uint16_t value = in.u16();
    // A failed read also returns 0, so this check is what separates an error from a stored 0.
    if (!in.ok()) return std::unexpected(in.error());
    return value;
}

}  // namespace quib
