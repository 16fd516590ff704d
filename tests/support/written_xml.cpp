/*
 * Gives a writer callback a fresh context and an open element, then returns the finished XML
 * together with the warnings that the context gathered.
 */
#include "written_xml.hpp"

namespace quib::fixture {

Document document_of_version(std::uint32_t major, std::uint32_t minor) {
    Document document;
    document.version_major = major;
    document.version_minor = minor;
    return document;
}

Written write_in_element(const Document& document, std::string_view element,
                         const ElementWriter& write) {
    const WriterContext context(document, "doc.indd");
    XmlWriter writer;
    writer.start_element(element);
    write(context, writer);
    return {writer.finish_xml(), context.warnings};
}

std::string written_attribute_value(std::string_view value) {
    XmlWriter writer;
    writer.start_element("E");
    writer.set_attribute("v", value);
    writer.end_element();
    const std::string xml = writer.finish_xml();
    // The 4 skips the space, v, equals sign and quote: for value a, the tag has these at 2 to 5,
    // so begin is 6.
    const std::size_t begin = xml.find(" v=\"") + 4;
    return xml.substr(begin, xml.rfind("\" />") - begin);
}

}  // namespace quib::fixture
