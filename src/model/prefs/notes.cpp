// Footnote and endnote options (chunks 0x2820 and 0x2261E).
#include "model/prefs/item_reader.hpp"
#include "model/prefs/options.hpp"
#include "model/prefs/steps.hpp"

namespace quib {

namespace {

constexpr std::uint32_t kFootnoteOptionsChunk = 0x2820;
constexpr std::uint32_t kEndnoteOptionsChunk = 0x2261E;

// The two known lengths of the rule block and where their rules start.
constexpr std::uint64_t kShortRuleBlock = 172;
// The long block has two more bytes than the short one: the switch at offset 12, which moves the
// first rule from 16 to 18. Both lengths end exactly with the second rule: 16 + 2 * 78 = 172 and
// 18 + 2 * 78 = 174.
constexpr std::uint64_t kLongRuleBlock = 174;
// Distance between the two rules. The reads and skips of read_footnote_rule cover 70 of these
// bytes; the last 8 are not decoded.
constexpr std::uint64_t kRuleLength = 78;

// Expects a block already matched to one of the two known lengths. A length other than 174 is
// taken as the short layout.
Expected<FootnoteRuleSettings> read_rule_settings(ByteOrder order, std::uint8_t string_tag,
                                                  Bytes block) {
    const bool long_block = block.size() == kLongRuleBlock;
    FootnoteRuleSettings settings;
    settings.no_splitting = load_u16(block, 0, order) != 0;
    settings.minimum_first_baseline_offset = chunk_f64(order, block, 4);
    // Left unset for the short block, so that a missing switch stays distinct from one stored as
    // off.
    if (long_block) settings.enable_straddling = load_u16(block, 12, order) != 0;
    const std::uint64_t first = long_block ? 18 : 16;
    auto rule = read_footnote_rule(order, string_tag, block, first);
    if (!rule) return std::unexpected(rule.error());
    // The second rule starts where the first ends: at 16 + 78 = 94 in the short block, at 18 + 78
    // = 96 in the long one.
    auto continuing = read_footnote_rule(order, string_tag, block, first + kRuleLength);
    if (!continuing) return std::unexpected(continuing.error());
    settings.rule = *rule;
    settings.continuing_rule = *continuing;
    return settings;
}

}  // namespace

Expected<std::string> read_counted_string(Cursor& cursor) {
    return cursor.read_counted_utf16_string();
}

Expected<FootnoteRule> read_footnote_rule(ByteOrder order, std::uint8_t string_tag, Bytes block,
                                          std::uint64_t offset) {
    if (!fits(block.size(), offset, kRuleLength)) return chunk_data_ends(offset);
    // The cursor sees just this rule's 78 bytes, so a misread field cannot run on into the next
    // rule.
    Cursor cursor(block.subspan(offset, kRuleLength), order, string_tag);
    ItemReader in(cursor);
    FootnoteRule rule;
    rule.on = in.u16() != 0;
    rule.stroke_type = in.u32();
    in.skip(4);
    rule.colour = in.u32();
    rule.line_weight = in.f64();
    rule.tint = in.f64();
    in.skip(2);
    rule.gap_colour = in.u32();
    rule.gap_tint = in.f64();
    in.skip(2);
    rule.left_indent = in.f64();
    rule.width = in.f64();
    rule.offset = in.f64();
    if (!in.ok()) return std::unexpected(in.error());
    return rule;
}

Expected<FootnoteOptions> read_footnote_options(ByteOrder order, std::uint8_t string_tag,
                                                Bytes chunk) {
    Cursor cursor(chunk, order, string_tag);
    ItemReader in(cursor);
    FootnoteOptions options;
    options.marker_style = in.u32();
    options.text_style = in.u32();
    options.numbering_style = in.u32();
    options.start_at = in.u32();
    options.restart_numbering = in.u16();
    options.superscript_marker = in.u16();
    in.skip(2);
    options.ruby_marker = in.u16();
    options.space_between = in.f64();
    options.spacer = in.f64();
    options.eos_placement = in.u16();
    options.show_prefix_suffix = in.u16();
    // The three texts vary in length, so the rule block after them has no fixed offset. Its start
    // is taken from the cursor once they are read.
    options.prefix = in.counted();
    options.suffix = in.counted();
    options.separator_text = in.counted();
    // Must come before the rest is measured: after a failed read the cursor position would not
    // mark the start of the rule block.
    if (!in.ok()) return std::unexpected(in.error());

    const std::uint64_t rest = cursor.remaining();
    // An unknown rest is not an error. The fields read so far are returned with rule_settings
    // empty, which read_footnote_options_step reports as a warning.
    if (rest != kShortRuleBlock && rest != kLongRuleBlock) return options;
    auto settings = read_rule_settings(order, string_tag, chunk.subspan(cursor.position()));
    if (!settings) return std::unexpected(settings.error());
    options.rule_settings = *settings;
    return options;
}

// The title comes first and varies in length, so the later fields have no fixed offsets. The order
// of these reads is the layout, and swapping two of them would misplace the values after them.
Expected<EndnoteOptions> read_endnote_options(ByteOrder order, std::uint8_t string_tag,
                                              Bytes chunk) {
    Cursor cursor(chunk, order, string_tag);
    ItemReader in(cursor);
    EndnoteOptions options;
    options.title = in.counted();
    options.title_style = in.u32();
    options.numbering_style = in.u32();
    options.start_at = in.u32();
    options.restart_numbering = in.u32();
    options.marker_positioning = in.u32();
    options.marker_style = in.u32();
    options.text_style = in.u32();
    options.separator_text = in.counted();
    options.extra_code_1 = in.u32();
    options.extra_code_2 = in.u32();
    options.extra_text_1 = in.counted();
    options.extra_text_2 = in.counted();
    options.extra_code_3 = in.u32();
    if (!in.ok()) return std::unexpected(in.error());
    return options;
}

// A failed chunk lookup ends the whole preference read, a missing chunk leaves footnote_options
// empty, and a chunk that does not decode costs just these options and a warning.
StepResult read_footnote_options_step(PrefsStep& step) {
    auto chunk = step.chunk(kFootnoteOptionsChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return {};
    const Bytes data = **chunk;
    auto options = read_footnote_options(step.order(), step.reader.string_tag(), data);
    if (!options) {
        step.reader.push_warning("footnote options left out: " + shown_error(options.error()));
        return {};
    }
    // Tested before the options are moved out below. The size in the warning is that of the whole
    // chunk, not of the unknown rest.
    if (!options->rule_settings) {
        step.reader.push_warning("footnote options of " + decimal(data.size()) +
                                 " bytes are not known; rule settings left out");
    }
    step.prefs.footnote_options = std::move(*options);
    return {};
}

// Treats errors as the footnote step does, but needs no second warning, since endnote options are
// read in full or not at all.
StepResult read_endnote_options_step(PrefsStep& step) {
    auto chunk = step.chunk(kEndnoteOptionsChunk);
    if (!chunk) return std::unexpected(chunk.error());
    if (!*chunk) return {};
    auto options = read_endnote_options(step.order(), step.reader.string_tag(), **chunk);
    if (!options) {
        step.reader.push_warning("endnote options left out: " + shown_error(options.error()));
        return {};
    }
    step.prefs.endnote_options = std::move(*options);
    return {};
}

}  // namespace quib
