#include "designmap_fixtures.hpp"

#include <algorithm>

namespace quib::fixture {

Document document_of_version(std::uint32_t major, std::uint32_t minor) {
    Document document;
    document.version_major = major;
    document.version_minor = minor;
    return document;
}

Written write_into_document(const Document& document, const FamilyWriter& write) {
    const WriterContext context(document, "doc.indd");
    XmlWriter writer;
    writer.start_element("Document");
    write(context, writer);
    const std::string xml = writer.finish_xml();
    const std::string open = "<Document>\n";
    const std::size_t begin = xml.find(open);
    if (begin == std::string::npos) return {"", context.warnings};
    const std::size_t end = xml.rfind("\n</Document>");
    const std::string inner = xml.substr(begin + open.size(), end - begin - open.size());
    std::string out;
    for (std::size_t at = 0; at < inner.size();) {
        const std::size_t line_end = std::min(inner.find('\n', at), inner.size());
        out += inner.substr(at + 1, line_end - at - 1);
        if (line_end < inner.size()) out += '\n';
        at = line_end + 1;
    }
    return {out, context.warnings};
}

}  // namespace quib::fixture
