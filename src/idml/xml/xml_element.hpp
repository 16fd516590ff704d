// The start of one XMLElement of a story or of the backing story.
#pragma once

#include "idml/xml_writer.hpp"
#include "model/xml/structure.hpp"

namespace quib {

// Opens the XMLElement with its XMLAttribute children and leaves it open:
// the caller writes what it holds and closes it.
void write_xml_element(XmlWriter& writer, const XmlElement& element);

}  // namespace quib
