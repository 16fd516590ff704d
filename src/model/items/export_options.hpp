// Object export options of page items and object styles (chunk 0x1E206).
#pragma once

#include <cstdint>
#include <optional>

#include "error.hpp"
#include "model/items/page_item.hpp"

namespace quib {

class Reader;

// None when the object has no chunk 0x1E206; a short or malformed record
// fails whole.
Expected<std::optional<ObjectExportOptions>> read_object_export_options(Reader& reader,
                                                                        std::uint32_t uid);

}  // namespace quib
