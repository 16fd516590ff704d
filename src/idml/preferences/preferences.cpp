// Resources/Preferences.xml: the embedded defaults with the document's own
// settings laid over them.
#include "idml/context.hpp"
#include "idml/preferences/part.hpp"
#include "idml/resources.hpp"
#include "idml/style_refs.hpp"
#include "idml/values/values.hpp"
#include "idml/version.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"
#include "model/prefs/export_readers.hpp"

namespace quib {

namespace {

// Produces the XML text of the preferences part. It builds a list of default elements for the
// document's version, lets the steps collect the document's settings in a second list, merges that
// list over the defaults and writes the result. The order matters: the document and ruler steps
// need the defaults in place, removals follow the merge, and the gated defaults fill gaps last.
// The list helpers here also serve those steps.
struct GatedDefault {
    const char* element;
    const char* attribute;
    const char* value;
    DomVersion minimum;
};

// Added last, where the element lacks the attribute.
constexpr GatedDefault kVersionGatedPreferenceDefaults[] = {
    {"PrintPreference", "TilingType", "Auto", {0, 0}},
    {"TextPreference", "HighlightKeeps", "false", {0, 0}},
    {"TextPreference", "HighlightSubstitutedFonts", "true", {0, 0}},
    {"ViewPreference", "GuideSnaptoZone", "4", {0, 0}},
    {"ViewPreference", "ShowNotes", "true", {0, 0}},
    {"XMLExportPreference", "ViewAfterExport", "false", {0, 0}},
    {"DocumentPreference", "SpreadHiddenVisibility", "false", {20, 0}},
};

// The pointer leads into the vector and is valid only until the vector grows. Null means there is
// no element of that name.
Element* first_named(std::vector<Element>& elements, std::string_view name) {
    for (Element& element : elements) {
        if (element.name == name) return &element;
    }
    return nullptr;
}

std::vector<Element> build_defaults(const WriterContext& context) {
    const std::uint32_t major = context.document.version_major;
    std::vector<Element> defaults = preference_values(major);
    // Major versions up to 7 get neither export element. Dropping them first also spares the loop
    // below a lookup for them.
    if (major < 8) drop_export_preferences(defaults);
    for (Element& element : defaults) {
        // The key is built from the element's name, such as "Preferences/TextPreference". An
        // element without values for this version stays as it was.
        if (auto values = lookup_values("Values", "Preferences/" + element.name, major)) {
            merge_element_defaults(element, *values);
        }
    }
    const HashSet<std::string> references = collect_object_style_references(context);
    const Document& document = context.document;
    // A second pass after the merges above, so that attributes they brought in are filtered too.
    for (Element& element : defaults) {
        if (element.name == "PageItemDefault") {
            drop_unknown_object_style_references(element.attributes, references);
        }
        // The defaults' blocks go by major version alone; the EPUB settings
        // that the document's version does not have stay out.
        if (element.name == "EPubExportPreference") {
            std::erase_if(element.attributes, [&](const ElementAttribute& attribute) {
                return !epub_export_attribute_allowed(document.version_major,
                                                      document.version_minor, attribute.first);
            });
        }
    }
    return defaults;
}

// Each settings element takes the place of the first default of its name,
// completed from it; the others follow the defaults.
void merge_settings(PreferencesPart& part) {
    for (Element& setting : part.settings) {
        // If two settings share a name, the second finds the first already in the defaults list,
        // is completed from it and replaces it. Where both set an attribute, the later one
        // therefore counts.
        if (Element* target = first_named(part.defaults, setting.name)) {
            // The setting must be completed before the move, which overwrites the default it draws
            // from.
            merge_element_defaults(setting, *target);
            *target = std::move(setting);
        } else {
            part.defaults.push_back(std::move(setting));
        }
    }
    // The elements have been moved from, so the list is emptied and not left holding husks.
    part.settings.clear();
}

void apply_gated_defaults(std::vector<Element>& elements, DomVersion dom) {
    for (const GatedDefault& row : kVersionGatedPreferenceDefaults) {
        // A minimum of 0.0 lets every version through. SpreadHiddenVisibility needs 20.0, so 19.5
        // skips that row.
        if (dom < row.minimum) continue;
        Element* element = first_named(elements, row.element);
        // A missing element is not created for the sake of a default, and an attribute already
        // there keeps its value.
        if (!element || element->attribute(row.attribute)) continue;
        element->attributes.emplace_back(row.attribute, row.value);
    }
}

}  // namespace

// Returns an index because, unlike a pointer, it still holds after the vector grows.
std::size_t find_or_add_element(std::vector<Element>& elements, std::string_view name) {
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].name == name) return i;
    }
    Element added;
    added.name = std::string(name);
    elements.push_back(std::move(added));
    return elements.size() - 1;
}

void set_preference_element_attributes(std::vector<Element>& elements, std::string_view name,
                                       const ElementAttributes& pairs) {
    Element& element = elements[find_or_add_element(elements, name)];
    // Starts from the given pairs, then adds the old attributes they do not name. Pairs of B=2
    // laid on A=1, B=1 give B=2, A=1.
    ElementAttributes attributes = pairs;
    for (auto& attribute : element.attributes) {
        bool listed = false;
        for (const auto& pair : pairs) listed = listed || pair.first == attribute.first;
        if (!listed) attributes.push_back(std::move(attribute));
    }
    element.attributes = std::move(attributes);
}

void drop_export_preferences(std::vector<Element>& elements) {
    std::erase_if(elements, [](const Element& element) {
        return element.name == "EPubExportPreference" || element.name == "HTMLExportPreference";
    });
}

HashSet<std::string> collect_object_style_references(const WriterContext& context) {
    // Only compared with the defaults' values, never written: each style's
    // own Self, which the budget of references does not pay for.
    HashSet<std::string> references;
    for (const auto& [uid, style] : context.document.object_styles) {
        // A style in either set adds no reference of its own, so a default that points to it is
        // dropped like one that names no style.
        if (context.long_named_styles.contains(uid) || context.styles_named_alike.contains(uid)) continue;
        references.insert(own_object_style_reference(context, style));
    }
    return references;
}

void drop_unknown_object_style_references(ElementAttributes& attributes,
                                          const HashSet<std::string>& references) {
    constexpr std::string_view kSuffix = "ObjectStyle";
    std::erase_if(attributes, [&](const ElementAttribute& attribute) {
        const std::string& name = attribute.first;
        // The suffix has 11 characters, so a name that ends with it also passes the length test,
        // the bare name ObjectStyle included.
        return name.size() > 10 && name.ends_with(kSuffix) && !references.contains(attribute.second.str());
    });
}

void append_properties_child(Element& element, Element child) {
    if (Element* properties = element.child("Properties")) {
        properties->children.push_back(std::move(child));
        return;
    }
    Element properties;
    properties.name = "Properties";
    properties.children.push_back(std::move(child));
    // Goes in front of the existing children, so that a new Properties comes first in the element.
    element.children.insert(element.children.begin(), std::move(properties));
}

std::string write_preferences(const WriterContext& context) {
    PreferencesPart part;
    part.defaults = build_defaults(context);
    // These two calls write straight into part.defaults, so they must follow build_defaults and
    // come before the merge, which lets collected settings override them.
    apply_document_preference(context, part);
    apply_ruler_origin(context, part);

    add_grouped_entries(context, part);
    add_text_frame_preference_settings(context, part);
    add_anchored_object_setting(context, part);
    add_page_item_defaults(context, part);
    add_data_entries(context, part);
    add_property_entries(context, part);
    add_colour_entries(context, part);
    add_text_defaults(context, part);
    add_page_item_object_styles(context, part);
    add_grid_data(context, part);
    add_index_options(context, part);
    add_snap_zone_and_contour_option(context, part);
    add_footnote_option(context, part);
    add_baseline_frame_grid_colour(context, part);

    // From here on part.defaults is the complete result and part.settings is empty; a step that
    // adds settings has to run before this.
    merge_settings(part);
    // Run after the merge, a removal takes the attribute away whether it came from the defaults or
    // from a setting. It reaches the first element of the name, and a name not in the list is
    // skipped.
    for (const auto& [element_name, attribute] : part.removals) {
        if (Element* element = first_named(part.defaults, element_name)) {
            remove_attribute(element->attributes, attribute);
        }
    }
    // Runs after the removals, so a removed attribute that has a row in the gated table comes back
    // with that row's value if the version allows it.
    apply_gated_defaults(part.defaults, parse_dom_version(context.dom_version));

    XmlWriter writer(context.meter, context.warnings, context.selves);
    start_package_root(writer, "Preferences", context.dom_version);
    // The list order becomes the order in the XML: defaults first, then settings that had no
    // default. The root opened above is closed only after the last of them.
    for (const Element& element : part.defaults) write_element_tree(writer, element);
    writer.end_element();
    return writer.finish_xml();
}

}  // namespace quib
