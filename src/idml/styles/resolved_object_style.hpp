// An object style with its BasedOn chain merged, nearest style first: what
// page items inherit from their applied object style. Built once per UID per
// package and shared.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "idml/element.hpp"
#include "model/attrs.hpp"

namespace quib {

struct WriterContext;
struct ObjectStyle;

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

    std::optional<std::array<double, 4>> inset_spacing;
    ElementAttributes style_attributes;
    ElementAttributes text_frame_attributes;
    std::vector<AttributeEntry> transparency_entries;
    std::shared_ptr<const AttributeIndex> transparency_index;  // of the entries, as built
    std::optional<std::vector<std::uint32_t>> category_codes;
    std::optional<FootnoteOptions> footnote_options;
    std::optional<BaselineGrid> baseline_grid;

    // The value of the first style attribute of that name.
    const std::string* style_attribute(std::string_view name) const;
    // The first transparency entry with the id.
    const AttributeValue* transparency_value(std::uint32_t id) const;
};

// The document's root object style: built in, named exactly "[None]", no
// BasedOn.
bool is_root_object_style(const ObjectStyle& style);

// The first root object style in UID order, if any.
const ObjectStyle* find_root_object_style(const WriterContext& context);

// The merged record of the style that an item applying the UID names (the
// style kept with its Self when it was left out as a name clash), or none
// when the document has no such style. Found records are cached in the
// context.
std::shared_ptr<const ResolvedObjectStyle> resolve_applied_object_style(
    const WriterContext& context, std::uint32_t uid);

// Appends each pair whose name is not yet in the list, in order.
void append_new_attribute_pairs(ElementAttributes& list, const ElementAttributes& pairs);

}  // namespace quib
