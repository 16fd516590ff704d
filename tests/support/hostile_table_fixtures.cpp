// The fixture of hostile_name_fixtures.hpp built from a table: its cells'
// text stands after the story's own, as the application keeps it.
#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "hostile_name_fixtures.hpp"
#include "inline_fixtures.hpp"
#include "model/styles/style.hpp"
#include "story_fixtures.hpp"
#include "style_fixtures.hpp"
#include "table_fixtures.hpp"

namespace quib::fixture::hostile_names {

namespace {

constexpr ByteOrder kTableOrder = ByteOrder::Little;
constexpr std::uint32_t kTableRootClass = 0xE01;

// The objects of one document share a single UID space, so these ranges must stay clear of each
// other: the path groups end at 0x32, below the style at 0x40. The last four run on from 0x200,
// which makes the table 0x201, its cell data 0x202 and its block 0x203.
enum TableFixtureUid : std::uint32_t {
    kTableParagraphRoot = 0x20,
    kFirstPathGroup = 0x30,  // and the two below it
    kDeepStyle = 0x40,
    kTableStory = 0x100,  // its strands and blocks take the UIDs up to 0x10B
    kTableAnchorUid = 0x200, kTableUid, kTableCellData, kTableBlock,
};

}  // namespace

ByteVec deep_styled_table(std::size_t rows, std::size_t columns, std::size_t name_length) {
    return grouped_style_table(rows, columns,
                               {letters(name_length, 0), letters(name_length, 1), letters(name_length, 2)});
}

// Chains three groups, 0x30 holding 0x31, 0x31 holding 0x32 and 0x32 holding the style 0x40, then
// applies that style to the paragraph in each cell. A 10 by 10 table thus refers 100 times to a
// style that lies below all three group names.
ByteVec grouped_style_table(std::size_t rows, std::size_t columns,
                            const std::array<std::string, 3>& group_names) {
    const ByteOrder o = kTableOrder;
    styles::StyleObjects styles(o);
    styles.root_group(kTableParagraphRoot, kParagraphStyleRoot,
                      {kBasicParagraphRoot, kBasicParagraphStyle, kFirstPathGroup});
    for (std::uint32_t level = 0; level < 3; ++level) {
        const std::uint32_t below = level < 2 ? kFirstPathGroup + level + 1 : kDeepStyle;
        styles.named_group(kFirstPathGroup + level, group_names[level], {below});
    }
    styles.text_style(kDeepStyle, {.based_on = kBasicParagraphStyle, .name = letters(100, 7)});
    tables::TableSpec table;
    // The grid on the next line is made from these narrowed values, so they have to be set first.
    std::tie(table.rows, table.columns) =
        std::pair{static_cast<std::uint32_t>(rows), static_cast<std::uint32_t>(columns)};
    table.blocks = {tables::full_grid(table.rows, table.columns)};
    return lone_table_document(std::move(table), kDeepStyle, styles.take());
}

ByteVec lone_table_document(tables::TableSpec table, std::uint32_t paragraph_style,
                            std::vector<ObjectSpec> more) {
    const ByteOrder o = kTableOrder;
    // The product is taken in 32 bits, so rows times columns has to stay below 2^32.
    const std::uint32_t cells = table.rows * table.columns;
    // The anchor alone in its paragraph, then a U+0017 for each row after the first.
    std::string text = "\x16" + std::string(table.rows > 0 ? table.rows - 1 : 0, '\x17') + "\r";
    // The first run of either list covers the anchor paragraph, so its length is read before a
    // cell's text is appended. With 3 rows that is the anchor, two U+0017 and the CR, 4
    // characters.
    std::vector<stories::RunSpec> paragraph_runs{
        stories::attribute_run(o, static_cast<std::uint32_t>(text.size()), kBasicParagraphStyle)};
    std::vector<stories::RunSpec> character_runs{
        stories::attribute_run(o, static_cast<std::uint32_t>(text.size()), kBasicCharacterRoot)};
    std::vector<stories::OwnerAt> owners;
    // Keys count from 1, and the offset is read before the cell's two characters are added. In a 2
    // by 2 table the anchor paragraph takes 3 characters, so the cells start at 3, 5, 7 and 9 and
    // the text ends at 11, which is also the sum of the lengths in either run list.
    for (std::uint32_t key = 1; key <= cells; ++key) {
        owners.push_back({static_cast<std::uint32_t>(text.size()), 2, kTableUid, key});
        paragraph_runs.push_back(stories::attribute_run(o, 2, paragraph_style));
        character_runs.push_back(stories::attribute_run(o, 2, kBasicCharacterRoot));
        text += "x\r";
    }
    stories::StorySpec story = inline_story(
        o, kTableStory, text, {{0, tables::kTableAnchorClass, kTableAnchorUid}}, owners);
    stories::StrandSpec formatting{kTableStory + 9, stories::kTextStrandClass, {}, true};
    formatting.blocks.push_back({kTableStory + 10, 0x204, std::move(paragraph_runs), std::nullopt});
    formatting.blocks.push_back({kTableStory + 11, 0x203, std::move(character_runs), std::nullopt});
    story.strands.push_back(std::move(formatting));

    // Overwrites the UIDs the caller's table came with, because the story already names this
    // anchor at offset 0 and this table as the owner of its cells.
    std::tie(table.anchor_uid, table.table_uid, table.cell_data_uid, table.block_uid) =
        std::tuple{kTableAnchorUid, kTableUid, kTableCellData, kTableBlock};

    InddSpec spec;
    spec.set_document(o);
    ByteWriter root_layers(o);
    root_layers.u32(static_cast<std::uint32_t>(basic_layer_list().size()));
    for (std::uint32_t uid : basic_layer_list()) root_layers.u32(uid);
    spec.objects.push_back({1, kTableRootClass,
                            chunk_run(o, {{0x301, root_layers.take()},
                                          {0x222, ByteWriter(o).u32(1).u32(kTableStory).take()}}),
                            {}});
    // UIDs in these objects must not repeat those of the story, the table or the basics, as
    // nothing here merges duplicates.
    for (ObjectSpec& object : more) spec.objects.push_back(std::move(object));
    for (ObjectSpec& object : stories::story_objects(o, story)) spec.objects.push_back(std::move(object));
    for (ObjectSpec& object : tables::table_objects(o, table)) spec.objects.push_back(std::move(object));
    for (ObjectSpec& object : document_basic_objects()) spec.objects.push_back(std::move(object));
    std::sort(spec.objects.begin(), spec.objects.end(),
              [](const ObjectSpec& a, const ObjectSpec& b) { return a.uid < b.uid; });
    return build_indd(spec).bytes;
}

}  // namespace quib::fixture::hostile_names
