#include "process_memory.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#define QUIB_TUNE_HEAP 1
#endif

namespace quib {

namespace {

bool g_reserved = false;
bool g_collapsed = false;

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
// The C library's starting value of the top pad and of both thresholds.
constexpr int kLibraryDefault = 128 * 1024;

void* const kNoBreak = reinterpret_cast<void*>(-1);

// Where the reserve starts, on a huge-page boundary.
std::uintptr_t g_heap_start = 0;

std::uintptr_t current_break() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

// A limit on the address space or the data segment counts the reserve in
// full, touched or not: under one, the heap is left as the library sets it.
bool memory_limited() {
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (getrlimit(resource, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY) return true;
    }
    return false;
}

// Whether the break can move up by `bytes` now: moved there and back.
bool break_can_grow(std::size_t bytes) {
    const auto step = static_cast<std::intptr_t>(bytes);
    if (sbrk(step) == kNoBreak) return false;
    return sbrk(-step) != kNoBreak;
}

void restore_library_settings() {
    mallopt(M_TOP_PAD, kLibraryDefault);
    mallopt(M_TRIM_THRESHOLD, kLibraryDefault);
    mallopt(M_MMAP_THRESHOLD, kLibraryDefault);
}

bool reserve_heap() {
    if (memory_limited()) return false;
    const std::uintptr_t before = current_break();
    if (before == reinterpret_cast<std::uintptr_t>(kNoBreak)) return false;
    // The break moves up to a huge-page boundary first, so that the heap's
    // growth starts on one (the C library takes the moved break as memory
    // that is not its own and starts its new top there); the gap is never
    // touched.
    const std::uintptr_t start = (before + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
    const std::size_t gap = start - before;
    // Tried before any setting is made: once set, the library's thresholds no
    // longer adjust themselves, and no call makes them do so again. The probe
    // below takes itself, the reserve and a few pages.
    if (!break_can_grow(gap + kReserve + 2 * kHugePage)) return false;
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMapAbove)) == 0) return false;
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kReserve));
    mallopt(M_TOP_PAD, static_cast<int>(kReserve));
    const bool moved = gap == 0 || sbrk(static_cast<std::intptr_t>(gap)) != kNoBreak;
    if (moved) {
        // One allocation grows the heap by the reserve; volatile, so that the
        // pair is not optimised away.
        void* volatile probe = std::malloc(kHugePage);
        std::free(probe);
    }
    if (!moved || current_break() < start + kReserve) {
        // Refused although the trial passed (the system's commit limit moved
        // meanwhile): the settings take the library's starting values again.
        restore_library_settings();
        if (moved && gap != 0 && current_break() == start) sbrk(-static_cast<std::intptr_t>(gap));
        return false;
    }
    (void)madvise(reinterpret_cast<void*>(start), current_break() - start, MADV_HUGEPAGE);
    g_heap_start = start;
    return true;
}

#endif

}  // namespace

void prepare_process_heap() {
#ifdef QUIB_TUNE_HEAP
    if (!g_reserved) g_reserved = reserve_heap();
#endif
}

void collapse_heap_start(std::uint64_t input_size) {
    if (!g_reserved || g_collapsed || input_size < kHeapCollapseMinInput) return;
    g_collapsed = true;
#ifdef QUIB_TUNE_HEAP
    // The probe wrote its chunk headers at the start of the first two huge
    // pages before the advice, which leaves those two backed by small pages
    // and every other first touch there a fault of its own.
    const std::size_t length = std::min<std::size_t>(current_break() - g_heap_start, 2 * kHugePage);
    (void)madvise(reinterpret_cast<void*>(g_heap_start), length, kCollapse);
#endif
}

void advise_huge_pages([[maybe_unused]] void* start, [[maybe_unused]] std::size_t length) {
#ifdef QUIB_TUNE_HEAP
    constexpr std::uintptr_t kSmallPage = 4096;
    const auto from = (reinterpret_cast<std::uintptr_t>(start) + kSmallPage - 1) & ~(kSmallPage - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(start) + length) & ~(kSmallPage - 1);
    if (to > from) (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

bool heap_reserved() { return g_reserved; }

bool heap_start_collapsed() { return g_collapsed; }

}  // namespace quib
