#include "idml/xml/xml_element.hpp"

#include "idml/format.hpp"
#include "idml/names.hpp"

namespace quib {

void write_xml_element(XmlWriter& writer, const XmlElement& element, const UidSet& written) {
    writer.start_element("XMLElement");
    writer.set_attribute("Self", element.self_id);
    writer.set_attribute("MarkupTag", "XMLTag/" + escape_name(element.tag));
    if (element.content && written.contains(element.content->uid)) {
        writer.set_attribute("XMLContent", format_object_ref(element.content->uid));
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

}  // namespace quib
