/*
 * Collects the text settings of a frame from records with fixed offsets into one
 * TextFramePreferences. The content object's half runs first, and the frame item's insets are then
 * written into its result. The column chunk decides whether there is a result at all, while a
 * missing justification chunk is replaced by a default record. The other chunks are optional and
 * passed over when absent or too short, but a failed fetch ends the read with its error.
 */
#include "model/items/frame_preferences.hpp"

#include <bit>
#include <utility>
#include <vector>

#include "model/colour/colour.hpp"
#include "model/reader.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kColumnsChunk = 0x2D1;
constexpr std::uint32_t kJustificationChunk = 0x2CE;
constexpr std::uint32_t kBaselineGridChunk = 0x2834;
constexpr std::uint32_t kColumnRuleChunk = 0x22646;
constexpr std::uint32_t kFootnoteChunk = 0x22608;
constexpr std::uint32_t kInsetChunk = 0x3723;
constexpr std::uint32_t kIgnoreWrapChunk = 0x3730;
constexpr std::uint32_t kFrameGridChunk = 0xCD41;

// The byte order is applied to the 64-bit integer; bit_cast then keeps the bits and converts
// nothing. There is no size test here, so callers check the chunk length first.
double load_f64(Bytes data, std::uint64_t at, ByteOrder order) {
    return std::bit_cast<double>(load_u64(data, at, order));
}

// Without chunk 0x2CE: 48 zero bytes but the reference point 4 at byte 24.
std::vector<std::uint8_t> default_justification_record(ByteOrder order) {
    std::vector<std::uint8_t> record(48, 0);
    // The 4 is a 16-bit value at bytes 24 and 25. Its low byte comes first in little-endian order
    // and last in big-endian, so load_u16 at 24 gives 4 either way.
    record[order == ByteOrder::Little ? 24 : 25] = 4;
    return record;
}

}  // namespace

std::optional<BaselineGridSettings> read_baseline_grid_record(ByteOrder order, Bytes chunk) {
    // The last field starts at 20 and takes four bytes.
    if (chunk.size() < 24) return std::nullopt;
    BaselineGridSettings grid;
    // Only the exact value 1 turns this on; a 2 gives false.
    grid.use_custom = load_u16(chunk, 0, order) == 1;
    grid.starting_offset = load_f64(chunk, 2, order);
    grid.relative_option = load_u16(chunk, 10, order);
    grid.increment = load_f64(chunk, 12, order);
    grid.colour_uid = load_u32(chunk, 20, order);
    return grid;
}

// A shorter record gives the default limits. The fields follow each other without padding: a
// 2-byte flag at 26 with its double at 28, the same at 36 and 38, and a last flag at 46 that ends
// at byte 48.
AutoSizingLimits read_auto_sizing_limits(ByteOrder order, Bytes chunk) {
    AutoSizingLimits limits;
    if (chunk.size() < 48) return limits;
    limits.use_minimum_height = load_u16(chunk, 26, order) != 0;
    limits.minimum_height = load_f64(chunk, 28, order);
    limits.use_minimum_width = load_u16(chunk, 36, order) != 0;
    limits.minimum_width = load_f64(chunk, 38, order);
    limits.use_no_line_breaks = load_u16(chunk, 46, order) != 0;
    return limits;
}

Expected<std::optional<TextFramePreferences>> read_content_frame_preferences(
    Reader& reader, std::uint32_t content_uid) {
    const ByteOrder order = reader.byte_order();
    auto columns = reader.get_chunk(content_uid, kColumnsChunk);
    if (!columns) return failed(columns.error());
    if (!*columns) return std::optional<TextFramePreferences>{};
    auto justification = reader.get_chunk(content_uid, kJustificationChunk);
    if (!justification) return failed(justification.error());
    const std::vector<std::uint8_t> just =
        *justification ? std::move(**justification) : default_justification_record(order);
    const Bytes cols = **columns;
    // In the column chunk the fixed width ends at 14 + 8 = 22. The default justification record
    // has 48 bytes, so only a stored one can be too short here.
    if (cols.size() < 22 || just.size() < 22) return std::optional<TextFramePreferences>{};

    TextFramePreferences prefs;
    auto grid_chunk = reader.get_chunk(content_uid, kBaselineGridChunk);
    if (!grid_chunk) return failed(grid_chunk.error());
    if (*grid_chunk) prefs.baseline_grid = read_baseline_grid_record(order, **grid_chunk);
    // A colour uid of 0 is not looked up, and the grid colour keeps its initial value.
    if (prefs.baseline_grid && prefs.baseline_grid->colour_uid != 0) {
        auto colour = read_ui_colour(reader, prefs.baseline_grid->colour_uid);
        if (!colour) return failed(colour.error());
        prefs.baseline_grid_colour = *colour;
    }
    // Tested here as well, so that a record of 22 to 47 bytes leaves the limits unset instead of
    // storing default ones.
    if (just.size() >= 48) prefs.auto_sizing_limits = read_auto_sizing_limits(order, just);

    auto rule = reader.get_chunk(content_uid, kColumnRuleChunk);
    if (!rule) return failed(rule.error());
    // These two fields end at byte 40, while the override flag further down needs only 4, so a
    // shorter chunk can still supply that flag.
    if (*rule && (*rule)->size() >= 40) {
        prefs.column_rule = ColumnRuleSettings{load_f64(**rule, 28, order), load_u32(**rule, 36, order)};
    }
    auto footnotes = reader.get_chunk(content_uid, kFootnoteChunk);
    if (!footnotes) return failed(footnotes.error());
    // The second double ends at 12 + 8 = 20; the span flag is again read separately, from 4 bytes
    // on.
    if (*footnotes && (*footnotes)->size() >= 20) {
        prefs.footnote_spacing =
            FootnoteSpacing{load_f64(**footnotes, 4, order), load_f64(**footnotes, 12, order)};
    }

    prefs.column_count = load_u32(cols, 0, order);
    prefs.column_gutter = load_f64(cols, 4, order);
    // A single byte; byte 13 is not looked at, and the width starts at 14.
    prefs.use_fixed_column_width = cols[12] != 0;
    prefs.column_fixed_width = load_f64(cols, 14, order);
    // This field ends at byte 40, beyond the 22 bytes checked above, so it needs its own test.
    if (cols.size() >= 40) prefs.column_max_width = load_f64(cols, 32, order);

    prefs.first_baseline_offset = load_u16(just, 0, order);
    prefs.vertical_justification = load_u16(just, 2, order);
    // A 16-bit value: the chunk's 22-byte minimum ends with it.
    prefs.vertical_balance_columns = load_u16(just, 20, order) != 0;
    // Records of 22 to 25 bytes are accepted without these two fields. The default record gives
    // type 0 and reference point 4.
    if (just.size() >= 26) {
        prefs.auto_sizing_type = load_u16(just, 22, order);
        prefs.auto_sizing_reference_point = load_u16(just, 24, order);
    }

    auto wrap = reader.get_chunk(content_uid, kIgnoreWrapChunk);
    if (!wrap) return failed(wrap.error());
    if (*wrap && (*wrap)->size() >= 2) prefs.ignore_wrap = load_u16(**wrap, 0, order) != 0;
    if (*rule && (*rule)->size() >= 4) prefs.column_rule_override = load_u32(**rule, 0, order) == 1;
    if (*footnotes && (*footnotes)->size() >= 4) {
        prefs.footnotes_span_columns = load_u16(**footnotes, 2, order) == 1;
    }
    auto grid = reader.get_chunk(content_uid, kFrameGridChunk);
    if (!grid) return failed(grid.error());
    // The terms are evaluated in order, so the load runs only with two bytes present. A missing
    // chunk gives false.
    prefs.frame_grid = *grid && (*grid)->size() >= 2 && load_u16(**grid, 0, order) == 1;
    return std::optional<TextFramePreferences>{std::move(prefs)};
}

Expected<void> read_frame_insets(Reader& reader, std::uint32_t item_uid,
                                 TextFramePreferences& prefs) {
    const ByteOrder order = reader.byte_order();
    auto insets = reader.get_chunk(item_uid, kInsetChunk);
    if (!insets) return failed(insets.error());
    // The bottom inset ends at 36 + 8 = 44; bytes 8 to 11 are skipped. A missing or shorter chunk
    // leaves `prefs` untouched and still counts as success.
    if (*insets && (*insets)->size() >= 44) {
        const Bytes data = **insets;
        prefs.inset = load_f64(data, 0, order);
        prefs.inset_left = load_f64(data, 12, order);
        prefs.inset_top = load_f64(data, 20, order);
        prefs.inset_right = load_f64(data, 28, order);
        prefs.inset_bottom = load_f64(data, 36, order);
    }
    return {};
}

Expected<std::optional<TextFramePreferences>> read_text_frame_preferences(
    Reader& reader, std::uint32_t item_uid, std::uint32_t content_uid) {
    auto prefs = read_content_frame_preferences(reader, content_uid);
    // An error and an empty result both leave here: there are no settings to put the insets into,
    // so the inset chunk is not fetched.
    if (!prefs || !*prefs) return prefs;
    if (auto ok = read_frame_insets(reader, item_uid, **prefs); !ok) return failed(ok.error());
    return prefs;
}

}  // namespace quib
