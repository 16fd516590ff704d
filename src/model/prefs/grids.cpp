// The baseline grid's division and start, the document grid's gridlines,
// and the watermark font.
#include <cmath>

#include "idml/format.hpp"
#include "model/prefs/chunks.hpp"
#include "model/prefs/steps.hpp"

namespace quib {

namespace {

// The baseline and document grid chunks are read again in layout.cpp for their colours and the
// relative option, at offsets behind the ones used here.
constexpr std::uint32_t kBaselineGridChunk = 0x55F;
constexpr std::uint32_t kDocumentGridChunk = 0x545;
constexpr std::uint32_t kWatermarkChunk = 0x16344;
// The two counted font strings start here, behind bytes that are not read.
constexpr std::uint64_t kWatermarkTextStart = 10;

struct Gridlines {
    double horizontal_division = 0;
    std::uint32_t horizontal_count = 0;
    double vertical_division = 0;
    std::uint32_t vertical_count = 0;
};

// Pushes nothing when the chunk is absent or short; no defaults are written for the baseline grid.
StepResult read_baseline_grid(PrefsStep& step) {
    auto chunk = step.chunk(kBaselineGridChunk);
    // A failed lookup ends the step with its error, whereas a missing chunk is a successful lookup
    // with an empty result.
    if (!chunk) return std::unexpected(chunk.error());
    // The last number starts at byte 18 and ends at 26, so at least 26 bytes are needed.
    if (!*chunk || (*chunk)->size() <= 25) return {};
    const Bytes data = **chunk;
    step.push("GridPreference", "BaselineDivision", format_number(chunk_f64(step.order(), data, 2)));
    step.push("GridPreference", "BaselineStart", format_number(chunk_f64(step.order(), data, 10)));
    // Stored as a fraction and written times 100: 0.75 becomes 75.
    step.push("GridPreference", "BaselineViewThreshold",
              format_number(chunk_f64(step.order(), data, 18) * 100));
    return {};
}

StepResult read_document_grid(PrefsStep& step) {
    auto chunk = step.chunk(kDocumentGridChunk);
    if (!chunk) return std::unexpected(chunk.error());
    Gridlines grid;
    if (!*chunk) {
        // Without a chunk the defaults depend on the version hint: Is257 gives 56.69291338582678
        // with 10 subdivisions, every other hint gives 72 with 8. Both directions get the same
        // pair.
        const bool metric = step.hint == VersionHint::Is257;
        const double division = metric ? 56.69291338582678 : 72.0;
        const std::uint32_t count = metric ? 10 : 8;
        grid = {division, count, division, count};
    } else {
        // A chunk that is present but short gives no attributes, not the defaults. The last count
        // ends at byte 32.
        if ((*chunk)->size() < 32) return {};
        const Bytes data = **chunk;
        const ByteOrder order = step.order();
        grid = {chunk_f64(order, data, 8), load_u32(data, 16, order), chunk_f64(order, data, 20),
                load_u32(data, 28, order)};
        // A horizontal division that is not a number drops all four attributes.
        if (std::isnan(grid.horizontal_division)) return {};
    }
    step.push("GridPreference", "HorizontalGridlineDivision", format_number(grid.horizontal_division));
    step.push("GridPreference", "HorizontalGridSubdivision", std::to_string(grid.horizontal_count));
    step.push("GridPreference", "VerticalGridlineDivision", format_number(grid.vertical_division));
    step.push("GridPreference", "VerticalGridSubdivision", std::to_string(grid.vertical_count));
    return {};
}

// Read strictly: a short read or an unreadable colour ends the preference read.
StepResult read_watermark_font(PrefsStep& step) {
    auto chunk = step.chunk(kWatermarkChunk);
    if (!chunk) return std::unexpected(chunk.error());
    // Requires at least one byte behind the text start, so the subspan below stays in range.
    if (!*chunk || (*chunk)->size() <= kWatermarkTextStart) return {};
    Cursor cursor = step.reader.cursor(Bytes(**chunk).subspan(kWatermarkTextStart));
    auto family = cursor.read_counted_utf16_string();
    if (!family) return std::unexpected(family.error());
    auto style = cursor.read_counted_utf16_string();
    if (!style) return std::unexpected(style.error());
    // Moves past a 32-bit value that stands between the style and the colour UID.
    if (auto unused = cursor.read_u32(); !unused) return std::unexpected(unused.error());
    auto uid = cursor.read_u32();
    if (!uid) return std::unexpected(uid.error());
    // The font names are pushed before the colour is looked up, so they are already in the
    // preferences if that lookup fails. A lookup that succeeds without a colour leaves out only
    // the colour.
    step.push("WatermarkPreference", "WatermarkFontFamily", std::move(*family));
    step.push("WatermarkPreference", "WatermarkFontStyle", std::move(*style));
    auto colour = read_ui_colour(step.reader, *uid);
    if (!colour) return std::unexpected(colour.error());
    if (*colour) step.push_colour("WatermarkPreference", "WatermarkFontColor", **colour);
    return {};
}

}  // namespace

// Runs the three reads in order and stops at the first error; entries pushed by the earlier ones
// stay.
StepResult read_baseline_and_document_grids(PrefsStep& step) {
    if (auto done = read_baseline_grid(step); !done) return done;
    if (auto done = read_document_grid(step); !done) return done;
    return read_watermark_font(step);
}

}  // namespace quib
