// Runs one writer on a hand-built Document and gives what it wrote, for the
// tests of the writers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "idml/context.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib::fixture {

using ElementWriter = std::function<void(const WriterContext&, XmlWriter&)>;

struct Written {
    std::string xml;
    std::vector<std::string> warnings;
};

Document document_of_version(std::uint32_t major, std::uint32_t minor = 0);

// The whole XML of the writer run inside an open element of that name, and
// the warnings it gave.
Written write_in_element(const Document& document, std::string_view element,
                         const ElementWriter& write);

// The value as the XML writer writes it in an attribute, escaped.
std::string written_attribute_value(std::string_view value);

}  // namespace quib::fixture
