// The frame of Resources/Preferences.xml: the defaults list from the
// embedded value documents, the settings list built from the document, and
// the steps that fill the settings list in the order the part needs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "idml/attrs/spec.hpp"
#include "idml/element.hpp"
#include "idml/typed.hpp"
#include "keyed_hash.hpp"
#include "model/prefs/prefs.hpp"

namespace quib {

struct WriterContext;

// The two lists of the part and the attributes to remove after the merge.
struct PreferencesPart {
    std::vector<Element> defaults;
    std::vector<Element> settings;
    std::vector<std::pair<std::string, std::string>> removals;  // (element, attribute)
};

// The index of the first element of that name, appending an empty one when
// there is none.
std::size_t find_or_add_element(std::vector<Element>& elements, std::string_view name);

// The first element of that name (appended when missing) takes the pairs in
// front of its other attributes; its attributes of those names go.
void set_preference_element_attributes(std::vector<Element>& elements, std::string_view name,
                                       const ElementAttributes& pairs);

// Removes every EPubExportPreference and HTMLExportPreference element.
void drop_export_preferences(std::vector<Element>& elements);

// The references of the document's written object styles, made without
// paying: what a reference to each would be.
HashSet<std::string> collect_object_style_references(const WriterContext& context);

// Removes the "...ObjectStyle" attributes whose value names no object style
// of the document.
void drop_unknown_object_style_references(ElementAttributes& attributes,
                                          const HashSet<std::string>& references);

// Appends the child to the element's first Properties child, or inserts a new
// Properties holding it as the element's first child.
void append_properties_child(Element& element, Element child);

// The 26 elements whose entries and colours the part writes.
bool is_listed_preference_element(std::string_view name);

Element preference_node_element(const PreferenceNode& node);

// The document and view settings, laid straight over the defaults list.
void apply_document_preference(const WriterContext& context, PreferencesPart& part);
void apply_ruler_origin(const WriterContext& context, PreferencesPart& part);

// The settings steps, in the order write_preferences runs them.
void add_grouped_entries(const WriterContext& context, PreferencesPart& part);
void add_text_frame_preference_settings(const WriterContext& context, PreferencesPart& part);
void add_anchored_object_setting(const WriterContext& context, PreferencesPart& part);
void add_page_item_defaults(const WriterContext& context, PreferencesPart& part);
void add_data_entries(const WriterContext& context, PreferencesPart& part);
void add_property_entries(const WriterContext& context, PreferencesPart& part);
void add_colour_entries(const WriterContext& context, PreferencesPart& part);
void add_text_defaults(const WriterContext& context, PreferencesPart& part);
void add_page_item_object_styles(const WriterContext& context, PreferencesPart& part);
void add_grid_data(const WriterContext& context, PreferencesPart& part);
void add_index_options(const WriterContext& context, PreferencesPart& part);
void add_snap_zone_and_contour_option(const WriterContext& context, PreferencesPart& part);
void add_footnote_option(const WriterContext& context, PreferencesPart& part);
void add_baseline_frame_grid_colour(const WriterContext& context, PreferencesPart& part);

// The element form of a Properties child, as write_properties writes it.
Element property_entry_element(const PropertyEntry& entry);

// Drops StrokeDashAndGap and StrokeCornerAdjustment unless the stroke type is
// exactly the dashed stroke style.
void filter_stroke_dash_attributes(std::vector<AttributePair>& pairs,
                                   std::optional<std::string_view> stroke_type);

// FrameFittingOption of the page-item defaults: the values the list holds,
// then the defaults of the attributes it lacks, each in table order.
std::vector<AttributePair> frame_fitting_attributes(const WriterContext& context,
                                                    const AttributeList& list);

// The reference of the lowest-UID text style of that kind and exact name
// that sits in no style group; the kind's "[No ... style]" otherwise.
AttributeText resolve_default_style_reference(const WriterContext& context, std::string_view name,
                                            bool paragraph);

// Appends an element with the single attribute `type` and the text (a
// reference helper's value where the type is "object").
void push_typed_element(std::vector<Element>& elements, std::string_view name,
                        std::string_view type, AttributeText text);

// The FootnoteOption element of the document's footnote options, or of the
// fixed defaults when it has none.
Element write_footnote_options(const WriterContext& context);

// "$ID/" and the Base64 text of the bytes, with a final line feed when the
// text holds any.
std::string encode_preference_data(const std::vector<std::uint8_t>& bytes);

}  // namespace quib
