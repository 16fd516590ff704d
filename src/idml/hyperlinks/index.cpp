// The Index element with its Topic tree.
#include "idml/format.hpp"
#include "idml/hyperlinks/hyperlinks.hpp"
#include "idml/xml_writer.hpp"
#include "model/resources.hpp"

namespace quib {

// The ids hold the topics written in the order of this walk, depth first:
// a topic that is not the next of them is left out with all below it.
void write_index(XmlWriter& writer, const Index& index, const TopicSelfIds& ids) {
    writer.start_element("Index");
    writer.set_attribute("Self", format_object_ref(index.uid));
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
        writer.start_element("Topic");
        writer.set_attribute("Self", ids.ids[next++]);
        writer.set_attribute("SortOrder", topic.sort_order);
        writer.set_attribute("Name", topic.name);
        open.push_back({&topic.topics});
    }
    writer.end_element();
}

}  // namespace quib
