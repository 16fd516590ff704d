// The Index element with its Topic tree.
#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/hyperlinks/hyperlinks.hpp"
#include "idml/lookup.hpp"
#include "idml/xml_writer.hpp"
#include "model/resources.hpp"

namespace quib {

// The ids hold the topics written in the order of this walk, depth first,
// each reserved as its id was made, with the index's Self: a topic that is
// not the next of them is left out with all below it.
void write_index(const WriterContext& context, XmlWriter& writer, const Index& index) {
    const TopicSelfIds& ids = context.topic_self_ids;
    const AttributeText* self = context.selves.claim(format_object_ref(index.uid), index_self_owner(index.uid));
    if (!self) return;
    writer.start_element("Index");
    writer.set_attribute("Self", *self);
    std::size_t next = 0;
    struct Open {
        const std::vector<IndexTopic>* topics;
        std::size_t at = 0;
    };
    std::vector<Open> open{{&index.topics}};
    while (!open.empty()) {
        Open& level = open.back();
        if (level.at == level.topics->size()) {
            open.pop_back();
            // Every level but the index's own is a Topic.
            if (!open.empty()) writer.end_element();
            continue;
        }
        const IndexTopic& topic = (*level.topics)[level.at++];
        if (next == ids.topics.size() || ids.topics[next] != &topic) continue;
        // Reserved for the topic as its id was made: the claim is its own.
        const std::size_t at = next++;
        const AttributeText* topic_self = context.selves.claim(ids.ids[at], topic_self_owner(index.uid, at));
        if (!topic_self) {
            // The ids of the topics below it follow its own, in this walk's
            // order: passed over with it.
            std::vector<Open> below{{&topic.topics}};
            while (!below.empty()) {
                Open& inner = below.back();
                if (inner.at == inner.topics->size()) {
                    below.pop_back();
                    continue;
                }
                const IndexTopic& child = (*inner.topics)[inner.at++];
                if (next == ids.topics.size() || ids.topics[next] != &child) continue;
                ++next;
                below.push_back({&child.topics});
            }
            continue;
        }
        writer.start_element("Topic");
        writer.set_attribute("Self", *topic_self);
        writer.set_attribute("SortOrder", topic.sort_order);
        writer.set_attribute("Name", topic.name);
        open.push_back({&topic.topics});
    }
    writer.end_element();
}

}  // namespace quib
