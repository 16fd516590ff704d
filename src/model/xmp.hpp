// The XMP packet's values: dates and the black swatch's colorant name.
#pragma once

#include <cstdint>

#include "bytes.hpp"
#include "model/xmp_date.hpp"

namespace quib {

struct Document;

// Folds the packet's dates and swatch names into the document.
void apply_xmp(Document& document, Bytes packet);

}  // namespace quib
