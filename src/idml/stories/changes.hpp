// Tracked changes, notes, footnotes and endnotes in story text: the steps
// of write_story_content's walk that write them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "idml/attribute_text.hpp"
#include "idml/stories/inline_steps.hpp"
#include "idml/stories/walk.hpp"

namespace quib {

class XmlWriter;
struct Story;
struct TrackedChange;
struct WriterContext;

inline constexpr std::uint16_t kDeletionChange = 1;
inline constexpr std::uint16_t kInsertionChange = 2;

// (UserName, AppliedDocumentUser) of a change or note by its user's name:
// the first document user of that name gives its Self id, and the unknown
// user (name flag 2) its built-in name; no such user gives the name and "n".
std::pair<std::string, AttributeText> document_user_self_id(const WriterContext& context,
                                                          std::string_view user_name);

// Sets Date, ChangeType, UserName and AppliedDocumentUser on the open element.
void write_change_attributes(const WriterContext& context, XmlWriter& writer,
                             const TrackedChange& change, std::string_view change_type);

// The change range of the story that contains the position (binary search;
// the ranges are in ascending position) and holds an insertion.
std::optional<std::size_t> insertion_range_at(const WriterContext& context, const Story& story,
                                              std::uint64_t position);

// Opens a Change for the insertion of the change range, with the
// attributes of its first insertion entry (none without one).
void open_insertion_change(ContentWalk& walk, std::size_t change_range);

// Indices of the change ranges written around whole text ranges, sorted.
// `spans` are the call's kind-1 hyperlink spans, in ascending position.
std::vector<std::size_t> select_range_spanning_insertions(ContentWalk& walk,
                                                          std::span<const TextRange> ranges,
                                                          std::span<const TextSpan* const> spans);

// Before cutting, in a top-level call: selects the insertions, keeps them
// in the walk, and adds their cut positions and the paragraph breaks of
// the story-level ones to the plan.
void plan_insertions(ContentWalk& walk, std::span<const TextRange> ranges,
                     std::span<const TextSpan* const> spans, StoryLevelPlan& plan);

// Story-level insertions that begin at the position, opened longest first.
void open_story_level_insertions(ContentWalk& walk, std::uint64_t position);
// Closes story-level insertions innermost first while they end at or
// before `end`; with `all`, every one still open.
void close_story_level_insertions(ContentWalk& walk, std::uint64_t end, bool all);

// Paragraph-level insertions that begin at the position: (end, index).
std::vector<std::pair<std::uint64_t, std::size_t>> paragraph_level_insertions_at(
    const ContentWalk& walk, std::uint64_t position);

// A Change for every deleted text that `nested` holds, each paired with
// the next deletion entry of the change ranges that begin at its position,
// its text written nested (one level deeper) with `owner` as owner text;
// too deep, each is left out with a warning.
void write_deleted_texts(const WriterContext& context, XmlWriter& writer, const Story& story,
                         const NestedTextsAt& nested, std::string_view owner);

// Walk steps at one position.
// Step 3: deleted text anchored here, once per position.
void write_change(ContentWalk& walk, std::uint64_t position, char32_t character);
// Step 5: the inline insertion Change opens, stays open or closes.
void walk_inline_insertion(ContentWalk& walk, std::uint64_t position, char32_t character);
// Step 7: a note anchored here; true when one was (the character is consumed).
bool write_note(ContentWalk& walk, std::uint64_t position, char32_t character);

// Closes the open inline insertion Change, after writing the pending text.
void close_inline_change(ContentWalk& walk);

}  // namespace quib
