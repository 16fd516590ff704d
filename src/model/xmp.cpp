#include "model/xmp.hpp"

#include "model/document.hpp"

namespace quib {

// The packet's dates and swatch names are read by later work; until then
// the document keeps no XMP values.
void apply_xmp(Document&, Bytes) {}

}  // namespace quib
