// Text preferences: typographic defaults, text-frame columns, the CJK
// switches, the baseline-frame-grid colour and smart text reflow.
#include "idml/format.hpp"
#include "model/prefs/chunks.hpp"
#include "model/prefs/steps.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kTextChunk = 0x280;
constexpr std::uint64_t kTextMinimum = 174;
constexpr std::uint32_t kBaselineGridChunk = 0x2834;
constexpr std::uint32_t kReflowChunk = 0x28BE;

// The code is an index into the table, so the order of the texts matters. Codes from 5 up give
// nullptr and the caller skips the attribute.
const char* first_baseline_text(std::uint8_t code) {
    static constexpr const char* kTexts[] = {"LeadingOffset", "AscentOffset", "CapHeight",
                                             "EmboxHeight", "XHeight"};
    return code < std::size(kTexts) ? kTexts[code] : nullptr;
}

// Picks the colour from the object named by the uid at byte 20 of the grid chunk. Without a chunk,
// without a readable uid or with uid 0, the version hint chooses a named default.
Expected<BaselineFrameGridColour> read_baseline_frame_grid_colour(PrefsStep& step) {
    auto chunk = step.chunk(kBaselineGridChunk);
    if (!chunk) return std::unexpected(chunk.error());
    std::optional<std::uint32_t> uid;
    if (*chunk) uid = read_chunk_u32_at_20(step.order(), **chunk);
    using Kind = BaselineFrameGridColour::Kind;
    if (uid && *uid != 0) {
        auto colour = read_ui_colour(step.reader, *uid);
        if (!colour) return std::unexpected(colour.error());
        // A nonzero uid that yields no colour gives the default-constructed value and does not
        // fall through to the version hint.
        if (!*colour) return BaselineFrameGridColour{};
        return BaselineFrameGridColour{Kind::Rgb, **colour};
    }
    switch (step.hint) {
        case VersionHint::Is257: return BaselineFrameGridColour{Kind::Charcoal, {}};
        case VersionHint::Other: return BaselineFrameGridColour{Kind::LightBlue, {}};
        case VersionHint::NoRecord: break;
    }
    return BaselineFrameGridColour{};
}

}  // namespace

// The minimum of 174 bytes covers every fixed offset read here; fields further in have their own
// size checks. A missing or shorter chunk returns before the colour lookup, so
// baseline_frame_grid_colour then keeps its earlier value.
StepResult read_text_preferences(PrefsStep& step) {
    auto chunk = step.chunk(kTextChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk || (*chunk)->size() < kTextMinimum) return {};
    const Bytes data = **chunk;
    const ByteOrder order = step.order();

    const std::uint8_t cid = data[168];
    // Both bytes must agree and be 0 or 1, since one value feeds both attributes. A pair such as 1
    // and 0 writes neither.
    if (cid <= 1 && data[170] == cid) {
        step.push("TextPreference", "UseCidMojikumi", cid ? "true" : "false");
        step.push("TextPreference", "UseNewVerticalScaling", cid ? "true" : "false");
    }

    auto colour = read_baseline_frame_grid_colour(step);
    if (!colour) return std::unexpected(colour.error());
    step.prefs.baseline_frame_grid_colour = *colour;

    struct Number {
        const char* attribute;
        std::uint64_t offset;
        double scale;
    };
    // Each row gives an attribute, the byte offset of its double and a factor applied before
    // formatting. Only kerning is scaled: a stored 0.02 is written as 20.
    static constexpr Number kNumbers[] = {
        {"SmallCap", 0, 1},
        {"SuperscriptSize", 8, 1},
        {"SubscriptSize", 16, 1},
        {"SuperscriptPosition", 24, 1},
        {"SubscriptPosition", 32, 1},
        {"LeadingKeyIncrement", 88, 1},
        {"BaselineShiftKeyIncrement", 96, 1},
        {"KerningKeyIncrement", 104, 1000},
    };
    for (const Number& number : kNumbers) {
        const double value = chunk_f64(order, data, number.offset);
        step.push("TextPreference", number.attribute, format_number(value * number.scale));
    }
    step.push("TextPreference", "TypographersQuotes", bool_text_at(data, 118));
    step.push("TextPreference", "LinkTextFilesWhenImporting", bool_text_at(data, 130));
    step.push("TextPreference", "UseParagraphLeading", bool_text_at(data, 162));
    // Longer chunks carry more switches, so 174 to 211 bytes give neither of these two, 212 or 213
    // only the first, and 214 or more both.
    if (data.size() >= 212) {
        step.push("TextPreference", "QuoteCharactersRotatedInVertical", bool_text_at(data, 184));
    }
    if (data.size() >= 214) {
        step.push("TextPreference", "ShapeIndicAndLatinWithHarbuzz", bool_text_at(data, 212));
    }

    const double gutter = chunk_f64(order, data, 40);
    step.push("TextFramePreference", "TextColumnGutter", format_number(gutter));
    // The count is a 32-bit integer in bytes 112 to 115, directly before the orientation byte that
    // read_story_orientation takes from this chunk.
    step.push("TextFramePreference", "TextColumnCount", std::to_string(load_u32(data, 112, order)));
    if (const char* text = first_baseline_text(data[142])) {
        step.push("TextFramePreference", "FirstBaselineOffset", text);
    }
    return {};
}

// An absent chunk writes defaults in which only LimitToMasterTextFrames is true. A chunk under 14
// bytes writes nothing, not even the defaults.
StepResult read_smart_text_reflow(PrefsStep& step) {
    auto chunk = step.chunk(kReflowChunk);
    if (!chunk) return std::unexpected(chunk.error());
    // The order is shared with kDefaults and with the chunk, so all three must change together.
    static constexpr const char* kSwitches[] = {"SmartTextReflow", "LimitToMasterTextFrames",
                                                "DeleteEmptyPages", "PreserveFacingPageSpreads"};
    if (!*chunk) {
        static constexpr const char* kDefaults[] = {"false", "true", "false", "false"};
        for (std::size_t i = 0; i < 4; ++i) step.push("TextPreference", kSwitches[i], kDefaults[i]);
        return {};
    }
    const Bytes data = **chunk;
    if (data.size() < 14) return {};
    for (std::size_t i = 0; i < 4; ++i) {
        // The switches are two bytes apart from byte 4, so the four are read at 4, 6, 8 and 10.
        step.push("TextPreference", kSwitches[i], bool_text_at(data, 4 + 2 * i));
    }
    // The sync switch follows at byte 12 but is taken only from chunks of 16 bytes or more, and it
    // has no default when the chunk is absent.
    if (data.size() >= 16) step.push("TextPreference", "SmartTextReflowSync", bool_text_at(data, 12));
    return {};
}

}  // namespace quib
