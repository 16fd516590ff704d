/*
 * Builds documents in which a name stored once, or a family of similar names, is used a great many
 * times, so that the uses and not the name make up the bulk. The helpers make the repeated parts,
 * such as styles, column rules, border entries and small tables, and the public functions add the
 * one named paragraph style or swatch that these refer to by UID. Documents with page items are
 * gathered in an ItemDocument and finished by with_frames_on_spread; the border documents put
 * their objects, basics and root together themselves. Objects are matched purely by UID, so the
 * numbering in the helpers and in their callers has to agree.
 */
#include "hostile_use_fixtures.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "colour_fixtures.hpp"
#include "hostile_chain_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "hostile_output_fixtures.hpp"
#include "inline_fixtures.hpp"
#include "item_fixtures.hpp"
#include "object_style_fixtures.hpp"
#include "story_fixtures.hpp"
#include "style_fixtures.hpp"
#include "table_fixtures.hpp"

namespace quib::fixture::hostile_uses {

namespace {

constexpr ByteOrder kPayOrder = ByteOrder::Little;

constexpr std::uint32_t kPayObjectStyleClass = 0x1B901;
constexpr std::uint32_t kPayStyleNameChunk = 0x1B907;
constexpr std::uint32_t kPayTextFrameChunk = 0x1B924;
constexpr std::uint32_t kPayCategoriesChunk = 0x1B92E;
constexpr std::uint32_t kPayParagraphStyleChunk = 0x1B946;
constexpr std::uint32_t kPayAppliedObjectStyle = 0x1B916;
constexpr std::uint32_t kPayColumnRuleOptions = 0xADCB;
constexpr std::uint32_t kPayColumnsChunk = 0x2D1;
constexpr std::uint32_t kPayColumnRuleChunk = 0x22646;

// The ranges bound the counts a caller may ask for. Frames, contents and frame objects lie 0x10000
// apart, so more than 65536 frames would run into the contents.
enum PayUid : std::uint32_t {
    kRuledStyle = 0x700,
    kPayThread = 0x500,
    kPayStory = 0x600,  // its strands and blocks take the UIDs just above
    kPayFirstFrame = 0x10000,
    kPayFirstContent = 0x20000,
    kPayFirstFrameObject = 0x30000,
    kPayTableStory = 0x100,  // and up to 0x10B
    kPayFirstTable = 0x40000,  // anchor, table, cell data and block, four UIDs a table
    kPayFirstTableStyle = 0x50000,
};

std::uint32_t nth(std::uint32_t first, std::size_t i) { return first + static_cast<std::uint32_t>(i); }

// An object style based on [None], with the chunks besides its name.
void add_pay_object_style(items::ItemDocument& doc, std::uint32_t uid, const std::string& name,
                          std::vector<Chunk> chunks = {}) {
    // The name record goes in front of whatever chunks the caller gave, so callers pass the
    // further chunks alone.
    chunks.insert(chunks.begin(),
                  {kPayStyleNameChunk,
                   styles::object_style_name_record(kPayOrder, hostile_names::kBasicObjectStyle, name)});
    doc.object(uid, kPayObjectStyleClass, std::move(chunks));
}

// Text frame settings of a known size drawing a column rule 0.5 wide in the swatch.
ByteVec ruled_frame_settings() {
    // The swatch's UID is written over the four bytes at 198 to 201, which fits as long as the
    // settings are asked for at 222 bytes. The offset holds for this size and has to be looked at
    // again if the size changes.
    ByteVec settings = styles::text_frame_settings_chunk(kPayOrder, 222);
    const ByteVec colour = ByteWriter(kPayOrder).u32(kSwatch).take();
    std::copy(colour.begin(), colour.end(), settings.begin() + 198);
    return settings;
}

// The 40-byte column rule chunk of a frame's content: not overridden, 0.5
// wide, in the swatch.
ByteVec frame_column_rule() {
    ByteWriter w(kPayOrder);
    // 4 + 24 + 8 + 4 bytes make up the 40.
    w.u32(0).zeros(24).f64(0.5).u32(kSwatch);
    return w.take();
}

// The four ids of each border row, top, left, bottom, right.
constexpr std::uint32_t kStrokeColourIds[] = {0xB654, 0xB657, 0xB65A, 0xB65D};
constexpr std::uint32_t kGapColourIds[] = {0x10429, 0x1042A, 0x1042B, 0x1042C};

std::vector<AttributeSpec> border_colours(BorderRow row) {
    std::vector<AttributeSpec> entries;
    // The choice between the two arrays keeps its array type because both have four elements; with
    // different lengths it would decay to a pointer and the loop would not compile.
    for (std::uint32_t id : row == BorderRow::stroke ? kStrokeColourIds : kGapColourIds) {
        entries.push_back(tables::u32_entry(kPayOrder, id, kSwatch));
    }
    return entries;
}

// One story of `count` 1 x 1 tables: the anchors, each in a paragraph of
// its own, then each table's cell "x".
std::vector<ObjectSpec> story_of_tables(std::size_t count, const std::vector<AttributeSpec>& attributes) {
    const ByteOrder o = kPayOrder;
    std::string text;
    std::vector<stories::MarkerAt> anchors;
    // Each anchor paragraph is two characters long, so anchor k stands at 2 * k. Its UID is the
    // first of the four that table k takes.
    for (std::size_t k = 0; k < count; ++k) {
        anchors.push_back({static_cast<std::uint32_t>(text.size()), tables::kTableAnchorClass,
                           nth(kPayFirstTable, 4 * k)});
        text += "\x16\r";
    }
    std::vector<stories::OwnerAt> owners;
    std::vector<stories::RunSpec> paragraph_runs{
        stories::attribute_run(o, static_cast<std::uint32_t>(text.size()), hostile_names::kBasicParagraphStyle)};
    // The cells follow all the anchors. With 2 tables the anchors fill 0 to 3, the cells start at
    // 4 and 6, and the text ends at 8. The first paragraph run was measured before this loop and
    // so covers the 4 anchor characters.
    for (std::size_t k = 0; k < count; ++k) {
        owners.push_back({static_cast<std::uint32_t>(text.size()), 2, nth(kPayFirstTable, 4 * k + 1), 1});
        paragraph_runs.push_back(stories::attribute_run(o, 2, hostile_names::kBasicParagraphStyle));
        text += "x\r";
    }
    // One run is enough for the whole text, but it has to be made after the loop, when the text
    // has its full length.
    std::vector<stories::RunSpec> character_runs{stories::attribute_run(
        o, static_cast<std::uint32_t>(text.size()), hostile_names::kBasicCharacterRoot)};
    stories::StorySpec story = stories::inline_story(o, kPayTableStory, text, anchors, owners);
    stories::StrandSpec formatting{kPayTableStory + 9, stories::kTextStrandClass, {}, true};
    formatting.blocks.push_back({kPayTableStory + 10, 0x204, std::move(paragraph_runs), std::nullopt});
    formatting.blocks.push_back({kPayTableStory + 11, 0x203, std::move(character_runs), std::nullopt});
    story.strands.push_back(std::move(formatting));

    std::vector<ObjectSpec> objects = stories::story_objects(o, story);
    // Repeats the numbering used for the anchors and owners above: table 1 has its anchor at
    // 0x40004 and the table itself at 0x40005. A change to the step of four has to be made in all
    // three loops.
    for (std::size_t k = 0; k < count; ++k) {
        tables::TableSpec table;
        table.anchor_uid = nth(kPayFirstTable, 4 * k);
        table.table_uid = table.anchor_uid + 1;
        table.cell_data_uid = table.anchor_uid + 2;
        table.block_uid = table.anchor_uid + 3;
        table.rows = table.columns = 1;
        table.blocks = {tables::full_grid(1, 1)};
        table.attributes = attributes;
        for (ObjectSpec& object : tables::table_objects(o, table)) objects.push_back(std::move(object));
    }
    return objects;
}

}  // namespace

// No frame is passed on, so the styles stand in the document without an item that applies them.
ByteVec unapplied_object_styles(std::size_t count, const std::string& name) {
    items::ItemDocument doc(kPayOrder);
    for (std::size_t i = 0; i < count; ++i) add_pay_object_style(doc, nth(kFirstObjectStyle, i), hostile_output::resource_name(name, i, count));
    return hostile_chains::with_frames_on_spread(doc, {});
}

// One paragraph style bears the name, and `count` object styles refer to it, each applied by a
// frame of its own. The object styles get short names, so the repeated weight comes from the
// reference alone.
ByteVec object_styles_applying_a_paragraph_style(std::size_t count, const std::string& name) {
    items::ItemDocument doc(kPayOrder);
    styles::StyleObjects paragraph(kPayOrder);
    paragraph.text_style(kParagraphStyle, {.based_on = hostile_names::kBasicParagraphStyle, .name = name});
    for (ObjectSpec& object : paragraph.take()) doc.add(std::move(object));
    std::vector<std::uint32_t> frames;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t style = nth(kFirstObjectStyle, i);
        add_pay_object_style(doc, style, hostile_names::short_name(i),
                             {{kPayParagraphStyleChunk, u32s(kPayOrder, {kParagraphStyle})}});
        frames.push_back(nth(kPayFirstFrame, i));
        doc.item(frames.back(), items::kFrameClass, {});
        doc.chunk(frames.back(), kPayAppliedObjectStyle, u32s(kPayOrder, {style}));
    }
    return hostile_chains::with_frames_on_spread(doc, frames);
}

// The swatch is named once in the object style and again in the column rule of each frame's
// content, so 1000 frames give 1001 references to one name.
ByteVec styled_column_rules(std::size_t frames, const std::string& name, bool enabled) {
    const ByteOrder o = kPayOrder;
    items::ItemDocument doc(o);
    doc.version_major = 19;
    doc.add(colour::colour_object(o, kSwatch, {.name = name}));
    std::vector<Chunk> style{{kPayTextFrameChunk, ruled_frame_settings()}};
    // The style's settings hold the swatch in either case; `enabled` decides just whether this
    // chunk goes with them.
    if (enabled) style.push_back({kPayCategoriesChunk, u32s(o, {1, kPayColumnRuleOptions})});
    add_pay_object_style(doc, kRuledStyle, "Ruled", std::move(style));
    std::vector<std::uint32_t> uids;
    std::vector<std::uint32_t> frame_objects;
    for (std::size_t i = 0; i < frames; ++i) {
        uids.push_back(nth(kPayFirstFrame, i));
        const std::uint32_t content = nth(kPayFirstContent, i);
        frame_objects.push_back(nth(kPayFirstFrameObject, i));
        doc.text_frame(uids.back(), content, frame_objects.back(), kPayThread);
        doc.chunk(uids.back(), kPayAppliedObjectStyle, u32s(o, {kRuledStyle}));
        doc.chunk(content, kPayColumnsChunk, join({u32s(o, {2}), zeros(18)}));
        doc.chunk(content, kPayColumnRuleChunk, frame_column_rule());
    }
    // The frames share one thread and one short story, so the thread can be written once the loop
    // has collected all the frame objects.
    doc.thread(kPayThread, kPayStory, frame_objects);
    for (ObjectSpec& object : stories::story_objects(o, stories::simple_story(o, kPayStory, "a\r"))) {
        doc.add(std::move(object));
    }
    doc.list_stories({kPayStory});
    return hostile_chains::with_frames_on_spread(doc, uids);
}

// Each holder has four border entries naming the same swatch, so 1000 table styles or tables give
// 4000 references. With styles no table uses them; with tables the entries stand on the tables
// themselves.
ByteVec bordered_by_one_swatch(BorderHolder holder, BorderRow row, std::size_t count, const std::string& name) {
    std::vector<ObjectSpec> more;
    // Stays empty when styles hold the borders, and the root's story list is then written with no
    // entries.
    std::vector<std::uint32_t> stories;
    if (holder == BorderHolder::styles) {
        styles::StyleObjects styles(kPayOrder);
        for (std::size_t i = 0; i < count; ++i) {
            styles.table_style(nth(kPayFirstTableStyle, i), 0, hostile_names::short_name(i), false,
                               border_colours(row));
        }
        more = styles.take();
    } else {
        more = story_of_tables(count, border_colours(row));
        stories.push_back(kPayTableStory);
    }
    InddSpec spec;
    spec.set_document(kPayOrder);
    spec.objects = std::move(more);
    spec.objects.push_back(colour::colour_object(kPayOrder, kSwatch, {.name = name}));
    for (ObjectSpec& object : hostile_names::document_basic_objects()) spec.objects.push_back(std::move(object));
    spec.objects.push_back({1, items::kRootClass,
                            chunk_run(kPayOrder, {{0x301, counted(kPayOrder, hostile_names::basic_layer_list())},
                                                  {0x222, counted(kPayOrder, stories)}}),
                            {}});
    std::sort(spec.objects.begin(), spec.objects.end(),
              [](const ObjectSpec& a, const ObjectSpec& b) { return a.uid < b.uid; });
    return build_indd(spec).bytes;
}

}  // namespace quib::fixture::hostile_uses
