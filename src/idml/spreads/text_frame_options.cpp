#include "idml/spreads/text_frame_options.hpp"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/typed.hpp"
#include "idml/ui_colour.hpp"
#include "idml/values.hpp"
#include "idml/xml.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

constexpr std::array<std::string_view, 5> kFirstBaselineOffsets = {
    "LeadingOffset", "AscentOffset", "CapHeight", "EmboxHeight", "XHeight"};
constexpr std::array<std::string_view, 4> kVerticalJustifications = {
    "TopAlign", "CenterAlign", "BottomAlign", "JustifyAlign"};
constexpr std::array<std::string_view, 5> kAutoSizingTypes = {
    "Off", "HeightOnly", "WidthOnly", "HeightAndWidth", "HeightAndWidthProportionally"};
constexpr std::array<std::string_view, 9> kReferencePoints = {
    "TopLeftPoint",    "TopCenterPoint", "TopRightPoint",
    "LeftCenterPoint", "CenterPoint",    "RightCenterPoint",
    "BottomLeftPoint", "BottomCenterPoint", "BottomRightPoint"};
constexpr std::array<std::string_view, 4> kRelativeOptions = {"TopOfPage", "TopOfMargin",
                                                              "TopOfFrame", "TopOfInset"};

template <std::size_t N>
std::optional<std::string_view> code_name(const std::array<std::string_view, N>& table,
                                          std::uint32_t code) {
    if (code >= N) return std::nullopt;
    return table[code];
}

std::string flag(bool value) { return value ? "true" : "false"; }

// Above 13.0 by the document's version, else by its last version record.
bool above_13_0(const Document& document) {
    const auto above = [](std::uint32_t major, std::uint32_t minor) {
        return major > 13 || (major == 13 && minor != 0);
    };
    if (above(document.version_major, document.version_minor)) return true;
    return document.record_version &&
           above(document.record_version->first, document.record_version->second);
}

bool has_name(const ElementAttributes& pairs, std::string_view name) {
    for (const auto& [key, value] : pairs) {
        if (key == name) return true;
    }
    return false;
}

std::optional<Element> baseline_colour_element(const WriterContext& context,
                                               const TextFramePreferences& preferences,
                                               const BaselineGridSettings& grid) {
    if (grid.colour_uid != 0) {
        if (!preferences.baseline_grid_colour) return std::nullopt;
        return ui_color_property("BaselineFrameGridColor", *preferences.baseline_grid_colour);
    }
    const BaselineFrameGridColour& colour = context.document.preferences.baseline_frame_grid_colour;
    using Kind = BaselineFrameGridColour::Kind;
    if (colour.kind == Kind::None) return std::nullopt;
    const std::uint32_t kind = colour.kind == Kind::Rgb ? 0 : colour.kind == Kind::Charcoal ? 1 : 2;
    return baseline_frame_grid_color_property(kind, colour.rgb);
}

}  // namespace

ElementAttributes text_frame_preference_pairs(const WriterContext& context,
                                              const TextFramePreferences& p) {
    const Document& document = context.document;
    ElementAttributes pairs;
    const auto add = [&](std::string_view name, std::string value) {
        pairs.emplace_back(std::string(name), std::move(value));
    };
    const auto add_code = [&](std::string_view name, std::optional<std::string_view> value) {
        if (value) add(name, std::string(*value));
    };
    add("TextColumnCount", std::to_string(p.column_count));
    add("TextColumnGutter", format_number(p.column_gutter));
    add("TextColumnFixedWidth", format_number(p.column_fixed_width));
    add_code("FirstBaselineOffset", code_name(kFirstBaselineOffsets, p.first_baseline_offset));
    add_code("VerticalJustification", code_name(kVerticalJustifications, p.vertical_justification));
    add("VerticalBalanceColumns", flag(p.vertical_balance_columns));
    if (p.auto_sizing_type) add_code("AutoSizingType", code_name(kAutoSizingTypes, *p.auto_sizing_type));
    if (p.auto_sizing_reference_point) {
        add_code("AutoSizingReferencePoint", code_name(kReferencePoints, *p.auto_sizing_reference_point));
    }
    if (p.column_max_width) add("TextColumnMaxWidth", format_number(*p.column_max_width));
    add("UseFixedColumnWidth", flag(p.use_fixed_column_width));
    if (const auto& limits = p.auto_sizing_limits) {
        add("UseMinimumHeightForAutoSizing", flag(limits->use_minimum_height));
        add("MinimumHeightForAutoSizing", format_number(limits->minimum_height));
        add("UseMinimumWidthForAutoSizing", flag(limits->use_minimum_width));
        add("MinimumWidthForAutoSizing", format_number(limits->minimum_width));
        add("UseNoLineBreaksForAutoSizing", flag(limits->use_no_line_breaks));
    }
    add("IgnoreWrap", flag(p.ignore_wrap.value_or(false)));
    add("MinimumFirstBaselineOffset", "0");

    const ElementAttributes written =
        when_written_values("TextFrame/TextFramePreference", document.version_major);
    const bool footnotes = above_13_0(document);
    if (has_name(written, "ColumnRuleOffset")) {
        add("ColumnRuleStrokeWidth", format_number(p.column_rule ? p.column_rule->stroke_width : 1.0));
        if (!p.column_rule) {
            add("ColumnRuleStrokeColor", "Color/Black");
        } else if (p.column_rule->stroke_colour == 0) {
            add("ColumnRuleStrokeColor", "n");
        } else if (auto self = swatch_self_id_by_uid(document, p.column_rule->stroke_colour)) {
            add("ColumnRuleStrokeColor", *self);
        }
        add("ColumnRuleOverride", flag(p.column_rule_override.value_or(false)));
    }
    if (has_name(written, "FootnotesEnableOverrides") && footnotes) {
        const FootnoteSpacing spacing = p.footnote_spacing.value_or(FootnoteSpacing{});
        add("FootnotesSpanAcrossColumns", flag(p.footnotes_span_columns));
        add("FootnotesMinimumSpacing", format_number(spacing.minimum_spacing));
        add("FootnotesSpaceBetween", format_number(spacing.space_between));
    }
    for (const auto& [name, value] : written) {
        if (has_name(pairs, name)) continue;
        if (!footnotes && name.starts_with("Footnotes")) continue;
        add(name, value);
    }
    return pairs;
}

std::optional<Element> baseline_frame_grid_option(const WriterContext& context,
                                                  const TextFramePreferences& preferences) {
    // Without a resolved object style every value is the frame's own.
    const BaselineGridSettings grid = preferences.baseline_grid.value_or(BaselineGridSettings{});
    Element element;
    element.name = "BaselineFrameGridOption";
    const auto add = [&](std::string_view name, std::string value) {
        element.attributes.emplace_back(std::string(name), std::move(value));
    };
    add("UseCustomBaselineFrameGrid", flag(grid.use_custom));
    add("StartingOffsetForBaselineFrameGrid", format_number(grid.starting_offset));
    if (auto option = code_name(kRelativeOptions, grid.relative_option)) {
        add("BaselineFrameGridRelativeOption", std::string(*option));
    }
    add("BaselineFrameGridIncrement", format_number(grid.increment));
    if (auto colour = baseline_colour_element(context, preferences, grid)) {
        set_properties_child(element, std::move(*colour));
    }
    if (element.attributes.empty() && element.children.empty()) return std::nullopt;
    return element;
}

std::vector<Element> inset_list_items(std::span<const double> numbers) {
    std::vector<Element> items;
    for (double number : numbers) {
        Element item;
        item.name = "ListItem";
        item.attributes = {{"type", "unit"}};
        item.text = format_number(number);
        items.push_back(std::move(item));
    }
    return items;
}

bool path_is_rectangle(const PathGeometry& paths) {
    if (paths.size() != 1 || paths.front().points.size() != 4) return false;
    const std::vector<PathPoint>& points = paths.front().points;
    for (const PathPoint& point : points) {
        if (point.left_direction != point.anchor || point.right_direction != point.anchor) return false;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& a = points[i].anchor;
        const auto& b = points[(i + 1) % 4].anchor;
        if (!(std::abs(a[0] - b[0]) <= 1e-4) && !(std::abs(a[1] - b[1]) <= 1e-4)) return false;
    }
    return true;
}

bool text_frame_rectangle_flag(const WriterContext&, const PageItem& item) {
    return path_is_rectangle(item.paths);
}

void write_text_frame_options(const WriterContext& context, XmlWriter& writer,
                              const PageItem& item, const TextFramePreferences& preferences) {
    writer.start_element("TextFramePreference");
    for (const auto& [name, value] : text_frame_preference_pairs(context, preferences)) {
        writer.set_attribute(name, value);
    }
    writer.start_element("Properties");
    if (text_frame_rectangle_flag(context, item)) {
        const std::array<double, 4> insets = {preferences.inset_top, preferences.inset_left,
                                              preferences.inset_bottom, preferences.inset_right};
        Element spacing;
        spacing.name = "InsetSpacing";
        spacing.attributes = {{"type", "list"}};
        spacing.children = inset_list_items(insets);
        write_element_tree(writer, spacing);
    } else {
        Element spacing;
        spacing.name = "InsetSpacing";
        spacing.attributes = {{"type", "unit"}};
        spacing.text = format_number(preferences.inset);
        write_element_tree(writer, spacing);
    }
    writer.end_element();
    writer.end_element();
    if (auto grid = baseline_frame_grid_option(context, preferences)) write_element_tree(writer, *grid);
    if (context.document.version_major >= 12) {
        // With no style to compare against, the frame's options are always stated.
        const FootnoteSpacing spacing = preferences.footnote_spacing.value_or(FootnoteSpacing{});
        writer.write_empty_element("TextFrameFootnoteOptionsObject",
                                   {{"EnableOverrides", "false"},
                                    {"SpanFootnotesAcross", preferences.footnotes_span_columns ? "true" : "false"},
                                    {"MinimumSpacingOption", format_number(spacing.minimum_spacing)},
                                    {"SpaceBetweenFootnotes", format_number(spacing.space_between)}});
    }
}

}  // namespace quib
