/*
 * Encodes the chunks of style objects, gathers them into object specs and puts those into whole
 * documents for reader tests. The chunk functions return raw bytes, which StyleObjects pairs with
 * chunk and class ids; calls on it chain, and take() moves the result out. The specs then go to
 * document_applying_styles, which returns file bytes, or to read_style_document, which also opens
 * and reads them. Chunks are encoded as soon as they are added, so the builder's byte order has to
 * match the document's; document_applying_styles is always little-endian.
 */
#include "style_fixtures.hpp"

#include <algorithm>

#include "container.hpp"
#include "database.hpp"
#include "hostile_name_fixtures.hpp"
#include "model/reader.hpp"
#include "story_fixtures.hpp"

namespace quib::fixture::styles {

// Everything between the padding and the name takes 14 bytes, which puts the preview colour at P -
// 14, the key at P - 10, the modifiers at P - 6 and the two flags at P - 4 and P - 2. A change to
// any field width here moves all the fields before it relative to the name.
ByteVec text_style_record(ByteOrder order, const TextStyleRecordSpec& spec) {
    ByteWriter w(order);
    w.u32(spec.next_style).u32(spec.based_on).zeros(spec.padding);
    w.u32(spec.preview_colour).u32(spec.key);
    // Written as two single bytes, low byte first, so the document's byte order has no effect:
    // 0x0102 is stored as 02 01 in both orders.
    w.u8(static_cast<std::uint8_t>(spec.modifiers & 0xFF));
    w.u8(static_cast<std::uint8_t>(spec.modifiers >> 8));
    w.u16(spec.paragraph ? 1 : 0).u16(spec.imported ? 1 : 0);
    w.bytes(encode_string(order, spec.name, spec.builtin)).bytes(spec.tail);
    return w.take();
}

// The length is stored twice, the second time with bit 0x4000 set. For 36 characters the bytes are
// 02 00, 24 00, 24 40 and then the text. A length of 0x4000 or more would run into that bit.
ByteVec unique_id_string(std::string_view id) {
    ByteWriter w(ByteOrder::Little);
    w.u8(2).u8(0).u16(static_cast<std::uint16_t>(id.size()));
    w.u16(static_cast<std::uint16_t>(0x4000 | id.size())).text(id);
    return w.take();
}

ByteVec named_style_record(ByteOrder order, std::uint32_t based_on, std::string_view name,
                           bool builtin) {
    ByteWriter w(order);
    w.u32(0).u32(based_on).u32(0).bytes(encode_string(order, name, builtin));
    return w.take();
}

// The count is cast to 16 bits, so it is right for up to 65,535 entries.
ByteVec counted_attribute_chunk(ByteOrder order, const std::vector<AttributeSpec>& entries) {
    ByteWriter w(order);
    w.u16(static_cast<std::uint16_t>(entries.size()));
    w.bytes(encode_attribute_list(order, entries));
    return w.take();
}

// Both the maps and each map's attributes have a 32-bit count before them. The trailing values
// have none, so a reader can tell their number only from where the chunk ends.
ByteVec export_tags_chunk(ByteOrder order, const std::vector<ExportTagMapSpec>& maps,
                          const std::vector<std::uint16_t>& trailing) {
    ByteWriter w(order);
    w.u32(static_cast<std::uint32_t>(maps.size()));
    for (const ExportTagMapSpec& map : maps) {
        for (const std::string* text : {&map.type, &map.tag, &map.class_name}) {
            w.bytes(encode_counted_text(order, *text));
        }
        w.u32(static_cast<std::uint32_t>(map.attributes.size()));
        for (const auto& [name, value] : map.attributes) {
            w.bytes(encode_counted_text(order, name)).bytes(encode_counted_text(order, value));
        }
    }
    for (std::uint16_t value : trailing) w.u16(value);
    return w.take();
}

// The two flags differ in width: the book flag takes 16 bits and the bookmark flag 32. The options
// follow the strings without a count.
ByteVec toc_style_chunk(ByteOrder order, const TocStyleSpec& spec) {
    ByteWriter w(order);
    w.bytes(encode_string(order, spec.name, spec.builtin)).u16(0);
    w.u16(spec.include_book_documents ? 1 : 0).u32(spec.create_bookmarks ? 1 : 0);
    w.u32(spec.title_style).bytes(encode_string(order, spec.title, false));
    w.bytes(encode_string(order, "", false));
    for (std::uint16_t option : spec.options) w.u16(option);
    // No entry list and an empty one give different bytes: without a list the tail comes straight
    // after the options, while an empty list still writes a zero count.
    if (spec.entries) {
        w.u16(static_cast<std::uint16_t>(spec.entries->size()));
        for (const TocEntrySpec& e : *spec.entries) {
            w.bytes(encode_string(order, e.name, e.builtin)).bytes(encode_string(order, "", false));
            w.u32(e.format_style).u16(e.level).u16(0).u16(e.page_number_position);
            w.u32(e.page_number_style).bytes(encode_counted_text(order, e.separator));
            w.u32(e.separator_style).u16(0).bytes(encode_counted_text(order, "")).u16(0);
        }
    }
    w.bytes(spec.tail);
    return w.take();
}

// Used for named groups and root groups alike, which differ in the chunk id they store it under.
ByteVec group_member_list(ByteOrder order, const std::vector<std::uint32_t>& members) {
    ByteWriter w(order);
    w.u32(0).u32(0).u32(static_cast<std::uint32_t>(members.size()));
    for (std::uint32_t uid : members) w.u32(uid);
    return w.take();
}

ByteVec rgb_ui_colour_chunk(ByteOrder order, double red, double green, double blue) {
    ByteWriter w(order);
    w.u32(5).u16(3).f64(red).f64(green).f64(blue);
    return w.take();
}

// Objects stay in the order of the calls, and a UID used twice is kept twice.
StyleObjects& StyleObjects::object(std::uint32_t uid, std::uint32_t class_id,
                                   std::vector<Chunk> chunks) {
    objects_.push_back({uid, class_id, chunk_run(order_, chunks), {}});
    return *this;
}

StyleObjects& StyleObjects::text_style(std::uint32_t uid, const TextStyleRecordSpec& spec,
                                       const std::vector<AttributeSpec>& attributes) {
    std::vector<Chunk> chunks{{0x230, text_style_record(order_, spec)}};
    // Without attributes the chunk is left out altogether. Table and cell styles differ here: they
    // write their attribute chunk even then, with a count of zero.
    if (!attributes.empty()) chunks.push_back({0x23F, counted_attribute_chunk(order_, attributes)});
    return object(uid, 0x205, std::move(chunks));
}

StyleObjects& StyleObjects::table_style(std::uint32_t uid, std::uint32_t based_on,
                                        std::string_view name, bool builtin,
                                        const std::vector<AttributeSpec>& attributes) {
    return object(uid, 0xB63F,
                  {{0x230, named_style_record(order_, based_on, name, builtin)},
                   {0xB667, counted_attribute_chunk(order_, attributes)}});
}

StyleObjects& StyleObjects::cell_style(std::uint32_t uid, std::uint32_t based_on,
                                       std::string_view name, bool builtin,
                                       const std::vector<AttributeSpec>& attributes) {
    return object(uid, 0x2021A,
                  {{0x230, named_style_record(order_, based_on, name, builtin)},
                   {0x2020C, counted_attribute_chunk(order_, attributes)}});
}

StyleObjects& StyleObjects::named_group(std::uint32_t uid, std::string_view name,
                                        const std::vector<std::uint32_t>& members) {
    return object(uid, 0xCA8B,
                  {{0x28D3, group_member_list(order_, members)},
                   {0x28D2, encode_string(order_, name, false)}});
}

// Unlike a named group, a root group gets no name chunk; its kind is what tells the families
// apart.
StyleObjects& StyleObjects::root_group(std::uint32_t uid, std::uint32_t root_kind,
                                       const std::vector<std::uint32_t>& members) {
    return object(uid, 0xCA8C,
                  {{0x28DC, group_member_list(order_, members)},
                   {0x28C2, ByteWriter(order_).u32(root_kind).take()}});
}

StyleObjects& StyleObjects::toc_style(std::uint32_t uid, const TocStyleSpec& spec) {
    return object(uid, 0x11605, {{0x11605, toc_style_chunk(order_, spec)}});
}

// The objects come from four sources: the root built here, the basic objects, the story and
// `more`. Only the basic objects are filtered by `left_out`, so a test can replace one by naming
// its UID there and passing its own version in `more`.
ByteVec document_applying_styles(const std::vector<std::uint32_t>& left_out,
                                 std::vector<ObjectSpec> more,
                                 const std::vector<AppliedStyles>& runs,
                                 const std::vector<std::uint32_t>& spreads) {
    constexpr ByteOrder order = ByteOrder::Little;
    constexpr std::uint32_t kStory = 0x100;
    std::vector<stories::RunSpec> paragraph_runs;
    std::vector<stories::RunSpec> character_runs;
    std::string text;
    for (const AppliedStyles& run : runs) {
        // Three characters with the paragraph end, hence the run length of 3 below. Two entries
        // give "ab\rab\r", six characters covered by two paragraph runs and two character runs.
        // Change the text and the lengths together.
        text += "ab\r";
        paragraph_runs.push_back(stories::attribute_run(order, 3, run.paragraph));
        character_runs.push_back(stories::attribute_run(order, 3, run.character));
    }
    const stories::StorySpec story =
        stories::simple_story(order, kStory, text, paragraph_runs, character_runs);
    InddSpec spec;
    spec.set_document(order);
    const std::vector<std::uint32_t> layers = hostile_names::basic_layer_list();
    ByteWriter layer_list(order);
    layer_list.u32(static_cast<std::uint32_t>(layers.size()));
    for (std::uint32_t uid : layers) layer_list.u32(uid);
    // The 1 is the count of stories in the list, followed by the UID of the only one.
    std::vector<Chunk> root{{0x301, layer_list.take()}, {0x222, ByteWriter(order).u32(1).u32(kStory).take()}};
    if (!spreads.empty()) root.push_back({0x501, counted(order, spreads)});
    spec.objects.push_back({1, 0xE01, chunk_run(order, root), {}});
    for (ObjectSpec& object : hostile_names::document_basic_objects()) {
        if (std::find(left_out.begin(), left_out.end(), object.uid) == left_out.end()) {
            spec.objects.push_back(std::move(object));
        }
    }
    for (ObjectSpec& object : stories::story_objects(order, story)) spec.objects.push_back(std::move(object));
    for (ObjectSpec& object : more) spec.objects.push_back(std::move(object));
    // The sources were appended one after another, so their UIDs are not in order yet. Objects
    // with equal UIDs would end up in an unspecified order.
    std::sort(spec.objects.begin(), spec.objects.end(),
              [](const ObjectSpec& a, const ObjectSpec& b) { return a.uid < b.uid; });
    return build_indd(spec).bytes;
}

// Takes the objects in the order given, after a root with UID 1, and does not sort them.
Expected<Document> read_style_document(ByteOrder order, std::vector<ObjectSpec> objects,
                                       std::vector<std::string>* warnings, std::uint32_t major,
                                       std::uint32_t minor) {
    InddSpec spec;
    spec.set_document(order, major, minor);
    spec.objects.push_back({1, 0xe01, chunk_run(order, {}), {}});
    for (ObjectSpec& o : objects) spec.objects.push_back(std::move(o));
    const ByteVec bytes = build_indd(spec).bytes;
    auto header = parse_container_header(bytes);
    // A failure here or in opening the database returns before `warnings` is touched, so the
    // caller's vector keeps its old content.
    if (!header) return std::unexpected(header.error());
    auto db = open_database(*header);
    if (!db) return std::unexpected(db.error());
    Reader reader(*db);
    auto document = read_document(reader, major, minor);
    // Comes before the return whether or not the reading succeeded, so a test can check the
    // warnings of a failed read too. Earlier content of the vector is replaced.
    if (warnings) *warnings = reader.warnings();
    return document;
}

}  // namespace quib::fixture::styles
