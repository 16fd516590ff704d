/*
 * Turns specs for print, EPUB, fixed-layout, publish and HTML export settings into chunk bytes.
 * Two techniques are combined: variable-length parts such as flagged texts go through a writer in
 * sequence, while fixed-size blocks are filled by offset with the put functions and then appended
 * whole. The byte order used to fill a block has to match the one used to write the chunk around
 * it.
 */
#include "print_export_fixtures.hpp"

#include <bit>

namespace quib::fixture::prefs {

namespace {

void put_bytes(ByteVec& block, ByteOrder order, std::size_t at, std::uint64_t value, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        // The shift picks which byte of the value goes to position i. For 0x0102 in two bytes,
        // little-endian order stores 02 then 01, and big-endian order uses shifts 1 and 0 to store
        // 01 then 02.
        const std::size_t shift = order == ByteOrder::Little ? i : n - 1 - i;
        // The checked at() throws when a field runs past the block, so a wrong offset fails the
        // test instead of writing outside it.
        block.at(at + i) = static_cast<std::uint8_t>(value >> (8 * shift));
    }
}

}  // namespace

ByteVec flag_text(ByteOrder order, const FlagText& value) {
    // Encoded unflagged first, then the flag byte is overwritten, which allows flag values other
    // than the true and false that encode_string takes.
    ByteVec bytes = encode_string(order, value.text, false);
    // The 16-bit word tag * 256 + flag: the flag is its low byte.
    bytes[order == ByteOrder::Little ? 0 : 1] = value.flag;
    return bytes;
}

void put_u16(ByteVec& block, ByteOrder order, std::size_t at, std::uint16_t value) {
    put_bytes(block, order, at, value, 2);
}

void put_u32(ByteVec& block, ByteOrder order, std::size_t at, std::uint32_t value) {
    put_bytes(block, order, at, value, 4);
}

void put_f64(ByteVec& block, ByteOrder order, std::size_t at, double value) {
    // bit_cast takes the bit pattern of the double, so the integer path can order its bytes
    // without converting the number.
    put_bytes(block, order, at, std::bit_cast<std::uint64_t>(value), 8);
}

ByteVec PrintChunkSpec::build() const {
    ByteWriter w(order);
    // The length comes from print_record itself, so a test can resize the record and the chunk
    // stays consistent. The paper size selector further down works the same way.
    w.u8(device_flag).u8(0xEE).u32(static_cast<std::uint32_t>(print_record.size()));
    w.bytes(print_record).u16(0xBEEF);
    // The device type is present only for a nonzero flag; every later field moves by 4 bytes with
    // it.
    if (device_flag != 0) w.u32(device_type);
    w.bytes(flag_text(order, preset)).u32(destination);
    w.bytes(flag_text(order, printer)).bytes(flag_text(order, unread));
    w.bytes(flag_text(order, ppd)).bytes(flag_text(order, ppd_file));
    w.u32(postscript_level).f64(resolution);
    for (double v : paper_rect) w.f64(v);
    for (double v : imageable_rect) w.f64(v);
    // The paper block goes in without a length, as do the colour, scale, tiling, marks and screens
    // blocks. Resizing one of them moves everything behind it.
    w.u32(paper_code).bytes(flag_text(order, paper_name)).bytes(paper);
    w.bytes(flag_text(order, page_range)).bytes(colour);
    w.bytes(flag_text(order, composite_screening)).bytes(flag_text(order, separation_screening));
    w.bytes(scale).bytes(flag_text(order, after_scale)).bytes(tiling);
    w.bytes(flag_text(order, mark_type)).bytes(marks);
    w.bytes(flag_text(order, after_marks)).u32(7).bytes(flag_text(order, before_screens));
    w.bytes(screens).bytes(flag_text(order, flattener)).zeros(6);
    w.u32(static_cast<std::uint32_t>(paper_size_selector.size())).bytes(paper_size_selector);
    w.bytes(trailing);
    return w.take();
}

// A chunk with a value in every block field the reader names.
PrintChunkSpec typical_print_chunk(ByteOrder o) {
    PrintChunkSpec s(o);
    put_f64(s.paper, o, 8, 1);
    put_f64(s.paper, o, 16, 1296);
    put_f64(s.paper, o, 32, 2);
    put_f64(s.paper, o, 40, 1296.5);
    put_f64(s.paper, o, 64, 0.25);
    put_u16(s.paper, o, 84, 1);
    put_u32(s.paper, o, 104, 3);
    s.paper[118] = 1;
    // Fields set by plain indexing are single bytes and land at the same offset in both byte
    // orders; only the put functions depend on the order.
    s.colour[6] = 2;
    s.colour[10] = 1;
    put_f64(s.colour, o, 14, 45);
    put_f64(s.colour, o, 22, 70);
    s.scale[0] = 1;
    s.scale[4] = 1;
    put_f64(s.scale, o, 6, 100);
    put_f64(s.scale, o, 14, 87.5);
    s.scale[22] = 3;
    s.tiling[0] = 1;
    put_f64(s.tiling, o, 8, 108);
    s.tiling[16] = 4;
    s.tiling[20] = 1;
    s.tiling[24] = 1;
    put_u16(s.tiling, o, 30, 300);
    s.tiling[42] = 2;
    s.tiling[46] = 1;
    s.marks[0] = 2;
    put_f64(s.marks, o, 4, 6);
    s.marks[12] = s.marks[16] = s.marks[20] = 1;
    s.marks[22] = 1;
    put_f64(s.marks, o, 24, 9);
    put_f64(s.marks, o, 34, 9.5);
    put_f64(s.marks, o, 42, 10);
    put_f64(s.marks, o, 50, 11);
    s.marks[58] = 1;
    s.marks[68] = 1;
    const double screens[] = {70, 75, 70, 15, 70, 0, 70, 45, 60, 45};
    // Paired by index with the values above: 70 goes to 12, 75 to 20, 70 to 30 and so on. Two
    // bytes are skipped after each of the first three pairs, and the last double ends at 98, so
    // the screens block needs at least that many bytes.
    const std::size_t offsets[] = {12, 20, 30, 38, 48, 56, 66, 74, 82, 90};
    for (std::size_t i = 0; i < 10; ++i) put_f64(s.screens, o, offsets[i], screens[i]);
    return s;
}

ByteVec EpubChunkSpec::build(ByteOrder order) const {
    ByteWriter w(order);
    w.u32(version).u32(export_order).u32(cover);
    w.bytes(flag_text(order, cover_image)).u16(0);
    w.bytes(flag_text(order, toc_style)).u16(break_document);
    w.bytes(flag_text(order, paragraph_style)).zeros(46);
    // These zeros and the 50-byte block after them together span a bytes: with a at 60, ten zeros
    // come first. A value below 50 would make the subtraction negative or wrap.
    w.bytes(flag_text(order, publisher)).bytes(flag_text(order, id)).zeros(a - 50);
    ByteVec block(50, 0);
    put_u16(block, order, 0, layout_mode);
    put_u16(block, order, 2, resolution);
    put_u16(block, order, 6, size_option);
    w.bytes(block).bytes(flag_text(order, must_be_empty));
    ByteVec fonts(b, 0xAA);
    // The embed flag sits at 14 when b is 26 and at 10 for any other size, so b must be at least
    // 12. The 0xAA filler makes a read from the wrong place visible.
    put_u16(fonts, order, b == 26 ? 14 : 10, embed_font);
    w.bytes(fonts);
    // Absent metadata writes nothing, while a present list writes its texts with flag 0 and no
    // count.
    if (metadata) {
        for (const std::string& text : *metadata) w.bytes(flag_text(order, {0, text}));
    }
    return w.take();
}

ByteVec FixedLayoutChunkSpec::build(ByteOrder order) const {
    ByteWriter w(order);
    w.u32(cover).bytes(flag_text(order, cover_image)).u16(0);
    w.bytes(flag_text(order, toc_style)).u16(0);
    w.bytes(flag_text(order, publisher)).bytes(flag_text(order, id)).zeros(16);
    w.bytes(flag_text(order, {0, "unread"})).zeros(12);
    for (const std::string& text : metadata) w.bytes(flag_text(order, {0, text}));
    // An empty text always separates the metadata from the final 12 bytes, whose last 4 hold the
    // navigation value.
    w.bytes(flag_text(order, {0, ""}));
    ByteVec block(12, 0);
    put_u32(block, order, 8, navigation);
    w.bytes(block);
    return w.take();
}

ByteVec PublishChunkSpec::build(ByteOrder order) const {
    ByteWriter w(order);
    w.zeros(8).bytes(flag_text(order, file_name)).bytes(flag_text(order, description));
    // The "x" and "y" texts are filler with flags 0 and 1; a reader has to step over both, and the
    // zeros around them, to reach the cover.
    w.bytes(flag_text(order, page_range)).zeros(16).bytes(flag_text(order, {0, "x"})).zeros(7);
    w.bytes(flag_text(order, {1, "y"})).zeros(5).bytes(flag_text(order, cover));
    return w.take();
}

ByteVec html_chunk(ByteOrder order, std::size_t size, std::uint32_t export_order, std::uint16_t view,
                   std::uint16_t preserve_layout, std::optional<std::size_t> gap,
                   std::uint16_t local_override) {
    // At least 98 bytes are allocated first so that the writes below fit even when a shorter chunk
    // is asked for.
    ByteVec chunk(std::max<std::size_t>(size, 98), 0);
    put_u32(chunk, order, 4, export_order);
    put_u16(chunk, order, 48, view);
    put_u16(chunk, order, 54, preserve_layout);
    if (gap) {
        // With a gap the fixed part is exactly 98 bytes and size no longer matters; the tail of
        // texts, gap and override follows it.
        chunk.resize(98);
        ByteWriter w(order);
        w.bytes(flag_text(order, {0, "a"})).zeros(*gap);
        w.bytes(flag_text(order, {0, "b"})).bytes(flag_text(order, {0, "c"})).u16(local_override);
        const ByteVec tail = w.take();
        chunk.insert(chunk.end(), tail.begin(), tail.end());
    } else {
        // Cuts back to the requested size, which may drop fields: at 50 bytes the view at 48
        // survives and preserve_layout at 54 is gone.
        chunk.resize(size);
    }
    return chunk;
}

}  // namespace quib::fixture::prefs
