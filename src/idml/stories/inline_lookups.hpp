// Lookups that the writers of inline story content build once per package
// and keep in the WriterContext: users and text variables by name, the
// stories that master spreads show, and per story the first insertion
// entry of each change range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quib {

struct Story;
struct WriterContext;

struct InlineLookups {
    std::unordered_map<std::string, std::size_t> users;           // first user of each name
    std::unordered_map<std::string, std::size_t> text_variables;  // first variable of each name
    // Stories shown by a text frame in the item tree of a master spread.
    std::unordered_set<std::uint32_t> master_spread_stories;
    // Per story, per change range: the index of its first insertion entry.
    std::unordered_map<const Story*, std::vector<std::optional<std::size_t>>> first_insertions;
};

// Built on first use.
InlineLookups& story_inline_lookups(const WriterContext& context);

// The index of the first insertion entry of the story's change range, if any.
std::optional<std::size_t> first_insertion_entry(const WriterContext& context, const Story& story,
                                                 std::size_t change_range);

}  // namespace quib
