// The start of one XMLElement of a story or of the backing story.
#pragma once

#include "idml/context.hpp"
#include "idml/xml_writer.hpp"
#include "model/xml/structure.hpp"

namespace quib {

// Opens the XMLElement with its XMLAttribute children and leaves it open:
// the caller writes what it holds and closes it. Content that is not among
// the UIDs the package holds (`written`) is not named. An element whose
// Self this part holds already is not opened: false.
bool write_xml_element(const WriterContext& context, XmlWriter& writer, const XmlElement& element,
                       const UidSet& written);

// Once per package, in key order: a warning for each element whose content
// is an object of another class that the package does not write (past the
// first hundred, only counted). Stories and the items of content holders
// that are not written are dropped without a word, as before.
void warn_unwritten_xml_content(const WriterContext& context);

}  // namespace quib
