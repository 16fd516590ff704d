/*
 * Builds documents whose cost can grow with the product of two counts: the users, which are
 * frames, pages, stories, table cells or text ranges, and the length of something they have in
 * common, such as a chunk run, an attribute list, the colours or the fonts of a family. Except for
 * the table, a shape starts from document_with_lookup_basics and adds its shared object and its
 * users. It then ends in on_the_spread or, where it consists of stories alone, in the document's
 * bytes. Users take UIDs upward from kFirstUser, clear of the fixed UIDs listed with it.
 */
#include "hostile_lookup_fixtures.hpp"

#include <string>
#include <utility>
#include <vector>

#include "colour_fixtures.hpp"
#include "font_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "item_fixtures.hpp"
#include "object_style_fixtures.hpp"
#include "story_fixtures.hpp"
#include "style_fixtures.hpp"
#include "table_fixtures.hpp"

namespace quib::fixture::hostile_lookups {

namespace {

constexpr ByteOrder kLookupOrder = ByteOrder::Little;

enum LookupUid : std::uint32_t {
    kLookupSpread = 3,
    kLookupSpreadLayer = 4,
    kPartner = 0x41,  // the second object of a text frame's pair
    kLookupThread = 0x42,
    kLookupStory = 0x50,  // and its strand and blocks up to 0x54
    kLookupGroup = 0x60,
    kFirstUser = 0x10000,
};

// Tags no reader asks for: filler that a lookup walking the run must pass.
constexpr std::uint32_t kUnreadTag = 0x7FFF0;
// Attribute ids no writer asks for, in two ranges that do not meet.
constexpr std::uint32_t kUnaskedId = 0x7000000;
// The ranges lie 0x800000 apart, so lists starting at the two bases share no id as long as the
// lower one has at most 8,388,608 entries.
constexpr std::uint32_t kOtherUnaskedId = 0x7800000;

constexpr std::uint32_t kSpreadLayerObjectClass = 0x301;
constexpr std::uint32_t kTocHolderClass = 0x8C41;
constexpr std::uint32_t kUiColourClass = 0x1F11;
constexpr std::uint32_t kObjectStyleClass = 0x1B901;
constexpr std::uint32_t kFontFamilyClass = 0x3E03;
constexpr std::uint32_t kContourClass = 0x3702;

std::uint32_t user_uid(std::size_t i) { return kFirstUser + static_cast<std::uint32_t>(i); }

// The chunks are all alike, with one tag and no content, so a longer run adds chunks to pass and
// nothing to read.
std::vector<Chunk> unread_chunks(std::size_t count) { return std::vector<Chunk>(count, Chunk{kUnreadTag, {}}); }

// `count` entries of one empty sub-item each, ids from `first` on.
std::vector<AttributeSpec> unasked_entries(std::size_t count, std::uint32_t first) {
    std::vector<AttributeSpec> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        entries.push_back(attribute(first + static_cast<std::uint32_t>(i), 0, {}));
    }
    return entries;
}

// An item attribute list: a 32-bit count, then the entries.
ByteVec item_attribute_chunk(const std::vector<AttributeSpec>& entries) {
    return join({u32s(kLookupOrder, {static_cast<std::uint32_t>(entries.size())}),
                 encode_attribute_list(kLookupOrder, entries)});
}

// The one spread, on the written layer, holding `children`.
ByteVec on_the_spread(items::ItemDocument& doc, const std::vector<std::uint32_t>& children) {
    // This is the last step of a shape: it returns the finished bytes, so whatever else the
    // document needs must have been added to doc before the call. The children are listed in the
    // order given.
    doc.spread(kLookupSpread, kLookupSpreadLayer, hostile_names::kBasicLayer, children);
    doc.list_spreads({kLookupSpread});
    return doc.bytes();
}

// `count` frames of an empty content list, each given its chunks by `more`.
std::vector<std::uint32_t> add_frames(items::ItemDocument& doc, std::size_t count, auto more) {
    std::vector<std::uint32_t> uids;
    uids.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        uids.push_back(user_uid(i));
        doc.item(uids.back(), items::kFrameClass, {});
        // The callback runs once the frame's item has been added, so it can attach chunks to that
        // UID.
        more(uids.back());
    }
    return uids;
}

void add_lookup_story(items::ItemDocument& doc, std::string_view text,
                      std::vector<stories::RunSpec> paragraph_runs = {},
                      std::vector<stories::RunSpec> character_runs = {}) {
    const stories::StorySpec story = stories::simple_story(kLookupOrder, kLookupStory, text,
                                                           std::move(paragraph_runs), std::move(character_runs));
    for (ObjectSpec& object : stories::story_objects(kLookupOrder, story)) doc.add(std::move(object));
    doc.list_stories({kLookupStory});
}

// Text frames that all show one story through one content object and one
// frame object; `heavy` of the two holds the filler.
ByteVec frames_sharing_a_frame_pair(std::size_t frames, std::size_t chunks, bool heavy_content) {
    const ByteOrder o = kLookupOrder;
    // The object that gets the filler takes the UID kSharedObject and the other takes kPartner.
    // The links below use these two locals, so both variants have the same structure and differ in
    // which end is long.
    const std::uint32_t content = heavy_content ? kSharedObject : kPartner;
    const std::uint32_t frame_object = heavy_content ? kPartner : kSharedObject;
    items::ItemDocument doc = document_with_lookup_basics();
    std::vector<std::uint32_t> uids;
    for (std::size_t i = 0; i < frames; ++i) {
        uids.push_back(user_uid(i));
        doc.item(uids.back(), items::kFrameClass, {content});
    }
    // Every frame lists this content object, but the object itself names only the first frame, so
    // at least one frame is needed for uids.front(). It lists the frame object, which names it in
    // return and leads to the thread and so to the story.
    doc.object(content, items::kFrameContentClass,
               {{0x15B, join({u32s(o, {0, uids.front()}), counted(o, {frame_object})})},
                {0x2D1, join({u32s(o, {2}), zeros(18)})},
                {0x2DE, items::matrix(o, {1, 0, 0, 1, 0, 0})}});
    doc.object(frame_object, items::kTextFrameObjectClass,
               {{0x15B, join({u32s(o, {0, content}), counted(o, {})})}, {0x220, u32s(o, {kLookupThread})}});
    // The heavy object is given its UID and class a second time, now with the filler, after its
    // meaningful chunks above.
    doc.object(kSharedObject, heavy_content ? items::kFrameContentClass : items::kTextFrameObjectClass,
               unread_chunks(chunks));
    doc.thread(kLookupThread, kLookupStory, {frame_object});
    add_lookup_story(doc, "Shared\r");
    return on_the_spread(doc, uids);
}

}  // namespace

items::ItemDocument document_with_lookup_basics() {
    items::ItemDocument doc(kLookupOrder);
    for (hostile_names::ChunkObject& object : hostile_names::document_basics()) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    doc.chunk(1, 0x301, counted(kLookupOrder, hostile_names::basic_layer_list()));
    return doc;
}

ByteVec shared_object_of_many_chunks(ChunkAsker asker, std::size_t users, std::size_t chunks) {
    const ByteOrder o = kLookupOrder;
    // These askers need a text frame pair or a contour, which have builders of their own; the
    // contour is kept at 4 points so that the chunks are what grows. The remaining askers are told
    // apart by the tests below, and one that neither test names ends in the pages at the bottom.
    switch (asker) {
        case ChunkAsker::frame_content: return frames_sharing_a_frame_pair(users, chunks, true);
        case ChunkAsker::thread_of_frame: return frames_sharing_a_frame_pair(users, chunks, false);
        case ChunkAsker::text_wrap_contour: return frames_wrapping_one_contour(users, 4, chunks);
        default: break;
    }
    items::ItemDocument doc = document_with_lookup_basics();
    if (asker == ChunkAsker::before_grouping_layer) {
        doc.object(kSharedObject, kSpreadLayerObjectClass, {{0x302, u32s(o, {hostile_names::kBasicLayer})}});
        doc.object(kSharedObject, kSpreadLayerObjectClass, unread_chunks(chunks));
        // Each frame refers to the shared layer object through a chunk of its own, while all of
        // them lie on the one spread.
        return on_the_spread(doc, add_frames(doc, users, [&](std::uint32_t uid) {
                                 doc.chunk(uid, 0x324, u32s(o, {kSharedObject, 0}));
                             }));
    }
    if (asker == ChunkAsker::toc_holder) {
        // Stories of no strand but a TOC style holder, which names no style.
        doc.object(kSharedObject, kTocHolderClass, {{0x11613, u32s(o, {0})}});
        doc.object(kSharedObject, kTocHolderClass, unread_chunks(chunks));
        std::vector<std::uint32_t> uids;
        for (std::size_t i = 0; i < users; ++i) {
            uids.push_back(user_uid(i));
            doc.object(uids.back(), stories::kStoryClass,
                       {{0x223, stories::strand_list_chunk(o, {0})}, {0x8C40, u32s(o, {kSharedObject})}});
        }
        // The stories are listed in the document directly and no frame shows them, so this branch
        // returns the bytes without making a spread.
        doc.list_stories(uids);
        return doc.bytes();
    }
    // Pages coloured by one UI colour.
    doc.object(kSharedObject, kUiColourClass, {{0x1F01, colour::coded_values_chunk(o, 5, {1, 0.5, 0})}});
    doc.object(kSharedObject, kUiColourClass, unread_chunks(chunks));
    std::vector<std::uint32_t> pages;
    for (std::size_t i = 0; i < users; ++i) {
        pages.push_back(user_uid(i));
        doc.page(pages.back());
        // Each page carries only the UID of the colour, so the long chunk run is written once
        // however many pages there are.
        doc.chunk(pages.back(), 0x5FF, u32s(o, {kSharedObject}));
    }
    return on_the_spread(doc, pages);
}

ByteVec frames_wrapping_one_contour(std::size_t frames, std::size_t points, std::size_t chunks) {
    const ByteOrder o = kLookupOrder;
    items::ItemDocument doc = document_with_lookup_basics();
    ByteWriter path(o);
    path.u32(1).u32(static_cast<std::uint32_t>(points));
    // The grid repeats after 10,000 points: point 250 lies at (50, 2), and point 10,000 is at (0,
    // 0) again. The coordinates thus stay between 0 and 99 for any number of points.
    for (std::size_t i = 0; i < points; ++i) {
        // Corner points over a grid of 100 x 100.
        path.u32(2).f64(static_cast<double>(i % 100)).f64(static_cast<double>(i / 100 % 100));
    }
    path.u16(0);
    doc.object(kSharedObject, kContourClass,
               {{0x3709, join({zeros(8), u16s(o, {1})})}, {0x162B, path.take()}});
    doc.object(kSharedObject, kContourClass, unread_chunks(chunks));
    // Contour mode, the contour, four offsets, the master-page flag and the side.
    const ByteVec wrap = join({u32s(o, {3, kSharedObject}), f64s(o, {2, 2, 2, 2}), u16s(o, {0, 0})});
    return on_the_spread(doc, add_frames(doc, frames, [&](std::uint32_t uid) { doc.chunk(uid, 0x3703, wrap); }));
}

// The long attribute list is written once, in a single run as long as a row has columns, and the
// cells share it. With 10 rows, 5 columns and 1,000 entries, 50 cells refer to one list of 1,000
// through a run of length 5.
ByteVec table_sharing_a_long_cell_record(std::size_t rows, std::size_t columns, std::size_t entries) {
    tables::TableSpec table;
    table.rows = static_cast<std::uint32_t>(rows);
    table.columns = static_cast<std::uint32_t>(columns);
    tables::BlockBodySpec body = tables::full_grid(table.rows, table.columns);
    // One run over every position of a row list: every cell takes it.
    body.runs = {{table.columns, unasked_entries(entries, kUnaskedId), 0, 0}};
    table.blocks = {std::move(body)};
    return hostile_names::lone_table_document(std::move(table), hostile_names::kBasicParagraphStyle, {});
}

ByteVec frames_fitting_by_a_long_style_list(std::size_t frames, std::size_t style_entries,
                                            std::size_t frame_entries) {
    const ByteOrder o = kLookupOrder;
    items::ItemDocument doc = document_with_lookup_basics();
    // Its one category is none the writers know: frame fitting is not enabled.
    doc.object(kSharedObject, kObjectStyleClass,
               {{0x1B907, styles::object_style_name_record(o, hostile_names::kBasicObjectStyle, "Fitting")},
                {0x1B956, styles::counted_attribute_chunk(o, unasked_entries(style_entries, kUnaskedId))},
                {0x1B92E, counted(o, {kUnaskedId})}});
    // The frame's own list is encoded once and the same bytes go to every frame. Its ids come from
    // the other range, so it repeats none of the style's. With no entries the frames get no such
    // chunk at all, rather than one holding a count of zero.
    const ByteVec own = frame_entries == 0 ? ByteVec{}
                                           : item_attribute_chunk(unasked_entries(frame_entries, kOtherUnaskedId));
    return on_the_spread(doc, add_frames(doc, frames, [&](std::uint32_t uid) {
                             doc.chunk(uid, 0x1B916, u32s(o, {kSharedObject}));
                             if (!own.empty()) doc.chunk(uid, 0x6E03, own);
                         }));
}

ByteVec frames_over_many_colours(std::size_t colours, std::size_t frames, bool grouped) {
    constexpr std::uint32_t kFillColour = 0x6E68, kStrokeColour = 0x6E64;
    const ByteOrder o = kLookupOrder;
    items::ItemDocument doc = document_with_lookup_basics();
    // The colours start right after the last frame, so the two sets of UIDs cannot meet however
    // many frames there are: 10 frames end at 0x10009 and the first colour is 0x1000A.
    const std::uint32_t first_colour = user_uid(frames);
    for (std::size_t i = 0; i < colours; ++i) {
        doc.add(colour::colour_object(o, first_colour + static_cast<std::uint32_t>(i),
                                      {.name = hostile_names::short_name(i)}));
    }
    // Fill and stroke of every frame name the first colour, so colours must be at least 1 for that
    // UID to exist. The other colours are used by no frame and only lengthen the document's list.
    const ByteVec filled = item_attribute_chunk(
        {tables::u32_entry(o, kFillColour, first_colour), tables::u32_entry(o, kStrokeColour, first_colour)});
    std::vector<std::uint32_t> uids =
        add_frames(doc, frames, [&](std::uint32_t uid) { doc.chunk(uid, 0x6E03, filled); });
    if (grouped) {
        // The frames move into one group, which then takes their place on the spread; listing them
        // there as well would give them two parents.
        doc.item(kLookupGroup, items::kGroupClass, uids);
        uids = {kLookupGroup};
    }
    return on_the_spread(doc, uids);
}

ByteVec empty_font_styles_on_a_large_family(std::size_t ranges, std::size_t fonts) {
    constexpr std::uint32_t kAppliedFont = 0x1B2B, kFontStyle = 0x1B02;
    const ByteOrder o = kLookupOrder;
    items::ItemDocument doc = document_with_lookup_basics();
    fonts::FamilySpec family;
    family.name = "Family";
    family.native_name = "Family";
    // Dropping whatever fonts a FamilySpec starts with leaves the family with exactly the number
    // asked for.
    family.fonts.clear();
    for (std::size_t i = 0; i < fonts; ++i) {
        // Capitalised, so that no name reads as a Self ("ub").
        const std::string name = "S" + hostile_names::short_name(i);
        family.fonts.push_back(fonts::FontSpec{name, name, name, "", false, "", 1, ""});
    }
    doc.object(kSharedObject, kFontFamilyClass, {{0x3E05, fonts::font_family_record(o, family, 1)}});
    // The range names the family by UID but gives an empty string as its style, so the style alone
    // does not say which of the many fonts is meant.
    const std::vector<AttributeSpec> empty_style{tables::u32_entry(o, kAppliedFont, kSharedObject),
                                                 attribute(kFontStyle, 0, encode_string(o, "", false))};
    std::vector<stories::RunSpec> character_runs;
    for (std::size_t i = 0; i < ranges; ++i) {
        // Each range is a run of its own over one character, although all of them carry equal
        // attributes.
        character_runs.push_back(stories::attribute_run(o, 1, hostile_names::kBasicCharacterRoot, empty_style));
    }
    // The closing return needs a run too, here without attributes, so that the character runs
    // cover the whole text. With 3 ranges the text is "xxx" and a return: four character runs of
    // length 1 beside one paragraph run of length 4.
    character_runs.push_back(stories::attribute_run(o, 1, hostile_names::kBasicCharacterRoot));
    const auto length = static_cast<std::uint32_t>(ranges + 1);
    add_lookup_story(doc, std::string(ranges, 'x') + "\r",
                     {stories::attribute_run(o, length, hostile_names::kBasicParagraphStyle)},
                     std::move(character_runs));
    return doc.bytes();
}

}  // namespace quib::fixture::hostile_lookups
