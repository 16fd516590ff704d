// The defaults for new frames and text: the column rule and footnote
// settings of TextFramePreference, AnchoredObjectSetting, PageItemDefault
// with its object styles, FrameFittingOption, TextDefault with its styles,
// and the layout and story grid data.
#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "idml/attrs/convert.hpp"
#include "idml/attrs/mappers.hpp"
#include "idml/attrs/rows.hpp"
#include "idml/attrs/tables.hpp"
#include "idml/attrs/text.hpp"
#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/object_refs.hpp"
#include "idml/preferences/part.hpp"
#include "idml/spreads/frame_fitting.hpp"
#include "idml/spreads/overprint.hpp"
#include "idml/style_refs.hpp"
#include "idml/styles/style_writers.hpp"
#include "idml/typed.hpp"
#include "idml/reference_attributes.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// Compared with the whole StrokeType reference, prefix included, so it must stay in the form the
// attribute tables write.
constexpr std::string_view kDashedStrokeType = "StrokeStyle/$ID/Dashed";
constexpr const char* kNoParagraphStyle = "ParagraphStyle/$ID/[No paragraph style]";
constexpr const char* kNoCharacterStyle = "CharacterStyle/$ID/[No character style]";

// The defaults of the frame-fitting rows, in the rows' order.
constexpr std::array<std::string_view, 7> kFrameFittingDefaults = {
    "false", "0", "0", "0", "0", "None", "TopLeftAnchor"};

// Found by name or added, so functions that name the same element, such as the two that fill
// TextFramePreference, put their attributes on one element.
Element& settings_element(PreferencesPart& part, std::string_view name) {
    return part.settings[find_or_add_element(part.settings, name)];
}

// Keeps the order of the pairs and does not look for a name the element already has, so callers
// must not hand over the same attribute twice.
void append_pairs(Element& element, std::vector<AttributePair> pairs) {
    for (AttributePair& pair : pairs) element.attributes.push_back(std::move(pair));
}

// A version above 13.0: a major above 13, or 13 with a minor other than 0.
bool above_13_0(std::uint32_t major, std::uint32_t minor) {
    return major > 13 || (major == 13 && minor != 0);
}

// Documents below major version 15 get no column rule attributes, even when a rule was read.
void add_column_rule(const WriterContext& context, PreferencesPart& part) {
    const Document& document = context.document;
    if (document.version_major < 15) return;
    // Without a stored rule, the width 1 and Color/Black are written.
    double width = 1;
    std::optional<AttributeText> colour = fixed_resource_reference("Color/Black");
    if (const auto& rule = document.preferences.column_rule) {
        width = rule->stroke_width;
        if (rule->stroke_colour == 0) {
            // A stroke colour of 0 is written as the letter n, with no swatch lookup.
            colour.emplace(std::string(1, 'n'));
        } else {
            colour = swatch_reference_text(context, rule->stroke_colour,
                                           {"column rule colour not written", "column rule", {}, "colour"});
        }
    }
    Element& element = settings_element(part, "TextFramePreference");
    element.attributes.emplace_back("ColumnRuleStrokeWidth", format_number(width));
    // A swatch that gives no reference costs only the colour; the width is already written.
    if (colour) element.attributes.emplace_back("ColumnRuleStrokeColor", std::move(*colour));
}

void add_footnote_columns(const WriterContext& context, PreferencesPart& part) {
    const Document& document = context.document;
    // The record version counts as well as the document's own: a document at 13.0 with a record
    // version of 13.1 still gets the footnote attributes, while 13.0 in both gets none.
    const bool saved_later =
        document.record_version &&
        above_13_0(document.record_version->first, document.record_version->second);
    if (!above_13_0(document.version_major, document.version_minor) && !saved_later) return;
    // Missing settings are replaced as a whole, so past the version check the four attributes are
    // written whether or not the document stored any.
    const FootnoteColumnSettings columns =
        document.preferences.footnote_columns.value_or(FootnoteColumnSettings{false, 12, 6});
    Element& element = settings_element(part, "TextFramePreference");
    // A fixed value, not taken from the stored settings.
    element.attributes.emplace_back("FootnotesEnableOverrides", "false");
    element.attributes.emplace_back("FootnotesSpanAcrossColumns",
                                    columns.span_across_columns ? "true" : "false");
    element.attributes.emplace_back("FootnotesMinimumSpacing", format_number(columns.minimum_spacing));
    element.attributes.emplace_back("FootnotesSpaceBetween", format_number(columns.space_between));
}

// The reference of a default text style; none for a UID that names no
// written style of that kind, other than 0.
std::optional<AttributeText> text_default_style_reference(const WriterContext& context,
                                                          std::uint32_t uid, bool paragraph) {
    // The written styles are asked first, so a UID of 0 that does name one gets that style's own
    // reference and not the fixed one below.
    if (find_written_text_style(context, uid, paragraph)) {
        return format_style_reference(context, true, uid, paragraph);
    }
    if (uid == 0) return fixed_reference(paragraph ? kNoParagraphStyle : kNoCharacterStyle);
    return std::nullopt;
}

}  // namespace

// Turns a property into an element according to the kind of its content: a text becomes the
// element's text, records and lists become ListItem children, and attributes go on the element
// itself, after its type.
Element property_entry_element(const PropertyEntry& entry) {
    Element element{entry.name, {}, {}, std::nullopt};
    if (!entry.value.type.empty()) element.attributes.emplace_back("type", entry.value.type);
    const auto typed = [](std::string name, std::string type, std::optional<AttributeText> text) {
        Element child{std::move(name), {}, {}, std::move(text)};
        child.attributes.emplace_back("type", std::move(type));
        return child;
    };
    if (const auto* text = std::get_if<AttributeText>(&entry.value.content)) {
        element.text = *text;
    } else if (const auto* records = std::get_if<std::vector<TypedRecord>>(&entry.value.content)) {
        // A record with two fields gives one ListItem of type record holding two children, each
        // named after its field and carrying the field's own type.
        for (const TypedRecord& record : *records) {
            Element item = typed("ListItem", "record", std::nullopt);
            for (const TypedField& field : record) {
                item.children.push_back(typed(field.name, field.type, field.value));
            }
            element.children.push_back(std::move(item));
        }
    } else if (const auto* lists = std::get_if<std::vector<TypedList>>(&entry.value.content)) {
        // Here both levels are named ListItem: the outer has type list, the inner ones the type of
        // their value.
        for (const TypedList& list : *lists) {
            Element item = typed("ListItem", "list", std::nullopt);
            for (const TypedItem& value : list) {
                item.children.push_back(typed("ListItem", value.type, value.value));
            }
            element.children.push_back(std::move(item));
        }
    } else {
        // The last kind is assumed, not tested: a further kind added to the content needs its own
        // branch above, or std::get throws std::bad_variant_access.
        for (const auto& attribute : std::get<ElementAttributes>(entry.value.content)) {
            element.attributes.push_back(attribute);
        }
    }
    return element;
}

void filter_stroke_dash_attributes(std::vector<AttributePair>& pairs,
                                   std::optional<std::string_view> stroke_type) {
    // An absent stroke type compares unequal too, so the dash attributes go both for another
    // stroke type and for none at all.
    if (stroke_type == kDashedStrokeType) return;
    std::erase_if(pairs, [](const AttributePair& pair) {
        return pair.first == "StrokeDashAndGap" || pair.first == "StrokeCornerAdjustment";
    });
}

// Works in two passes, so the attributes present in the list come first and the defaults of the
// absent ones after them. With seven rows and only the third present, the order is row 3, then 1,
// 2, 4, 5, 6 and 7.
std::vector<AttributePair> frame_fitting_attributes(const WriterContext& context,
                                                    const AttributeList& list) {
    const AttributeTable rows = frame_fitting_attribute_table();
    std::vector<AttributePair> pairs;
    for (const AttributeDescriptor& row : rows) {
        const AttributeValue* value = list.find(row.id);
        if (!value) continue;
        const auto converted = convert_attribute_value(context, row.spec, *value);
        // A present value that does not convert to text is left out altogether: the second pass
        // finds its ID in the list and so adds no default.
        const auto* text = converted ? std::get_if<AttributeText>(&converted->content) : nullptr;
        if (text) pairs.emplace_back(row.name(), *text);
    }
    // Rows and defaults are paired by position, so a change to the order of the table needs the
    // same change in the defaults. Rows beyond the defaults get none.
    for (std::size_t i = 0; i < rows.size() && i < kFrameFittingDefaults.size(); ++i) {
        // A second lookup of a present attribute is noted again, as the first was.
        if (!list.find(rows[i].id)) pairs.emplace_back(rows[i].name(), kFrameFittingDefaults[i]);
    }
    return pairs;
}

void add_text_frame_preference_settings(const WriterContext& context, PreferencesPart& part) {
    add_column_rule(context, part);
    add_footnote_columns(context, part);
}

void add_anchored_object_setting(const WriterContext& context, PreferencesPart& part) {
    const auto& settings = context.document.preferences.anchored_object_settings;
    // Returns before the element is looked up, so a document without these settings gets no empty
    // element from here.
    if (!settings) return;
    append_pairs(settings_element(part, "AnchoredObjectSetting"),
                 anchored_object_setting_attributes(*settings));
}

// Gathers the pairs in full before writing them, because the dash filter has to see the stroke
// type. The same list then also supplies the separate FrameFittingOption element.
void add_page_item_defaults(const WriterContext& context, PreferencesPart& part) {
    const auto& list = context.document.preferences.page_item_defaults;
    if (!list) return;
    std::vector<AttributePair> pairs = map_attributes_by_table(context, *list, graphic_attribute_table());
    append_attributes_by_table(context, *list, page_item_extra_table(), pairs);
    std::optional<std::string> stroke_type;
    // The first StrokeType decides. Its text is copied into a string of its own, since the filter
    // below erases from the pairs it came from.
    for (const AttributePair& pair : pairs) {
        if (pair.first == "StrokeType") {
            stroke_type = pair.second;
            break;
        }
    }
    // Runs after both tables have added their pairs, so the stroke type and the dash attributes
    // are found whichever table gave them.
    filter_stroke_dash_attributes(pairs, stroke_type);
    std::ranges::move(collect_overprint_attributes(context, *list, false), std::back_inserter(pairs));
    append_pairs(settings_element(part, "PageItemDefault"), std::move(pairs));
    append_pairs(settings_element(part, "FrameFittingOption"), frame_fitting_attributes(context, *list));
}

// The attribute list and the default styles are independent: either may be missing, and both write
// to the one TextDefault element.
void add_text_defaults(const WriterContext& context, PreferencesPart& part) {
    const Document& document = context.document;
    if (const auto& list = document.preferences.text_defaults) {
        TextAttributes attributes = map_text_attributes(context, *list, false);
        remove_kerning_value(attributes.pairs);
        // Done before the check for emptiness below, so that properties left with no entry do not
        // produce an empty Properties element.
        drop_empty_tab_list(attributes.properties, document.version_major);
        Element& element = settings_element(part, "TextDefault");
        // Only the pairs are moved away here; the properties of the same object are still read
        // below.
        append_pairs(element, std::move(attributes.pairs));
        if (!attributes.properties.empty()) {
            Element properties{"Properties", {}, {}, std::nullopt};
            for (const PropertyEntry& entry : attributes.properties) {
                properties.children.push_back(property_entry_element(entry));
            }
            element.children.push_back(std::move(properties));
        }
    }
    const TextDefaultStyles& styles = document.preferences.text_default_styles;
    // The element is looked up only once a reference exists, so an unset style, or a UID without a
    // reference, does not create TextDefault by itself.
    const auto add_style = [&](const char* name, std::optional<std::uint32_t> uid, bool paragraph) {
        if (!uid) return;
        if (auto reference = text_default_style_reference(context, *uid, paragraph)) {
            settings_element(part, "TextDefault").attributes.emplace_back(name, std::move(*reference));
        }
    };
    add_style("AppliedParagraphStyle", styles.paragraph_style, true);
    add_style("AppliedCharacterStyle", styles.character_style, false);
}

// Adds to the same PageItemDefault element as the page item attributes. Each style stands alone:
// one without a reference is skipped and the others are still written.
void add_page_item_object_styles(const WriterContext& context, PreferencesPart& part) {
    const DefaultObjectStyles& styles = context.document.preferences.default_object_styles;
    if (!styles.present) return;
    const std::pair<const char*, std::uint32_t> rows[] = {
        {"AppliedGraphicObjectStyle", styles.graphic},
        {"AppliedTextObjectStyle", styles.text},
        {"AppliedGridObjectStyle", styles.grid},
    };
    for (const auto& [name, uid] : rows) {
        if (auto reference = format_object_style_reference(context, uid)) {
            settings_element(part, "PageItemDefault").attributes.emplace_back(name, std::move(*reference));
        }
    }
}

void add_grid_data(const WriterContext& context, PreferencesPart& part) {
    const Document& document = context.document;
    for (const GridDataPreference& preference : document.preferences.grid_data) {
        // The element's name comes from the preference, so entries with different names fill
        // different elements.
        Element& element = settings_element(part, preference.element);
        const GridData& grid = preference.grid;
        ElementAttributes& a = element.attributes;
        a.emplace_back("FontStyle", grid.font_style);
        a.emplace_back("PointSize", format_number(grid.point_size));
        a.emplace_back("CharacterAki", format_number(grid.character_aki));
        a.emplace_back("LineAki", format_number(grid.line_aki));
        // Scales are held as factors and written as percentages: 0.5 becomes 50 and 1 becomes 100.
        a.emplace_back("HorizontalScale", format_number(grid.horizontal_scale * 100));
        a.emplace_back("VerticalScale", format_number(grid.vertical_scale * 100));
        if (preference.character_count_size) {
            a.emplace_back("CharacterCountSize", format_number(*preference.character_count_size));
        }
        const auto family = document.font_families.find(grid.font_uid);
        // An unknown font UID leaves out only AppliedFont: the attributes above stay, and the loop
        // goes on to the next preference.
        if (family == document.font_families.end()) continue;
        PropertyEntry font{"AppliedFont", make_font_name_value(document, *family->second)};
        // Built by the same function as the text default properties, so the font's type and
        // content take the same form in both places.
        append_properties_child(element, property_entry_element(font));
    }
}

}  // namespace quib
