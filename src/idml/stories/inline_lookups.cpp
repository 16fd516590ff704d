/*
 * Builds lookup tables over the document on first demand and answers which entry of a change range
 * is its first insertion. The tables hang off the WriterContext, so writers that share a context
 * share one instance. User, variable and master-spread tables are filled together in one pass,
 * while the insertion table grows story by story as stories are asked about.
 */
#include "idml/stories/inline_lookups.hpp"

#include <memory>

#include "idml/context.hpp"
#include "idml/stories/changes.hpp"
#include "model/document.hpp"
#include "model/stories/story.hpp"

namespace quib {

namespace {

// Every story that a text frame anywhere in the master spreads' item
// trees shows. Iterative: item trees can be deep.
HashSet<std::uint32_t> stories_of_master_spreads(const Document& document) {
    HashSet<std::uint32_t> stories;
    std::vector<const PageItem*> stack;
    for (const Spread& spread : document.master_spreads) {
        for (const PageItem& item : spread.items) stack.push_back(&item);
    }
    // An explicit stack replaces recursion, so a deep item tree cannot exhaust the call stack. The
    // visiting order does not matter because the result is a set.
    while (!stack.empty()) {
        const PageItem* item = stack.back();
        stack.pop_back();
        if (const auto story = item->story()) stories.insert(*story);
        for (const PageItem& member : item->children) stack.push_back(&member);
    }
    return stories;
}

std::shared_ptr<InlineLookups> build_inline_lookups(const Document& document) {
    auto lookups = std::make_shared<InlineLookups>();
    for (std::size_t i = 0; i < document.users.size(); ++i) {
        // try_emplace leaves an existing key alone, so of two users with the same name at indexes
        // 2 and 5, the name maps to 2.
        lookups->users.try_emplace(document.users[i].name, i);
    }
    for (std::size_t i = 0; i < document.text_variables.size(); ++i) {
        lookups->text_variables.try_emplace(document.text_variables[i].name, i);
    }
    lookups->master_spread_stories = stories_of_master_spreads(document);
    return lookups;
}

}  // namespace

InlineLookups& story_inline_lookups(const WriterContext& context) {
    // The context is const here, yet its lookup slot is filled on the first call; later calls
    // reuse that object.
    if (!context.inline_lookups) context.inline_lookups = build_inline_lookups(context.document);
    return *context.inline_lookups;
}

std::optional<std::size_t> first_insertion_entry(const WriterContext& context, const Story& story,
                                                 std::size_t change_range) {
    auto& cache = story_inline_lookups(context).first_insertions;
    // The key is the story's address, so callers must pass the same Story object, not a copy, to
    // hit the cache.
    auto found = cache.find(&story);
    if (found == cache.end()) {
        std::vector<std::optional<std::size_t>> firsts;
        firsts.reserve(story.tracked_changes.size());
        for (const TrackedChangeRange& range : story.tracked_changes) {
            std::optional<std::size_t> first;
            for (std::size_t i = 0; i < range.changes.size() && !first; ++i) {
                if (range.changes[i].change_type == kInsertionChange) first = i;
            }
            // Pushed even when no insertion was found, which keeps index i of the vector equal to
            // change range i.
            firsts.push_back(first);
        }
        found = cache.emplace(&story, std::move(firsts)).first;
    }
    // A range index past the story's tracked changes gives none instead of reading out of bounds.
    return change_range < found->second.size() ? found->second[change_range] : std::nullopt;
}

}  // namespace quib
