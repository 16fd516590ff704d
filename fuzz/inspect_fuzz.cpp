// The container, the object database and what info, uids, objects, dump and
// xmp read, through the functions those commands call, into a sink that
// drops their output.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "container.hpp"
#include "database.hpp"
#include "idml/archive/sink.hpp"
#include "inspect.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const quib::Bytes input(data, size);
    quib::DiscardSink out;
    (void)quib::write_file_summary(input, "fuzz.indd", out);
    (void)quib::write_uid_list(input, out);
    (void)quib::write_object_list(input, out);
    (void)quib::write_xmp(input, out);
    // Every object the file lists, as `quib dump` prints them.
    std::vector<std::uint32_t> uids;
    if (auto header = quib::parse_container_header(input)) {
        if (auto db = quib::open_database(*header)) uids = quib::distinct_uids(*db);
    }
    (void)quib::write_object_dump(input, uids, 120, out);
    return 0;
}
