/*
 * Builds documents in which many referrers share one stored piece of data, so that the file stays
 * small while the references multiply. The item documents collect objects in an ItemDocument and
 * finish in document_of_items; the story documents make runs, turn them into objects with
 * simple_story and story_objects, and finish in story_document, which adds the basics and the
 * root. The table document is left to lone_table_document. Sizes come from the caller, while UIDs
 * count up from the fixed starts in the header, so the counts must not let one range run into the
 * next.
 */
#include "shared_data_fixtures.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "colour_fixtures.hpp"
#include "font_fixtures.hpp"
#include "hostile_item_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "item_fixtures.hpp"
#include "story_fixtures.hpp"
#include "table_fixtures.hpp"

namespace quib::fixture::shared_data {

namespace {

constexpr ByteOrder kSharedOrder = ByteOrder::Little;
// One below kFirstFrame, so the group comes before its frames in UID order. It also bounds the
// colours: from 0x10000 there is room for 983,039 before they would reach this UID.
constexpr std::uint32_t kSharedGroup = 0xFFFFF;
constexpr std::uint32_t kContourClass = 0x3702;
constexpr std::uint32_t kFontFamilyClass = 0x3E03;
// Ids no row of the writers maps: entries that only make a list long.
constexpr std::uint32_t kFirstFillerId = 0x70000;

// The basics and the objects, the root listing the one story.
ByteVec story_document(std::vector<ObjectSpec> objects) {
    const ByteOrder o = kSharedOrder;
    for (ObjectSpec& object : hostile_names::document_basic_objects()) objects.push_back(std::move(object));
    objects.push_back({1, items::kRootClass,
                       chunk_run(o, {{0x301, counted(o, hostile_names::basic_layer_list())},
                                     {0x222, counted(o, {kSharedStory})}}),
                       {}});
    // Objects arrive as the caller's, the basics and then the root, so they are put in UID order
    // here. The comparison looks at nothing but the UID, so two objects with the same one would
    // end up in no fixed order.
    std::sort(objects.begin(), objects.end(),
              [](const ObjectSpec& a, const ObjectSpec& b) { return a.uid < b.uid; });
    InddSpec spec;
    spec.set_document(o);
    spec.objects = std::move(objects);
    return build_indd(spec).bytes;
}

// An item's attribute list (chunk 0x6E03): the count, then the entries.
ByteVec item_attributes(const std::vector<AttributeSpec>& entries) {
    // The count is 32 bits wide and stands directly before the entries, unlike in attribute_run,
    // which writes a style and then a 16-bit count.
    return join({u32s(kSharedOrder, {static_cast<std::uint32_t>(entries.size())}),
                 encode_attribute_list(kSharedOrder, entries)});
}

// Entries of `bytes` letters each, kept as they are read.
std::vector<AttributeSpec> filler_entries(std::size_t entries, std::size_t bytes) {
    std::vector<AttributeSpec> list;
    // The one extra place is for the tab list that ranges_sharing_a_long_list appends, which then
    // needs no reallocation.
    list.reserve(entries + 1);
    for (std::size_t i = 0; i < entries; ++i) {
        // Each entry gets its own id, so none repeats another: 400 entries take 0x70000 to
        // 0x7018F.
        list.push_back(attribute(kFirstFillerId + static_cast<std::uint32_t>(i), 0x10, ByteVec(bytes, 'a')));
    }
    return list;
}

// A tab list of three stops, one aligned on a character and one with a leader.
AttributeSpec tab_list_entry() {
    ByteWriter w(kSharedOrder);
    w.u16(3);
    // The stops differ in length: a position, an alignment, the character to align on where the
    // alignment is 3, then the leader's length and its letters. They take 12, 14 and 14 bytes, so
    // a reader has to walk them in turn.
    w.f64(36).u16(0).u16(0);
    w.f64(72).u16(3).u16('.').u16(0);
    w.f64(108).u16(2).u16(1).u16('-');
    return attribute(0x1B29, 0x10, w.take());
}

}  // namespace

ByteVec colours_under_frames(std::size_t colours, std::size_t frames, bool grouped) {
    const ByteOrder o = kSharedOrder;
    items::ItemDocument doc(o);
    for (std::size_t i = 0; i < colours; ++i) {
        const double black = i % 2 == 0 ? 1.0 : 0.0;
        doc.add(colour::colour_object(o, kFirstColour + static_cast<std::uint32_t>(i),
                                      {.name = hostile_names::short_name(i), .values = {0, 0, 0, black}}));
    }
    std::vector<std::uint32_t> uids(frames);
    for (std::size_t k = 0; k < frames; ++k) {
        uids[k] = kFirstFrame + static_cast<std::uint32_t>(k);
        // Colours are handed out in turn: with 3 colours, frame 2 fills with colour 2 and strokes
        // with colour 0, and frame 3 fills with colour 0 again. `colours` must not be 0 when there
        // are frames, as the remainder would divide by it.
        const auto fill = kFirstColour + static_cast<std::uint32_t>(k % colours);
        const auto stroke = kFirstColour + static_cast<std::uint32_t>((k + 1) % colours);
        doc.item(uids[k], items::kFrameClass, {});
        doc.chunk(uids[k], 0x6E03,
                  item_attributes({attribute(0x6E68, 0, u32s(o, {fill})), attribute(0x6E6A, 0, u32s(o, {1})),
                                   attribute(0x6E64, 0, u32s(o, {stroke})), attribute(0x6E67, 0, u32s(o, {1}))}));
    }
    if (!grouped) return hostile_items::document_of_items(doc, uids);
    // The frames become the group's children, and the document is then given the group alone as
    // its item.
    doc.item(kSharedGroup, items::kGroupClass, uids);
    return hostile_items::document_of_items(doc, {kSharedGroup});
}

ByteVec empty_font_styles_on_a_large_family(std::size_t fonts, std::size_t ranges) {
    const ByteOrder o = kSharedOrder;
    fonts::FamilySpec family;
    family.name = "Large";
    family.native_name.clear();
    // Empties whatever the spec starts with, so that the family holds exactly `fonts` fonts.
    family.fonts.clear();
    for (std::size_t i = 0; i < fonts; ++i) {
        // With "Regular" at the end, a search from the front passes every other font first: 3
        // fonts are short_name(0), short_name(1) and "Regular".
        const std::string style = i + 1 == fonts ? "Regular" : hostile_names::short_name(i);
        family.fonts.push_back({style, "P" + style, "", "", false, "", 6, ""});
    }
    std::vector<ObjectSpec> objects{object_of(o, kLargeFamily, kFontFamilyClass,
                                              {{0x3E05, fonts::font_family_record(o, family, 1)}})};
    // Ranges applying the family without a style, between ranges applying nothing.
    std::string text;
    std::vector<stories::RunSpec> character_runs;
    for (std::size_t k = 0; k < ranges; ++k) {
        text += "ab";
        // The "a" of each pair applies the family and an empty string as its style; the "b" takes
        // a run without entries, which keeps one applying run apart from the next.
        character_runs.push_back(stories::attribute_run(
            o, 1, hostile_names::kBasicCharacterRoot,
            {tables::u32_entry(o, 0x1B2B, kLargeFamily), attribute(0x1B02, 0x10, encode_string(o, "", false))}));
        character_runs.push_back(stories::attribute_run(o, 1, hostile_names::kBasicCharacterRoot));
    }
    text += "\r";
    // The closing return needs a run of its own for the lengths to add up to the text: 2 ranges
    // give "abab\r", five characters in five runs.
    character_runs.push_back(stories::attribute_run(o, 1, hostile_names::kBasicCharacterRoot));
    const std::vector<stories::RunSpec> paragraph_runs{stories::attribute_run(
        o, static_cast<std::uint32_t>(text.size()), hostile_names::kBasicParagraphStyle)};
    for (ObjectSpec& object : stories::story_objects(
             o, stories::simple_story(o, kSharedStory, text, paragraph_runs, std::move(character_runs)))) {
        objects.push_back(std::move(object));
    }
    return story_document(std::move(objects));
}

ByteVec frames_wrapping_one_contour(std::size_t frames, std::size_t points) {
    const ByteOrder o = kSharedOrder;
    items::ItemDocument doc(o);
    // One closed path of corner points on a circle's bounding square.
    ByteWriter path(o);
    path.u32(1).u32(static_cast<std::uint32_t>(points));
    for (std::size_t i = 0; i < points; ++i) {
        // The points lie in rows of 100: point 250 is at x 50, y 2, the whole-number division
        // giving the row.
        const double x = static_cast<double>(i % 100);
        const double y = static_cast<double>(i / 100);
        path.u32(2).f64(x).f64(y);
    }
    path.u16(0);
    doc.object(kSharedContour, kContourClass, {{0x3709, join({zeros(8), u16s(o, {1})})}, {0x162B, path.take()}});
    ByteWriter wrap(o);
    wrap.u32(6).u32(kSharedContour).f64(1).f64(2).f64(3).f64(4).u16(0).u16(0);
    // Every frame gets the same bytes, which name the contour by UID, so the points are stored
    // once however many frames there are.
    const ByteVec wrap_record = wrap.take();
    std::vector<std::uint32_t> uids(frames);
    for (std::size_t k = 0; k < frames; ++k) {
        uids[k] = kFirstFrame + static_cast<std::uint32_t>(k);
        doc.item(uids[k], items::kFrameClass, {});
        doc.chunk(uids[k], 0x3703, wrap_record);
    }
    return hostile_items::document_of_items(doc, uids);
}

ByteVec rows_sharing_a_long_list(std::size_t rows, std::size_t entries, std::size_t entry_bytes) {
    tables::TableSpec table;
    table.rows = static_cast<std::uint32_t>(rows);
    table.columns = 1;
    table.blocks = {tables::full_grid(table.rows, 1)};
    // A single record whose run length is the number of rows. With 400 entries and 10,000 rows the
    // file holds 400 entries, where a copy for each row would make 4,000,000.
    table.row_records = std::vector<tables::RunRecordSpec>{{table.rows, filler_entries(entries, entry_bytes)}};
    return hostile_names::lone_table_document(std::move(table), hostile_names::kBasicParagraphStyle, {});
}

ByteVec ranges_sharing_a_long_list(bool paragraph, std::size_t ranges, std::size_t entries,
                                   std::size_t entry_bytes) {
    const ByteOrder o = kSharedOrder;
    std::vector<AttributeSpec> long_list = filler_entries(entries, entry_bytes);
    // attribute_run stores the count in 16 bits, so with the tab list added `entries` can be at
    // most 65,534.
    long_list.push_back(tab_list_entry());
    // Two characters per range, the return being the last: 3 ranges give "aaaaa\r", six
    // characters. `ranges` must be at least 1, as 0 would wrap the length round to a huge number.
    const std::string text = std::string(2 * ranges - 1, 'a') + "\r";
    const auto whole = static_cast<std::uint32_t>(text.size());
    const std::uint32_t style = paragraph ? hostile_names::kBasicParagraphStyle : hostile_names::kBasicCharacterRoot;
    const std::vector<stories::RunSpec> long_run{stories::attribute_run(o, whole, style, long_list)};
    // The cuts are runs of the other kind, two characters each and without entries, so together
    // they cover the same text as the long run.
    std::vector<stories::RunSpec> cuts(
        ranges, stories::attribute_run(o, 2, paragraph ? hostile_names::kBasicCharacterRoot
                                                       : hostile_names::kBasicParagraphStyle));
    return story_document(stories::story_objects(
        o, paragraph ? stories::simple_story(o, kSharedStory, text, long_run, std::move(cuts))
                     : stories::simple_story(o, kSharedStory, text, std::move(cuts), long_run)));
}

}  // namespace quib::fixture::shared_data
