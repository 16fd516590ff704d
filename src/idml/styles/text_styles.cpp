// ParagraphStyle and CharacterStyle elements.
#include <algorithm>
#include <iterator>
#include <vector>

#include "idml/attrs/text.hpp"
#include "idml/context.hpp"
#include "idml/format.hpp"
#include "idml/name_text.hpp"
#include "idml/names.hpp"
#include "idml/style_refs.hpp"
#include "idml/styles/style_writers.hpp"
#include "idml/ui/ui_colour.hpp"
#include "idml/values/values.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// A table entry ties an option name to the first document version, as major and minor, whose
// elements carry it.
struct ExportOptionName {
    std::string_view name;
    std::uint32_t major;
    std::uint32_t minor;
};
// The position of an entry is the position of its code in a style's option list, since
// export_option_attributes pairs entry i with codes[i]. Reordering the table, or inserting in the
// middle, would give codes to the wrong names.
constexpr ExportOptionName kExportOptionNames[] = {
    {"SplitDocument", 10, 1},
    {"EmitCss", 10, 1},
    {"IncludeClass", 13, 0},
};
// Stands in for the codes of a style without export settings, one per name above: SplitDocument
// "false", EmitCss "true" and IncludeClass "true", each still subject to its version.
constexpr std::uint16_t kDefaultExportOptions[] = {0, 1, 1};

// Used twice: to test for an empty nested style list, and to keep that list out of a root style.
constexpr std::uint32_t kAllNestedStyles = 0x1B75;

// The empty-list settings of paragraph styles and the attributes they test.
struct EmptyListSetting {
    std::string_view name;
    std::uint32_t id;
};
// The attributes are written in this order.
constexpr EmptyListSetting kEmptyListSettings[] = {
    {"EmptyNestedStyles", kAllNestedStyles},
    {"EmptyLineStyles", 0x1BBB},
    {"EmptyGrepStyles", 0x1BBA},
};
// Bounds the walk in empty_list_value, so that styles based on each other in a circle cannot loop
// forever. The count includes the style the walk starts from.
constexpr std::size_t kMaxBasedOnChain = 32;

// The minor number counts only when the majors are equal: against 10.1, version 11.0 passes and
// 10.0 does not.
bool version_at_least(std::uint32_t major, std::uint32_t minor, std::uint32_t a, std::uint32_t b) {
    return major > a || (major == a && minor >= b);
}

// "false" when the nearest style of the BasedOn chain that holds the
// attribute holds a non-empty list, else "true".
std::string_view empty_list_value(const Document& document, const TextStyle& style,
                                  std::uint32_t id) {
    const TextStyle* current = &style;
    for (std::size_t n = 0; n < kMaxBasedOnChain && current; ++n) {
        if (const AttributeValue* value = current->attributes.find(id)) {
            // The first style that holds the attribute decides, whatever it holds. An empty list,
            // or a value of another form, gives "true" even if a style further up the chain has a
            // full list.
            const auto* list = value->get<AttributeValue::StyleList>();
            return list && list->count != 0 ? "false" : "true";
        }
        if (!current->based_on) break;
        const auto base = document.text_styles.find(*current->based_on);
        // A base the document lacks ends the walk in the same way as a style without a base, and
        // the answer is then "true".
        current = base == document.text_styles.end() ? nullptr : &base->second;
    }
    return "true";
}

// Copies just the names, which is what merge_root_style_defaults needs to know which defaults are
// already covered.
std::vector<std::string> pair_names(const std::vector<AttributePair>& pairs) {
    std::vector<std::string> names;
    names.reserve(pairs.size());
    for (const auto& [name, value] : pairs) names.push_back(name);
    return names;
}

// The PreviewColor element a style states, if any.
std::optional<Element> preview_colour_element(const PreviewColour& colour) {
    // A colour without rgb still gives an element, with the text "Nothing", so that it can take
    // the place of a default PreviewColor.
    if (!colour.rgb) return Element{"PreviewColor", {{"type", "enumeration"}}, {}, "Nothing"};
    return ui_color_property("PreviewColor", *colour.rgb);
}

// Keeps one element per name: a match is replaced where it stands, so the order of the list does
// not change, and a new name goes to the end. Only the address is stored, so the element must
// outlive the list.
void put_element(std::vector<const Element*>& elements, const Element& element) {
    const auto same = std::find_if(elements.begin(), elements.end(),
                                   [&](const Element* e) { return e->name == element.name; });
    if (same != elements.end()) {
        *same = &element;
    } else {
        elements.push_back(&element);
    }
}

// BasedOn names a base that the package holds as a style of this one's kind:
// a root style by its Name, any other by its reference. A base not written
// (or of the other kind) gives none, as a base the document lacks.
std::optional<TypedValue> based_on_value(const WriterContext& context, const TextStyle& style) {
    if (!style.based_on) return std::nullopt;
    const TextStyle* base = find_written_text_style(context, *style.based_on, style.is_paragraph);
    if (!base) return std::nullopt;
    // The test looks at the base's name alone, unlike is_root_text_style, which also asks that the
    // style itself has no base.
    if (is_root_style_name(base->builtin, base->name)) {
        return make_name_value(style_name_text(context, base->uid, base->name, base->builtin));
    }
    return TypedValue{"object", format_style_reference(context, true, base->uid, style.is_paragraph)};
}

// The span points into the style's settings or the constant table, so it must not outlive the
// style. A settings list that is shorter than the table is not filled up from the defaults.
std::span<const std::uint16_t> export_codes(const TextStyle& style) {
    if (style.export_settings) return style.export_settings->trailing_values;
    return kDefaultExportOptions;
}

// The caller must have checked that export_settings is set, and the style's element must still be
// open, because the maps are written as its children.
void write_export_tag_maps(const WriterContext& context, XmlWriter& writer,
                           const TextStyle& style) {
    // The options belong to the style and not to a single map, so they are worked out once and
    // repeated on each map.
    const std::vector<AttributePair> options =
        export_option_attributes(context.document, style.export_settings->trailing_values, true);
    for (const ExportTagMap& map : style.export_settings->maps) {
        // A map with attributes is passed over, which is why ExportAttributes can be written as an
        // empty string below.
        if (!map.attributes.empty()) continue;
        // Self is made of the style's reference and the export type, so a second map of the same
        // type in one style finds it taken and is skipped.
        const AttributeText* self =
            context.selves.claim(format_object_ref(style.uid) + "StyleExportTagMapn" + map.export_type,
                                 {kSelfTaken, "export tag map", std::nullopt, "style", style.uid});
        if (!self) continue;
        writer.start_element("StyleExportTagMap");
        writer.set_attribute("Self", *self);
        writer.set_attribute("ExportType", map.export_type);
        writer.set_attribute("ExportTag", map.export_tag);
        writer.set_attribute("ExportClass", map.export_class);
        writer.set_attribute("ExportAttributes", "");
        for (const auto& [name, value] : options) {
            // IncludeClass may be among the options too, but it goes on the style element and not
            // on its maps.
            if (name == "SplitDocument" || name == "EmitCss") writer.set_attribute(name, value);
        }
        writer.end_element();
    }
}

// The style's attributes as its element writes them. A root style writes
// no nested styles: they are left out before the mapping, so that the
// character styles they name are not paid for.
TextAttributes map_style_attributes(const WriterContext& context, const TextStyle& style, bool root) {
    const AttributeList& list = style.attributes;
    // The list is copied only when a root style really holds nested styles; in the other cases it
    // is mapped as it stands. The lookup is the unnoted one because the mapping, or the line
    // below, does the noting.
    if (!root || !list.find_unnoted(kAllNestedStyles)) {
        return map_text_attributes(context, list, !style.is_paragraph);
    }
    // Looked at and left out: the audit counts it as the mapping would.
    if (list.tracker()) list.tracker()->note_attribute_lookup(list.kind(), kAllNestedStyles);
    std::vector<AttributeEntry> entries;
    // The subtraction cannot wrap round, as the check above found at least one entry in the list.
    entries.reserve(list.size() - 1);
    std::copy_if(list.entries().begin(), list.entries().end(), std::back_inserter(entries),
                 [](const AttributeEntry& entry) { return entry.id != kAllNestedStyles; });
    // The shortened list keeps the kind and tracker of the original, so lookups made during the
    // mapping are still counted against the same attributes.
    return map_text_attributes(context, AttributeList(std::move(entries), list.kind(), list.tracker()),
                               !style.is_paragraph);
}

}  // namespace

// Lets the first value written for a name win. Callers therefore write the style's own values
// first and then the defaults, from the more to the less specific.
void set_attribute_if_absent(XmlWriter& writer, std::string_view name, const AttributeText& value) {
    if (!writer.has_pending_attribute(name)) writer.set_attribute(name, value);
}

// Either of two versions is enough: the document's own or, if there is one, its record version. A
// 10.0 document with a record version of 11.2 passes a test for 11.2.
bool document_version_at_least(const Document& document, std::uint32_t major, std::uint32_t minor) {
    if (version_at_least(document.version_major, document.version_minor, major, minor)) {
        return true;
    }
    const auto& saved = document.record_version;
    return saved && version_at_least(saved->first, saved->second, major, minor);
}

// Both conditions count: a style that has a root name but also a base is written as an ordinary
// style.
bool is_root_text_style(const TextStyle& style) {
    return !style.based_on && is_root_style_name(style.builtin, style.name);
}

std::vector<AttributePair> export_option_attributes(const Document& document,
                                                    std::span<const std::uint16_t> codes,
                                                    bool allow_split_document) {
    std::vector<AttributePair> pairs;
    // Lists of other lengths are accepted: two codes can give at most the first two options, and a
    // fourth code is ignored.
    const std::size_t n = std::min(codes.size(), std::size(kExportOptionNames));
    for (std::size_t i = 0; i < n; ++i) {
        const ExportOptionName& option = kExportOptionNames[i];
        // Codes other than 0 and 1 have no text, so the option is left out. For example, {0, 2, 1}
        // in a 13.0 document gives SplitDocument "false" and IncludeClass "true", and nothing for
        // EmitCss.
        if (codes[i] > 1) continue;
        if (!document_version_at_least(document, option.major, option.minor)) continue;
        if (option.name == "SplitDocument" && !allow_split_document) continue;
        pairs.emplace_back(option.name, codes[i] == 1 ? "true" : "false");
    }
    return pairs;
}

// Must run before the names are collected for the root defaults. As the name is then no longer
// among them, a default KerningValue can still be filled in for a root paragraph style.
void remove_kerning_value(std::vector<AttributePair>& pairs) {
    std::erase_if(pairs, [](const AttributePair& p) { return p.first == "KerningValue"; });
}

// Below version 8 an empty TabList must not count as the root style's own value, because its name
// would then push out the default TabList in merge_root_style_defaults. From version 8 on the
// empty list stays and does override the default. A list with records is kept in both cases.
void drop_empty_tab_list(std::vector<PropertyEntry>& entries, std::uint32_t version_major) {
    if (version_major >= 8) return;
    std::erase_if(entries, [](const PropertyEntry& e) {
        const auto* records = std::get_if<std::vector<TypedRecord>>(&e.value.content);
        return e.name == "TabList" && records && records->empty();
    });
}

// Splits the default element of a root style into attributes, properties and other children, and
// drops the attributes and properties that the style states itself. The other children are passed
// on without that test.
RootStyleDefaults merge_root_style_defaults(std::uint32_t version_major,
                                            std::string_view element_name,
                                            std::span<const std::string> left_out_names,
                                            const std::vector<PropertyEntry>& left_out_entries) {
    // This is a local copy, so its parts can be moved into the result.
    Element merged = root_style_values(element_name, version_major);
    RootStyleDefaults defaults;
    for (auto& [name, value] : merged.attributes) {
        if (std::find(left_out_names.begin(), left_out_names.end(), name) == left_out_names.end()) {
            defaults.attributes.emplace_back(std::move(name), std::move(value));
        }
    }
    for (Element& child : merged.children) {
        if (child.name != "Properties") {
            defaults.others.push_back(std::move(child));
            continue;
        }
        for (Element& property : child.children) {
            // Names alone are compared: an own property replaces a default one whatever the two
            // values are.
            const bool named =
                std::any_of(left_out_entries.begin(), left_out_entries.end(),
                            [&](const PropertyEntry& e) { return e.name == property.name; });
            if (!named) defaults.properties.push_back(std::move(property));
        }
    }
    return defaults;
}

// Works in a fixed order: claim the Self, map the attributes, write own attributes before default
// ones, then write Properties and the export tag maps. Attributes belong to the start tag, so all
// of them have to be set before the first child.
void write_text_style(const WriterContext& context, XmlWriter& writer, const TextStyle& style,
                      std::string_view element_name) {
    const Document& document = context.document;
    const std::uint32_t major = document.version_major;
    const bool root = is_root_text_style(style);
    const NameText name = style_name_text(context, style.uid, style.name, style.builtin);
    const std::string& qualified = name.str();

    // Claimed before the attributes are mapped: a style whose Self another
    // holds is not written, and pays for none of the names they repeat.
    const AttributeText* claimed = context.selves.claim(text_style_reference(style.is_paragraph, qualified),
                                                        {"style name taken", "style", style.uid});
    if (!claimed) return;
    TextAttributes mapped = map_style_attributes(context, style, root);
    // Both removals have to come before the root defaults are merged, which reads the names left
    // in mapped.
    if (style.is_paragraph) remove_kerning_value(mapped.pairs);
    if (root) drop_empty_tab_list(mapped.properties, major);
    writer.start_element(element_name);
    writer.set_attribute("Self", *claimed);
    writer.set_attribute("Name", name);
    if (style.is_paragraph && !root) {
        const std::uint32_t next = style.next_style.value_or(style.uid);
        // A style without a next style is followed by itself, and takes the Self it has just
        // claimed instead of a newly formatted reference.
        if (next == style.uid) {
            writer.set_attribute("NextStyle", *claimed);
        } else {
            writer.set_attribute("NextStyle", format_style_reference(context, true, next, true));
        }
    }
    for (const auto& [name, value] : mapped.pairs) writer.set_attribute(name, value);
    writer.set_attribute("Imported", style.imported ? "true" : "false");
    // This test also accepts the record version, unlike the checks on major in this function.
    if (document_version_at_least(document, 11, 2)) {
        writer.set_attribute("StyleUniqueId", style.unique_id.value_or("$ID/"));
    }
    if (style.is_paragraph && (major > 9 || (major == 8 && document.version_minor != 0))) {
        for (const EmptyListSetting& setting : kEmptyListSettings) {
            writer.set_attribute(setting.name, empty_list_value(document, style, setting.id));
        }
    }
    for (const auto& [name, value] :
         export_option_attributes(document, export_codes(style), true)) {
        writer.set_attribute(name, value);
    }

    // The default Properties children: the run's shared defaults, the root
    // defaults below or the preview colour, never copied.
    std::vector<const Element*> properties;
    // Declared out here because properties holds pointers into both until write_shared_properties
    // has run. Moved into their branches, they would be gone by then.
    std::optional<Element> colour;
    RootStyleDefaults root_defaults;
    if (!root) {
        std::optional<ShortcutKey> key;
        if (style.keyboard_shortcut) {
            key = ShortcutKey{style.keyboard_shortcut->key, style.keyboard_shortcut->modifiers};
        }
        // Asked even when the style has no key, since the result also depends on the document's
        // version record.
        if (const auto shortcut =
                keyboard_shortcut_value(key, document.version_record_first_code)) {
            if (shortcut->keyboard_shortcut) {
                writer.set_attribute("KeyboardShortcut", *shortcut->keyboard_shortcut);
            }
            if (major >= 15) writer.set_attribute("ExtendedKeyboardShortcut", shortcut->extended);
        }
        // Kept as a reference, because properties will point at the children of the cached
        // element. A local copy would end with this branch. The cache must also keep this entry in
        // place during the next lookup.
        const std::optional<Element>& values = context.values_cache.lookup("Values", element_name, major);
        if (values) {
            for (const auto& [name, value] : values->attributes)
                set_attribute_if_absent(writer, name, value);
        }
        // Comes after Values, so where both name an attribute the one from Values stays.
        if (const auto& written = context.values_cache.lookup("WhenWritten", element_name, major)) {
            for (const auto& [name, value] : written->attributes)
                set_attribute_if_absent(writer, name, value);
        }
        if (const Element* defaults = values ? values->child("Properties") : nullptr) {
            // The extra place is for a preview colour that has no default to replace.
            properties.reserve(defaults->children.size() + 1);
            for (const Element& element : defaults->children) properties.push_back(&element);
        }
        if (style.preview_colour) {
            colour = preview_colour_element(*style.preview_colour);
            if (colour) put_element(properties, *colour);
        }
    } else {
        // A root style takes its defaults from the merge instead of the cache, since which of them
        // remain depends on what this style states.
        const std::vector<std::string> names = pair_names(mapped.pairs);
        root_defaults = merge_root_style_defaults(major, element_name, names, mapped.properties);
        for (const auto& [name, value] : root_defaults.attributes)
            set_attribute_if_absent(writer, name, value);
        for (const Element& element : root_defaults.properties) properties.push_back(&element);
    }

    // Without one, the element defaults give the root style.
    if (std::optional<TypedValue> based_on = based_on_value(context, style)) {
        // Goes in front so that BasedOn leads the style's own properties. The step below then
        // removes a default BasedOn.
        mapped.properties.insert(mapped.properties.begin(),
                                 PropertyEntry{"BasedOn", std::move(*based_on)});
    }
    // The style's own values win over the defaults of the same name.
    std::erase_if(properties, [&](const Element* e) {
        // Only pointers are removed from the list; the shared default elements themselves stay
        // untouched for the next style.
        return std::any_of(mapped.properties.begin(), mapped.properties.end(),
                           [&](const PropertyEntry& entry) { return entry.name == e->name; });
    });
    write_shared_properties(writer, mapped.properties, properties);
    if (style.export_settings) write_export_tag_maps(context, writer, style);
    writer.end_element();
}

}  // namespace quib
