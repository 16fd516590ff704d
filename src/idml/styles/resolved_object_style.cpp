#include "idml/styles/resolved_object_style.hpp"

#include <algorithm>
#include <unordered_set>

#include "idml/context.hpp"
#include "idml/styles/name_clashes.hpp"
#include "idml/styles/object_style_element.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

void take_text_frame_records(const TextFrameSettings& s, ResolvedObjectStyle& resolved) {
    if (!resolved.footnote_options && s.footnotes_span_across_columns &&
        s.footnotes_minimum_spacing && s.footnotes_space_between) {
        resolved.footnote_options = ResolvedObjectStyle::FootnoteOptions{
            *s.footnotes_minimum_spacing, *s.footnotes_span_across_columns == 1,
            *s.footnotes_space_between};
    }
    if (!resolved.baseline_grid && s.use_custom_baseline_grid) {
        resolved.baseline_grid = ResolvedObjectStyle::BaselineGrid{
            s.use_custom_baseline_grid, s.baseline_grid_start, s.baseline_grid_increment,
            s.baseline_grid_relative_option, s.baseline_grid_colour};
    }
    if (!resolved.inset_spacing) resolved.inset_spacing = s.inset_spacing;
}

std::shared_ptr<const ResolvedObjectStyle> build(const WriterContext& context,
                                                 const ObjectStyle& requested) {
    const auto& styles = context.document.object_styles;
    const ObjectStyle* root = find_root_object_style(context);
    auto resolved = std::make_shared<ResolvedObjectStyle>();
    resolved->category_codes = requested.enabled_categories;

    std::unordered_set<std::uint32_t> visited;
    const ObjectStyle* style = &requested;
    while (style && visited.insert(style->uid).second) {
        const bool is_root = is_root_object_style(*style);
        const Element element = write_object_style(context, *style, is_root);
        append_new_attribute_pairs(resolved->style_attributes, element.attributes);
        for (const AttributeEntry& entry : style->transparency_attributes.entries) {
            const bool known = std::any_of(
                resolved->transparency_entries.begin(), resolved->transparency_entries.end(),
                [&](const AttributeEntry& e) { return e.id == entry.id; });
            if (!known) resolved->transparency_entries.push_back(entry);
        }
        if (style->text_frame_settings) take_text_frame_records(*style->text_frame_settings, *resolved);
        if (style->text_frame_settings || is_root) {
            if (const Element* frame = element.child("TextFramePreference")) {
                append_new_attribute_pairs(resolved->text_frame_attributes, frame->attributes);
            }
        }
        const auto base = style->based_on != 0 ? styles.find(style->based_on) : styles.end();
        if (base != styles.end()) {
            style = &base->second;
        } else {
            style = is_root ? nullptr : root;
        }
    }
    if (resolved->text_frame_attributes.empty()) {
        const Element element = write_object_style(context, requested, false);
        if (const Element* frame = element.child("TextFramePreference")) {
            resolved->text_frame_attributes = frame->attributes;
        }
    }
    resolved->transparency_index =
        std::make_shared<const AttributeIndex>(std::span<const AttributeEntry>(resolved->transparency_entries));
    return resolved;
}

}  // namespace

const std::string* ResolvedObjectStyle::style_attribute(std::string_view name) const {
    for (const auto& [key, value] : style_attributes) {
        if (key == name) return &value;
    }
    return nullptr;
}

const AttributeValue* ResolvedObjectStyle::transparency_value(std::uint32_t id) const {
    for (const AttributeEntry& entry : transparency_entries) {
        if (entry.id == id) return &entry.value;
    }
    return nullptr;
}

bool is_root_object_style(const ObjectStyle& style) {
    return style.builtin && style.name == "[None]" && style.based_on == 0;
}

const ObjectStyle* find_root_object_style(const WriterContext& context) {
    for (const auto& [uid, style] : context.document.object_styles) {
        if (is_root_object_style(style)) return &style;
    }
    return nullptr;
}

std::shared_ptr<const ResolvedObjectStyle> resolve_applied_object_style(
    const WriterContext& context, std::uint32_t applied) {
    // The item names the style that keeps the Self, and is written against it.
    const std::uint32_t uid = object_style_owning_self(context, applied);
    // The cache is only looked at and filled here, never held across the
    // walk: building a style's element uses the context again.
    if (auto found = context.resolved_object_styles.find(uid);
        found != context.resolved_object_styles.end()) {
        return found->second;
    }
    const auto style = context.document.object_styles.find(uid);
    if (style == context.document.object_styles.end()) return nullptr;
    auto resolved = build(context, style->second);
    context.resolved_object_styles.emplace(uid, resolved);
    return resolved;
}

void append_new_attribute_pairs(ElementAttributes& list, const ElementAttributes& pairs) {
    for (const auto& pair : pairs) {
        const bool known = std::any_of(list.begin(), list.end(),
                                       [&](const auto& p) { return p.first == pair.first; });
        if (!known) list.push_back(pair);
    }
}

}  // namespace quib
