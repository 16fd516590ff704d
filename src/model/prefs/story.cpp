// Story and XML preferences, the default text wrap and the slug of the
// document preferences.
#include "idml/format.hpp"
#include "model/prefs/chunks.hpp"
#include "model/prefs/steps.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kStructureOrderChunk = 0x11C69;
constexpr std::uint32_t kXmlImportChunk = 0x1BC0B;
constexpr std::uint32_t kStoryChunk = 0x2EE;
constexpr std::uint64_t kStoryLength = 16;
constexpr std::uint32_t kUnitsChunk = 0x1202;
constexpr std::uint64_t kUnitsLength = 56;
constexpr std::uint32_t kQUnit = 0x510F;
// read_text_preferences in text.cpp reads the same chunk and holds its own copy of this tag, so a
// change to one must be made to both.
constexpr std::uint32_t kTextChunk = 0x280;
constexpr std::uint32_t kTextWrapChunk = 0x3720;
constexpr std::uint64_t kTextWrapLength = 40;
constexpr std::uint32_t kDocumentChunk = 0x533;
constexpr std::uint64_t kDocumentShortLayout = 126;
constexpr std::uint64_t kDocumentLongLayout = 146;

// Codes outside the four cases, such as 2, give nullptr, and read_text_wrap then leaves the mode
// attribute out instead of writing a guess.
const char* wrap_mode_text(std::uint32_t code) {
    switch (code) {
        case 0: return "None";
        case 1: return "JumpObjectTextWrap";
        case 3: return "BoundingBoxTextWrap";
        case 6: return "Contour";
        default: return nullptr;
    }
}

}  // namespace

// Walks a counted list of key and value strings until the link key turns up. A failed read gives
// none at once, which also stops the loop early when the count promises more pairs than the data
// holds.
std::optional<bool> read_media_ui_options(ByteOrder order, std::uint8_t string_tag, Bytes chunk) {
    Cursor cursor(chunk, order, string_tag);
    auto count = cursor.read_u32();
    if (!count) return std::nullopt;
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto key = cursor.read_counted_utf16_string();
        if (!key) return std::nullopt;
        auto value = cursor.read_counted_utf16_string();
        if (!value) return std::nullopt;
        // The first match decides and later pairs stay unread. Only the exact text "1" means true;
        // "true" or "01" would give false.
        if (*key == "XMediaUI_CreateLink") return *value == "1";
    }
    // An empty list is a definite false, while a list with pairs but without the key gives none,
    // so the caller writes no attribute at all.
    if (*count == 0) return false;
    return std::nullopt;
}

// The result of step.chunk has two layers: the outer one fails on a read error, which is passed
// on, and the inner one is empty when the object has no such chunk. Here absence selects the XML
// structure defaults, a leading 1 selects articles, and a short chunk or other value writes
// neither attribute.
StepResult read_structure_order(PrefsStep& step) {
    auto chunk = step.chunk(kStructureOrderChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) {
        step.push("TaggedPDFPreference", "StructureOrder", "UseXMLStructure");
        step.push("DictionaryPreference", "RecomposeWhenChanged", "true");
    } else if ((*chunk)->size() >= 4 && load_u32(**chunk, 0, step.order()) == 1) {
        step.push("TaggedPDFPreference", "StructureOrder", "UseArticles");
        step.push("DictionaryPreference", "RecomposeWhenChanged", "false");
    }
    return {};
}

StepResult read_xml_import_link(PrefsStep& step) {
    auto chunk = step.chunk(kXmlImportChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return {};
    const std::optional<bool> link =
        read_media_ui_options(step.order(), step.reader.string_tag(), **chunk);
    if (link) step.push("XMLImportPreference", "CreateLinkToXML", *link ? "true" : "false");
    return {};
}

// Takes the values from the chunk when there is one, otherwise writes defaults. A chunk of the
// wrong length counts as present, so it yields no attributes and does not fall back to the
// defaults.
StepResult read_story_preferences(PrefsStep& step) {
    auto chunk = step.chunk(kStoryChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (*chunk) {
        if ((*chunk)->size() != kStoryLength) return {};
        const Bytes data = **chunk;
        const std::uint16_t alignment = load_u16(data, 12, step.order());
        const std::uint16_t frame_type = load_u16(data, 14, step.order());
        // Each flag is written only for 0 or 1. With an alignment of 2, OpticalMarginAlignment is
        // left out but the frame type and size are still handled.
        if (alignment <= 1) {
            step.push("StoryPreference", "OpticalMarginAlignment", alignment ? "true" : "false");
        }
        if (frame_type <= 1) {
            step.push("StoryPreference", "FrameType", frame_type ? "FrameGridType" : "TextFrameType");
        }
        // The double occupies bytes 2 to 9, ahead of the two flags at 12 and 14.
        const double size = chunk_f64(step.order(), data, 2);
        step.push("StoryPreference", "OpticalMarginSize", format_number(size));
        return {};
    }
    step.push("StoryPreference", "OpticalMarginAlignment", "false");
    step.push("StoryPreference", "FrameType", "TextFrameType");
    // The default margin size depends on the unit in the units chunk, so without a units chunk of
    // exactly 56 bytes the size is left out, although the two defaults above are already in the
    // record.
    auto units = step.chunk(kUnitsChunk);
    if (!units) return std::unexpected(units.error());
    if (!*units || (*units)->size() != kUnitsLength) return {};
    const bool q = read_chunk_u32_at_12(step.order(), **units) == kQUnit;
    step.push("StoryPreference", "OpticalMarginSize", q ? "9.2125984251969" : "12");
    return {};
}

// An absent chunk gives explicit defaults with four zero offsets; a chunk of another length gives
// nothing. The accepted 40 bytes are a 4-byte mode, four 8-byte offsets and a 4-byte master
// switch, read in that order through one cursor.
StepResult read_text_wrap(PrefsStep& step) {
    auto chunk = step.chunk(kTextWrapChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) {
        step.push("TextWrapPreference", "TextWrapMode", "None");
        step.push("TextWrapPreference", "ApplyToMasterPageOnly", "false");
        step.prefs.property_entries.push_back(
            {"TextWrapPreference", "TextWrapOffset",
             PreferencePairs{{"Top", "0"}, {"Left", "0"}, {"Bottom", "0"}, {"Right", "0"}}});
        return {};
    }
    if ((*chunk)->size() != kTextWrapLength) return {};
    Cursor cursor = step.reader.cursor(**chunk);
    auto mode = cursor.read_u32();
    if (!mode) return std::unexpected(mode.error());
    double offsets[4];  // left, top, right, bottom
    for (double& offset : offsets) {
        auto value = cursor.read_f64();
        if (!value) return std::unexpected(value.error());
        offset = *value;
    }
    // All reads finish before the first push, so a read error leaves no partial text wrap entries
    // in the record.
    auto master = cursor.read_u32();
    if (!master) return std::unexpected(master.error());
    if (const char* text = wrap_mode_text(*mode)) step.push("TextWrapPreference", "TextWrapMode", text);
    if (*master <= 1) {
        // The stored switch is inverted: 0 means master page only and becomes "true", 1 becomes
        // "false". Values above 1 write nothing.
        step.push("TextWrapPreference", "ApplyToMasterPageOnly", *master == 0 ? "true" : "false");
    }
    // The chunk stores left, top, right, bottom, but the pairs go out as Top, Left, Bottom, Right,
    // hence the indexes 1, 0, 3, 2. The offsets are written even when the mode code was unknown.
    step.prefs.property_entries.push_back(
        {"TextWrapPreference", "TextWrapOffset",
         PreferencePairs{{"Top", format_number(offsets[1])},
                         {"Left", format_number(offsets[0])},
                         {"Bottom", format_number(offsets[3])},
                         {"Right", format_number(offsets[2])}}});
    return {};
}

StepResult read_story_orientation(PrefsStep& step) {
    auto chunk = step.chunk(kTextChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return {};
    // An empty optional equals neither 0 nor 1, so a missing byte and an unknown code both leave
    // the orientation out.
    const std::optional<std::uint8_t> code = read_chunk_byte_at_116(**chunk);
    if (code == 0) step.push("StoryPreference", "StoryOrientation", "Horizontal");
    if (code == 1) step.push("StoryPreference", "StoryOrientation", "Vertical");
    return {};
}

// Handles two layouts of the document chunk: exactly 126 bytes, or 146 bytes and longer. Sizes
// below 126 and from 127 to 145 match neither and write nothing.
StepResult read_slug(PrefsStep& step) {
    auto chunk = step.chunk(kDocumentChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return {};
    const Bytes data = **chunk;
    if (data.size() != kDocumentShortLayout && data.size() < kDocumentLongLayout) return {};
    // The offsets below are those of the long layout; in the short one the same fields sit 20
    // bytes earlier. SlugTopOffset, for example, is read at 112 or at 92. The smallest offset used
    // is 102, so the unsigned subtraction cannot wrap.
    const std::uint64_t s = data.size() == kDocumentShortLayout ? 20 : 0;
    step.push("DocumentPreference", "DocumentBleedUniformSize", bool_text_at(data, 102 - s));
    static constexpr std::pair<const char*, std::uint64_t> kSlugOffsets[] = {
        {"SlugInsideOrLeftOffset", 104},
        {"SlugTopOffset", 112},
        {"SlugRightOrOutsideOffset", 120},
        {"SlugBottomOffset", 128},
    };
    for (const auto& [attribute, offset] : kSlugOffsets) {
        const double value = chunk_f64(step.order(), data, offset - s);
        step.push("DocumentPreference", attribute, format_number(value));
    }
    step.push("DocumentPreference", "DocumentSlugUniformSize", bool_text_at(data, 136 - s));
    return {};
}

}  // namespace quib
