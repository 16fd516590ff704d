/*
 * Builds an index whose one long topic name is shared by a run of subtopics named alike and a last
 * one named differently, then sets it in a document with the basic paragraph style.
 */
#include "hostile_paid_fixtures.hpp"

#include <utility>
#include <vector>

#include "hostile_name_fixtures.hpp"
#include "hyperlink_fixtures.hpp"
#include "style_fixtures.hpp"

namespace quib::fixture::hostile_paid {

namespace {

constexpr ByteOrder kOrder = ByteOrder::Little;
constexpr std::uint32_t kIndexClass = 0x13004;
constexpr std::uint32_t kIndexSectionClass = 0x13005;

}  // namespace

ByteVec subtopics_named_alike(std::size_t alike) {
    std::vector<hyperlinks::TopicSpec> topics{{1, hostile_names::letters(4000, 0), "", {}}};
    // Each subtopic is a level 2 entry, so it falls under the level 1 topic before it.
    for (std::size_t i = 0; i < alike; ++i) topics.push_back({2, "a", "", {}});
    topics.push_back({2, "b", "", {}});
    std::vector<ObjectSpec> index{
        {2, kIndexClass, chunk_run(kOrder, {{0x13005, hyperlinks::index_sections(kOrder, {3})}}), {}},
        {3, kIndexSectionClass, chunk_run(kOrder, {{0x13007, hyperlinks::index_topics(kOrder, 1, topics)}}), {}},
    };
    return styles::document_applying_styles({}, std::move(index), {{hostile_names::kBasicParagraphStyle, 0}});
}

}  // namespace quib::fixture::hostile_paid
