// The whole conversion, as `quib convert` runs it, into a sink that drops the package.
#include <cstddef>
#include <cstdint>

#include "convert.hpp"
#include "idml/archive/sink.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quib::DiscardSink sink;
    (void)quib::convert_document(quib::Bytes(data, size), "fuzz.indd", sink);
    return 0;
}
