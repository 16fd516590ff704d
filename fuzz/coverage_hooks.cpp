// Coverage for libFuzzer from g++'s instrumentation. g++ calls
// __sanitizer_cov_trace_pc at every basic block; the libFuzzer runtime of
// clang 14 no longer counts those calls, so this file does: each caller's
// address is hashed to one of a fixed set of 8-bit counters, registered
// with libFuzzer (when it is linked in) before main. This file must not be
// compiled with the coverage flags itself.
#include <cstddef>
#include <cstdint>

namespace {

constexpr unsigned kSlotBits = 18;
constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;

alignas(64) std::uint8_t counters[kSlots];

// libFuzzer's PC table: one (address, flags) pair per counter.
struct PcEntry {
    std::uintptr_t pc;
    std::uintptr_t flags;
};
PcEntry pc_table[kSlots];

}  // namespace

extern "C" {

// Defined by libFuzzer in the fuzz targets; weak no-ops of the sanitizer
// runtime elsewhere.
__attribute__((weak)) void __sanitizer_cov_8bit_counters_init(std::uint8_t* start, std::uint8_t* end);
__attribute__((weak)) void __sanitizer_cov_pcs_init(const std::uintptr_t* start,
                                                    const std::uintptr_t* end);

void __sanitizer_cov_trace_pc() {
    const auto pc = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    const auto slot = static_cast<std::size_t>((pc * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
    ++counters[slot];
    pc_table[slot].pc = pc;
}

// g++ also traces floating-point comparisons; libFuzzer has no use for them.
void __sanitizer_cov_trace_cmpf(float, float) {}
void __sanitizer_cov_trace_cmpd(double, double) {}

}  // extern "C"

namespace {

__attribute__((constructor)) void register_counters() {
    if (__sanitizer_cov_8bit_counters_init) __sanitizer_cov_8bit_counters_init(counters, counters + kSlots);
    if (__sanitizer_cov_pcs_init) {
        __sanitizer_cov_pcs_init(&pc_table[0].pc, &pc_table[0].pc + 2 * kSlots);
    }
}

}  // namespace
