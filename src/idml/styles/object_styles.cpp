// The object-style section of Resources/Styles.xml: one ObjectStyle per
// object style, flat and in UID order, with its transparency elements.
#include <algorithm>

#include "idml/context.hpp"
#include "idml/names.hpp"
#include "idml/style_refs.hpp"
#include "idml/styles/object_style_element.hpp"
#include "idml/styles/resolved_object_style.hpp"
#include "idml/styles/style_writers.hpp"
#include "idml/styles/transparency.hpp"
#include "idml/version.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {

namespace {

// Transparency categories go in front of the child with this name.
constexpr std::string_view kObjectEffects = "ObjectStyleObjectEffectsCategorySettings";

// Builds the style's transparency elements against the root and splices them, in their own order,
// ahead of the effects category settings. If the element has no such child, the search gives the
// end of the list and they are appended. It changes the element in memory, so it has to run before
// the children are streamed out.
void insert_transparency(const WriterContext& context, const ObjectStyle& style,
                         const ObjectStyle& root, Element& element) {
    TransparencySettings settings = write_object_style_transparency(context, style, root);
    auto at = std::find_if(element.children.begin(), element.children.end(),
                           [](const Element& child) { return child.name == kObjectEffects; });
    element.children.insert(at, std::make_move_iterator(settings.categories.begin()),
                            std::make_move_iterator(settings.categories.end()));
    warn_range_notes(context, "object style " + decimal(style.uid), settings.notes);
}

// Gives nothing for a base UID of 0, a base that is not in the document, a base in
// long_named_styles, or a reference that could not be made. The caller then leaves whatever
// BasedOn the defaults hold.
std::optional<Element> based_on_property(const WriterContext& context, const ObjectStyle& style) {
    if (style.based_on == 0) return std::nullopt;
    const auto base = context.document.object_styles.find(style.based_on);
    if (base == context.document.object_styles.end()) return std::nullopt;
    const ObjectStyle& b = base->second;
    if (context.long_named_styles.contains(b.uid)) return std::nullopt;
    // The built-in "[None]" is named by a plain string, so no reference is formatted for it. The
    // base's own based_on is not looked at here, unlike in is_root_object_style.
    if (b.builtin && b.name == "[None]") {
        return Element{"BasedOn", {{"type", "string"}}, {}, "$ID/[None]"};
    }
    std::optional<AttributeText> reference = format_object_style_reference(context, b.uid);
    if (!reference) return std::nullopt;
    return Element{"BasedOn", {{"type", "object"}}, {}, std::move(*reference)};
}

void write_one_object_style(const WriterContext& context, XmlWriter& writer,
                            const ObjectStyle& style, const ObjectStyle* root) {
    // Claimed first: what the element names is paid as it is made, and a
    // style left out pays nothing.
    const AttributeText* self =
        context.selves.claim(own_object_style_reference(context, style), {"style name taken", "style", style.uid});
    if (!self) return;
    // The root style takes the root defaults and gets neither transparency elements nor a BasedOn
    // from its record.
    const bool is_root = is_root_object_style(style);
    Element element = write_object_style(context, style, is_root, ObjectStyleUse::written);
    // Without a root style in the document there is nothing to work the transparency out against,
    // so the step is skipped.
    if (!is_root && root) insert_transparency(context, style, *root, element);

    writer.start_element("ObjectStyle");
    writer.set_attribute("Self", *self);
    writer.set_attribute("Name", qualify_style_name(context, style.uid, style.name, style.builtin));
    for (const auto& [name, value] : element.attributes) writer.set_attribute(name, value);
    // These two attributes go out with fixed values from DOM version 21.2 on, 21.2 included;
    // earlier versions do not get them.
    if (parse_dom_version(context.dom_version) >= DomVersion{21, 2}) {
        writer.set_attribute("EpubAriaLabel", "");
        writer.set_attribute("EpubAriaLabelSourceType", "NoneARIALabel");
    }
    std::vector<Element> properties;
    // A copy, because the element's own children are still walked below, where the original
    // Properties child is passed over by name.
    if (const Element* own = element.child("Properties")) properties = own->children;
    if (!is_root) {
        if (auto based_on = based_on_property(context, style)) {
            // The defaults carry a BasedOn of their own; the style's takes its place.
            std::erase_if(properties, [](const Element& e) { return e.name == "BasedOn"; });
            properties.insert(properties.begin(), std::move(*based_on));
        }
    }
    // Properties comes before the other children, and is left out when it would be empty.
    if (!properties.empty()) {
        writer.start_element("Properties");
        for (const Element& property : properties) write_element_tree(writer, property);
        writer.end_element();
    }
    for (const Element& child : element.children) {
        if (child.name != "Properties") write_element_tree(writer, child);
    }
    writer.end_element();
}

}  // namespace

void write_object_style_group(const WriterContext& context, XmlWriter& writer) {
    writer.start_element("RootObjectStyleGroup");
    if (const AttributeText* self = claim_root_group_self(context, kObjectStyleRoot, "RootObjectStyleGroup")) {
        writer.set_attribute("Self", *self);
    }
    // Null when no style is the root; the styles are then written without transparency elements.
    const ObjectStyle* root = find_root_object_style(context);
    // The anchored-object defaults name the root style "[None]": the package
    // holds it, from the default values when no written style is it.
    ObjectStyle none;
    none.name = "[None]";
    none.builtin = true;
    const std::string none_self = own_object_style_reference(context, none);
    bool has_none = false;
    for (const auto& [uid, style] : context.document.object_styles) {
        // The match is on the whole Self text, so a style of another name form or group does not
        // count. Long-named styles are passed over because the loop below does not write them
        // either.
        if (!context.long_named_styles.contains(uid) &&
            own_object_style_reference(context, style) == none_self) {
            has_none = true;
            break;
        }
    }
    if (!has_none) {
        // A UID no style or group has, so that no record of the document is taken for it.
        none.uid = 1;
        // Counts up to the first UID free in all three collections: with 1 a style and 2 a group,
        // the result is 3. Starting at 1 keeps clear of 0, which based_on uses for no base.
        while (context.document.object_styles.contains(none.uid) ||
               context.style_group_paths.contains(none.uid) ||
               context.long_named_styles.contains(none.uid)) {
            ++none.uid;
        }
        push_writer_warning(context,
                            "object style $ID/[None] is not in the document; written from the defaults");
        // Written ahead of the document's styles, so its Self is claimed before theirs.
        write_one_object_style(context, writer, none, root);
    }
    for (const auto& [uid, style] : context.document.object_styles) {
        if (context.long_named_styles.contains(uid) || context.styles_named_alike.contains(uid)) continue;
        write_one_object_style(context, writer, style, root);
    }
    writer.end_element();
}

}  // namespace quib
