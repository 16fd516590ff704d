// Documents where many items, rows or text ranges refer to one object's data
// or ask of one document-wide collection: a reader that copied the data per
// referrer, or a writer that walked the collection per use, would need the
// referrers times the data. Tests build them small; at the sizes noted they
// are about 4 MB or less. Little-endian, with the document basics of
// hostile_names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "indd_builder.hpp"

namespace quib::fixture::shared_data {

// The UIDs the documents give: the colours, the frames (or the group of
// them first), the story, the contour and the font family.
inline constexpr std::uint32_t kFirstColour = 0x10000;
inline constexpr std::uint32_t kFirstFrame = 0x100000;
inline constexpr std::uint32_t kSharedStory = 0x100;
inline constexpr std::uint32_t kSharedContour = 0x200;
inline constexpr std::uint32_t kLargeFamily = 0x300;

// `colours` CMYK colours, every other one blank (no ink), and `frames`
// rectangles, the k-th filling with colour k and stroking with colour
// k + 1 (round again past the last), each with its overprint on; in one
// group when `grouped`. About 100 colours + 130 frames bytes (15,000 of
// each: 3.4 MB).
ByteVec colours_under_frames(std::size_t colours, std::size_t frames, bool grouped);

// A family of `fonts` fonts, "Regular" the last, and one story of `ranges`
// ranges applying it with an empty FontStyle. About 40 fonts + 50 ranges
// bytes (65,535 and 20,000: 3.6 MB).
ByteVec empty_font_styles_on_a_large_family(std::size_t fonts, std::size_t ranges);

// `frames` rectangles wrapping one contour of `points` points. About
// 40 points + 120 frames bytes (10,000 and 1,000: 0.53 MB).
ByteVec frames_wrapping_one_contour(std::size_t frames, std::size_t points);

// A table of `rows` rows of one cell each, whose one row record covers all
// of them with a list of `entries` entries of `entry_bytes` bytes. About
// (entry_bytes + 12) entries + 75 rows bytes (400 of 140 bytes and 10,000
// rows: 0.8 MB; 45,000 rows: 3.4 MB).
ByteVec rows_sharing_a_long_list(std::size_t rows, std::size_t entries, std::size_t entry_bytes);

// One story of `ranges` two-character ranges: with `paragraph`, one
// paragraph run over all of them holds a list of `entries` entries of
// `entry_bytes` bytes and a tab list, while a character run per range cuts
// it; else one character run holds that list and a paragraph run per range
// cuts it. About (entry_bytes + 12) entries + 16 ranges bytes (400 of 140
// bytes and 10,000 ranges: 0.25 MB; 60,000 ranges: 1.05 MB).
ByteVec ranges_sharing_a_long_list(bool paragraph, std::size_t ranges, std::size_t entries,
                                   std::size_t entry_bytes);

}  // namespace quib::fixture::shared_data
