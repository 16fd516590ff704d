// An object style with its BasedOn chain merged, nearest style first: what
// page items inherit from their applied object style. Each style is resolved
// once per package, from its base's record, and shared.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "idml/element.hpp"
#include "model/attrs.hpp"
#include "model/styles/category_set.hpp"

namespace quib {

struct WriterContext;
struct ObjectStyle;
struct TableStyleContext;

// Name-value pairs, the first of each name counting. A resolved style points
// at strings kept once for the package, where the style that states a value
// first put it, so a value is never copied down a chain, nor into the items
// that take it: they hold it by shared().
class StyleAttributes {
public:
    struct Entry {
        std::string_view name;
        const AttributeText* value = nullptr;
        std::uint32_t slot = 0;  // the name's number in the package's resolutions
    };

    StyleAttributes() = default;
    // Pairs of its own, for a record put together by hand.
    StyleAttributes(std::initializer_list<ElementAttribute> pairs);

    // The value of the first entry of that name.
    const AttributeText* find(std::string_view name) const;
    bool empty() const { return entries_.empty(); }
    std::span<const Entry> entries() const { return entries_; }
    // The strings must stay while `keeper` lives, which every copy keeps.
    void push_back(const Entry& entry) { entries_.push_back(entry); }
    void keep(std::shared_ptr<const void> keeper) { keeper_ = std::move(keeper); }
    // One of the values as a handle that keeps it alive, without a copy.
    std::shared_ptr<const AttributeText> shared(const AttributeText* value) const { return {keeper_, value}; }

private:
    std::vector<Entry> entries_;
    // What keeps the strings: the package's store of resolved values, or
    // the pairs of a record put together by hand.
    std::shared_ptr<const void> keeper_;
};

// The value of the first pair of that name, as for plain pairs.
const AttributeText* find_pair(const StyleAttributes& pairs, std::string_view name);

struct ResolvedObjectStyle {
    struct FootnoteOptions {
        double minimum_spacing = 0;
        bool span_across_columns = false;
        double space_between = 0;
    };
    struct BaselineGrid {
        std::optional<bool> use_custom;
        std::optional<double> starting_offset;
        std::optional<double> increment;
        std::optional<std::uint16_t> relative_option;
        std::optional<std::uint32_t> colour;
    };
    // By id, the first entry of each id that the transparency writer reads
    // from a style; the values stay in the document.
    using TransparencyEntries = std::vector<std::pair<std::uint32_t, const AttributeValue*>>;
    // What one overprint row (fill, stroke, gap) takes from the style: the
    // swatch its colour names (the document's first with that Self id) and
    // whether it prints ink, its tint read as a number, and its overprint.
    struct OverprintSource {
        std::optional<std::uint32_t> swatch;
        bool ink = false;
        std::optional<double> tint;
        const AttributeText* overprint = nullptr;
    };
    using OverprintSources = std::array<OverprintSource, 3>;

    std::optional<std::array<double, 4>> inset_spacing;
    StyleAttributes style_attributes;
    StyleAttributes text_frame_attributes;
    std::shared_ptr<const TransparencyEntries> transparency;  // none: no entry
    std::optional<CategorySet> category_codes;
    std::optional<FootnoteOptions> footnote_options;
    std::optional<BaselineGrid> baseline_grid;
    // The custom stroke style its StrokeType names, whose name a use of
    // that text repeats.
    std::optional<std::uint32_t> stroke_style;
    // Worked out once per style, on the first ask (style_overprint_sources,
    // idml/spreads/overprint.hpp), however many items apply it.
    mutable std::optional<OverprintSources> overprint_sources;

    // The value of the first style attribute of that name.
    const AttributeText* style_attribute(std::string_view name) const { return style_attributes.find(name); }
    // The first transparency entry with the id.
    const AttributeValue* transparency_value(std::uint32_t id) const;
};

#ifdef QUIB_TABLE_COUNTS
// The styles whose own records the resolutions took up, for the tests: a
// chain walked again per style shows there in any build. Only test builds
// keep it, as they keep the tables' counts (keyed_hash.hpp).
inline std::uint64_t object_styles_taken_up = 0;
#endif

// The document's root object style: built in, named exactly "[None]", no
// BasedOn.
bool is_root_object_style(const ObjectStyle& style);

// The first root object style in UID order, if any.
const ObjectStyle* find_root_object_style(const WriterContext& context);

// The merged record of the style that an item applying the UID names (the
// style kept with its Self when it was left out as a name clash), or none
// when the document has no such style. Records are kept in the context.
std::shared_ptr<const ResolvedObjectStyle> resolve_applied_object_style(
    const WriterContext& context, std::uint32_t uid);

// The document's table and cell styles for the table writers, one for the
// package: what their chains resolve to is kept across tables.
const TableStyleContext& package_table_styles(const WriterContext& context);

}  // namespace quib
