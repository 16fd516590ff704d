// Runs one designmap family writer into an open Document element of a
// hand-built Document and gives what it wrote.
#pragma once

#include "model/document.hpp"
#include "written_xml.hpp"

namespace quib::fixture::designmap {

// The lines inside the Document element, one TAB less, and the warnings.
Written write_into_document(const Document& document, const ElementWriter& write);

}  // namespace quib::fixture::designmap
