/*
 * Serialises option structs and plain values into preference chunks, field by field in stored
 * order and in the byte order given. No function keeps state; each fills its own writer and
 * returns the bytes. Fields without a counterpart in the options are written as zeros or as fixed
 * filler values. Because the layouts are positional, moving or resizing one write shifts every
 * field after it.
 */
#include "prefs_option_fixtures.hpp"

namespace quib::fixture::prefs {

ByteVec footnote_rule_bytes(ByteOrder order, const FootnoteRule& rule) {
    ByteWriter w(order);
    // The widths add up to 78 bytes: 14 up to the colour, 30 up to the tint, 44 up to the gap
    // tint, 70 up to the offset, then 8 zeros. The block sizes in footnote_chunk depend on this
    // total.
    w.u16(rule.on ? 1 : 0).u32(rule.stroke_type).zeros(4).u32(rule.colour);
    w.f64(rule.line_weight).f64(rule.tint).zeros(2).u32(rule.gap_colour).f64(rule.gap_tint);
    w.zeros(2).f64(rule.left_indent).f64(rule.width).f64(rule.offset).zeros(8);
    return w.take();
}

ByteVec footnote_chunk(ByteOrder order, const FootnoteOptions& options, std::size_t block_size) {
    ByteWriter w(order);
    w.u32(options.marker_style).u32(options.text_style).u32(options.numbering_style);
    w.u32(options.start_at).u16(options.restart_numbering).u16(options.superscript_marker);
    w.zeros(2).u16(options.ruby_marker).f64(options.space_between).f64(options.spacer);
    w.u16(options.eos_placement).u16(options.show_prefix_suffix);
    w.bytes(encode_counted_text(order, options.prefix)).bytes(encode_counted_text(order, options.suffix));
    w.bytes(encode_counted_text(order, options.separator_text));
    // Any other size yields a zero-filled block, and rule_settings is ignored; a size of 0 ends
    // the chunk after the texts.
    if (block_size != 172 && block_size != 174) return w.zeros(block_size).take();
    // Absent settings are written as a default-constructed FootnoteRuleSettings, so the block
    // keeps its full size.
    const FootnoteRuleSettings settings = options.rule_settings.value_or(FootnoteRuleSettings{});
    w.u16(settings.no_splitting ? 1 : 0).zeros(2).f64(settings.minimum_first_baseline_offset);
    // The head is 12 bytes and the two rules take 156. Four zeros between them give 172; the
    // straddling flag adds 2 more for 174. In the 172-byte form enable_straddling is not stored at
    // all, whatever its value.
    if (block_size == 174) {
        w.u16(settings.enable_straddling.value_or(false) ? 1 : 0).zeros(4);
    } else {
        w.zeros(4);
    }
    w.bytes(footnote_rule_bytes(order, settings.rule));
    w.bytes(footnote_rule_bytes(order, settings.continuing_rule));
    return w.take();
}

ByteVec endnote_chunk(ByteOrder order, const EndnoteOptions& options) {
    ByteWriter w(order);
    // Texts and codes are interleaved, so the offset of each field after the title depends on the
    // length of the texts before it.
    w.bytes(encode_counted_text(order, options.title)).u32(options.title_style).u32(options.numbering_style);
    w.u32(options.start_at).u32(options.restart_numbering).u32(options.marker_positioning);
    w.u32(options.marker_style).u32(options.text_style).bytes(encode_counted_text(order, options.separator_text));
    w.u32(options.extra_code_1).u32(options.extra_code_2);
    w.bytes(encode_counted_text(order, options.extra_text_1)).bytes(encode_counted_text(order, options.extra_text_2));
    w.u32(options.extra_code_3);
    return w.take();
}

ByteVec index_options_chunk(ByteOrder order, const IndexOptions& options) {
    ByteWriter w(order);
    w.bytes(encode_counted_text(order, options.title)).bytes(flagged(order, options.title_style));
    w.u8(options.replace_existing_index ? 1 : 0).u8(options.include_book_documents ? 1 : 0);
    w.bytes(flagged(order, "dropped"));
    // Only byte 10 carries a switch. The other thirteen hold 9, so a reader looking at the wrong
    // byte does not find a plausible 0 or 1.
    ByteVec switches(14, 9);
    switches[10] = options.include_section_headings ? 1 : 0;
    w.bytes(switches);
    // Neither list is preceded by a count, so the number of entries in the options determines the
    // layout.
    for (const std::string& separator : options.separators) w.bytes(encode_counted_text(order, separator));
    for (const std::string& style : options.styles) w.bytes(flagged(order, style));
    return w.take();
}

ByteVec index_header_chunk(ByteOrder order, std::string_view name, bool builtin,
                           const std::vector<IndexHeaderGroup>& groups) {
    ByteWriter w(order);
    w.bytes(flagged(order, name, builtin)).u16(1033).u32(7).u32(8).u32(9).u16(0);
    // Unlike the index options, groups and sections each follow a count taken from the vector, so
    // an empty list is stored as a bare 0.
    w.u32(static_cast<std::uint32_t>(groups.size()));
    for (const IndexHeaderGroup& group : groups) {
        w.bytes(flagged(order, group.internal_name, group.internal_builtin));
        w.bytes(flagged(order, group.ui_string, group.ui_builtin));
        w.bytes(encode_counted_text(order, group.document_string)).u16(group.visibility);
        w.u32(static_cast<std::uint32_t>(group.sections.size()));
        for (const IndexHeaderSection& section : group.sections) {
            w.bytes(encode_counted_text(order, section.sorting)).bytes(encode_counted_text(order, section.document));
            w.bytes(flagged(order, section.ui, section.ui_builtin)).u16(section.language);
        }
    }
    return w.take();
}

ByteVec triple_table(ByteOrder order, std::uint32_t count,
                     const std::vector<PageItemDefaultTriple>& triples) {
    ByteWriter w(order);
    // The count is written as given, not taken from the triples, so a table can announce more or
    // fewer entries than it holds. Each triple takes 12 bytes, starting at byte 12.
    w.zeros(8).u32(count);
    for (const PageItemDefaultTriple& t : triples) w.u32(t.class_id).u32(t.first_uid).u32(t.second_uid);
    return w.take();
}

ByteVec page_item_references_chunk(ByteOrder order, std::uint32_t first, std::uint32_t second,
                                   std::uint32_t third) {
    ByteWriter w(order);
    w.zeros(16);
    // Each reference is a 16-bit 0xFFFF and a UID, 6 bytes in all, so the UIDs lie at 18, 24 and
    // 30 and the chunk ends at 34.
    for (std::uint32_t uid : {first, second, third}) w.u16(0xFFFF).u32(uid);
    return w.take();
}

ByteVec grid_data_chunk(ByteOrder order, std::uint32_t font_uid, std::string_view style,
                        double point_size, double horizontal_scale,
                        std::optional<double> count_size) {
    ByteWriter w(order);
    w.u32(font_uid).bytes(flagged(order, style));
    w.f64(point_size).f64(1.5).f64(2.5).f64(horizontal_scale).f64(1);
    w.u32(1).u32(2).u32(3).u32(4);
    // The optional tail adds 12 bytes; without it the record ends after the four codes.
    if (count_size) w.u32(0).f64(*count_size);
    return w.take();
}

}  // namespace quib::fixture::prefs
