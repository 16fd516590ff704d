// The start of one XMLElement of a story or of the backing story.
#pragma once

#include "idml/context.hpp"
#include "idml/xml_writer.hpp"
#include "model/xml/structure.hpp"

namespace quib {

// Opens the XMLElement with its XMLAttribute children and leaves it open:
// the caller writes what it holds and closes it. Content that is not among
// the UIDs the package holds (`written`) is not named.
void write_xml_element(XmlWriter& writer, const XmlElement& element, const UidSet& written);

}  // namespace quib
