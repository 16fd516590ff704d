/*
 * Builds whole little-endian documents in memory and plants in each the repeats, cut records or
 * clashing names that bring out warnings. Most builders collect objects, often through
 * StyleObjects, and hand them to warning_document, which adds the root and the basic objects and
 * puts everything in UID order. The XML builders go through xml_attribute_pairs instead, which
 * fills an ItemDocument. Calls share nothing but the constants, whose UID ranges start far apart
 * so that large counts do not collide.
 */
#include "hostile_warning_fixtures.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "hostile_name_fixtures.hpp"
#include "inline_fixtures.hpp"
#include "item_fixtures.hpp"
#include "model/styles/style.hpp"
#include "record_fixtures.hpp"
#include "story_fixtures.hpp"
#include "style_fixtures.hpp"
#include "xml_fixtures.hpp"

namespace quib::fixture::hostile_warnings {

namespace {

constexpr ByteOrder kWarningOrder = ByteOrder::Little;
constexpr std::uint32_t kWarningRootClass = 0xE01;
constexpr std::uint32_t kWarningStyleClass = 0x205;
constexpr std::uint32_t kWarningVariableClass = 0xCAB4;
constexpr std::uint32_t kWarningVariableChunk = 0x28BD;
// The chain takes UIDs 0x1000 to 0x1063 (0x1000 + 99), and each group after the first is the sole
// member of the one before it.
constexpr std::size_t kChainDepth = 100;

// The objects, the root (its layer list as given, and its story list when
// there are stories) and the basics, in UID order.
ByteVec warning_document(std::vector<ObjectSpec> objects, const std::vector<std::uint32_t>& layers,
                         const std::vector<std::uint32_t>& stories = {}) {
    InddSpec spec;
    spec.set_document(kWarningOrder);
    spec.objects = std::move(objects);
    std::vector<Chunk> root{{0x301, counted(kWarningOrder, layers)}};
    // With no stories the root gets no 0x222 chunk at all, rather than one with an empty list.
    if (!stories.empty()) root.push_back({0x222, counted(kWarningOrder, stories)});
    spec.objects.push_back({1, kWarningRootClass, chunk_run(kWarningOrder, root), {}});
    for (ObjectSpec& object : hostile_names::document_basic_objects()) {
        spec.objects.push_back(std::move(object));
    }
    // Callers append objects in whatever order suits them, so the UID order is made here, once the
    // root and the basics have joined. std::sort keeps no order among equal UIDs, so each object
    // needs a UID of its own.
    std::sort(spec.objects.begin(), spec.objects.end(),
              [](const ObjectSpec& a, const ObjectSpec& b) { return a.uid < b.uid; });
    return build_indd(spec).bytes;
}

// The group members and objects of repeated_group_members, the root group's
// list starting with `first_members`.
void add_repeated_members(styles::StyleObjects& objects, std::vector<std::uint32_t> first_members,
                          std::size_t repeats, std::size_t too_deep) {
    // For two repeats the list is first_members, then 0x30, 0x40, 0x1000, then 0x30 twice, 0x31
    // twice and 0x40 twice. The single mentions come first, so each later 0x30 or 0x40 names a
    // member already listed, while 0x31 is a character style in a paragraph list.
    std::vector<std::uint32_t> members = std::move(first_members);
    members.insert(members.end(), {kListedStyle, kListedGroup, kFirstChainGroup});
    members.insert(members.end(), repeats, kListedStyle);
    members.insert(members.end(), repeats, kCharacterStyle);
    members.insert(members.end(), repeats, kListedGroup);
    objects.root_group(kParagraphRootGroup, kParagraphStyleRoot, members);
    objects.root_group(kParagraphRootGroup + 1, kCharacterStyleRoot, {hostile_names::kBasicCharacterRoot});
    objects.text_style(kListedStyle, {.based_on = hostile_names::kBasicParagraphRoot, .name = "Listed"});
    objects.text_style(kCharacterStyle, {.paragraph = false, .name = "Strong"});
    objects.named_group(kListedGroup, "Group", {});
    for (std::size_t i = 0; i < kChainDepth; ++i) {
        const auto uid = static_cast<std::uint32_t>(kFirstChainGroup + i);
        std::vector<std::uint32_t> inner;
        // Groups 0 to 98 each list the next UID. Group 99 ends the chain and lists the too_deep
        // groups, which so lie one level below the hundredth chain group; with too_deep at 0 it is
        // empty.
        if (i + 1 < kChainDepth) {
            inner.push_back(uid + 1);
        } else {
            for (std::size_t k = 0; k < too_deep; ++k) {
                inner.push_back(static_cast<std::uint32_t>(kFirstDeepGroup + k));
            }
        }
        objects.named_group(uid, "chain", inner);
    }
    // These UIDs run up from 0x100000 and the variables start at 0x200000, so there is room for
    // 0x100000 deep groups before the two ranges meet.
    for (std::size_t k = 0; k < too_deep; ++k) {
        objects.named_group(static_cast<std::uint32_t>(kFirstDeepGroup + k), "deep", {});
    }
}

void add_cut_short_variables(std::vector<ObjectSpec>& objects, std::size_t count) {
    // The name's unit count promises more than the record holds.
    const ByteVec cut = chunk_run(kWarningOrder, {{kWarningVariableChunk, ByteWriter(kWarningOrder).u32(1000).take()}});
    // The objects hold the same record bytes and differ in UID alone, so each one fails by itself.
    for (std::size_t i = 0; i < count; ++i) {
        objects.push_back({static_cast<std::uint32_t>(kFirstVariable + i), kWarningVariableClass, cut, {}});
    }
}

// An XML story whose root holds `elements` elements (keys (2, 0x20000000)
// on), each with two attributes named `first` and `second`.
ByteVec xml_attribute_pairs(std::size_t elements, const std::string& first, const std::string& second) {
    constexpr std::uint32_t kTag = 0x60;
    constexpr std::uint32_t kTagClass = 0xBF19;
    const ByteOrder o = kWarningOrder;
    items::ItemDocument doc(o);
    for (hostile_names::ChunkObject& object : hostile_names::document_basics()) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    doc.chunk(1, 0x301, counted(o, hostile_names::basic_layer_list()));
    doc.object(kTag, kTagClass, {{0xBF2F, encode_counted_text(o, "item")}});
    std::vector<xml::XmlNodeSpec> nodes{{.key = {1, 1}, .tag = kTag, .root = true}};
    for (std::size_t i = 0; i < elements; ++i) {
        const XmlElementKey key{2, static_cast<std::uint32_t>(0x20000000 + i)};
        // The root is fetched through front() on each pass, since the push_back below may
        // reallocate the vector and would leave a kept reference dangling.
        nodes.front().children.push_back(key);
        nodes.push_back({.key = key, .parent = {1, 1}, .tag = kTag, .attributes = {{first, ""}, {second, ""}}});
    }
    for (hostile_names::ChunkObject& object : hostile_names::marked_xml_story(0x50, std::move(nodes))) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    doc.chunk(1, 0xBF14, u32s(o, {0x50}));
    return doc.bytes();
}

}  // namespace

ByteVec repeated_group_members(std::size_t repeats, std::size_t too_deep) {
    styles::StyleObjects objects(kWarningOrder);
    // With two repeats the root list has ten entries: the basic root, three single mentions and
    // six repeats.
    add_repeated_members(objects, {hostile_names::kBasicParagraphRoot}, repeats, too_deep);
    return warning_document(objects.take(), hostile_names::basic_layer_list());
}

ByteVec cut_short_text_variables(std::size_t count) {
    std::vector<ObjectSpec> objects;
    add_cut_short_variables(objects, count);
    return warning_document(std::move(objects), hostile_names::basic_layer_list());
}

ByteVec many_warning_kinds(std::size_t each) {
    styles::StyleObjects styles(kWarningOrder);
    // Styles with an attribute list but no name record, listed by the root group.
    std::vector<std::uint32_t> nameless{hostile_names::kBasicParagraphRoot};
    // The nameless styles start at 0x300000, above the variables at 0x200000, so the count must
    // not exceed 0x100000 if the ranges are to stay apart.
    for (std::size_t i = 0; i < each; ++i) {
        const auto uid = static_cast<std::uint32_t>(0x300000 + i);
        styles.object(uid, kWarningStyleClass, {{0x23F, styles::counted_attribute_chunk(kWarningOrder, {})}});
        nameless.push_back(uid);
    }
    add_repeated_members(styles, nameless, each, each);
    std::vector<ObjectSpec> objects = styles.take();
    add_cut_short_variables(objects, each);
    std::vector<std::uint32_t> layers = hostile_names::basic_layer_list();
    layers.insert(layers.end(), each, hostile_names::kBasicLayer);
    return warning_document(std::move(objects), layers);
}

ByteVec repeats_in_many_lists(std::size_t lists, std::size_t repeats) {
    styles::StyleObjects objects(kWarningOrder);
    std::vector<std::uint32_t> groups{hostile_names::kBasicParagraphRoot};
    for (std::size_t i = 0; i < lists; ++i) {
        const auto group = static_cast<std::uint32_t>(0x1000 + 2 * i);
        groups.push_back(group);
        // Each group and its style take a pair of UIDs: group 1 is 0x1002 and its style 0x1003.
        // The parentheses call the count-and-value constructor, so three repeats give four copies
        // of the style's UID; braces would ask for a list of two elements.
        objects.named_group(group, "Group " + std::to_string(i),
                            std::vector<std::uint32_t>(1 + repeats, group + 1));
        objects.text_style(group + 1, {.based_on = hostile_names::kBasicParagraphRoot,
                                       .name = "Style " + std::to_string(i)});
    }
    objects.root_group(kParagraphRootGroup, kParagraphStyleRoot, groups);
    objects.root_group(kParagraphRootGroup + 1, kCharacterStyleRoot, {hostile_names::kBasicCharacterRoot});
    return warning_document(objects.take(), hostile_names::basic_layer_list());
}

ByteVec xml_attributes_of_line_feeds(std::size_t elements, std::size_t line_feeds) {
    const std::string name(line_feeds, '\n');
    // The stored names differ by one character, so for three line feeds they are four characters
    // against three.
    return xml_attribute_pairs(elements, name + "\x01", name);
}

ByteVec xml_attribute_named_twice(const std::string& name) { return xml_attribute_pairs(1, name, name); }

ByteVec xml_attributes_one_self(const std::string& name) { return xml_attribute_pairs(1, name + "\x01", name); }

ByteVec instance_of_a_variable_not_written(const std::string& name) {
    constexpr std::uint32_t kStory = 0x100;
    constexpr std::uint32_t kTextVariableMarkerClass = 0xCA64;
    // The variable's name stands in the marker's own chunk, and no object of the variable class is
    // added here, which leaves the name without a definition.
    std::vector<ObjectSpec> objects{
        {kFirstMarker, kTextVariableMarkerClass,
         chunk_run(kWarningOrder, {{0x100B, stories::text_variable_chunk(kWarningOrder, name)}}), {}}};
    const stories::StorySpec story =
        stories::inline_story(kWarningOrder, kStory, "\x18\r", {{0, kTextVariableMarkerClass, kFirstMarker}});
    for (ObjectSpec& object : stories::story_objects(kWarningOrder, story)) objects.push_back(std::move(object));
    return warning_document(std::move(objects), hostile_names::basic_layer_list(), {kStory});
}

ByteVec variable_of_an_unknown_kind(const std::string& name) {
    constexpr std::uint32_t kUnknownKind = 0x1234;
    // Unlike the cut-short records, this one goes through the full record builder, so the kind is
    // what sets it apart.
    std::vector<ObjectSpec> objects{
        {kFirstVariable, kWarningVariableClass,
         chunk_run(kWarningOrder,
                   {{kWarningVariableChunk, records::text_variable(kWarningOrder, name, "", kUnknownKind)}}),
         {}}};
    return warning_document(std::move(objects), hostile_names::basic_layer_list());
}

}  // namespace quib::fixture::hostile_warnings
