// The object-style section of Resources/Styles.xml. The object styles are
// written by later work, which fills this group; until then it holds only
// its Self.
#include "idml/context.hpp"
#include "idml/styles/style_writers.hpp"
#include "idml/xml.hpp"
#include "model/document.hpp"

namespace quib {

void write_object_style_group(const WriterContext& context, XmlWriter& writer) {
    writer.start_element("RootObjectStyleGroup");
    writer.set_attribute(
        "Self", root_group_self(context.document, kObjectStyleRoot, "RootObjectStyleGroup"));
    writer.end_element();
}

}  // namespace quib
