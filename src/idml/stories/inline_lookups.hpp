// Lookups that the writers of inline story content build once per package
// and keep in the WriterContext: users and text variables by name, the
// stories that master spreads show, and per story the first insertion
// entry of each change range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "keyed_hash.hpp"

namespace quib {

struct Story;
struct WriterContext;

struct InlineLookups {
    HashMap<std::string, std::size_t> users;           // first user of each name
    HashMap<std::string, std::size_t> text_variables;  // first variable of each name
    // Stories shown by a text frame in the item tree of a master spread.
    HashSet<std::uint32_t> master_spread_stories;
    // Per story, per change range: the index of its first insertion entry.
    HashMap<const Story*, std::vector<std::optional<std::size_t>>> first_insertions;
};

// Built on first use.
InlineLookups& story_inline_lookups(const WriterContext& context);

// The index of the first insertion entry of the story's change range, if any.
std::optional<std::size_t> first_insertion_entry(const WriterContext& context, const Story& story,
                                                 std::size_t change_range);

}  // namespace quib
