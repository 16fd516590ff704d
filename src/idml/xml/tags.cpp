#include "idml/xml/tags.hpp"

#include <algorithm>
#include <numeric>
#include <vector>

#include "idml/context.hpp"
#include "idml/names.hpp"
#include "idml/typed.hpp"
#include "idml/ui/ui_colour.hpp"
#include "idml/unicode_lower.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib {

bool compare_tag_names(const XmlTag& a, const XmlTag& b) {
    return to_lower_full(a.name) < to_lower_full(b.name);
}

std::string write_tags_xml(const WriterContext& context) {
    const std::vector<XmlTag>& tags = context.document.xml_tags;
    // Each name is lowered once; equal keys keep the document's order.
    std::vector<std::string> keys;
    keys.reserve(tags.size());
    for (const XmlTag& tag : tags) keys.push_back(to_lower_full(tag.name));
    std::vector<std::size_t> order(tags.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });

    XmlWriter writer(context.meter, context.warnings, context.selves);
    start_package_root(writer, "Tags", context.dom_version);
    for (std::size_t i : order) {
        const XmlTag& tag = tags[i];
        // Of tags named alike the first in the document's order is written;
        // markup naming the name names it.
        const AttributeText* self =
            context.selves.claim("XMLTag/" + escape_name(tag.name), {"XML tag name taken", "XML tag", tag.uid});
        if (!self) continue;
        writer.start_element("XMLTag");
        writer.set_attribute("Self", *self);
        writer.set_attribute("Name", tag.name);
        // A colour outside the named UI colours is left out without a word.
        if (const auto colour = tag.colour ? ui_colour_name(*tag.colour) : std::nullopt) {
            write_properties(writer, {{"TagColor", make_enumeration_value(*colour)}}, {});
        }
        writer.end_element();
    }
    return writer.finish_xml();
}

}  // namespace quib
