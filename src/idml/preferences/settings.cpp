// The document preferences record, the ruler origin, and the flat settings
// of the preference object: entries grouped by element, raw data, Properties
// values and UI colours.
#include <algorithm>
#include <array>

#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/preferences/part.hpp"
#include "idml/ui/ui_colour.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// Turns the document's preference records into attributes and child elements of the
// PreferencesPart each function is given. The document record and the ruler origin go to
// part.defaults as attribute pairs; the other records go to part.settings, where settings_element
// finds or adds the element by name, so data, properties and colours of one element gather in one
// Element whichever function adds them. Plain entries and colour entries are held to the names
// below and dropped when theirs is not among them; raw data and property entries are taken under
// the element name they carry.
constexpr std::array<std::string_view, 26> kListedPreferenceElements = {
    "XMLPreference",           "ViewPreference",         "GridPreference",
    "TextPreference",          "GuidePreference",        "PrintPreference",
    "StoryPreference",         "MarginPreference",       "CjkGridPreference",
    "DocumentPreference",      "PrintBookletOption",     "IndexHeaderSetting",
    "TextWrapPreference",      "TextFramePreference",    "XMLImportPreference",
    "PasteboardPreference",    "DictionaryPreference",   "EPubExportPreference",
    "MojikumiUiPreference",    "HTMLExportPreference",   "AnchoredObjectSetting",
    "TransparencyPreference",  "ChapterNumberPreference", "LayoutAdjustmentPreference",
    "PrintBookletPrintPreference", "EPubFixedLayoutExportPreference",
};

// Null for a code above 2, which the caller takes as a sign to pass no Intent at all.
const char* intent_text(std::uint32_t code) {
    switch (code) {
        case 0: return "PrintIntent";
        case 1: return "WebIntent";
        case 2: return "MobileIntent";
        default: return nullptr;
    }
}

// Unlike intent_text this has a text for every code: 0 and anything above 2 give SpreadOrigin, so
// RulerOrigin is set for each document.
const char* ruler_origin_text(std::uint8_t code) {
    switch (code) {
        case 1: return "PageOrigin";
        case 2: return "SpineOrigin";
        default: return "SpreadOrigin";
    }
}

// The reference is for immediate use: a later call may add an element to the same container.
Element& settings_element(PreferencesPart& part, std::string_view name) {
    return part.settings[find_or_add_element(part.settings, name)];
}

// The value has one of three forms: typed text becomes a type attribute with text, pairs become
// attributes, and nodes become nested children.
Element property_entry_child(const PreferencePropertyEntry& entry) {
    Element child;
    child.name = entry.name;
    if (const auto* typed = std::get_if<PreferenceTypedText>(&entry.value)) {
        child.attributes.emplace_back("type", typed->type);
        child.text = typed->text;
    } else if (const auto* record = std::get_if<PreferencePairs>(&entry.value)) {
        child.attributes.assign(record->begin(), record->end());
    } else {
        // The last form is taken with std::get, which throws if the variant holds another
        // alternative, so a form added to it needs a branch of its own above.
        for (const PreferenceNode& node : std::get<std::vector<PreferenceNode>>(entry.value)) {
            child.children.push_back(preference_node_element(node));
        }
    }
    return child;
}

}  // namespace

// The match is exact and by case; a name that differs in one letter counts as not listed.
bool is_listed_preference_element(std::string_view name) {
    return std::ranges::find(kListedPreferenceElements, name) != kListedPreferenceElements.end();
}

Element preference_node_element(const PreferenceNode& node) {
    // Nodes nest only as deep as the readers build them.
    Element element;
    element.name = node.name;
    element.attributes.assign(node.attributes.begin(), node.attributes.end());
    for (const PreferenceNode& child : node.children) {
        element.children.push_back(preference_node_element(child));
    }
    return element;
}

std::string encode_preference_data(const std::vector<std::uint8_t>& bytes) {
    std::string text = base64_encode(bytes);
    // Only encoded text that already has a line break gets a closing one, so a value of several
    // lines ends each of them and a value of one line stays unbroken.
    if (text.find('\n') != std::string::npos) text.push_back('\n');
    return "$ID/" + text;
}

void apply_document_preference(const WriterContext& context, PreferencesPart& part) {
    const std::optional<DocumentPreferences>& record = context.document.document_preferences;
    // A document without the record leaves the part as it was, with neither attributes nor
    // removals.
    if (!record) return;
    ElementAttributes pairs = {
        {"PageHeight", format_number(record->page_height)},
        {"PageWidth", format_number(record->page_width)},
        {"FacingPages", record->facing_pages ? "true" : "false"},
        {"DocumentBleedTopOffset", format_number(record->bleed_top)},
        {"DocumentBleedBottomOffset", format_number(record->bleed_bottom)},
        {"DocumentBleedInsideOrLeftOffset", format_number(record->bleed_inside)},
        {"DocumentBleedOutsideOrRightOffset", format_number(record->bleed_outside)},
    };
    if (const char* intent = intent_text(record->intent)) pairs.emplace_back("Intent", intent);
    // Binding 0 gives LeftToRight and 1 gives RightToLeft. Any other code, such as 2, adds no pair
    // and instead lists the attribute in part.removals.
    if (record->page_binding <= 1) {
        pairs.emplace_back("PageBinding", record->page_binding == 0 ? "LeftToRight" : "RightToLeft");
    } else {
        part.removals.emplace_back("DocumentPreference", "PageBinding");
    }
    set_preference_element_attributes(part.defaults, "DocumentPreference", pairs);
}

void apply_ruler_origin(const WriterContext& context, PreferencesPart& part) {
    set_preference_element_attributes(
        part.defaults, "ViewPreference",
        {{"RulerOrigin", ruler_origin_text(context.document.preferences.ruler_origin)}});
}

void add_grouped_entries(const WriterContext& context, PreferencesPart& part) {
    for (const PreferenceEntry& entry : context.document.preferences.entries) {
        if (!is_listed_preference_element(entry.element)) continue;
        // Attributes are appended in the order of the document's entries; none is looked up or
        // replaced.
        settings_element(part, entry.element).attributes.emplace_back(entry.attribute, entry.value);
    }
}

void add_data_entries(const WriterContext& context, PreferencesPart& part) {
    for (const PreferenceData& data : context.document.preferences.data_entries) {
        settings_element(part, data.element)
            .attributes.emplace_back(data.name, encode_preference_data(data.bytes));
    }
}

void add_property_entries(const WriterContext& context, PreferencesPart& part) {
    for (const PreferencePropertyEntry& entry : context.document.preferences.property_entries) {
        // The two arguments may be evaluated in either order, which is fine as
        // property_entry_child reads only the entry and never the part.
        append_properties_child(settings_element(part, entry.element), property_entry_child(entry));
    }
}

void add_colour_entries(const WriterContext& context, PreferencesPart& part) {
    for (const PreferenceColourEntry& entry : context.document.preferences.colour_entries) {
        if (!is_listed_preference_element(entry.element)) continue;
        std::optional<Element> colour = ui_color_property(entry.attribute, entry.colour);
        // Tested before settings_element is called, so an entry that yields no colour does not
        // leave an empty element behind in the settings.
        if (!colour) continue;
        append_properties_child(settings_element(part, entry.element), std::move(*colour));
    }
}

void add_baseline_frame_grid_colour(const WriterContext& context, PreferencesPart& part) {
    const BaselineFrameGridColour& colour = context.document.preferences.baseline_frame_grid_colour;
    using Kind = BaselineFrameGridColour::Kind;
    if (colour.kind == Kind::None) return;
    // Rgb becomes 0, Charcoal 1 and any other kind 2; None has already returned above. The rgb
    // value is handed on with each of them.
    const std::uint32_t kind = colour.kind == Kind::Rgb ? 0 : colour.kind == Kind::Charcoal ? 1 : 2;
    std::optional<Element> property = baseline_frame_grid_color_property(kind, colour.rgb);
    if (!property) return;
    set_properties_child(settings_element(part, "BaselineFrameGridOption"), std::move(*property));
}

}  // namespace quib
