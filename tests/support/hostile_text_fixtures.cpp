// The fixtures of hostile_name_fixtures.hpp built from stories and styles:
// the story builders cannot share a file with the item builders.
#include <algorithm>
#include <string>
#include <vector>

#include "colour_fixtures.hpp"
#include "hostile_name_fixtures.hpp"
#include "hyperlink_fixtures.hpp"
#include "item_fixtures.hpp"
#include "object_style_fixtures.hpp"
#include "model/styles/style.hpp"
#include "story_fixtures.hpp"
#include "style_fixtures.hpp"
#include "xml_fixtures.hpp"

namespace quib::fixture::hostile_names {

using namespace fixture::items;
using namespace fixture::xml;
using namespace fixture::hyperlinks;
using namespace fixture::stories;
using namespace fixture::styles;
using namespace fixture::colour;

namespace {

constexpr ByteOrder kTextOrder = ByteOrder::Little;
constexpr std::uint32_t kRootClass = 0xE01;
constexpr std::uint32_t kTextStyleClass = 0x205;

// Writes the count and then the UIDs, so an empty list is a lone zero rather than an empty chunk.
ByteVec text_uid_list(const std::vector<std::uint32_t>& uids) {
    ByteWriter w(kTextOrder);
    w.u32(static_cast<std::uint32_t>(uids.size()));
    for (std::uint32_t uid : uids) w.u32(uid);
    return w.take();
}

// The style objects and `more` with the root (its chunks and the layer
// list) and the basics, in UID order.
ByteVec style_document(StyleObjects& styles, std::vector<ObjectSpec> more,
                       std::vector<Chunk> root_chunks = {}) {
    InddSpec spec;
    spec.set_document(kTextOrder);
    // This assignment replaces the whole vector, so it has to come before the objects that are
    // appended below.
    spec.objects = styles.take();
    for (ObjectSpec& object : more) spec.objects.push_back(std::move(object));
    root_chunks.push_back({0x301, text_uid_list(basic_layer_list())});
    spec.objects.push_back({1, kRootClass, chunk_run(kTextOrder, root_chunks), {}});
    for (ObjectSpec& object : document_basic_objects()) spec.objects.push_back(std::move(object));
    // Callers may add their style objects in any order, such as the root group 0x20 after the
    // styles from 0x1000 on; the sort puts them in line with the rest.
    std::sort(spec.objects.begin(), spec.objects.end(),
              [](const ObjectSpec& a, const ObjectSpec& b) { return a.uid < b.uid; });
    return build_indd(spec).bytes;
}

}  // namespace

// Gives the basics as unencoded chunk lists, so that they can be had with their chunks still
// apart; document_basic_objects joins the chunks of each into one run.
std::vector<ChunkObject> document_basics() {
    const ByteOrder o = kTextOrder;
    ByteWriter layer(o);
    layer.zeros(18).bytes(encode_unflagged_string(o, "Layer 1"));
    // The two swatches differ in name, in the last of their four values and in the kind: Black has
    // 1 and kind 2, Paper 0 and kind 1.
    const auto colour = [&](std::string_view name, double black, std::uint32_t kind) {
        return std::vector<Chunk>{{kSwatchNameTag, swatch_name_chunk(o, name, true, 2)},
                                  {kColourValuesTag, coded_values_chunk(o, 6, {0, 0, 0, black})},
                                  {kModelTag, u32s(o, {0})},
                                  {kOverrideTag, override_chunk(o, 0, kind)}};
    };
    const auto style = [&](std::string_view name, bool paragraph) {
        return std::vector<Chunk>{
            {0x230, text_style_record(o, {.paragraph = paragraph, .name = std::string(name), .builtin = true})}};
    };
    // Both layers hold the same record. The copy has to be made here, as take() in the list below
    // hands over the writer's buffer.
    ByteVec first_layer = layer.data();
    return {
        {kBasicLayer - 1, 0x302, {{0x304, std::move(first_layer)}}},
        {kBasicLayer, 0x302, {{0x304, layer.take()}}},
        {kBasicLayer + 1, kColourClassId, colour("Black", 1, 2)},
        {kBasicLayer + 2, kColourClassId, colour("Paper", 0, 1)},
        {kBasicParagraphRoot, kTextStyleClass, style("[No paragraph style]", true)},
        {kBasicParagraphStyle, kTextStyleClass, style("NormalParagraphStyle", true)},
        {kBasicCharacterRoot, kTextStyleClass, style("[No character style]", false)},
        {kBasicObjectStyle, 0x1B901, {{0x1B907, object_style_name_record(o, 0, "[None]", true)}}},
        // The preference object lists the default numbering list.
        {kBasicPreferences, 0x2202, {{0x1A49B, ByteWriter(o).u32(kBasicPreferences + 1).u16(0).take()}}},
        {kBasicPreferences + 1, 0x1A483,
         {{0x1A49A, join({flagged(o, "[Default]", true), ByteVec{0, 0, 0}})}}},
    };
}

// These two UIDs must stay those of the layer objects in document_basics, because the root objects
// built from this list refer to them.
std::vector<std::uint32_t> basic_layer_list() { return {kBasicLayer - 1, kBasicLayer}; }

// Gives each node but the root a marker record and one U+FEFF in the text, tied together by the
// marker id. The nodes come by value because their start_marker is filled in here, which must be
// done before they are encoded at the end.
std::vector<ChunkObject> marked_xml_story(std::uint32_t uid, std::vector<XmlNodeSpec> nodes) {
    const ByteOrder o = kTextOrder;
    std::vector<MarkerRecordSpec> markers;
    std::u16string text;
    for (XmlNodeSpec& node : nodes) {
        if (node.root) continue;
        // Ids count from 1 in node order and skip the root: for a root followed by two nodes, the
        // two get 1 and 2.
        const auto id = static_cast<std::uint32_t>(markers.size() + 1);
        node.start_marker = id;
        // The first record is placed absolutely, each further one after it.
        markers.push_back({markers.empty() ? 0u : 1u, id, 0});
        text += u'\uFEFF';
    }
    // Flags all records but the last. Writing the test as i + 1 < size keeps it from wrapping
    // round when there are no markers.
    for (std::size_t i = 0; i + 1 < markers.size(); ++i) markers[i].flags = 2;
    std::string utf8;
    // U+FEFF takes three bytes in UTF-8, while the block's length counts characters. Two markers
    // make 6 bytes of text but a block length of 2.
    for (std::size_t i = 0; i < text.size(); ++i) utf8 += "\xEF\xBB\xBF";
    const BlockSpec block{uid + 3, 0x202, {text_run(o, utf8)}, static_cast<std::uint32_t>(text.size())};
    std::vector<Chunk> xml_strand;
    // Without markers the strand object is still written, with no chunks, since the story lists it
    // either way.
    if (!markers.empty()) xml_strand.push_back({0xCA57, xml_marker_tree(o, markers)});
    // The story takes five UIDs in a row, which the caller must keep free. It points to its
    // strands at uid + 1 and uid + 2 and to the node object at uid + 4, and the text strand points
    // to the block at uid + 3.
    return {
        {uid, kStoryClass, {{0x223, strand_list_chunk(o, {uid + 1, uid + 2})}, {0x16126, ByteWriter(o).u32(uid + 4).take()}}},
        {uid + 1, kTextStrandClass, {{0x261, block_list_chunk(o, {block})}}},
        {uid + 2, kXmlStrandClass, std::move(xml_strand)},
        {uid + 3, kBlockClass, {{0x262, block_chunk(o, block)}}},
        {uid + 4, kXmlNodeObjectClass, {{kXmlNodeObjectTag, xml_node_chunk(o, 0, nodes)}}},
    };
}

std::vector<ObjectSpec> document_basic_objects() {
    std::vector<ObjectSpec> objects;
    for (const ChunkObject& object : document_basics()) {
        objects.push_back({object.uid, object.class_id, chunk_run(kTextOrder, object.chunks), {}});
    }
    return objects;
}

// Nests the groups so that the style at level i lies below i + 1 group names. With depth 3 the
// styles 0x1001, 0x1003 and 0x1005 lie below 1, 2 and 3 names, so the full paths together grow
// with the square of the depth. The depth has to be at least 1, as the root group names 0x1000 in
// any case.
ByteVec deep_style_groups(std::size_t depth, std::size_t name_length) {
    StyleObjects styles(kTextOrder);
    // Groups 0x1000 + 2 i, each holding style 0x1001 + 2 i and the next group.
    styles.root_group(0x20, kParagraphStyleRoot, {kBasicParagraphRoot, 0x1000});
    for (std::size_t i = 0; i < depth; ++i) {
        const auto group = static_cast<std::uint32_t>(0x1000 + 2 * i);
        std::vector<std::uint32_t> members{group + 1};
        // The innermost group holds just its style, and that style has 0 as its next style; at the
        // other levels group + 2 is the next group and group + 3 the style in it.
        if (i + 1 < depth) members.push_back(group + 2);
        styles.named_group(group, letters(name_length, i), members);
        styles.text_style(group + 1, {.next_style = i + 1 < depth ? group + 3 : 0,
                                      .based_on = kBasicParagraphRoot,
                                      .name = letters(name_length, i + 7)});
    }
    return style_document(styles, {});
}

// Puts all the styles in one group with a very long name, so that the name counts again in the
// path of each style while the document stores it once.
ByteVec wide_style_group(std::size_t count) {
    StyleObjects styles(kTextOrder);
    std::vector<std::uint32_t> members;
    for (std::size_t i = 0; i < count; ++i) {
        const auto uid = static_cast<std::uint32_t>(0x1000 + i);
        members.push_back(uid);
        styles.text_style(uid, {.based_on = kBasicParagraphRoot, .name = short_name(i)});
    }
    styles.root_group(0x20, kParagraphStyleRoot, {kBasicParagraphRoot, 0x30});
    styles.named_group(0x30, letters(4000, 0), members);
    return style_document(styles, {});
}

// Here the long path is repeated by reference: `count` short-named styles have the same next
// style, 0x40, which lies three groups deep. The lengths asked for add up to 3 * 1300 + 100 = 4000
// for its path, against a few bytes for the UID that stands for it in the document.
ByteVec styles_naming_a_deep_style(std::size_t count) {
    StyleObjects styles(kTextOrder);
    constexpr std::uint32_t kDeep = 0x40;
    std::vector<std::uint32_t> members{kBasicParagraphRoot, kBasicParagraphStyle, 0x30};
    for (std::uint32_t level = 0; level < 3; ++level) {
        // Level 0 holds 0x31, level 1 holds 0x32 and level 2 the style itself.
        styles.named_group(0x30 + level, letters(1300, level), {level < 2 ? 0x31 + level : kDeep});
    }
    styles.text_style(kDeep, {.based_on = kBasicParagraphStyle, .name = letters(100, 7)});
    for (std::size_t i = 0; i < count; ++i) {
        const auto uid = static_cast<std::uint32_t>(0x1000 + i);
        members.push_back(uid);
        styles.text_style(uid, {.next_style = kDeep, .based_on = kBasicParagraphStyle,
                                .name = short_name(i)});
    }
    styles.root_group(0x20, kParagraphStyleRoot, members);
    return style_document(styles, {});
}

// Takes four UIDs a round: a paragraph and a character style without names, then a named style of
// either sort based on them. Round 1 has 0x1004 to 0x1007. The nameless styles are thus reached
// from their group, from other styles and from the text.
ByteVec styles_without_names(std::size_t count) {
    StyleObjects styles(kTextOrder);
    std::vector<std::uint32_t> paragraph_members{kBasicParagraphRoot, kBasicParagraphStyle};
    std::vector<std::uint32_t> character_members{kBasicCharacterRoot};
    std::vector<RunSpec> paragraph_runs;
    std::vector<RunSpec> character_runs;
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const auto nameless = static_cast<std::uint32_t>(0x1000 + 4 * i);
        // A style object with its attribute list but no name record.
        styles.object(nameless, kTextStyleClass, {{0x23F, counted_attribute_chunk(kTextOrder, {})}});
        styles.object(nameless + 1, kTextStyleClass, {{0x23F, counted_attribute_chunk(kTextOrder, {})}});
        styles.text_style(nameless + 2, {.next_style = nameless, .based_on = nameless,
                                         .name = "Body " + std::to_string(i)});
        styles.text_style(nameless + 3, {.based_on = nameless + 1, .paragraph = false,
                                         .name = "Strong " + std::to_string(i)});
        paragraph_members.insert(paragraph_members.end(), {nameless, nameless + 2});
        character_members.insert(character_members.end(), {nameless + 1, nameless + 3});
        // Three characters a round, matched by one run of 3 in either list, so the runs cover the
        // text exactly and apply the nameless styles directly.
        text += "ab\r";
        paragraph_runs.push_back(attribute_run(kTextOrder, 3, nameless));
        character_runs.push_back(attribute_run(kTextOrder, 3, nameless + 1));
    }
    styles.root_group(0x20, kParagraphStyleRoot, paragraph_members);
    styles.root_group(0x21, kCharacterStyleRoot, character_members);
    const StorySpec story = simple_story(kTextOrder, 0x100, text, paragraph_runs, character_runs);
    return style_document(styles, story_objects(kTextOrder, story), {{0x222, text_uid_list({0x100})}});
}

}  // namespace quib::fixture::hostile_names
