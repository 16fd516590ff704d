// The styles a package cannot afford to name. A reference repeats the
// style's whole qualified name on every use; what a name holds past
// kFreeReferenceNameBytes is paid from the budget of repeated path bytes
// (idml/names.hpp), so that a few long-named styles applied to every cell
// of a large table cannot multiply the package.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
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

// The kinds of style that references name.
enum class StyleKind : std::uint8_t { text, table, cell, object };

// What the budget weighs of one reference to each style whose name passes
// the free length: escaped_qualified_name_bytes. Each style is weighed
// once, before the package is written, so that a reference is paid or
// refused before its text is made. A document whose names all stay within
// the free length costs one look at each style, and its references none.
class StyleReferenceWeights {
public:
    using Weights = std::map<std::uint32_t, std::size_t>;

    StyleReferenceWeights() = default;
    // The styles of the document, other than those of `left_out`.
    StyleReferenceWeights(const Document& document, const StyleGroupPaths& paths,
                          const PathsLeftOut& left_out);

    // The name bytes of a reference to the style; 0 for a style within the
    // free length or not weighed, which the budget does not pay for.
    std::size_t name_bytes(StyleKind kind, std::uint32_t uid) const {
        const Weights& weights = of(kind);
        if (weights.empty()) return 0;
        const auto found = weights.find(uid);
        return found == weights.end() ? 0 : found->second;
    }
    const Weights& of(StyleKind kind) const { return kinds_[static_cast<std::size_t>(kind)]; }
    bool empty() const;

private:
    std::array<Weights, 4> kinds_;
};

// The styles whose references would pass `budget` by an estimate made
// before anything is written: one reference for each text range, table,
// table cell, page item, placed graphic and media item that applies the
// style, in every story the package writes (the XML backing story
// included), which the parts name it at least as often. Styles are taken
// kind by kind in UID order, each while the budget lasts.
UidSet styles_past_reference_budget(const Document& document, const StyleReferenceWeights& weights,
                                    PathBudget budget);

}  // namespace quib
