/*
 * Builds three documents that use one large thing many times: tables share one cell data, XML
 * elements repeat one long attribute name, and character ranges apply one style with a long name.
 * Each builder fills an ItemDocument and ends in once_document, which adds the basics and
 * serialises it. Aim changes one detail (a count, a letter, or which of two places names the
 * story) and leaves the bulk of the data alike.
 */
#include "hostile_once_fixtures.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "hostile_failure_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "inline_fixtures.hpp"
#include "item_fixtures.hpp"
#include "model/styles/style.hpp"
#include "story_fixtures.hpp"
#include "style_fixtures.hpp"
#include "table_fixtures.hpp"
#include "xml_fixtures.hpp"

namespace quib::fixture::hostile_once {

namespace {

using hostile_names::kBasicCharacterRoot;
using hostile_names::kBasicParagraphStyle;
using items::ItemDocument;

constexpr ByteOrder kOnceOrder = ByteOrder::Little;
constexpr std::uint32_t kOnceStory = 0x200;                  // its strands and blocks take the UIDs up to 0x20B
constexpr std::uint32_t kOnceXmlStory = kXmlNodeObject - 4;  // and the four UIDs after it
constexpr std::uint32_t kOnceTag = 0x60;
constexpr std::uint32_t kOnceCharacterGroup = 0x21;
constexpr std::uint32_t kNothing = 0;  // a UID that names no object
constexpr std::uint32_t kFillColour = 0x1B01;

// Comes last in each builder: it adds the basics and the layer list to `doc` itself, so a second
// call on the same document would add them again.
ByteVec once_document(ItemDocument& doc) {
    for (hostile_names::ChunkObject& basic : hostile_names::document_basics()) {
        doc.object(basic.uid, basic.class_id, std::move(basic.chunks));
    }
    doc.chunk(1, 0x301, counted(kOnceOrder, hostile_names::basic_layer_list()));
    InddSpec spec = doc.indd_spec();
    spec.leaf_capacity = 255;
    return build_indd(spec).bytes;
}

void add_story_objects(ItemDocument& doc, const stories::StorySpec& story) {
    for (ObjectSpec& object : stories::story_objects(kOnceOrder, story)) doc.add(std::move(object));
}

// Runs in blocks of at most 65,535 (a block counts its runs in 16 bits),
// block UIDs from `next` on.
void add_run_blocks(stories::StrandSpec& strand, std::uint32_t kind, const std::vector<stories::RunSpec>& runs,
                    std::uint32_t& next) {
    constexpr std::size_t kMaxRuns = 0xFFFF;
    // 150,000 runs give blocks of 65,535, 65,535 and 18,930; an empty list gives none.
    for (std::size_t at = 0; at < runs.size(); at += kMaxRuns) {
        const std::size_t end = std::min(runs.size(), at + kMaxRuns);
        std::vector<stories::RunSpec> part(runs.begin() + static_cast<std::ptrdiff_t>(at),
                                           runs.begin() + static_cast<std::ptrdiff_t>(end));
        // `next` is the caller's counter, so a later call goes on with unused UIDs.
        strand.blocks.push_back({next++, kind, std::move(part), 0});
    }
}

}  // namespace

ByteVec tables_sharing_a_cell_data(std::size_t tables, std::size_t entries, Aim aim) {
    // The list's count is a 16-bit field, which more entries would wrap. With none, the unaimed
    // count of 1 would have no entry behind it.
    if (entries == 0 || entries > 0xFFFF) throw std::invalid_argument("a block list holds 1 to 65,535 entries");
    ItemDocument doc(kOnceOrder);
    tables::TableSpec table;
    table.cell_data_uid = kSharedCellData;
    table.block_uid = kSharedCellBlock;
    table.rows = 1;
    table.columns = 1;
    table.blocks = {tables::full_grid(1, 1)};
    for (ObjectSpec& object : hostile_failures::story_of_tables(kOnceStory, tables, table)) doc.add(std::move(object));
    // The one block, and the cell data's list naming it `entries` times.
    doc.add(std::move(tables::table_objects(kOnceOrder, table)[3]));
    ByteWriter list(kOnceOrder);
    // Every entry is written either way and only the count differs: 1,000 entries make 2 + 8,000
    // bytes, of which the unaimed list declares a single entry.
    list.u16(aim == Aim::aimed ? static_cast<std::uint16_t>(entries) : 1);
    for (std::size_t i = 0; i < entries; ++i) list.u32(0).u32(kSharedCellBlock);
    doc.object(kSharedCellData, tables::kCellDataClass, {{0x261, list.take()}});
    doc.list_stories({kOnceStory});
    return once_document(doc);
}

ByteVec attributes_named_by_line_feeds(std::size_t elements, std::size_t length, Aim aim) {
    using xml::XmlNodeSpec;
    ItemDocument doc(kOnceOrder);
    doc.object(kOnceTag, 0xBF19, {{0xBF2F, encode_counted_text(kOnceOrder, "item")}});
    const std::string name(length, aim == Aim::aimed ? '\n' : 'a');
    XmlNodeSpec root{.key = {1, 1}, .tag = kOnceTag, .root = true};
    std::vector<XmlNodeSpec> nodes;
    for (std::size_t i = 0; i < elements; ++i) {
        const XmlElementKey key{1, static_cast<std::uint32_t>(2 + i)};
        root.children.push_back(key);
        // The two names differ only in a trailing \x01, a character XML 1.0 cannot hold. Aimed at
        // length 3, they are three line feeds, and three line feeds with \x01 after them.
        nodes.push_back(
            {.key = key, .parent = root.key, .tag = kOnceTag, .attributes = {{name, ""}, {name + "\x01", ""}}});
    }
    // The root is moved in only after the loop, which still reads root.key and extends its
    // children.
    nodes.insert(nodes.begin(), std::move(root));
    for (hostile_names::ChunkObject& object : hostile_names::marked_xml_story(kOnceXmlStory, std::move(nodes))) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    doc.chunk(1, 0xBF14, u32s(kOnceOrder, {kOnceXmlStory}));
    return once_document(doc);
}

ByteVec long_named_style_in_backing_story(std::size_t ranges, std::size_t name_length, Aim aim) {
    ItemDocument doc(kOnceOrder);
    styles::StyleObjects style(kOnceOrder);
    style.text_style(kLongStyle, {.based_on = kBasicCharacterRoot, .paragraph = false,
                                  .name = hostile_names::letters(name_length, 0)});
    style.root_group(kOnceCharacterGroup, kCharacterStyleRoot, {kBasicCharacterRoot, kLongStyle});
    for (ObjectSpec& object : style.take()) doc.add(std::move(object));
    std::string text;
    text.reserve(ranges + 1);
    std::vector<stories::RunSpec> character_runs;
    character_runs.reserve(ranges + 1);
    // Every range applies the style; ranges apart by their fill stay apart.
    const std::uint32_t fills[] = {hostile_names::kBasicLayer + 1, hostile_names::kBasicLayer + 2};
    // Three ranges end up as the text "aaa\r" with four character runs: three of kLongStyle,
    // filled with 0xF00002, 0xF00003 and 0xF00002, then the root style on the return.
    for (std::size_t k = 0; k < ranges; ++k) {
        text += "a";
        character_runs.push_back(stories::attribute_run(kOnceOrder, 1, kLongStyle,
                                                        {tables::u32_entry(kOnceOrder, kFillColour, fills[k % 2])}));
    }
    text += "\r";
    character_runs.push_back(stories::attribute_run(kOnceOrder, 1, kBasicCharacterRoot));
    stories::StorySpec story{kOnceStory, stories::kStoryClass, {}, {}};
    stories::StrandSpec strand{kOnceStory + 1, stories::kTextStrandClass, {}, true};
    strand.blocks.push_back(
        {kOnceStory + 2, 0x202, {stories::text_run(kOnceOrder, text)}, stories::characters_of(text)});
    // The strand is 0x201 and the text block 0x202, so the paragraph block takes 0x203 and the
    // character blocks follow from 0x204. Staying within 0x20B allows eight of those, 524,280
    // runs, hence at most 524,279 ranges. The 0x204 and 0x203 passed below are block kinds, not
    // UIDs.
    std::uint32_t next = kOnceStory + 3;
    add_run_blocks(strand, 0x204,
                   {stories::attribute_run(kOnceOrder, static_cast<std::uint32_t>(text.size()), kBasicParagraphStyle)},
                   next);
    add_run_blocks(strand, 0x203, character_runs, next);
    story.strands.push_back(std::move(strand));
    add_story_objects(doc, story);
    // Both list one UID in each place, so that the two are the same size.
    const bool backing = aim == Aim::aimed;
    // Aimed, the story list holds 0 and the 0xBF14 chunk holds 0x200; otherwise the two values
    // swap.
    doc.list_stories({backing ? kNothing : kOnceStory});
    doc.chunk(1, 0xBF14, u32s(kOnceOrder, {backing ? kOnceStory : kNothing}));
    return once_document(doc);
}

}  // namespace quib::fixture::hostile_once
