// The audit run, as `quib audit` runs it, with the report formatted into a sink that drops it.
#include <cstddef>
#include <cstdint>

#include "audit/report.hpp"
#include "audit/run.hpp"
#include "idml/archive/sink.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto report = quib::run_audit(quib::Bytes(data, size), "fuzz.indd");
    if (report) {
        quib::DiscardSink sink;
        (void)quib::write_audit_text(*report, "fuzz.indd", sink);
        (void)quib::write_audit_tsv(*report, sink);
    }
    return 0;
}
