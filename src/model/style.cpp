#include "model/style.hpp"

#include "model/reader.hpp"

namespace quib {

// The style readers are in model/styles/. Style mappings are read by later
// work; until then the document has none.
StyleMappings read_document_style_mappings(Reader&) { return {}; }

}  // namespace quib
