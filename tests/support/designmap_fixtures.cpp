/*
 * Cuts the content of the Document element out of what a writer produced and moves it one indent
 * left, line by line.
 */
#include "designmap_fixtures.hpp"

#include <algorithm>

namespace quib::fixture::designmap {

Written write_into_document(const Document& document, const ElementWriter& write) {
    Written written = write_in_element(document, "Document", write);
    const std::string& xml = written.xml;
    const std::string open = "<Document>\n";
    const std::size_t begin = xml.find(open);
    // Without an opening tag followed by a newline the text is empty, yet the warnings still reach
    // the caller.
    if (begin == std::string::npos) return {"", std::move(written.warnings)};
    const std::size_t end = xml.rfind("\n</Document>");
    const std::string inner = xml.substr(begin + open.size(), end - begin - open.size());
    std::string out;
    for (std::size_t at = 0; at < inner.size();) {
        // The last line has no newline: min turns find's npos into the text's size.
        const std::size_t line_end = std::min(inner.find('\n', at), inner.size());
        out += inner.substr(at + 1, line_end - at - 1);
        if (line_end < inner.size()) out += '\n';
        at = line_end + 1;
    }
    return {out, std::move(written.warnings)};
}

}  // namespace quib::fixture::designmap
