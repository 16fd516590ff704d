// Hostile documents where many objects share one object's data or one
// record's bytes: a reader that copied the data per referrer, or joined the
// bytes again per object, would need the referrers times the data. And the
// link name whose one byte once stopped the lossy decoder from advancing.
// Tests build them small; make_hostile writes them at about 0.3 to 4 MB.
// Sizes are those of the little-endian files the builders write, with the
// document basics of hostile_names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "indd_builder.hpp"

namespace quib::fixture::hostile_shares {

// The objects that hold what the shapes share, for `object` and `dump`:
// the first stroke style; the table of the rows (that of
// hostile_names::lone_table_document); the block of the paragraph runs.
inline constexpr std::uint32_t kSharedData = 0x40;
inline constexpr std::uint32_t kSharedRowTable = 0x201;
inline constexpr std::uint32_t kSharedParagraphBlock = 0x53;

// A table of `rows` rows of one text cell each, one row record covering
// them all whose list holds about `list_bytes` bytes in entries of 60,000
// bytes at most, of ids the writers never ask for: about 75 rows +
// list_bytes bytes (10,000 rows of 60,000 bytes: 0.8 MB).
ByteVec rows_sharing_a_long_list(std::size_t rows, std::size_t list_bytes);

// A story of `ranges` one-letter character runs in one paragraph whose
// list holds about `list_bytes` bytes as above: about 15 ranges +
// list_bytes bytes (10,000 ranges of 60,000 bytes: 0.25 MB).
ByteVec ranges_sharing_a_long_paragraph_list(std::size_t ranges, std::size_t list_bytes);

// `styles` dashed stroke styles from kSharedData on, each of `segments`
// segments that all name the one record of `record_bytes` bytes: a chunk
// run of the first style's name and dashes and empty chunks of an unread
// tag, which every style joins `segments` times. About 30 styles x
// segments bytes (600 styles of 64 segments: 1.2 MB).
ByteVec stroke_styles_sharing_one_record(std::size_t styles, std::size_t segments,
                                         std::size_t record_bytes);

// One frame holding an image whose link's resource URI is the bytes "a",
// 0xFF, "c": a lead byte that no UTF-8 sequence starts with.
ByteVec link_named_by_a_stray_byte();

}  // namespace quib::fixture::hostile_shares
