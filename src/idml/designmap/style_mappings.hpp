// ParaStyleMapping and CharStyleMapping elements of the document or of a story.
#pragma once

#include <string_view>

namespace quib {

struct WriterContext;
struct StyleMappings;
class XmlWriter;

// Writes the mappings into the open element, whose Self is `parent_self`;
// what IDML cannot hold is reported on the context's warning list.
void write_style_mappings(const WriterContext& context, XmlWriter& writer,
                          std::string_view parent_self, const StyleMappings& mappings);

}  // namespace quib
