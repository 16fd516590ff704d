// The fixture of hostile_name_fixtures.hpp built from an index and a story
// whose text holds its page references.
#include <algorithm>
#include <string>
#include <vector>

#include "hostile_name_fixtures.hpp"
#include "hyperlink_fixtures.hpp"
#include "inline_fixtures.hpp"
#include "model/stories/markers.hpp"
#include "story_fixtures.hpp"

namespace quib::fixture::hostile_names {

namespace {

constexpr ByteOrder kIndexOrder = ByteOrder::Little;
constexpr std::uint32_t kIndexRootClass = 0xE01;

enum IndexFixtureUid : std::uint32_t {
    kReferencingIndex = 2,
    kReferencingSection = 3,
    kReferencingStory = 0x100,  // its strands and blocks take the UIDs up to 0x104
    kFirstPageReference = 0x1000,
};

// The index of one section holding `topics`, and the story whose text
// holds a marker for each page reference of them, in the order listed.
ByteVec referenced_topics(const std::vector<hyperlinks::TopicSpec>& topics) {
    const ByteOrder o = kIndexOrder;
    std::string text;
    std::vector<stories::MarkerAt> markers;
    std::vector<std::uint32_t> references;
    for (const hyperlinks::TopicSpec& topic : topics) {
        for (const std::uint32_t uid : topic.page_references) {
            // The position counts characters, not bytes: each reference adds one U+FEFF, three
            // bytes in UTF-8, so the third marker stands at 2 although its character starts at
            // byte 6. The size of references must therefore be read before the push that follows;
            // reading it afterwards would put every marker one character late.
            markers.push_back({static_cast<std::uint32_t>(references.size()), kPageReferenceMarkerClass, uid});
            references.push_back(uid);
            text += "\xEF\xBB\xBF";
        }
    }
    text += "\r";
    // Only topics of level 1 count as top ones, while the whole list is still written. For
    // topics_named_alike that is 3 of 4, as "b" has level 2.
    const auto top = static_cast<std::uint32_t>(
        std::ranges::count_if(topics, [](const hyperlinks::TopicSpec& topic) { return topic.level == 1; }));

    InddSpec spec;
    spec.set_document(o);
    ByteWriter root(o);
    root.u32(static_cast<std::uint32_t>(basic_layer_list().size()));
    for (std::uint32_t uid : basic_layer_list()) root.u32(uid);
    spec.objects.push_back({1, kIndexRootClass,
                            chunk_run(o, {{0x301, root.take()},
                                          {0x222, ByteWriter(o).u32(1).u32(kReferencingStory).take()}}),
                            {}});
    spec.objects.push_back({kReferencingIndex, 0x13004,
                            chunk_run(o, {{0x13005, hyperlinks::index_sections(o, {kReferencingSection})}}), {}});
    spec.objects.push_back({kReferencingSection, 0x13005,
                            chunk_run(o, {{0x13007, hyperlinks::index_topics(o, top, topics)}}), {}});
    const stories::StorySpec story = stories::inline_story(o, kReferencingStory, text, markers);
    for (ObjectSpec& object : stories::story_objects(o, story)) spec.objects.push_back(std::move(object));
    // A page reference is written with its class and no chunks. The story's marker at the matching
    // position names the same UID, which ties the text to the topic.
    for (const std::uint32_t uid : references) spec.objects.push_back({uid, kPageReferenceMarkerClass, {}, {}});
    for (ObjectSpec& object : document_basic_objects()) spec.objects.push_back(std::move(object));
    // The objects were added by kind, with the basics last, so they are put in ascending UID order
    // here before the build. UIDs must be unique, since std::sort leaves equal ones in no
    // particular order.
    std::sort(spec.objects.begin(), spec.objects.end(),
              [](const ObjectSpec& a, const ObjectSpec& b) { return a.uid < b.uid; });
    return build_indd(spec).bytes;
}

}  // namespace

// Makes a single chain of topics, one for each level from 1 to depth, and gives all the page
// references to the last. With count 2 and depth 3, the topics of levels 1 and 2 have none and the
// one of level 3 has 0x1000 and 0x1001. A count above zero needs a depth of at least 1, because
// topics.back() must exist.
ByteVec referenced_deep_topic(std::size_t count, std::size_t depth, std::size_t name_length) {
    std::vector<hyperlinks::TopicSpec> topics;
    for (std::size_t level = 1; level <= depth; ++level) {
        topics.push_back({static_cast<std::uint16_t>(level), letters(name_length, level), "", {}});
    }
    for (std::size_t i = 0; i < count; ++i) {
        topics.back().page_references.push_back(static_cast<std::uint32_t>(kFirstPageReference + i));
    }
    return referenced_topics(topics);
}

// The first two topics share a level and differ only by what is appended to the second "a"; an
// empty argument makes their names equal. Each topic has a page reference of its own, so the two
// remain distinguishable by UID, 0x1000 and 0x1001, whatever their names.
ByteVec topics_named_alike(std::string_view apart) {
    return referenced_topics({
        {1, "a", "", {kFirstPageReference}},
        {1, "a" + std::string(apart), "", {kFirstPageReference + 1}},
        {2, "b", "", {kFirstPageReference + 2}},
        {1, "c", "", {kFirstPageReference + 3}},
    });
}

}  // namespace quib::fixture::hostile_names
