#include "hostile_failure_fixtures.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "hostile_name_fixtures.hpp"
#include "inline_fixtures.hpp"
#include "story_fixtures.hpp"
#include "table_fixtures.hpp"

namespace quib::fixture::hostile_failures {

namespace {

constexpr ByteOrder kFailureOrder = ByteOrder::Little;
constexpr std::uint32_t kFailureRootClass = 0xE01;
// A class no reader reads: only the up-front check of the class table meets it.
constexpr std::uint32_t kUnreadClass = 0x1D4;

enum FailureUid : std::uint32_t {
    kFailureStory = 0x200,  // its strands and blocks take the UIDs up to 0x20B
    kFirstAnchor = 0x10000,  // anchors and tables alternate from here
};

// The root listing the basic layers (and the story, when there is one) and
// the document basics, in a document description the caller adds to.
InddSpec basic_document(std::vector<std::uint32_t> stories) {
    const ByteOrder o = kFailureOrder;
    InddSpec spec;
    spec.set_document(o);
    // Leaves as full as a page holds them: the shapes are mostly tree entries.
    spec.leaf_capacity = 255;
    std::vector<Chunk> root{{0x301, counted(o, hostile_names::basic_layer_list())}};
    if (!stories.empty()) root.push_back({0x222, counted(o, stories)});
    spec.objects.push_back({1, kFailureRootClass, chunk_run(o, root), {}});
    for (ObjectSpec& object : hostile_names::document_basic_objects()) spec.objects.push_back(std::move(object));
    return spec;
}

// Object kBrokenChain as one segment of `chain` one-byte records.
ObjectSpec broken_chain_object(std::size_t chain, std::optional<std::uint32_t> class_id) {
    if (chain < 2 || chain > 0xFFFF) throw std::invalid_argument("a chain holds 2 to 65,535 records");
    SegmentSpec segment{SegmentKind::Slotted, chain, std::vector<std::size_t>(chain - 1, 1), 0};
    return {kBrokenChain, class_id, ByteVec(chain, 0x63), {std::move(segment)}};
}

// Builds the described document with the chain's last record cut to its
// header, and points the records of `namers` at the chain's first record.
ByteVec build_with_broken_chain(InddSpec& spec, std::size_t chain, const std::vector<std::uint32_t>& namers) {
    std::sort(spec.objects.begin(), spec.objects.end(),
              [](const ObjectSpec& a, const ObjectSpec& b) { return a.uid < b.uid; });
    BuiltIndd built = build_indd(spec);
    const auto& segments = built.layout.segments;
    const auto placed = std::find_if(segments.begin(), segments.end(),
                                     [](const SegmentPlacement& s) { return s.uid == kBrokenChain; });
    const RecordPlacement head = placed->records.front();
    built.put_u16_le(placed->records.back().offset, 4);
    for (const SegmentPlacement& segment : segments) {
        if (!std::binary_search(namers.begin(), namers.end(), segment.uid)) continue;
        built.put_u32_le(segment.entry_offset + 8, (head.slot << 16) | static_cast<std::uint32_t>(chain));
        built.put_u32_le(segment.entry_offset + 12, head.logical_page);
    }
    return std::move(built.bytes);
}

}  // namespace

ByteVec records_naming_a_broken_chain(std::size_t records, std::size_t chain, bool classes) {
    const std::optional<std::uint32_t> class_id =
        classes ? std::optional<std::uint32_t>(kUnreadClass) : std::nullopt;
    InddSpec spec = basic_document({});
    spec.objects.push_back(broken_chain_object(chain, class_id));
    std::vector<std::uint32_t> namers;
    for (std::size_t i = 1; i <= records; ++i) {
        namers.push_back(kBrokenChain + static_cast<std::uint32_t>(i));
        spec.objects.push_back({namers.back(), class_id, {}, {}});
    }
    return build_with_broken_chain(spec, chain, namers);
}

ByteVec tables_sharing_a_broken_cell_data(std::size_t tables, std::size_t chain) {
    InddSpec spec = basic_document({kFailureStory});
    spec.objects.push_back(broken_chain_object(chain, std::nullopt));
    tables::TableSpec table;
    table.cell_data_uid = kBrokenChain;
    for (ObjectSpec& object : story_of_tables(kFailureStory, tables, table)) spec.objects.push_back(std::move(object));
    return build_with_broken_chain(spec, chain, {});
}

std::vector<ObjectSpec> story_of_tables(std::uint32_t story_uid, std::size_t tables, tables::TableSpec table) {
    const ByteOrder o = kFailureOrder;
    std::vector<ObjectSpec> objects;
    std::string text;
    std::vector<stories::MarkerAt> markers;
    for (std::size_t i = 0; i < tables; ++i) {
        table.anchor_uid = kFirstAnchor + 2 * static_cast<std::uint32_t>(i);
        table.table_uid = table.anchor_uid + 1;
        std::vector<ObjectSpec> made = tables::table_objects(o, table);
        objects.push_back(std::move(made[0]));
        objects.push_back(std::move(made[1]));
        markers.push_back({static_cast<std::uint32_t>(text.size()), tables::kTableAnchorClass, table.anchor_uid});
        text += "\x16\r";
    }
    const auto length = static_cast<std::uint32_t>(text.size());
    stories::StorySpec story = stories::inline_story(o, story_uid, text, markers);
    stories::StrandSpec formatting{story_uid + 9, stories::kTextStrandClass, {}, true};
    formatting.blocks.push_back(
        {story_uid + 10, 0x204, {stories::attribute_run(o, length, hostile_names::kBasicParagraphStyle)}, {}});
    formatting.blocks.push_back(
        {story_uid + 11, 0x203, {stories::attribute_run(o, length, hostile_names::kBasicCharacterRoot)}, {}});
    story.strands.push_back(std::move(formatting));
    for (ObjectSpec& object : stories::story_objects(o, story)) objects.push_back(std::move(object));
    return objects;
}

}  // namespace quib::fixture::hostile_failures
