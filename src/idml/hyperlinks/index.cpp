// The Index element with its Topic tree.
#include "idml/format.hpp"
#include "idml/hyperlinks/hyperlinks.hpp"
#include "idml/names.hpp"
#include "idml/xml_writer.hpp"
#include "model/resources.hpp"

namespace quib {

namespace {

void start_topic(XmlWriter& writer, const std::string& id, const IndexTopic& topic) {
    writer.start_element("Topic");
    writer.set_attribute("Self", id);
    writer.set_attribute("SortOrder", topic.sort_order);
    writer.set_attribute("Name", topic.name);
}

}  // namespace

// A topic whose Self id would be too long or pass the budget is left out
// with every topic below it, as build_topic_self_ids leaves it out (and
// warns): both walk the topics in one order with a budget of their own.
void write_topic(XmlWriter& writer, std::string_view parent_id, const IndexTopic& topic,
                 PathBudget& budget) {
    struct Open {
        const IndexTopic* topic;
        std::string id;
        std::size_t next = 0;
    };
    std::expected<std::string, PathLeftOut> first = topic_self_id(parent_id, topic.name, budget);
    if (!first) return;
    std::vector<Open> open;
    open.push_back({&topic, std::move(*first)});
    start_topic(writer, open.back().id, topic);
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next == top.topic->topics.size()) {
            writer.end_element();
            open.pop_back();
            continue;
        }
        const IndexTopic& sub = top.topic->topics[top.next++];
        std::expected<std::string, PathLeftOut> id = topic_self_id(top.id, sub.name, budget);
        if (!id) continue;
        start_topic(writer, *id, sub);
        open.push_back({&sub, std::move(*id)});
    }
}

void write_index(XmlWriter& writer, const Index& index) {
    const std::string self = format_object_ref(index.uid);
    writer.start_element("Index");
    writer.set_attribute("Self", self);
    PathBudget budget;
    for (const IndexTopic& topic : index.topics) write_topic(writer, self, topic, budget);
    writer.end_element();
}

}  // namespace quib
