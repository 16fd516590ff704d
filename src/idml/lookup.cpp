#include "idml/lookup.hpp"

#include <forward_list>

#include "idml/format.hpp"
#include "idml/names.hpp"
#include "idml/xml_text.hpp"
#include "model/document.hpp"
#include "model/items/document_items.hpp"

namespace quib {

namespace {

// The name of the UID when it is a style of the family whose root kind is
// given (only such a style takes the path of a group of that family), with
// the prefix of its Self id and whether it is built in.
struct FamilyStyle {
    std::string_view self_prefix;
    std::string_view name;
    bool builtin = false;
};

template <class Map>
std::optional<FamilyStyle> find_in(const Map& styles, std::uint32_t uid, std::string_view prefix) {
    const auto found = styles.find(uid);
    if (found == styles.end()) return std::nullopt;
    return FamilyStyle{prefix, found->second.name, found->second.builtin};
}

std::optional<FamilyStyle> find_family_style(const Document& document, std::uint32_t family,
                                             std::uint32_t uid) {
    switch (family) {
        case kParagraphStyleRoot:
        case kCharacterStyleRoot: {
            const auto found = document.text_styles.find(uid);
            const bool paragraph = family == kParagraphStyleRoot;
            if (found == document.text_styles.end() || found->second.is_paragraph != paragraph) {
                return std::nullopt;
            }
            return FamilyStyle{paragraph ? "ParagraphStyle/" : "CharacterStyle/",
                               found->second.name, found->second.builtin};
        }
        case kCellStyleRoot: return find_in(document.cell_styles, uid, "CellStyle/");
        case kTableStyleRoot: return find_in(document.table_styles, uid, "TableStyle/");
        case kObjectStyleRoot: return find_in(document.object_styles, uid, "ObjectStyle/");
        default: return std::nullopt;
    }
}

// What tells a style's Self apart from those of the other members of its
// group, as a part carries it: its name as the Self escapes it, marked when
// the style is built in ("$ID/" before the path). The path before it, the
// group's, ends in the ASCII of "%3a", so the name is carried alike whatever
// the path holds. A name the escapes and the carrying leave as it stands
// (printable ASCII without ":" or "%"), as real documents' names are, is its
// own key, uncopied; another is made in `made`, which keeps it.
std::string_view member_self_key(const FamilyStyle& style, std::forward_list<std::string>& made) {
    if (!style.builtin && carried_as_it_stands(style.name) &&
        style.name.find_first_of(":%") == std::string_view::npos) {
        return style.name;
    }
    // A carried text holds no NUL: a built-in name's key is no other's.
    std::string escaped = style.builtin ? std::string(1, '\0') : std::string();
    append_escaped_name(escaped, escape_colons(style.name));
    std::optional<std::string> carried = carried_attribute_text(escaped);
    made.push_front(carried ? std::move(*carried) : std::move(escaped));
    return made.front();
}

// The part of a group's Self id before its path.
std::size_t group_self_prefix_bytes(std::uint32_t family) {
    switch (family) {
        case kParagraphStyleRoot: return std::string_view("ParagraphStyleGroup/$ID/").size();
        case kCharacterStyleRoot: return std::string_view("CharacterStyleGroup/$ID/").size();
        case kCellStyleRoot: return std::string_view("CellStyleGroup/$ID/").size();
        case kTableStyleRoot: return std::string_view("TableStyleGroup/$ID/").size();
        default: return std::string_view("ObjectStyleGroup/$ID/").size();
    }
}

}  // namespace

// Members are taken in stored order and a group's members are done before the
// next member of its parent. Each group is walked once, so a group listed
// twice or inside itself cannot make the walk loop or multiply; the first
// path met stays, which is where the Styles writer puts the style. Lengths
// are summed as the walk goes down, so no path is built that is too long.
StyleGroupPaths build_style_group_paths(const Document& document, PathsLeftOut* too_long,
                                        PathBudget* left, const UidSet* unwritten) {
    StyleGroupPaths paths;
    PathsLeftOut left_out;
    PathBudget budget;
    struct Frame {
        const StyleGroup* group;
        std::vector<std::string> path;
        std::size_t bytes = 0;  // of the path in a style's Self, each name with its ":"
        std::optional<PathLeftOut> left_out;  // the group or one above it, and why
        std::size_t next = 0;
        // The members' Selfs paid for, by member_self_key: a later member
        // of one of them is not written (the first keeps the Self).
        HashSet<std::string_view> paid = {};
        std::forward_list<std::string> keys_made = {};
    };
    const auto met = [&](std::uint32_t uid) { return paths.contains(uid) || left_out.contains(uid); };
    HashSet<std::uint32_t> walked;
    for (const auto& [root_uid, root] : document.style_groups) {
        if (!root.root_family) continue;
        const std::uint32_t family = *root.root_family;
        walked.insert(root_uid);
        std::vector<Frame> stack{{&root, {}, 0, std::nullopt}};
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.group->members.size()) {
                stack.pop_back();
                continue;
            }
            const std::uint32_t member = frame.group->members[frame.next++];
            const auto nested = document.style_groups.find(member);
            if (nested == document.style_groups.end()) {
                if (met(member)) continue;
                const std::optional<FamilyStyle> style = find_family_style(document, family, member);
                if (!style) continue;
                const std::size_t self_bytes = style->self_prefix.size() + (style->builtin ? 4 : 0) +
                                               frame.bytes + escaped_path_name_bytes(style->name);
                if (frame.left_out) {
                    left_out.emplace(member, *frame.left_out);
                } else if (self_bytes > kMaxPathNameBytes) {
                    left_out.emplace(member, PathLeftOut::too_long);
                } else if (frame.bytes == 0 || (unwritten && unwritten->contains(member))) {
                    paths.emplace(member, frame.path);
                } else if (const auto [key, fresh] = frame.paid.insert(member_self_key(*style, frame.keys_made));
                           !fresh) {
                    paths.emplace(member, frame.path);
                } else if (!budget.take(frame.bytes)) {
                    frame.paid.erase(key);
                    left_out.emplace(member, PathLeftOut::over_budget);
                } else {
                    paths.emplace(member, frame.path);
                }
                continue;
            }
            const bool first_walk = stack.size() <= kMaxStyleGroupDepth && !walked.contains(member);
            if (met(member) && !first_walk) continue;
            const std::size_t path_bytes = frame.bytes + escaped_path_name_bytes(nested->second.name);
            std::optional<PathLeftOut> why = frame.left_out;
            if (!why && group_self_prefix_bytes(family) + path_bytes > kMaxPathNameBytes) {
                why = PathLeftOut::too_long;
            } else if (!why && !paths.contains(member) && !budget.take(frame.bytes)) {
                why = PathLeftOut::over_budget;
            }
            std::vector<std::string> path;
            if (why) {
                if (!paths.contains(member)) left_out.emplace(member, *why);
            } else {
                path = frame.path;
                path.push_back(nested->second.name);
                paths.try_emplace(member, path);
            }
            // The stack holds the root and the groups above the member.
            if (first_walk) {
                walked.insert(member);
                stack.push_back({&nested->second, std::move(path), path_bytes + 3, why});
            }
        }
    }
    if (too_long) *too_long = std::move(left_out);
    if (left) *left = budget;
    return paths;
}

namespace {

// The page-reference markers of the stories by UID: a story part writes a
// PageReference for each, and its topic's id in it.
HashMap<std::uint32_t, std::uint64_t> count_page_reference_markers(const Document& document) {
    HashMap<std::uint32_t, std::uint64_t> counts;
    const auto count = [&](const Story& story) {
        for (const auto& [position, marker] : story.page_references) ++counts[marker.uid];
    };
    for (const Story& story : document.stories) count(story);
    if (document.xml_story) count(*document.xml_story);
    return counts;
}

}  // namespace

SelfOwner index_self_owner(std::uint32_t index_uid) { return {kSelfTaken, "index", index_uid}; }

SelfOwner topic_self_owner(std::uint32_t index_uid, std::size_t topic) {
    // Topics are numbered by their ids' index, far below 2^32 for any file.
    return {"topic name taken", "topic", std::nullopt, "index", index_uid, static_cast<std::uint32_t>(topic)};
}

TopicSelfIds build_topic_self_ids(const Document& document, SelfRegistry& selves, WarningList* warnings,
                                  const TopicSet* left_out) {
    TopicSelfIds ids;
    if (!document.index) return ids;
    // A pending topic names its parent's id by index, not by a copy: a
    // topic of many subtopics would copy its long id for each.
    constexpr std::size_t kTop = static_cast<std::size_t>(-1);
    struct Pending {
        const IndexTopic* topic;
        std::size_t parent;  // in ids.ids; kTop below the index
    };
    std::vector<Pending> stack;
    PathBudget budget;  // the ids' bytes, then their references'
    std::size_t id_bytes = 0;  // taken for the ids alone
    // Counted when an id first costs its references: real documents' ids are short.
    std::optional<HashMap<std::uint32_t, std::uint64_t>> markers;
    // Whether `paying` pays the references of a topic with this id.
    const auto references_paid = [&](PathBudget& paying, const IndexTopic& topic, std::string_view id) {
        const std::size_t cost = reference_name_cost(attribute_value_bytes(id));
        if (cost == 0) return true;
        if (!markers) markers = count_page_reference_markers(document);
        std::uint64_t uses = 0;
        for (std::uint32_t uid : topic.page_references) {
            if (const auto found = markers->find(uid); found != markers->end()) uses += found->second;
        }
        return paying.take_each(uses, cost);
    };
    const std::string prefix = format_object_ref(document.index->uid);
    const auto& top = document.index->topics;
    for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back({&*it, kTop});
    while (!stack.empty()) {
        const Pending pending = stack.back();
        stack.pop_back();
        const std::string_view parent_id = pending.parent == kTop ? prefix : ids.ids[pending.parent];
        std::expected<std::string, PathLeftOut> id = topic_self_id(parent_id, pending.topic->name);
        // Decided by the id as the part carries it, before any page
        // reference is given it: a topic whose id another holds is not
        // written, and nothing below it is, and it pays nothing.
        if (id && selves.holds(*id)) {
            if (warnings) {
                warnings->push_of_kind("topic name taken", [&] {
                    return "topic " + shown_text(pending.topic->name) + " of index " +
                           decimal(document.index->uid) + " has the Self of an earlier topic; left out";
                });
            }
            continue;
        }
        // Only a topic to be written pays, its id and its references
        // together: one the budget cannot pay whole takes none of it.
        if (id && left_out && left_out->contains(pending.topic)) id = std::unexpected(PathLeftOut::over_budget);
        if (id) {
            const std::size_t cost = topic_self_id_cost(parent_id);
            PathBudget paying = budget;
            if (paying.take(cost) && references_paid(paying, *pending.topic, *id)) {
                budget = paying;
                id_bytes += cost;
            } else {
                id = std::unexpected(PathLeftOut::over_budget);
            }
        }
        if (!id) {
            if (warnings) {
                warnings->push_of_kind("topic name too long", [&] {
                    return path_left_out_warning("topic of index " + decimal(document.index->uid),
                                                 id.error());
                });
            }
            continue;
        }
        const std::size_t topic = ids.ids.size();
        // The Index element holds the topics: its Self is theirs first.
        if (topic == 0) selves.reserve(prefix, index_self_owner(document.index->uid));
        selves.reserve(*id, topic_self_owner(document.index->uid, topic));
        for (std::uint32_t uid : pending.topic->page_references) {
            ids.topic_of_reference[uid] = topic;
        }
        const auto& subs = pending.topic->topics;
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) stack.push_back({&*it, topic});
        ids.ids.push_back(std::move(*id));
        ids.topics.push_back(pending.topic);
    }
    ids.references = ReferenceBudget(PathBudget::spent(id_bytes));
    return ids;
}

const std::string* TopicSelfIds::pay(std::uint32_t page_reference) const {
    const auto it = topic_of_reference.find(page_reference);
    if (it == topic_of_reference.end()) return nullptr;
    const std::string& id = ids[it->second];
    // Topics are numbered by their ids' index, far below 2^32 for any file.
    if (!references.pay(static_cast<std::uint32_t>(it->second), attribute_value_bytes(id))) return nullptr;
    return &id;
}

TopicSet TopicSelfIds::past_budget() const {
    TopicSet past;
    for (const std::uint32_t topic : references.over_budget()) past.insert(topics[topic]);
    return past;
}

std::optional<std::string_view> form_state_type_name(std::uint32_t code) {
    switch (code) {
        case 0: return "Up";
        case 1: return "Rollover";
        case 2: return "Down";
        case 3: return "UpOn";
        case 4: return "UpOff";
        case 6: return "RolloverOff";
        case 7: return "DownOn";
        case 8: return "DownOff";
        default: return std::nullopt;
    }
}

bool writes_form_state(const FormField& form, const FormState& state) {
    return form.kind == kMultiStateForm || form_state_type_name(state.code).has_value();
}

void for_each_written_item(const Document& document,
                           const std::function<void(const PageItem&)>& visit) {
    for_each_document_item(document, visit, writes_form_state);
}

const UidSet& cached_media_item_ids(const WriterContext& context) {
    if (context.media_item_ids) return *context.media_item_ids;
    UidSet ids;
    for_each_written_item(context.document, [&](const PageItem& item) {
        for (const MediaItem& media : item.media) ids.insert(media.uid);
    });
    return context.media_item_ids.emplace(std::move(ids));
}

const UidSet& cached_xml_content_ids(const WriterContext& context) {
    if (context.xml_content_ids) return *context.xml_content_ids;
    UidSet ids;
    for (const Story& story : context.document.stories) ids.insert(story.uid);
    for_each_written_item(context.document, [&](const PageItem& item) {
        ids.insert(item.uid);
        for (const PlacedGraphic& graphic : item.graphics) ids.insert(graphic.uid);
        for (const MediaItem& media : item.media) ids.insert(media.uid);
    });
    return context.xml_content_ids.emplace(std::move(ids));
}

const MixedInk& mixed_ink_list_source(
    const MixedInk& mixed, const HashMap<std::uint32_t, const MixedInk*>& mixed_inks_by_uid) {
    if (mixed.parent_uid) {
        if (const auto group = mixed_inks_by_uid.find(*mixed.parent_uid); group != mixed_inks_by_uid.end()) {
            return *group->second;
        }
    }
    return mixed;
}

UidSet collect_written_swatch_uids(const Document& document) {
    UidSet written;
    written.reserve(document.self_ids.size());
    for (const auto& [uid, self] : document.self_ids) written.insert(uid);
    if (document.mixed_inks.empty()) return written;
    UidSet inks;
    UidSet colours;
    HashMap<std::uint32_t, const MixedInk*> mixed_inks_by_uid;
    for (const Ink& ink : document.inks) inks.insert(ink.uid);
    for (const Colour& colour : document.colours) colours.insert(colour.uid);
    for (const MixedInk& mixed : document.mixed_inks) mixed_inks_by_uid.try_emplace(mixed.uid, &mixed);
    // Members share their lists: each is tried once.
    HashMap<const MixedInkLists*, bool> resolves;
    for (const MixedInk& mixed : document.mixed_inks) {
        const MixedInk& source = mixed_ink_list_source(mixed, mixed_inks_by_uid);
        auto found = resolves.find(source.lists.get());
        if (found == resolves.end()) {
            found = resolves.emplace(source.lists.get(), mixed_ink_lists_resolve(source, inks, colours)).first;
        }
        if (!found->second) written.erase(mixed.uid);
    }
    return written;
}

const UidSet& cached_master_spread_ids(const WriterContext& context) {
    if (context.master_spread_ids) return *context.master_spread_ids;
    UidSet ids;
    for (const Spread& spread : context.document.master_spreads) ids.insert(spread.uid);
    return context.master_spread_ids.emplace(std::move(ids));
}

const UidSet& collect_timing_target_ids(const WriterContext& context) {
    if (context.timing_target_ids) return *context.timing_target_ids;
    UidSet ids;
    for_each_written_item(context.document, [&](const PageItem& item) {
        ids.insert(item.uid);
        for (const MediaItem& media : item.media) ids.insert(media.uid);
        const FormField* form = item.form_field();
        if (form && form->kind == kButtonForm) {
            for (const Behaviour& behaviour : form->behaviours) ids.insert(behaviour.uid);
        }
    });
    return context.timing_target_ids.emplace(std::move(ids));
}

}  // namespace quib
