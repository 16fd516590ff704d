// The styles a package cannot afford to name. A reference repeats the
// style's whole qualified name on every use; what a name holds past
// kFreeReferenceNameBytes is paid from the budget of repeated path bytes
// (idml/names.hpp), so that a few long-named styles applied to every cell
// of a large table cannot multiply the package.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "idml/context.hpp"

namespace quib {

struct Document;
struct Story;
struct TextRange;

// Calls `visit` with each list of text ranges that the story's part writes:
// its own, then its footnotes', notes', deleted texts' and table cells'.
void for_each_range_list(const Story& story,
                         const std::function<void(const std::vector<TextRange>&)>& visit);

// The length of a style's escaped qualified name as written (see
// written_value_bytes), from the group path the map gives its UID and its
// own name: what each reference to it repeats.
std::size_t escaped_qualified_name_bytes(const StyleGroupPaths& paths, std::uint32_t uid,
                                         std::string_view name, bool builtin);

// The styles, other than those of `left_out`, whose references would pass
// `budget` by an estimate made before anything is written: one reference
// for each text range, table, table cell, page item, placed graphic and
// media item that applies the style, which the parts name it at least as
// often. Styles are taken family by family in UID order, each while the
// budget lasts. A document whose names all stay within the free length
// costs one look at each style.
UidSet styles_past_reference_budget(const Document& document, const StyleGroupPaths& paths,
                                    const PathsLeftOut& left_out, PathBudget budget);

}  // namespace quib
