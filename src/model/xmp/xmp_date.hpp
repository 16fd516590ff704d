// One date of the document's XMP packet.
#pragma once

#include <cstdint>

namespace quib {

struct XmpDate {
    std::int64_t seconds = 0;  // UTC, since 1970-01-01T00:00:00
    std::int64_t offset = 0;   // the zone it was written in, seconds east of UTC
};

}  // namespace quib
