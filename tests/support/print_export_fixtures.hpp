// Stored forms of the print and export preference chunks, in either byte
// order, for the tests of their readers: every field settable, the fixed
// blocks as byte vectors to write values into.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "indd_builder.hpp"

namespace quib::fixture::prefs {

// A flag byte (any value) and a tagged string.
struct FlagText {
    std::uint8_t flag = 0;
    std::string text;
};

ByteVec flag_text(ByteOrder order, const FlagText& value);

// Values written into a block at an offset, in the block's byte order.
void put_u16(ByteVec& block, ByteOrder order, std::size_t at, std::uint16_t value);
void put_u32(ByteVec& block, ByteOrder order, std::size_t at, std::uint32_t value);
void put_f64(ByteVec& block, ByteOrder order, std::size_t at, double value);

// Print chunk 0xA4C / 0xAF2.
struct PrintChunkSpec {
    ByteOrder order = ByteOrder::Little;
    std::uint8_t device_flag = 0;
    std::uint32_t device_type = 0;  // written only when device_flag is not 0
    ByteVec print_record = {'N', 'B', 'R', 'C', 3, 0};
    FlagText preset{1, ""};
    std::uint32_t destination = 0;
    FlagText printer{1, "kPrepress File"};
    FlagText unread{0, ""};
    FlagText ppd{1, "kDevice Independent"};
    FlagText ppd_file{0, "/tmp/print.ppd"};
    std::uint32_t postscript_level = 3;
    double resolution = 2400;
    std::array<double, 4> paper_rect{0, 0, 612, 792};
    std::array<double, 4> imageable_rect{18, 18.5, 594, 773.5};
    std::uint32_t paper_code = 0xFFFFFFFD;
    FlagText paper_name{0, "Letter"};
    ByteVec paper = ByteVec(126, 0);    // block B
    FlagText page_range{0, "1-2"};
    ByteVec colour = ByteVec(30, 0);    // block C
    FlagText composite_screening{0, "70 lpi / 300 dpi"};
    FlagText separation_screening{1, "kDefaultScreening"};
    ByteVec scale = ByteVec(25, 0);     // block D
    FlagText after_scale{0, ""};
    ByteVec tiling = ByteVec(48, 0);    // block E
    FlagText mark_type{1, ""};
    ByteVec marks = ByteVec(72, 0);     // block F
    FlagText after_marks{0, ""};
    FlagText before_screens{0, ""};
    ByteVec screens = ByteVec(98, 0);   // block G
    FlagText flattener{1, "kFlSt_MediumDefaultName"};
    ByteVec paper_size_selector = {'P', 'S', 'S'};
    ByteVec trailing;

    explicit PrintChunkSpec(ByteOrder o = ByteOrder::Little) : order(o) {}
    ByteVec build() const;
};

// A print chunk with a value in every block field the reader names:
// landscape, CMYK, scaled, tiled, three of five marks, bleeds and screens.
PrintChunkSpec typical_print_chunk(ByteOrder order);

// EPUB export chunk 0x21A1A in the layout with gaps (a, b).
struct EpubChunkSpec {
    std::size_t a = 50;
    std::size_t b = 20;
    std::uint32_t version = 1;
    std::uint32_t export_order = 2;
    std::uint32_t cover = 2;
    FlagText cover_image{0, "cover.jpg"};
    FlagText toc_style{0, "Contents"};
    std::uint16_t break_document = 1;
    FlagText paragraph_style{1, "NormalParagraphStyle"};
    FlagText publisher{0, "Press"};
    FlagText id{0, "urn:uuid:00000000-1111-2222-3333-444444444444"};
    std::uint16_t layout_mode = 0;
    std::uint16_t resolution = 72;
    std::uint16_t size_option = 1;
    FlagText must_be_empty{0, ""};
    std::uint16_t embed_font = 0;
    std::optional<std::array<std::string, 6>> metadata;

    ByteVec build(ByteOrder order) const;
};

// Fixed-layout EPUB chunk 0x21A25.
struct FixedLayoutChunkSpec {
    std::uint32_t cover = 0;
    FlagText cover_image{0, "front.png"};
    FlagText toc_style{1, ""};
    FlagText publisher{0, "Press"};
    FlagText id{0, "urn:uuid:fixed"};
    std::array<std::string, 6> metadata{"T", "C", "D", "Desc", "R", "S"};
    std::uint32_t navigation = 2;

    ByteVec build(ByteOrder order) const;
};

// Publish chunk 0x21A20.
struct PublishChunkSpec {
    FlagText file_name{0, "book"};
    FlagText description{0, "about"};
    FlagText page_range{0, "1-4"};
    FlagText cover{1, "kFirstPage"};

    ByteVec build(ByteOrder order) const;
};

// HTML export chunk 0x21A19 of `size` bytes (at least 98 when the strings
// are written): the export order at 4, the switches at 48 and 54, and from
// byte 98 a flagged string, `gap` bytes, two flagged strings and the
// local-override switch.
ByteVec html_chunk(ByteOrder order, std::size_t size, std::uint32_t export_order, std::uint16_t view,
                   std::uint16_t preserve_layout, std::optional<std::size_t> gap = std::nullopt,
                   std::uint16_t local_override = 0);

}  // namespace quib::fixture::prefs
