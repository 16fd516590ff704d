// Runs one designmap family writer into an open Document element of a
// hand-built Document and gives what it wrote.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "idml/context.hpp"
#include "idml/xml_writer.hpp"
#include "model/document.hpp"

namespace quib::fixture {

using FamilyWriter = std::function<void(const WriterContext&, XmlWriter&)>;

struct Written {
    std::string xml;  // the lines inside the Document element, one TAB less
    std::vector<std::string> warnings;
};

Document document_of_version(std::uint32_t major, std::uint32_t minor = 0);

Written write_into_document(const Document& document, const FamilyWriter& write);

}  // namespace quib::fixture
