#include "hostile_warning_fixtures.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "hostile_name_fixtures.hpp"
#include "item_fixtures.hpp"
#include "model/styles/style.hpp"
#include "style_fixtures.hpp"
#include "xml_fixtures.hpp"

namespace quib::fixture::hostile_warnings {

namespace {

constexpr ByteOrder kWarningOrder = ByteOrder::Little;
constexpr std::uint32_t kWarningRootClass = 0xE01;
constexpr std::uint32_t kWarningStyleClass = 0x205;
constexpr std::uint32_t kWarningVariableClass = 0xCAB4;
constexpr std::uint32_t kWarningVariableChunk = 0x28BD;
constexpr std::size_t kChainDepth = 100;

// The objects, the root (its layer list as given) and the basics, in UID order.
ByteVec warning_document(std::vector<ObjectSpec> objects, const std::vector<std::uint32_t>& layers) {
    InddSpec spec;
    spec.set_document(kWarningOrder);
    spec.objects = std::move(objects);
    spec.objects.push_back(
        {1, kWarningRootClass, chunk_run(kWarningOrder, {{0x301, counted(kWarningOrder, layers)}}), {}});
    for (ObjectSpec& object : hostile_names::document_basic_objects()) {
        spec.objects.push_back(std::move(object));
    }
    std::sort(spec.objects.begin(), spec.objects.end(),
              [](const ObjectSpec& a, const ObjectSpec& b) { return a.uid < b.uid; });
    return build_indd(spec).bytes;
}

// The group members and objects of repeated_group_members, the root group's
// list starting with `first_members`.
void add_repeated_members(styles::StyleObjects& objects, std::vector<std::uint32_t> first_members,
                          std::size_t repeats, std::size_t too_deep) {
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
        if (i + 1 < kChainDepth) {
            inner.push_back(uid + 1);
        } else {
            for (std::size_t k = 0; k < too_deep; ++k) {
                inner.push_back(static_cast<std::uint32_t>(kFirstDeepGroup + k));
            }
        }
        objects.named_group(uid, "chain", inner);
    }
    for (std::size_t k = 0; k < too_deep; ++k) {
        objects.named_group(static_cast<std::uint32_t>(kFirstDeepGroup + k), "deep", {});
    }
}

void add_cut_short_variables(std::vector<ObjectSpec>& objects, std::size_t count) {
    // The name's unit count promises more than the record holds.
    const ByteVec cut = chunk_run(kWarningOrder, {{kWarningVariableChunk, ByteWriter(kWarningOrder).u32(1000).take()}});
    for (std::size_t i = 0; i < count; ++i) {
        objects.push_back({static_cast<std::uint32_t>(kFirstVariable + i), kWarningVariableClass, cut, {}});
    }
}

}  // namespace

ByteVec repeated_group_members(std::size_t repeats, std::size_t too_deep) {
    styles::StyleObjects objects(kWarningOrder);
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
    constexpr std::uint32_t kTag = 0x60;
    constexpr std::uint32_t kTagClass = 0xBF19;
    const ByteOrder o = kWarningOrder;
    items::ItemDocument doc(o);
    for (hostile_names::ChunkObject& object : hostile_names::document_basics()) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    doc.chunk(1, 0x301, counted(o, hostile_names::basic_layer_list()));
    doc.object(kTag, kTagClass, {{0xBF2F, encode_counted_text(o, "item")}});
    const std::string name(line_feeds, '\n');
    std::vector<xml::XmlNodeSpec> nodes{{.key = {1, 1}, .tag = kTag, .root = true}};
    for (std::size_t i = 0; i < elements; ++i) {
        const XmlElementKey key{2, static_cast<std::uint32_t>(0x20000000 + i)};
        nodes.front().children.push_back(key);
        nodes.push_back({.key = key, .parent = {1, 1}, .tag = kTag, .attributes = {{name + "\x01", ""}, {name, ""}}});
    }
    for (hostile_names::ChunkObject& object : hostile_names::marked_xml_story(0x50, std::move(nodes))) {
        doc.object(object.uid, object.class_id, std::move(object.chunks));
    }
    doc.chunk(1, 0xBF14, u32s(o, {0x50}));
    return doc.bytes();
}

}  // namespace quib::fixture::hostile_warnings
