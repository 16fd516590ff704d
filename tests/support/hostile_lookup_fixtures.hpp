// Hostile documents where one shared object, list or collection is searched
// again for every item, cell, range or story that names it: a lookup that
// walks what it searches costs the uses times its size. Tests build them
// small; make_hostile writes them at about 1 to 4 MB, the sizes that cost
// seconds before the lookups were indexed. Sizes are those of the
// little-endian files the builders write, with the document basics of
// hostile_names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "indd_builder.hpp"
#include "item_fixtures.hpp"

namespace quib::fixture::hostile_lookups {

// The object that every item or story of a shape names, for `object` and
// `dump`.
inline constexpr std::uint32_t kSharedObject = 0x40;

// The document basics of hostile_names, their layers listed by the root:
// what every shape here and in hostile_share_fixtures starts from.
items::ItemDocument document_with_lookup_basics();

// Who asks the shared object of many chunks for one of them, once per
// item or story.
enum class ChunkAsker {
    before_grouping_layer,  // frames whose layer before grouping is a spread layer object
    frame_content,          // text frames' orientation, from their one content object
    thread_of_frame,        // text frames' thread, from their one frame object
    text_wrap_contour,      // frames wrapping one contour
    toc_holder,             // stories naming one TOC style holder
    page_colour,            // pages coloured by one UI colour
};

// `users` items (stories, pages) each naming kSharedObject, which holds the
// chunk they ask for and `chunks` empty chunks of an unread tag: about
// 8 chunks + 90 to 170 users bytes (20,000 frames and 235,000 chunks:
// 3.8 MB).
ByteVec shared_object_of_many_chunks(ChunkAsker asker, std::size_t users, std::size_t chunks);

// `frames` frames wrapping one contour (kSharedObject) of one path of
// `points` corner points, which holds `chunks` empty chunks of an unread
// tag besides: about 20 points + 8 chunks + 130 frames bytes (20,000
// frames, 4 points and 150,000 chunks: 3.9 MB; 10,000 frames, 100,000
// points and none: 3.4 MB).
ByteVec frames_wrapping_one_contour(std::size_t frames, std::size_t points, std::size_t chunks);

// A `rows` x `columns` table of text cells, one cell run covering every
// column, so that every cell takes its one record, which holds `entries`
// entries the writers never ask for: about 14 entries + 60 cells bytes
// (100 x 100 and 10,000: 0.8 MB; 200 x 200 and 60,000: 3.4 MB).
ByteVec table_sharing_a_long_cell_record(std::size_t rows, std::size_t columns, std::size_t entries);

// One object style (kSharedObject) that enables no frame-fitting category
// and whose frame-fitting list holds `style_entries` entries none of the
// fitting rows, and `frames` frames applying it, each with a list of
// `frame_entries` such entries of other ids: about 14 entries + 90 frames
// bytes (30,000 frames of none on 60,000: 3.5 MB; one frame of 60,000 on
// 60,000: 1.8 MB).
ByteVec frames_fitting_by_a_long_style_list(std::size_t frames, std::size_t style_entries,
                                            std::size_t frame_entries);

// `colours` process colours and `frames` frames filled and stroked with the
// first, straight on the spread or in one group: about 160 colours +
// 100 frames bytes (10,000 each: 2.6 MB).
ByteVec frames_over_many_colours(std::size_t colours, std::size_t frames, bool grouped);

// One font family (kSharedObject) of `fonts` fonts, none "Regular", and a
// story of `ranges` one-letter character runs, each applying the family with
// an empty font style: about 50 fonts + 60 ranges bytes (65,535 fonts and
// 20,000 ranges: 4.5 MB).
ByteVec empty_font_styles_on_a_large_family(std::size_t ranges, std::size_t fonts);

}  // namespace quib::fixture::hostile_lookups
