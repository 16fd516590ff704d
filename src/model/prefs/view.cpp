// Measurement units and increments, the single-flag view, guide, grid and
// text switches, and the mojikumi UI setting.
#include "model/prefs/chunks.hpp"
#include "model/prefs/steps.hpp"
#include "idml/format.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kUnitsChunk = 0x1202;
// Six 32-bit unit codes (24 bytes) and then four doubles (32 bytes) make the 56 that
// read_units_and_increments consumes.
constexpr std::uint64_t kUnitsLength = 56;
constexpr std::uint32_t kMojikumiUiChunk = 0x42DB;

// Gives nullptr for a code outside this table; the caller then writes no attribute for it instead
// of failing the read.
const char* unit_text(std::uint32_t code) {
    switch (code) {
        case 0x1201: return "Points";
        case 0x1202: return "Picas";
        case 0x1203: return "Inches";
        case 0x1205: return "Millimeters";
        case 0x1206: return "Centimeters";
        case 0x120B: return "Pixels";
        case 0x5101: return "Ha";
        case 0x510F: return "Q";
        default: return nullptr;
    }
}

struct FlagRow {
    const char* element;
    const char* attribute;
    std::uint32_t tag;
    std::optional<bool> default_value;  // none: no entry without the chunk
};

// read_single_flags walks these rows from top to bottom, so their order is the order in which the
// entries are pushed.
constexpr FlagRow kFlagRows[] = {
    {"ViewPreference", "ShowFrameEdges", 0x593, true},
    {"ViewPreference", "ShowRulers", 0x803, true},
    {"GridPreference", "BaselineGridShown", 0x56A, false},
    {"GuidePreference", "GuidesLocked", 0x569, false},
    {"DocumentPreference", "ColumnGuideLocked", 0x56B, true},
    {"TextPreference", "ShowInvisibles", 0xCAC7, false},
    {"GridPreference", "GridsInBack", 0x567, true},
    {"GridPreference", "DocumentGridShown", 0x566, false},
    {"TextPreference", "EnableStylePreviewMode", 0xCAF3, false},
    {"CjkGridPreference", "ShowAllFrameGrids", 0xCD1D, true},
    {"CjkGridPreference", "ShowCharacterCount", 0xCD1E, true},
    {"TextPreference", "HighlightHjViolations", 0xCA62, false},
    {"TextPreference", "HighlightCustomSpacing", 0xCAD3, false},
    {"TextPreference", "HighlightSubstitutedGlyphs", 0xCAD4, false},
    {"CjkGridPreference", "SnapToLayoutGrid", 0xCD14, std::nullopt},
    {"CjkGridPreference", "ShowAllLayoutGrids", 0xCD1C, std::nullopt},
};

}  // namespace

// A missing chunk, or one of any other length, gives success with nothing pushed. Past that test
// the fixed layout below fits the chunk exactly.
StepResult read_units_and_increments(PrefsStep& step) {
    auto chunk = step.chunk(kUnitsChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk || (*chunk)->size() != kUnitsLength) return {};
    Cursor cursor = step.reader.cursor(**chunk);
    // Row i names the attributes that code i fills, in stored order. The sixth code fills two; the
    // nullptr in the other rows marks an unused second place.
    static constexpr const char* kUnitAttributes[6][2] = {
        {"HorizontalMeasurementUnits", nullptr},
        {"VerticalMeasurementUnits", nullptr},
        {"TypographicMeasurementUnits", nullptr},
        {"TextSizeMeasurementUnits", nullptr},
        {"PrintDialogMeasurementUnits", nullptr},
        {"LineMeasurementUnits", "StrokeMeasurementUnits"},
    };
    std::uint32_t codes[6];
    // All six codes are taken off the cursor before any is looked up, so a code without a text
    // cannot shift the doubles that start at byte 24.
    for (std::uint32_t& code : codes) {
        auto value = cursor.read_u32();
        if (!value) return std::unexpected(value.error());
        code = *value;
    }
    for (std::size_t i = 0; i < 6; ++i) {
        const char* text = unit_text(codes[i]);
        if (!text) continue;
        for (const char* attribute : kUnitAttributes[i]) {
            if (attribute) step.push("ViewPreference", attribute, text);
        }
    }
    // The names stand in the order of the stored doubles; swapping two would put each value under
    // the other's name.
    for (const char* attribute : {"HorizontalCustomPoints", "VerticalCustomPoints",
                                  "CursorKeyIncrement", "PointsPerInch"}) {
        auto value = cursor.read_f64();
        if (!value) return std::unexpected(value.error());
        step.push("ViewPreference", attribute, format_number(*value));
    }
    return {};
}

StepResult read_single_flags(PrefsStep& step) {
    for (const FlagRow& row : kFlagRows) {
        if (!row.default_value) {
            // These rows write nothing for a missing chunk.
            auto present = step.chunk(row.tag);
            if (!present) return std::unexpected(present.error());
            if (!*present) continue;
        }
        // An error here ends the whole loop, with the entries of earlier rows already pushed.
        auto value = read_bool_chunk(step.reader, step.uid, row.tag, row.default_value);
        if (!value) return std::unexpected(value.error());
        if (*value) step.push(row.element, row.attribute, *value);
    }
    return {};
}

StepResult read_mojikumi_ui(PrefsStep& step) {
    auto chunk = step.chunk(kMojikumiUiChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) {
        // A missing chunk still writes a value, while a chunk of under 2 bytes, tested next,
        // writes nothing.
        step.push("MojikumiUiPreference", "MojikumiUiSettings", "16383");
        return {};
    }
    if ((*chunk)->size() < 2) return {};
    // The 16 bits are taken as signed: 0x3FFF gives 16383, the same as the text for a missing
    // chunk, and 0xFFFF gives -1.
    const auto value = static_cast<std::int16_t>(load_u16(**chunk, 0, step.order()));
    step.push("MojikumiUiPreference", "MojikumiUiSettings", std::to_string(value));
    return {};
}

}  // namespace quib
