/*
 * Writes the opening of an XMLElement for a story part or the backing story, and separately warns
 * of object content that the package does not write. The element's Self is claimed before anything
 * is written, and its attributes follow as child elements with Selves built from it. The two
 * functions share no state beyond the context they are given.
 */
#include "idml/xml/xml_element.hpp"

#include "idml/format.hpp"
#include "idml/lookup.hpp"
#include "idml/names.hpp"
#include "idml/object_refs.hpp"
#include "model/document.hpp"
#include "text.hpp"

namespace quib {

// On true the writer stands inside the open XMLElement, after its XMLAttribute children, so the
// caller owes one end_element; on false nothing was written and none is owed.
bool write_xml_element(const WriterContext& context, XmlWriter& writer, const XmlElement& element,
                       const UidSet& written) {
    // The application writes an element in the backing story and again in
    // the story part that holds it.
    const AttributeText* self =
        context.selves.claim(element.self_id, {kSelfTaken, "XML element", std::nullopt}, SelfRepeats::once_per_part);
    if (!self) return false;
    writer.start_element("XMLElement");
    writer.set_attribute("Self", *self);
    // A tag without a reference leaves MarkupTag out, but the element is still opened.
    if (auto tag = xml_tag_reference(context, element.tag)) writer.set_attribute("MarkupTag", *tag);
    // Content not written was warned of once, when the context was made.
    if (auto content = element.content ? reference_if_in(written, element.content->uid) : std::nullopt) {
        writer.set_attribute("XMLContent", *content);
    }
    for (const auto& [name, value] : element.attributes) {
        // The attribute's Self keeps its name unescaped.
        std::string attribute_self = element.self_id;
        // Self "di2i3" and name "href" give "di2i3XMLAttributenhref".
        attribute_self.append("XMLAttributen").append(name);
        const AttributeText* claimed = context.selves.claim(std::move(attribute_self),
                                                            {kSelfTaken, "XML attribute", std::nullopt}, SelfRepeats::once_per_part);
        // A Self already taken in this part drops that one attribute; the others still follow.
        if (!claimed) continue;
        writer.start_element("XMLAttribute");
        writer.set_attribute("Self", *claimed);
        writer.set_attribute("Name", name);
        writer.set_attribute("Value", value);
        writer.end_element();
    }
    return true;
}

void warn_unwritten_xml_content(const WriterContext& context) {
    const XmlElementMap& elements = context.document.xml_elements;
    for (const auto& [key, element] : elements) {
        if (!element.content || element.content->kind != XmlContentKind::Object) continue;
        // The set of ids comes from the context's cache, so it is not rebuilt for each element.
        if (cached_xml_content_ids(context).contains(element.content->uid)) continue;
        const XmlContent& content = *element.content;
        push_writer_warning(context, "XML content left out", [&] {
            return "XML element " + format_xml_key(key) + ": content " + decimal(content.uid) +
                   " of class " + (content.class_id ? number_text(hex0x, *content.class_id) : "none") + " left out";
        });
    }
}

}  // namespace quib
