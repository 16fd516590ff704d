/*
 * Builds one ObjectStyle element by taking a defaults element for the document's major version and
 * laying the style's stored settings over it. The helpers gather attribute pairs and set them at a
 * path inside the element, and a stored code without a name in the tables adds no pair. Several
 * steps write only where the defaults already hold the child, so the defaults have to be in place
 * first. Effect switches and the older form of the footnote values are handed back to
 * write_object_style, which puts them in children of their own.
 */
#include "idml/styles/object_style_element.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "idml/attrs/convert.hpp"
#include "idml/attrs/export_option.hpp"
#include "idml/attrs/mappers.hpp"
#include "idml/attrs/rows.hpp"
#include "idml/attrs/tables.hpp"
#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/spreads/frame_fitting.hpp"
#include "idml/spreads/graphic_attributes.hpp"
#include "idml/spreads/overprint.hpp"
#include "idml/spreads/text_wrap.hpp"
#include "idml/stories/story_services.hpp"
#include "idml/style_refs.hpp"
#include "idml/styles/style_writers.hpp"
#include "idml/ui/ui_colour.hpp"
#include "idml/version.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

using namespace rows;
using Path = std::initializer_list<std::string_view>;
using Names = std::span<const std::string_view>;

// In this and the following name tables the position is the stored code, so the order must not
// change. Code 3 gives "JustifyAlign" here; code 4 is past the end and gives no attribute.
constexpr std::array<std::string_view, 4> kVerticalJustification = {
    "TopAlign", "CenterAlign", "BottomAlign", "JustifyAlign"};
constexpr std::array<std::string_view, 5> kFirstBaselineOffset = {
    "LeadingOffset", "AscentOffset", "CapHeight", "EmboxHeight", "XHeight"};
constexpr std::array<std::string_view, 5> kAutoSizingType = {
    "Off", "HeightOnly", "WidthOnly", "HeightAndWidth", "HeightAndWidthProportionally"};
constexpr std::array<std::string_view, 9> kAutoSizingReferencePoint = {
    "TopLeftPoint",     "TopCenterPoint",  "TopRightPoint",
    "LeftCenterPoint",  "CenterPoint",     "RightCenterPoint",
    "BottomLeftPoint",  "BottomCenterPoint", "BottomRightPoint"};
constexpr std::array<std::string_view, 4> kBaselineRelativeOption = {
    "TopOfPage", "TopOfMargin", "TopOfFrame", "TopOfInset"};
constexpr std::array<std::string_view, 3> kFrameType = {"Unknown", "TextFrameType",
                                                         "FrameGridType"};
constexpr std::array<std::string_view, 2> kStoryOrientation = {"Unknown", "Horizontal"};
constexpr std::array<std::string_view, 2> kStoryDirection = {"UnknownDirection",
                                                             "LeftToRightDirection"};
constexpr std::array<std::string_view, 7> kContourType = {
    "BoundingBox", "DetectEdges",    "AlphaChannel", "PhotoshopPath",
    "GraphicFrame", "SameAsClipping", "SelectSubject"};

// Stands in for the trailing values of a style that has no export_settings.
constexpr std::uint16_t kDefaultExportCodes[] = {0, 1, 1};
// Ids under which the style's attribute list holds the two angles; add_gradient_angle looks them
// up apart from the graphic attribute table.
constexpr std::uint32_t kGradientFillAngle = 0x551E;
constexpr std::uint32_t kGradientStrokeAngle = 0x5524;

// One or more category ids that must agree before any of the names is written. All names of a row
// get the same value.
struct CategorySwitch {
    std::vector<std::uint32_t> ids;
    DomVersion minimum;
    std::vector<std::string_view> names;
};

// A row applies from its minimum version; its names are written "true" when
// every id is enabled and "false" when none is.
const std::vector<CategorySwitch>& category_switches() {
    // Built once, on the first call. The names are views of string literals, so they stay valid
    // for as long as the program runs.
    static const std::vector<CategorySwitch> rows = {
        {{0x1B933}, {7, 0}, {"EnableFill"}},
        {{0x1B934}, {7, 0}, {"EnableStroke"}},
        {{0x1B935, 0x1B936}, {7, 0}, {"EnableStrokeAndCornerOptions"}},
        {{0x1B93E}, {7, 0}, {"EnableTextFrameGeneralOptions"}},
        {{0xADC8}, {7, 0}, {"EnableTextFrameBaselineOptions"}},
        {{0xADC9}, {8, 0}, {"EnableTextFrameAutoSizingOptions"}},
        {{0x1B940}, {7, 0}, {"EnableStoryOptions"}},
        {{0x1B960}, {7, 0}, {"EnableFrameFittingOptions"}},
        {{0x1B93F}, {7, 0}, {"EnableParagraphStyle"}},
        {{0xADCB}, {15, 1}, {"EnableTextFrameColumnRuleOptions"}},
        {{0xCA2F}, {7, 0}, {"EnableAnchoredObjectOptions"}},
        {{0x1B942, 0x37C8, 0x37C9}, {7, 0}, {"EnableTextWrapAndOthers"}},
        {{0xADCA}, {12, 0}, {"EnableTextFrameFootnoteOptions"}},
        {{0x6EA1, 0x6EA2, 0x6EA3, 0x6EA4, 0x6EA5, 0x6EA6, 0x6EA7},
         {13, 0},
         {"EnableTransformAttributes"}},
        {{0x1B97A, 0x1B97C, 0x1B97D, 0x1B97E},
         {9, 0},
         {"EnableExportTagging", "EnableObjectExportAltTextOptions",
          "EnableObjectExportEpubOptions", "EnableObjectExportTaggedPdfOptions"}},
    };
    return rows;
}

constexpr std::uint32_t kObjectEffectsCategory = 0x1B937;
// These three are judged together in own_attributes: their effect children are written when all
// are enabled or none is, and not for a mix.
constexpr std::array<std::uint32_t, 3> kPartEffectsCategories = {0x1B948, 0x1B950, 0x1B958};

const char* bool_text(bool value) { return value ? "true" : "false"; }

template <std::size_t N>
std::optional<std::string_view> code_name(const std::array<std::string_view, N>& names,
                                          std::uint32_t code) {
    // The bound check lets callers pass codes straight from the document; a code of N or more
    // gives none instead of reading past the table.
    if (code >= N) return std::nullopt;
    return names[code];
}

template <std::size_t N>
void add_code(ElementAttributes& pairs, std::string_view name,
              const std::array<std::string_view, N>& names, std::optional<std::uint32_t> code) {
    // An unset code and one without a name end the same way, with no pair added. A caller that
    // needs a value for the unset case has to supply it, as write_story_settings does for
    // StoryDirection.
    if (!code) return;
    if (auto text = code_name(names, *code)) pairs.emplace_back(name, *text);
}

void add_number(ElementAttributes& pairs, std::string_view name, std::optional<double> value) {
    if (value) pairs.emplace_back(name, format_number(*value));
}

void add_bool(ElementAttributes& pairs, std::string_view name, std::optional<bool> value) {
    if (value) pairs.emplace_back(name, bool_text(*value));
}

void set_on(Element& element, Path path, const ElementAttributes& pairs) {
    // The span views the array behind the caller's braced list, which lives only until the call
    // ends, so a path must not be kept beyond it.
    set_path_attributes(element, Names(path.begin(), path.size()), pairs);
}

DomVersion document_version(const Document& document) {
    return {document.version_major, document.version_minor};
}

// The document or its last-saved version is past 13.0.
bool reaches_13_1(const Document& document) {
    // Strictly past 13.0, so 13.0 itself fails and 13.1 passes. Either version is enough: a
    // document at 12.0 whose record_version is 13.1 passes too.
    const auto past = [](DomVersion v) { return v > DomVersion{13, 0}; };
    if (past(document_version(document))) return true;
    return document.record_version &&
           past({document.record_version->first, document.record_version->second});
}

bool has_category(const CategorySet& codes, std::uint32_t id) { return codes.contains(id); }

std::optional<Element> baseline_grid_colour(const Document& document) {
    const BaselineFrameGridColour& colour = document.preferences.baseline_frame_grid_colour;
    using Kind = BaselineFrameGridColour::Kind;
    if (colour.kind == Kind::None) return std::nullopt;
    // Rgb becomes 0, Charcoal 1 and any other kind 2. None has already returned above, so it
    // cannot fall into 2.
    const std::uint32_t kind = colour.kind == Kind::Rgb ? 0 : colour.kind == Kind::Charcoal ? 1 : 2;
    return baseline_frame_grid_color_property(kind, colour.rgb);
}

void apply_defaults_edits(const WriterContext& context, const ObjectStyle& style,
                          Element& element) {
    const Document& document = context.document;
    // Without a colour, or without a BaselineFrameGridOption child in the defaults, this step
    // changes nothing.
    if (auto colour = baseline_grid_colour(document)) {
        if (Element* option = element.child("BaselineFrameGridOption")) {
            set_properties_child(*option, std::move(*colour));
        }
    }

    // The defaults' own export option has to go before the style's is inserted, or the erase would
    // take the new one as well. When write_object_export_option gives none, the element ends up
    // without this child.
    std::erase_if(element.children,
                  [](const Element& child) { return child.name == "ObjectExportOption"; });
    if (auto option = write_object_export_option(document.version_major, document.version_minor,
                                                 value_pointer(style.export_options), std::nullopt,
                                                 AltTextSettings{},
                                                 ExportOptionOwner::ObjectStyle)) {
        // Placed before all the children that came with the defaults.
        element.children.insert(element.children.begin(), std::move(*option));
    }

    ElementAttributes transform;
    const TransformAttributeSettings& t = style.transform_attributes;
    add_number(transform, "TransformAttrX", t.x);
    add_number(transform, "TransformAttrY", t.y);
    add_number(transform, "TransformAttrHeight", t.height);
    add_number(transform, "TransformAttrWidth", t.width);
    // The child's presence in the defaults decides whether the values are written; this step never
    // creates the child. With none of the four numbers stored there is nothing to set.
    if (!transform.empty() && element.child("TransformAttributeOption")) {
        set_on(element, {"TransformAttributeOption"}, transform);
    }

    // Unlike the transform values, these are written even when the style stores none: the fallback
    // numbers then fill all six attributes. Here too the child must already be in the defaults.
    if (element.child("FlexLayoutAttributeOption")) {
        const FlexLayoutSettings flex =
            style.flex_layout.value_or(FlexLayoutSettings{12, 12, 12, 12, 20, 20});
        set_on(element, {"FlexLayoutAttributeOption"},
               {{"FlexPaddingTop", format_number(flex.padding_top)},
                {"FlexPaddingRight", format_number(flex.padding_right)},
                {"FlexPaddingBottom", format_number(flex.padding_bottom)},
                {"FlexPaddingLeft", format_number(flex.padding_left)},
                {"FlexGapRow", format_number(flex.gap_row)},
                {"FlexGapColumn", format_number(flex.gap_column)}});
    }
}

void add_gradient_angle(ElementAttributes& pairs, const AttributeList& list,
                        std::string_view name, std::uint32_t id) {
    const AttributeValue* value = list.find(id);
    if (!value) return;
    // A value that real_or_integer cannot read as a number leaves the angle out.
    if (const auto x = real_or_integer(*value)) pairs.emplace_back(name, format_number(*x));
}

// AppliedParagraphStyle: "n" for none, else the reference, paid as written.
void add_paragraph_style(const WriterContext& context, const ObjectStyle& style, ElementAttributes& pairs) {
    const Document& document = context.document;
    // An unset style and a stored 0 are treated alike, and both write "n".
    const std::uint32_t paragraph = style.applied_paragraph_style.value_or(0);
    if (paragraph == 0) {
        // A UID that the document does not hold, or that belongs to a character style, adds no
        // attribute at all. The check comes first because format_style_reference would answer such
        // a UID with the default paragraph style.
        pairs.emplace_back("AppliedParagraphStyle", "n");
    } else if (auto found = document.text_styles.find(paragraph);
               found != document.text_styles.end() && found->second.is_paragraph) {
        pairs.emplace_back("AppliedParagraphStyle",
                           format_style_reference(context, true, paragraph, true));
    }
}

// Steps of the element's own attributes; the effect categories come back
// apart, as (child name, enabled).
ElementAttributes own_attributes(const WriterContext& context, const ObjectStyle& style,
                                 bool root_defaults, ObjectStyleUse use,
                                 std::vector<std::pair<std::string_view, bool>>& effects) {
    const Document& document = context.document;
    ElementAttributes pairs =
        map_attributes_by_table(context, style.attributes, graphic_attribute_table());
    add_gradient_angle(pairs, style.attributes, "GradientFillAngle", kGradientFillAngle);
    add_gradient_angle(pairs, style.attributes, "GradientStrokeAngle", kGradientStrokeAngle);

    if (auto grid = applied_named_grid(context, style.applied_named_grid)) {
        pairs.emplace_back("AppliedNamedGrid", std::move(*grid));
    }
    for (auto& pair : collect_overprint_attributes(context, style.attributes, root_defaults)) {
        pairs.push_back(std::move(pair));
    }
    // Views either the style's own values or the constant array without copying them; the casts
    // give both branches of the choice one type.
    const std::span<const std::uint16_t> codes =
        style.export_settings ? std::span<const std::uint16_t>(style.export_settings->trailing_values)
                              : std::span<const std::uint16_t>(kDefaultExportCodes);
    for (auto& pair : export_option_attributes(document, codes, false)) {
        pairs.push_back(std::move(pair));
    }

    // The reference draws on the context's budget of repeated names, so it is made only for an
    // element that is really written.
    if (use == ObjectStyleUse::written) add_paragraph_style(context, style, pairs);

    // Root defaults stop here: they get no shortcut, next-style or category attributes, and
    // `effects` stays empty.
    if (root_defaults) return pairs;
    // An unset shortcut does not compare equal to 0, so only a stored 0 writes the attribute.
    if (style.keyboard_shortcut == 0u) pairs.emplace_back("KeyboardShortcut", "0 0");
    // Here unset does count as 0 and writes "false". A stored 1 writes "true", and 2 or more
    // writes nothing.
    const std::uint16_t next = style.apply_next_paragraph_style.value_or(0);
    if (next <= 1) pairs.emplace_back("ApplyNextParagraphStyle", bool_text(next == 1));

    // Without a stored category set nothing is known to be on or off, so no Enable attribute and
    // no effect child is written, which is different from an empty set, where every count is 0 and
    // the values are "false".
    if (!style.enabled_categories) return pairs;
    const CategorySet& categories = *style.enabled_categories;
    const DomVersion version = document_version(document);
    for (const CategorySwitch& row : category_switches()) {
        // Compares the document's own version, not context.dom_version. At 12.0 the rows with
        // minimum 13.0 and 15.1 are skipped.
        if (version < row.minimum) continue;
        const auto present = std::count_if(row.ids.begin(), row.ids.end(), [&](std::uint32_t id) {
            return has_category(categories, id);
        });
        // A mix has no single answer, so the row is left out. With 0x1B935 enabled and 0x1B936
        // not, the count is 1 of 2 and EnableStrokeAndCornerOptions is not written.
        if (present != 0 && present != static_cast<std::ptrdiff_t>(row.ids.size())) continue;
        for (std::string_view name : row.names) pairs.emplace_back(name, bool_text(present != 0));
    }
    // Added whenever there is a category set, on or off. Effects go to the caller because each
    // becomes an attribute of a child element, not of the style itself.
    effects.emplace_back("ObjectStyleObjectEffectsCategorySettings",
                         has_category(categories, kObjectEffectsCategory));
    const auto parts = std::count_if(kPartEffectsCategories.begin(), kPartEffectsCategories.end(),
                                     [&](std::uint32_t id) { return has_category(categories, id); });
    // A count of 0 writes all three children as "false" and a count of 3 writes them as "true"; 1
    // or 2 writes none of them.
    if (parts == 0 || parts == static_cast<std::ptrdiff_t>(kPartEffectsCategories.size())) {
        for (std::string_view name :
             {"ObjectStyleFillEffectsCategorySettings", "ObjectStyleStrokeEffectsCategorySettings",
              "ObjectStyleContentEffectsCategorySettings"}) {
            effects.emplace_back(name, parts != 0);
        }
    }
    return pairs;
}

// The style's insets, stored left, right, top, bottom (the application's
// exports fix left and right; top and bottom have only been seen equal), in
// IDML's order top, left, bottom, right. None when one is not a number.
std::optional<std::array<double, 4>> idml_inset_order(
    const std::optional<std::array<double, 4>>& stored) {
    // One infinite or NaN inset drops the whole list, since the four values are written together
    // or not at all.
    if (!stored || !std::all_of(stored->begin(), stored->end(),
                                [](double x) { return std::isfinite(x); })) {
        return std::nullopt;
    }
    const auto& [left, right, top, bottom] = *stored;
    // Stored 1, 2, 3, 4 means left 1, right 2, top 3, bottom 4, and comes out as 3, 1, 4, 2.
    return std::array<double, 4>{top, left, bottom, right};
}

// The text-frame child; the footnote values go back to the caller when the
// version keeps them in a child of their own.
ElementAttributes write_text_frame_settings(const WriterContext& context,
                                            const TextFrameSettings& s, Element& element) {
    const Document& document = context.document;
    ElementAttributes pairs;
    ElementAttributes footnotes;
    if (s.column_count) pairs.emplace_back("TextColumnCount", std::to_string(*s.column_count));
    add_number(pairs, "TextColumnGutter", s.column_gutter);
    add_number(pairs, "TextColumnFixedWidth", s.fixed_column_width);
    add_bool(pairs, "VerticalBalanceColumns", s.vertical_balance_columns);
    add_bool(pairs, "UseFixedColumnWidth", s.use_fixed_column_width);
    add_code(pairs, "VerticalJustification", kVerticalJustification, s.vertical_justification);
    add_code(pairs, "FirstBaselineOffset", kFirstBaselineOffset, s.first_baseline_offset);
    if (document.version_major >= 8) {
        // The type and the reference point go in as a pair: if either is unset or has a code
        // without a name, neither is written.
        if (s.auto_sizing_type && s.auto_sizing_reference_point) {
            const auto type = code_name(kAutoSizingType, *s.auto_sizing_type);
            const auto point = code_name(kAutoSizingReferencePoint, *s.auto_sizing_reference_point);
            if (type && point) {
                pairs.emplace_back("AutoSizingType", *type);
                pairs.emplace_back("AutoSizingReferencePoint", *point);
            }
        }
        add_bool(pairs, "UseNoLineBreaksForAutoSizing", s.use_no_line_breaks);
        // All four must be stored; a minimum height without the width settings is left out
        // together with them.
        if (s.use_minimum_height && s.minimum_height && s.use_minimum_width && s.minimum_width) {
            add_bool(pairs, "UseMinimumHeightForAutoSizing", s.use_minimum_height);
            add_number(pairs, "MinimumHeightForAutoSizing", s.minimum_height);
            add_bool(pairs, "UseMinimumWidthForAutoSizing", s.use_minimum_width);
            add_number(pairs, "MinimumWidthForAutoSizing", s.minimum_width);
        }
    }
    // The span flag is a stored number, and only 0 and 1 have a meaning as a bool. A value of 2
    // leaves out both spacings too.
    if (s.footnotes_span_across_columns && s.footnotes_minimum_spacing &&
        s.footnotes_space_between && *s.footnotes_span_across_columns <= 1) {
        const char* span = bool_text(*s.footnotes_span_across_columns == 1);
        // The same three values go under different names by version: past 13.0 as attributes of
        // TextFramePreference, otherwise into the returned list for a child of their own.
        if (reaches_13_1(document)) {
            pairs.emplace_back("FootnotesSpanAcrossColumns", span);
            add_number(pairs, "FootnotesMinimumSpacing", s.footnotes_minimum_spacing);
            add_number(pairs, "FootnotesSpaceBetween", s.footnotes_space_between);
        } else {
            footnotes.emplace_back("SpanFootnotesAcross", span);
            add_number(footnotes, "MinimumSpacingOption", s.footnotes_minimum_spacing);
            add_number(footnotes, "SpaceBetweenFootnotes", s.footnotes_space_between);
        }
    }
    if (s.column_rule_stroke_width && s.column_rule_stroke_colour && s.column_rule_stroke_tint) {
        add_number(pairs, "ColumnRuleStrokeWidth", s.column_rule_stroke_width);
        const std::uint32_t colour = *s.column_rule_stroke_colour;
        // Colour 0 is written as "n". When paid_swatch_self_id gives nothing, only the colour is
        // left out; width and tint are still written.
        if (colour == 0) {
            pairs.emplace_back("ColumnRuleStrokeColor", "n");
        } else if (auto self = paid_swatch_self_id(context, colour)) {
            pairs.emplace_back("ColumnRuleStrokeColor", std::move(*self));
        }
        add_number(pairs, "ColumnRuleStrokeTint", s.column_rule_stroke_tint);
    }
    set_on(element, {"TextFramePreference"}, pairs);

    if (const auto insets = idml_inset_order(s.inset_spacing)) {
        // Called with no attributes just to reach the Properties element through the reference it
        // returns.
        Element& properties = set_path_attributes(
            element, std::array<std::string_view, 2>{"TextFramePreference", "Properties"}, {});
        // Any InsetSpacing from the defaults is removed first, so that the element holds one list
        // and not two.
        std::erase_if(properties.children,
                      [](const Element& child) { return child.name == "InsetSpacing"; });
        Element spacing{"InsetSpacing", {{"type", "list"}}, {}, std::nullopt};
        for (double inset : *insets) {
            // One item for each side, in the order idml_inset_order gives: top, left, bottom,
            // right.
            spacing.children.push_back(
                Element{"ListItem", {{"type", "unit"}}, {}, format_number(inset)});
        }
        properties.children.push_back(std::move(spacing));
    }

    // The grid is written only when all four settings are stored and the defaults hold the child.
    // A relative option without a name is dropped alone by add_code, and the other three remain.
    if (s.use_custom_baseline_grid && s.baseline_grid_start && s.baseline_grid_increment &&
        s.baseline_grid_relative_option && element.child("BaselineFrameGridOption")) {
        ElementAttributes grid;
        add_bool(grid, "UseCustomBaselineFrameGrid", s.use_custom_baseline_grid);
        add_number(grid, "StartingOffsetForBaselineFrameGrid", s.baseline_grid_start);
        add_code(grid, "BaselineFrameGridRelativeOption", kBaselineRelativeOption,
                 s.baseline_grid_relative_option);
        add_number(grid, "BaselineFrameGridIncrement", s.baseline_grid_increment);
        set_on(element, {"BaselineFrameGridOption"}, grid);
    }
    return footnotes;
}

void write_story_settings(const ObjectStyle& style, Element& element) {
    ElementAttributes pairs;
    if (const auto& story = style.story_preference) {
        add_code(pairs, "FrameType", kFrameType, story->frame_type);
        add_code(pairs, "StoryOrientation", kStoryOrientation, story->orientation);
        pairs.emplace_back("OpticalMarginSize", format_number(story->optical_margin_size));
        // Only 0 and 1 can be written as a bool; for a larger value the alignment is left out
        // while the size above stays.
        if (story->optical_margin_alignment <= 1) {
            pairs.emplace_back("OpticalMarginAlignment",
                               bool_text(story->optical_margin_alignment == 1));
        }
    }
    // Unset and unnamed codes differ here: with no direction stored "UnknownDirection" is written,
    // while a stored code of 2 or more adds nothing. This runs even when the style has no story
    // preference.
    if (!style.story_direction) {
        pairs.emplace_back("StoryDirection", kStoryDirection[0]);
    } else {
        add_code(pairs, "StoryDirection", kStoryDirection, *style.story_direction);
    }
    set_on(element, {"StoryPreference"}, pairs);
}

void write_wrap_settings(const WriterContext& context, const ObjectStyle& style,
                         Element& element) {
    const std::optional<TextWrap>& wrap = style.text_wrap;
    if (element.child("TextWrapPreference")) {
        // The flag is the reverse of the attribute: 0 writes "true" and 1 writes "false". A style
        // without a wrap counts as 1, and a value above 1 writes nothing.
        const std::uint16_t master = wrap ? wrap->master_page_flag : 1;
        if (master <= 1) {
            set_on(element, {"TextWrapPreference"}, {{"ApplyToMasterPageOnly", bool_text(master == 0)}});
        }
    }
    // The mode written for a style without a wrap, which still goes through the offset and contour
    // steps below.
    std::string_view mode = "None";
    if (wrap) {
        // The codes have gaps (0, 1, 3, 6), so they are searched for and cannot be positions in a
        // name table as above.
        static constexpr std::array<EnumerationEntry, 4> kModes = {
            {{0, "None"}, {1, "JumpObjectTextWrap"}, {3, "BoundingBoxTextWrap"}, {6, "Contour"}}};
        const auto found = std::find_if(kModes.begin(), kModes.end(), [&](const auto& entry) {
            return entry.code == wrap->mode;
        });
        // An unlisted mode such as 2 ends the whole step: mode, offsets and contour are not set,
        // though ApplyToMasterPageOnly already may have been.
        if (found == kModes.end()) return;
        mode = found->name;
    }
    set_on(element, {"TextWrapPreference"}, {{"TextWrapMode", std::string(mode)}});
    set_on(element, {"TextWrapPreference", "Properties", "TextWrapOffset"},
           format_wrap_offset_sides(value_pointer(wrap)));

    ElementAttributes contour;
    if (!style.contour_option) {
        contour = {{"ContourType", "SameAsClipping"}, {"IncludeInsideEdges", "false"}};
    } else {
        const auto type = code_name(kContourType, style.contour_option->contour_type);
        // A contour type without a name leaves ContourOption untouched; the mode and offsets set
        // above remain.
        if (!type) return;
        contour.emplace_back("ContourType", *type);
        const std::uint8_t inside = style.contour_option->include_inside_edges;
        if (inside <= 1) contour.emplace_back("IncludeInsideEdges", bool_text(inside == 1));
    }
    contour.emplace_back("ContourPathName", "$ID/");
    // Uses the version in the context, unlike the category rows, which use the document's. The
    // comparison is strict, so 21.3 does not get these four attributes.
    if (parse_dom_version(context.dom_version) > DomVersion{21, 3}) {
        contour.insert(contour.end(), {{"ContourTolerance", "5"},
                                       {"ContourThreshold", "25"},
                                       {"ContourAlphaIndex", "0"},
                                       {"ContourPathIndex", "-1"}});
    }
    set_on(element, {"TextWrapPreference", "ContourOption"}, contour);
}

void write_fitting_and_anchoring(const WriterContext& context, const ObjectStyle& style,
                                 Element& element) {
    ElementAttributes fitting;
    const AttributeList& list = style.frame_fitting_attributes;
    for (const AttributeDescriptor& row : frame_fitting_attribute_table()) {
        const AttributeValue* value = list.find(row.id);
        if (!value) continue;
        const auto converted = convert_attribute_value(context, row.spec, *value);
        // Only content held as AttributeText can become an attribute. A value that converts to
        // some other content is passed over, while one that does not convert at all is noted
        // below.
        const auto* text = converted ? std::get_if<AttributeText>(&converted->content) : nullptr;
        if (text) {
            fitting.emplace_back(row.name(), *text);
        } else if (!converted) {
            note_unconverted_value(list, row.id, row.spec.kind, *value);
        }
    }
    set_on(element, {"FrameFittingOption"}, fitting);
    // The reader gives every style an anchoring record, the default one when
    // the style stores none.
    set_on(element, {"AnchoredObjectSetting"},
           anchored_object_setting_attributes(style.anchored_object_setting));
}

}  // namespace

// The order of the steps matters: the defaults come first because later steps test which children
// they hold, and own_attributes has to fill `effects` before the loop reads it. `root_defaults`
// picks the defaults element and shortens the attribute list; `use` decides whether the applied
// paragraph style is named.
Element write_object_style(const WriterContext& context, const ObjectStyle& style,
                           bool root_defaults, ObjectStyleUse use) {
    const Document& document = context.document;
    Element element = root_defaults ? root_style_values("ObjectStyle", document.version_major)
                                    : lookup_object_style_values(document.version_major);
    // Set for both sources, so the result has this name whatever the defaults element was called.
    element.name = "ObjectStyle";
    apply_defaults_edits(context, style, element);

    std::vector<std::pair<std::string_view, bool>> effects;
    // The empty path means the style element itself, not a child.
    set_path_attributes(element, {}, own_attributes(context, style, root_defaults, use, effects));
    for (const auto& [name, enabled] : effects) {
        set_on(element, {name}, {{"EnableTransparency", bool_text(enabled)}});
    }

    ElementAttributes footnotes;
    if (style.text_frame_settings) {
        footnotes = write_text_frame_settings(context, *style.text_frame_settings, element);
    }
    // The list is filled only when reaches_13_1 is false, so this step and the next never both act
    // on one document. Without the child in the defaults the values are not written.
    if (!footnotes.empty() && element.child("TextFrameFootnoteOptionsObject")) {
        set_on(element, {"TextFrameFootnoteOptionsObject"}, footnotes);
    }
    // Depends on the version alone, so a style without text frame settings gets this as well. It
    // follows the text frame step, so the merge sees the TextFramePreference values already set.
    if (reaches_13_1(document)) {
        Element defaults{"ObjectStyle", {}, {}, std::nullopt};
        defaults.children.push_back(Element{
            "TextFramePreference", {{"FootnotesEnableOverrides", "false"}}, {}, std::nullopt});
        merge_element_defaults(element, defaults);
    }
    write_story_settings(style, element);
    write_wrap_settings(context, style, element);
    write_fitting_and_anchoring(context, style, element);
    return element;
}

}  // namespace quib
