// The XMP packet's values: dates and the black swatch's colorant name.
#pragma once

#include <cstdint>

#include "bytes.hpp"

namespace quib {

struct Document;

struct XmpDate {
    std::int64_t utc_seconds = 0;    // since 1970-01-01
    std::int64_t offset_seconds = 0;  // east of Greenwich; 0 for "Z"
};

// Folds the packet's dates and swatch names into the document.
void apply_xmp(Document& document, Bytes packet);

}  // namespace quib
