#include "idml/lookup.hpp"

#include "idml/format.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// Whether the UID is a style of the family whose root kind is given: only
// such a style takes the path of a group of that family.
bool is_style_of_family(const Document& document, std::uint32_t family, std::uint32_t uid) {
    switch (family) {
        case kParagraphStyleRoot:
        case kCharacterStyleRoot: {
            const auto found = document.text_styles.find(uid);
            return found != document.text_styles.end() &&
                   found->second.is_paragraph == (family == kParagraphStyleRoot);
        }
        case kCellStyleRoot: return document.cell_styles.contains(uid);
        case kTableStyleRoot: return document.table_styles.contains(uid);
        case kObjectStyleRoot: return document.object_styles.contains(uid);
        default: return false;
    }
}

}  // namespace

// Members are taken in stored order and a group's members are done before the
// next member of its parent. Each group is walked once, so a group listed
// twice or inside itself cannot make the walk loop or multiply; the first
// path met stays, which is where the Styles writer puts the style.
StyleGroupPaths build_style_group_paths(const Document& document) {
    StyleGroupPaths paths;
    struct Frame {
        const StyleGroup* group;
        std::vector<std::string> path;
        std::size_t next = 0;
    };
    std::unordered_set<std::uint32_t> walked;
    for (const auto& [root_uid, root] : document.style_groups) {
        if (!root.root_family) continue;
        walked.insert(root_uid);
        std::vector<Frame> stack{{&root, {}}};
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.group->members.size()) {
                stack.pop_back();
                continue;
            }
            const std::uint32_t member = frame.group->members[frame.next++];
            const auto nested = document.style_groups.find(member);
            if (nested == document.style_groups.end()) {
                if (is_style_of_family(document, *root.root_family, member)) {
                    paths.emplace(member, frame.path);
                }
                continue;
            }
            std::vector<std::string> path = frame.path;
            path.push_back(nested->second.name);
            // The stack holds the root and the groups above the member.
            if (stack.size() <= kMaxStyleGroupDepth && walked.insert(member).second) {
                paths.emplace(member, path);
                stack.push_back({&nested->second, std::move(path)});
            } else {
                paths.emplace(member, std::move(path));
            }
        }
    }
    return paths;
}

TopicSelfIds build_topic_self_ids(const Document& document) {
    TopicSelfIds ids;
    if (!document.index) return ids;
    struct Pending {
        const IndexTopic* topic;
        std::string parent_id;
    };
    std::vector<Pending> stack;
    const std::string prefix = format_object_ref(document.index->uid);
    const auto& top = document.index->topics;
    for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back({&*it, prefix});
    while (!stack.empty()) {
        Pending pending = std::move(stack.back());
        stack.pop_back();
        std::string id = std::move(pending.parent_id);
        id += "Topicn";
        id += pending.topic->name;
        const std::size_t topic = ids.ids.size();
        for (std::uint32_t uid : pending.topic->page_references) {
            ids.topic_of_reference[uid] = topic;
        }
        const auto& subs = pending.topic->topics;
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) stack.push_back({&*it, id});
        ids.ids.push_back(std::move(id));
    }
    return ids;
}

std::vector<const PageItem*> collect_page_items(const Document& document) {
    std::vector<const PageItem*> stack;
    const auto push_all = [&](const std::vector<PageItem>& items) {
        for (const PageItem& item : items) stack.push_back(&item);
    };
    for (const Spread& spread : document.spreads) push_all(spread.items);
    for (const Spread& spread : document.master_spreads) push_all(spread.items);
    for (const Story& story : document.stories) {
        for (const auto& [key, items] : story.anchored_items) push_all(items);
    }
    for (const Story& story : document.stories) {
        for (const auto& [key, table] : story.tables) {
            for (const TableCell& cell : table.cells) push_all(cell.items);
        }
    }
    std::vector<const PageItem*> result;
    while (!stack.empty()) {
        const PageItem* item = stack.back();
        stack.pop_back();
        result.push_back(item);
        push_all(item->children);
    }
    return result;
}

UidSet collect_written_item_ids(const WriterContext& context) {
    UidSet ids;
    for (const PageItem* item : collect_page_items(context.document)) ids.insert(item->uid);
    return ids;
}

const UidSet& cached_written_item_ids(const WriterContext& context) {
    if (context.media_item_ids) return *context.media_item_ids;
    UidSet ids;
    std::vector<const PageItem*> stack = collect_page_items(context.document);
    while (!stack.empty()) {
        const PageItem* item = stack.back();
        stack.pop_back();
        for (const MediaItem& media : item->media) ids.insert(media.uid);
        const FormField* form = item->form_field();
        if (!form) continue;
        for (const FormState& state : form->states) {
            for (const PageItem& state_item : state.items) {
                stack.push_back(&state_item);
                for (const PageItem& child : state_item.children) stack.push_back(&child);
            }
        }
    }
    return context.media_item_ids.emplace(std::move(ids));
}

const UidSet& collect_timing_target_ids(const WriterContext& context) {
    if (context.timing_target_ids) return *context.timing_target_ids;
    UidSet ids = cached_written_item_ids(context);
    for (const PageItem* item : collect_page_items(context.document)) {
        ids.insert(item->uid);
        const FormField* form = item->form_field();
        if (form && form->kind == 0) {
            for (const Behaviour& behaviour : form->behaviours) ids.insert(behaviour.uid);
        }
    }
    return context.timing_target_ids.emplace(std::move(ids));
}

}  // namespace quib
