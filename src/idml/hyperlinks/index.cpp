// The Index element with its Topic tree.
#include "idml/format.hpp"
#include "idml/hyperlinks/hyperlinks.hpp"
#include "idml/xml_writer.hpp"
#include "model/resources.hpp"

namespace quib {

namespace {

// "{parent}Topicn{name}", the same text the page references are given.
std::string topic_self_id(std::string_view parent_id, const IndexTopic& topic) {
    std::string id(parent_id);
    id += "Topicn";
    id += topic.name;
    return id;
}

void start_topic(XmlWriter& writer, const std::string& id, const IndexTopic& topic) {
    writer.start_element("Topic");
    writer.set_attribute("Self", id);
    writer.set_attribute("SortOrder", topic.sort_order);
    writer.set_attribute("Name", topic.name);
}

}  // namespace

void write_topic(XmlWriter& writer, std::string_view parent_id, const IndexTopic& topic) {
    struct Open {
        const IndexTopic* topic;
        std::string id;
        std::size_t next = 0;
    };
    std::vector<Open> open;
    open.push_back({&topic, topic_self_id(parent_id, topic)});
    start_topic(writer, open.back().id, topic);
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next == top.topic->topics.size()) {
            writer.end_element();
            open.pop_back();
            continue;
        }
        const IndexTopic& sub = top.topic->topics[top.next++];
        std::string id = topic_self_id(top.id, sub);
        start_topic(writer, id, sub);
        open.push_back({&sub, std::move(id)});
    }
}

void write_index(XmlWriter& writer, const Index& index) {
    const std::string self = format_object_ref(index.uid);
    writer.start_element("Index");
    writer.set_attribute("Self", self);
    for (const IndexTopic& topic : index.topics) write_topic(writer, self, topic);
    writer.end_element();
}

}  // namespace quib
