#include "process_memory.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define QUIB_TUNE_HEAP 1
#endif

namespace quib {

void prepare_process_heap() {
#ifdef QUIB_TUNE_HEAP
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    // MADV_COLLAPSE (Linux 6.1), which the C library's headers may not name yet.
    constexpr int kCollapse = 25;
    // Far above what a conversion of the largest documents holds at once;
    // only the pages touched are ever backed.
    constexpr std::size_t kReserve = std::size_t{32} << 20;
    // Blocks up to 4 MiB come from the heap and go back to it, and the heap
    // is never trimmed during the run, so no page is touched twice for the
    // first time. Larger blocks are mapped and go back to the system when
    // freed, so a large part's buffer, grown by doubling, leaves no holes.
    constexpr std::size_t kMapAbove = std::size_t{4} << 20;
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMapAbove)) == 0) return;
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kReserve));
    mallopt(M_TOP_PAD, static_cast<int>(kReserve));
    void* const heap_end = sbrk(0);
    if (heap_end == reinterpret_cast<void*>(-1)) return;
    // The break moves up to a huge-page boundary first, so that the heap's
    // growth starts on one (the C library takes the moved break as memory
    // that is not its own and starts its new top there); the gap is never
    // touched.
    const auto before = reinterpret_cast<std::uintptr_t>(heap_end);
    const std::uintptr_t start = (before + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
    if (start != before && sbrk(static_cast<std::intptr_t>(start - before)) == reinterpret_cast<void*>(-1)) {
        return;
    }
    // One allocation grows the heap by the reserve; volatile, so that the
    // pair is not optimised away.
    void* volatile probe = std::malloc(kHugePage);
    std::free(probe);
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (after <= start) return;
    if (madvise(reinterpret_cast<void*>(start), after - start, MADV_HUGEPAGE) != 0) return;
    // The probe wrote its chunk headers at the start of the first two huge
    // pages before the advice, which leaves those two backed by small pages:
    // fold them into huge ones now rather than fault a thousand small pages.
    (void)madvise(reinterpret_cast<void*>(start), std::min(after - start, 2 * kHugePage), kCollapse);
#endif
}

}  // namespace quib
