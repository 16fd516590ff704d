/*
 * Turns a text frame's stored preferences into XML, measuring each group of values against the
 * applied object style so that what the style already gives can be left out.
 * write_text_frame_options drives it: it resolves the style, builds a full list of name and value
 * pairs, drops those the style holds, then writes the preference element, the baseline grid and
 * the footnote options in that order. A value is left to the style only when the style both
 * enables the value's category and states the same value. Numbers in the pairs are compared as
 * formatted text, while the insets are compared as doubles.
 */
#include "idml/spreads/text_frame_options.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <string>
#include <string_view>

#include "idml/attrs/convert.hpp"
#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/names.hpp"
#include "idml/spreads/graphic_attributes.hpp"
#include "idml/styles/resolved_object_style.hpp"
#include "idml/typed.hpp"
#include "idml/ui/ui_colour.hpp"
#include "idml/values/values.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// This and the next tables are indexed by the stored numeric code, so the order of the entries is
// the mapping: code 2 here gives "CapHeight". Reordering or inserting an entry changes what
// existing codes are written as.
constexpr std::array<std::string_view, 5> kFirstBaselineOffsets = {
    "LeadingOffset", "AscentOffset", "CapHeight", "EmboxHeight", "XHeight"};
constexpr std::array<std::string_view, 4> kVerticalJustifications = {
    "TopAlign", "CenterAlign", "BottomAlign", "JustifyAlign"};
constexpr std::array<std::string_view, 5> kAutoSizingTypes = {
    "Off", "HeightOnly", "WidthOnly", "HeightAndWidth", "HeightAndWidthProportionally"};
// Runs row by row from the top left, so code 4 is "CenterPoint" and code 8 is "BottomRightPoint".
constexpr std::array<std::string_view, 9> kReferencePoints = {
    "TopLeftPoint",    "TopCenterPoint", "TopRightPoint",
    "LeftCenterPoint", "CenterPoint",    "RightCenterPoint",
    "BottomLeftPoint", "BottomCenterPoint", "BottomRightPoint"};
constexpr std::array<std::string_view, 4> kRelativeOptions = {"TopOfPage", "TopOfMargin",
                                                              "TopOfFrame", "TopOfInset"};

// Looks a code up with a bounds check taken from the table's own size. A code past the end gives
// no name, and callers then add no attribute rather than a made-up one.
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
        // Strictly above: 13.0 gives false, while 13.1 and 14.0 give true.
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

// Category codes that tie the parts together: text_frame_attribute_category returns them for
// attribute names, and style_enables looks for them among the codes a style carries.
constexpr std::uint32_t kGeneralOptions = 0x1B93E;
constexpr std::uint32_t kBaselineOptions = 0xADC8;
constexpr std::uint32_t kFootnoteOptions = 0xADCA;
constexpr std::uint32_t kColumnRuleOptions = 0xADCB;
constexpr std::uint32_t kAutoSizingOptions = 0xADC9;

// Shared because the name is matched again on writing: write_text_frame_preference recognises the
// pair that needs paying for by this exact text.
constexpr std::string_view kColumnRuleColour = "ColumnRuleStrokeColor";

// General attributes share no common prefix, so they are listed by full name. A name missing here
// and from the other tests in text_frame_attribute_category has no category and is never left to a
// style.
constexpr std::array<std::string_view, 10> kGeneralNames = {
    "IgnoreWrap",          "TextColumnCount",     "TextColumnGutter",
    "VerticalThreshold",   "TextColumnMaxWidth",  "UseFixedColumnWidth",
    "TextColumnFixedWidth", "VerticalJustification", "UseFlexibleColumnWidth",
    "VerticalBalanceColumns"};

// A null style, or one without category codes, enables nothing. Callers rely on this to pass a
// null style and have all their values stated.
bool style_enables(const ResolvedObjectStyle* style, std::uint32_t code) {
    return style && style->category_codes && has_code(*style->category_codes, code);
}

// Either condition is enough. Callers pass "the style does not enable this category" first and
// "the value differs from the style's" second.
void push_attribute_if(bool first, bool second, ElementAttributes& pairs, std::string_view name,
                       std::string value) {
    if (first || second) pairs.emplace_back(std::string(name), std::move(value));
}

// Four insets in IEEE total order, so that a frame and a style stating them
// in different places compare as the same set.
std::array<double, 4> sorted_insets(std::array<double, 4> insets) {
    // A plain less-than is not a valid sort order once a NaN is present; strong_order places NaNs
    // and puts -0.0 before +0.0, so the sort stays well defined.
    std::sort(insets.begin(), insets.end(),
              [](double a, double b) { return std::strong_order(a, b) < 0; });
    return insets;
}

// Top, left, bottom, right is also the order in which the InsetSpacing list items are written.
std::array<double, 4> frame_insets(const TextFramePreferences& p) {
    return {p.inset_top, p.inset_left, p.inset_bottom, p.inset_right};
}

// A plain rectangle in an older document whose general options the style
// gives, with the style's insets in some order.
bool insets_left_to_style(const WriterContext& context, const TextFramePreferences& preferences,
                          const ResolvedObjectStyle* style, bool rectangle) {
    // From major version 11 on this is always false, so the insets are then written even when they
    // equal the style's.
    if (!style || !rectangle || context.document.version_major > 10 ||
        !style_enables(style, kGeneralOptions)) {
        return false;
    }
    const std::array<double, 4> own = sorted_insets(frame_insets(preferences));
    // A style that enables the general options but has no insets counts as four zeros. After
    // sorting, a frame with 4, 0, 0, 0 matches a style with 0, 4, 0, 0, since both become 0, 0, 0,
    // 4.
    const std::array<double, 4> styled =
        sorted_insets(style->inset_spacing.value_or(std::array<double, 4>{}));
    for (std::size_t i = 0; i < 4; ++i) {
        // Uses == on doubles, so -0.0 matches +0.0, while a NaN matches nothing and forces the
        // insets to be written.
        if (!(own[i] == styled[i])) return false;
    }
    return true;
}

// Gives the four attribute values in the order write_text_frame_options reads them by index, or
// nothing when the element is to be left out: below major version 12, or when the style gives the
// same values.
std::optional<std::array<std::string, 4>> footnote_options(const WriterContext& context,
                                                           const TextFramePreferences& p,
                                                           const ResolvedObjectStyle* style) {
    if (context.document.version_major < 12) return std::nullopt;
    const FootnoteSpacing spacing = p.footnote_spacing.value_or(FootnoteSpacing{});
    // A style without footnote options is compared as if it held 12, false and 6.
    const ResolvedObjectStyle::FootnoteOptions styled =
        style && style->footnote_options ? *style->footnote_options
                                         : ResolvedObjectStyle::FootnoteOptions{12, false, 6};
    const std::string minimum = format_number(spacing.minimum_spacing);
    const std::string between = format_number(spacing.space_between);
    // The spacings are compared after formatting, so a difference that does not show in the
    // written text does not count as one.
    const bool same = p.footnotes_span_columns == styled.span_across_columns &&
                      same_value(minimum, format_number(styled.minimum_spacing)) &&
                      same_value(between, format_number(styled.space_between));
    // Equal values alone are not enough: unless the style enables the footnote category, the
    // element is still written.
    if (same && style_enables(style, kFootnoteOptions)) return std::nullopt;
    return std::array<std::string, 4>{"false", flag(p.footnotes_span_columns), minimum, between};
}

std::optional<Element> baseline_colour_element(const WriterContext& context,
                                               const TextFramePreferences& preferences,
                                               const BaselineGridSettings& grid) {
    // A nonzero colour id means the frame has its own grid colour, and nothing is written if that
    // colour is not held. Id 0 falls back to the document's preference instead.
    if (grid.colour_uid != 0) {
        if (!preferences.baseline_grid_colour) return std::nullopt;
        return ui_color_property("BaselineFrameGridColor", *preferences.baseline_grid_colour);
    }
    const BaselineFrameGridColour& colour = context.document.preferences.baseline_frame_grid_colour;
    using Kind = BaselineFrameGridColour::Kind;
    if (colour.kind == Kind::None) return std::nullopt;
    // Kind::None has already returned, so 2 covers the kinds other than Rgb and Charcoal.
    const std::uint32_t kind = colour.kind == Kind::Rgb ? 0 : colour.kind == Kind::Charcoal ? 1 : 2;
    return baseline_frame_grid_color_property(kind, colour.rgb);
}

}  // namespace

// Works in two passes: first the values taken from the frame, then whatever names the table for
// this version lists that are still missing. Because of the second pass, a frame value skipped in
// the first, such as one with an unknown code, can still appear with the table's value.
ElementAttributes text_frame_preference_pairs(const WriterContext& context,
                                              const TextFramePreferences& p) {
    const Document& document = context.document;
    ElementAttributes pairs;
    const auto add = [&](std::string_view name, AttributeText value) {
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

    // The table does two jobs: the names in it decide whether the column rule and footnote groups
    // are written for this version, and its values fill the gaps at the end.
    const ElementAttributes written =
        when_written_values("TextFrame/TextFramePreference", document.version_major);
    const bool footnotes = above_13_0(document);
    if (has_name(written, "ColumnRuleOffset")) {
        // With no column rule stored, the group is still stated, with width 1 and black.
        add("ColumnRuleStrokeWidth", format_number(p.column_rule ? p.column_rule->stroke_width : 1.0));
        if (!p.column_rule) {
            add(kColumnRuleColour, fixed_resource_reference("Color/Black"));
        } else if (p.column_rule->stroke_colour == 0) {
            add(kColumnRuleColour, "n");
        } else {
            // Compared with the style's before it is written: paid where written.
            const NameUseBudget::Unpaid unpaid(context.name_uses);
            // With no id for the swatch, no colour pair is added here. The guard above must stay
            // alive across this call, as the pair may yet be dropped in favour of the style or be
            // paid for on writing.
            if (auto self = paid_swatch_self_id(context, p.column_rule->stroke_colour)) {
                add(kColumnRuleColour, *self);
            }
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
        // The frame's own values win: a name already added is skipped, so no attribute appears
        // twice and the table's extras come last.
        if (has_name(pairs, name)) continue;
        // Up to 13.0 the footnote attributes are held back even when the table lists them.
        if (!footnotes && name.starts_with("Footnotes")) continue;
        add(name, value);
    }
    return pairs;
}

// Sorts a name by exact match first, then by prefix, then by "AutoSizing" anywhere in it, since
// that word comes last in names such as UseMinimumHeightForAutoSizing.
std::optional<std::uint32_t> text_frame_attribute_category(std::string_view name) {
    if (std::find(kGeneralNames.begin(), kGeneralNames.end(), name) != kGeneralNames.end()) {
        return kGeneralOptions;
    }
    if (name == "FirstBaselineOffset" || name == "MinimumFirstBaselineOffset") return kBaselineOptions;
    if (name.starts_with("Footnotes")) return kFootnoteOptions;
    if (name.starts_with("ColumnRule")) return kColumnRuleOptions;
    if (name.find("AutoSizing") != std::string_view::npos) return kAutoSizingOptions;
    return std::nullopt;
}

void drop_style_text_frame_values(ElementAttributes& pairs, std::uint32_t version_major,
                                  const ResolvedObjectStyle& style) {
    // A pair goes only if its category is enabled, the style holds the same name and the values
    // match; failing any of these it stays.
    std::erase_if(pairs, [&](const ElementAttribute& pair) {
        const auto& [name, value] = pair;
        // Newer versions always state these, whatever the style says.
        if (name == "TextColumnCount" && version_major > 9) return false;
        // The two limits differ: at major version 8 or 9 TextColumnMaxWidth is always kept, while
        // TextColumnCount can still be dropped.
        if (name == "TextColumnMaxWidth" && version_major > 7) return false;
        const std::optional<std::uint32_t> category = text_frame_attribute_category(name);
        if (!category || !style_enables(&style, *category)) return false;
        const AttributeText* styled = find_pair(style.text_frame_attributes, name);
        return styled && same_value(*styled, value);
    });
}

// Builds the frame's and the style's grids as the same struct and compares them field by field. An
// absent frame grid takes the struct's defaults and is compared like a stored one.
std::optional<Element> baseline_frame_grid_option(const WriterContext& context,
                                                  const TextFramePreferences& preferences,
                                                  const ResolvedObjectStyle* style) {
    const BaselineGridSettings grid = preferences.baseline_grid.value_or(BaselineGridSettings{});
    BaselineGridSettings styled;
    if (style && style->baseline_grid) {
        const ResolvedObjectStyle::BaselineGrid& g = *style->baseline_grid;
        // Fields the style leaves open get fixed values before comparing: no custom grid, offset
        // 0, increment 12, relative option 3 ("TopOfInset") and colour id 0. A frame increment of
        // 12 is thus left out under an enabling style that states none.
        styled.use_custom = g.use_custom.value_or(false);
        styled.starting_offset = g.starting_offset.value_or(0);
        styled.increment = g.increment.value_or(12);
        styled.relative_option = g.relative_option.value_or(3);
        styled.colour_uid = g.colour.value_or(0);
    }
    // Without the style's baseline options every value is stated.
    const bool not_enabled = !style_enables(style, kBaselineOptions);
    Element element;
    element.name = "BaselineFrameGridOption";
    ElementAttributes& pairs = element.attributes;
    const std::string offset = format_number(grid.starting_offset);
    const std::string increment = format_number(grid.increment);
    push_attribute_if(not_enabled, grid.use_custom != styled.use_custom, pairs,
                      "UseCustomBaselineFrameGrid", flag(grid.use_custom));
    push_attribute_if(not_enabled, !same_value(offset, format_number(styled.starting_offset)), pairs,
                      "StartingOffsetForBaselineFrameGrid", offset);
    // An option code above 3 has no name, so the attribute is left out even when the style does
    // not enable the category.
    if (auto option = code_name(kRelativeOptions, grid.relative_option)) {
        push_attribute_if(not_enabled, grid.relative_option != styled.relative_option, pairs,
                          "BaselineFrameGridRelativeOption", std::string(*option));
    }
    push_attribute_if(not_enabled, !same_value(increment, format_number(styled.increment)), pairs,
                      "BaselineFrameGridIncrement", increment);
    // Only the colour ids are compared. When both are 0 and the style enables the category, the
    // document's grid colour is not stated.
    if (not_enabled || grid.colour_uid != styled.colour_uid) {
        if (auto colour = baseline_colour_element(context, preferences, grid)) {
            set_properties_child(element, std::move(*colour));
        }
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

// The count checks come first, so the loops below can index exactly four points.
bool path_is_rectangle(const PathGeometry& paths) {
    if (paths.size() != 1 || paths.front().points.size() != 4) return false;
    const std::vector<PathPoint>& points = paths.front().points;
    for (const PathPoint& point : points) {
        // Handles must equal their anchor exactly; the 1e-4 tolerance applies only to the sides.
        if (point.left_direction != point.anchor || point.right_direction != point.anchor) return false;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& a = points[i].anchor;
        // The modulo closes the outline by pairing point 3 with point 0. Corners (0,0), (0,10),
        // (20,10), (20,0) pass, as each side keeps x or y; a square turned by 45 degrees fails on
        // its first side.
        const auto& b = points[(i + 1) % 4].anchor;
        // Written as a negated <= rather than > so that a NaN difference counts as not aligned.
        if (!(std::abs(a[0] - b[0]) <= 1e-4) && !(std::abs(a[1] - b[1]) <= 1e-4)) return false;
    }
    return true;
}

bool text_frame_rectangle_flag(const WriterContext& context, const PageItem& item) {
    // Geometry is tested first, so the graphic attributes are gathered only for frames that can
    // still qualify.
    if (!path_is_rectangle(item.paths)) return false;
    const auto attributes = kept_item_graphic_attributes(context, item);
    return std::none_of(attributes->begin(), attributes->end(), [](const GraphicAttribute& a) {
        return a.name.ends_with("CornerOption") && *a.value != "None";
    });
}

namespace {

// The swatch of the frame's column rule, which its ColumnRuleStrokeColor
// names when it names one.
NamedResource column_rule_swatch(const TextFramePreferences& preferences, std::string_view value) {
    // An empty resource covers the two cases where text_frame_preference_pairs writes fixed text,
    // black or "n", instead of a swatch's id.
    if (!preferences.column_rule || preferences.column_rule->stroke_colour == 0) return {};
    return {preferences.column_rule->stroke_colour, swatch_kind(value)};
}

// TextFramePreference with the pairs and, when `with_insets` is set, the
// InsetSpacing: a list of four for a plain rectangle, else the single inset.
// The column rule's swatch is paid for here, where it is written; refused,
// its pair is left out.
void write_text_frame_preference(const WriterContext& context, XmlWriter& writer,
                                 const TextFramePreferences& preferences, const ElementAttributes& pairs,
                                 bool rectangle, bool with_insets) {
    writer.start_element("TextFramePreference");
    for (const auto& [name, value] : pairs) {
        // The name test comes first, so nothing is paid for other attributes, nor for a colour
        // pair already dropped in favour of the style.
        if (name == kColumnRuleColour &&
            !context.name_uses.pay(column_rule_swatch(preferences, value), name_after_kind(value))) {
            continue;
        }
        writer.set_attribute(name, value);
    }
    // Without insets the element has attributes only and gets no Properties child.
    if (!with_insets) {
        writer.end_element();
        return;
    }
    writer.start_element("Properties");
    // The flag picks both the form and the source: the list uses the four separate insets, the
    // other form the single stored inset.
    if (rectangle) {
        const std::array<double, 4> insets = frame_insets(preferences);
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
}

}  // namespace

void write_text_frame_options(const WriterContext& context, XmlWriter& writer,
                              const PageItem& item, const TextFramePreferences& preferences) {
    // The style itself, the root one included: its categories decide what it gives.
    std::shared_ptr<const ResolvedObjectStyle> style;
    // With no applied style the pointer stays null, and the steps below then state the values in
    // full. This pointer owns the style while the helpers borrow it through get().
    if (item.applied_object_style) {
        style = resolve_applied_object_style(context, *item.applied_object_style);
    }
    const bool rectangle = text_frame_rectangle_flag(context, item);
    ElementAttributes pairs = text_frame_preference_pairs(context, preferences);
    if (style) drop_style_text_frame_values(pairs, context.document.version_major, *style);
    const bool insets_from_style = insets_left_to_style(context, preferences, style.get(), rectangle);
    // The element is skipped only when neither insets nor pairs remain. At major version 10
    // TextColumnCount is always kept, so this can happen only at 9 or below.
    if (!insets_from_style || !pairs.empty()) {
        write_text_frame_preference(context, writer, preferences, pairs, rectangle, !insets_from_style);
    }
    if (auto grid = baseline_frame_grid_option(context, preferences, style.get())) {
        write_element_tree(writer, *grid);
    }
    if (auto footnotes = footnote_options(context, preferences, style.get())) {
        writer.write_empty_element("TextFrameFootnoteOptionsObject",
                                   {{"EnableOverrides", (*footnotes)[0]},
                                    {"SpanFootnotesAcross", (*footnotes)[1]},
                                    {"MinimumSpacingOption", (*footnotes)[2]},
                                    {"SpaceBetweenFootnotes", (*footnotes)[3]}});
    }
}

}  // namespace quib
