#include "idml/xml/xml_element.hpp"

#include "idml/format.hpp"
#include "idml/lookup.hpp"
#include "idml/names.hpp"
#include "idml/object_refs.hpp"
#include "model/document.hpp"
#include "text.hpp"

namespace quib {

void write_xml_element(XmlWriter& writer, const XmlElement& element, const UidSet& written) {
    writer.start_element("XMLElement");
    writer.set_attribute("Self", element.self_id);
    writer.set_attribute("MarkupTag", "XMLTag/" + escape_name(element.tag));
    // Content not written was warned of once, when the context was made.
    if (auto content = element.content ? reference_if_in(written, element.content->uid) : std::nullopt) {
        writer.set_attribute("XMLContent", *content);
    }
    for (const auto& [name, value] : element.attributes) {
        // The attribute's Self keeps its name unescaped.
        std::string self = element.self_id;
        self.append("XMLAttributen").append(name);
        writer.start_element("XMLAttribute");
        writer.set_attribute("Self", self);
        writer.set_attribute("Name", name);
        writer.set_attribute("Value", value);
        writer.end_element();
    }
}

void warn_unwritten_xml_content(const WriterContext& context) {
    const XmlElementMap& elements = context.document.xml_elements;
    for (const auto& [key, element] : elements) {
        if (!element.content || element.content->kind != XmlContentKind::Object) continue;
        if (cached_xml_content_ids(context).contains(element.content->uid)) continue;
        const XmlContent& content = *element.content;
        push_writer_warning(context, "XML content left out", [&] {
            return "XML element " + format_xml_key(key) + ": content " + std::to_string(content.uid) +
                   " of class " + (content.class_id ? hex0x(*content.class_id) : "none") + " left out";
        });
    }
}

}  // namespace quib
