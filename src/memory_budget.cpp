#include "memory_budget.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "fileio.hpp"

// The sanitizer's allocator must keep its own operator new, which finds
// mismatched new and delete; it reports every block through its hooks instead.
#if defined(__SANITIZE_ADDRESS__)
#define QUIB_BUDGET_BY_HOOKS 1
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*on_malloc)(const volatile void*, std::size_t),
                                              void (*on_free)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* block);
}
#else
#include <malloc.h>
#endif

namespace quib {

namespace {

// Signed: a block given back without its size counts the heap's usable size,
// which can be a few bytes more than was asked, so the count errs below what
// is held, never above; it may even go below zero.
std::atomic<std::int64_t> g_held{0};
// No limit until the budget is enforced.
std::atomic<std::int64_t> g_limit{INT64_MAX};
std::atomic<bool> g_enforced{false};

char* append_text(char* at, const char* text) {
    while (*text != '\0') *at++ = *text++;
    return at;
}

char* append_decimal(char* at, std::uint64_t value) {
    char digits[20];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) *at++ = digits[--n];
    return at;
}

// Reached from inside an allocation: the line is made without allocating,
// and the run ends without unwinding, which could allocate again.
[[noreturn]] void end_over_budget() noexcept {
    char line[160];
    char* end = append_text(line, "memory budget of ");
    end = append_decimal(end, static_cast<std::uint64_t>(g_limit.load(std::memory_order_relaxed)));
    end = append_text(end, " bytes passed, ");
    end = append_decimal(end, kMemoryBudgetPerInputByte);
    end = append_text(end, " times the input and ");
    end = append_decimal(end, kMemoryBudgetBase >> 20);
    end = append_text(end, " MiB; stopped\n");
    for (const char* at = line; at < end;) {
        const ssize_t written = ::write(2, at, static_cast<std::size_t>(end - at));
        if (written <= 0) break;
        at += written;
    }
    discard_pending_output();
    ::_exit(1);
}

inline void count_taken(std::size_t bytes) {
    const auto n = static_cast<std::int64_t>(bytes);
    const std::int64_t held = g_held.fetch_add(n, std::memory_order_relaxed) + n;
    if (held > g_limit.load(std::memory_order_relaxed)) [[unlikely]] end_over_budget();
}

inline void count_given_back(std::size_t bytes) {
    g_held.fetch_sub(static_cast<std::int64_t>(bytes), std::memory_order_relaxed);
}

#ifdef QUIB_BUDGET_BY_HOOKS

void on_malloc(const volatile void*, std::size_t bytes) { count_taken(bytes); }

void on_free(const volatile void* block) {
    if (block != nullptr) count_given_back(__sanitizer_get_allocated_size(block));
}

#endif

void set_limit(std::uint64_t bytes) {
    const auto limit = static_cast<std::int64_t>(std::min<std::uint64_t>(bytes, INT64_MAX));
    std::int64_t current = g_limit.load(std::memory_order_relaxed);
    while (limit > current && !g_limit.compare_exchange_weak(current, limit)) {
    }
}

}  // namespace

std::uint64_t memory_budget_of_input(std::uint64_t input_bytes) {
    const std::uint64_t room = (std::uint64_t{INT64_MAX} - kMemoryBudgetBase) / kMemoryBudgetPerInputByte;
    return kMemoryBudgetBase + std::min(input_bytes, room) * kMemoryBudgetPerInputByte;
}

void enforce_memory_budget() noexcept {
    if (g_enforced.exchange(true)) return;
#ifdef QUIB_BUDGET_BY_HOOKS
    (void)__sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
#endif
    g_limit.store(static_cast<std::int64_t>(memory_budget_of_input(0)), std::memory_order_relaxed);
}

void budget_for_input(std::uint64_t input_bytes) noexcept {
    if (g_enforced.load()) set_limit(memory_budget_of_input(input_bytes));
}

std::int64_t memory_held() noexcept { return g_held.load(std::memory_order_relaxed); }

}  // namespace quib

#ifndef QUIB_BUDGET_BY_HOOKS

// The heap's own functions, with the count beside them; nothing else, as
// every conversion passes here tens of thousands of times.
namespace {

void* take(std::size_t bytes) {
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) [[unlikely]] throw std::bad_alloc();
    quib::count_taken(bytes);
    return block;
}

void* take_aligned(std::size_t bytes, std::align_val_t alignment) {
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a multiple of the alignment.
    const std::size_t rounded = bytes == 0 ? align : (bytes + align - 1) / align * align;
    if (rounded < bytes) throw std::bad_alloc();
    void* block = std::aligned_alloc(align, rounded);
    if (block == nullptr) [[unlikely]] throw std::bad_alloc();
    quib::count_taken(bytes);
    return block;
}

void give_back(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    quib::count_given_back(bytes);
    std::free(block);
}

void give_back_unsized(void* block) noexcept {
    if (block == nullptr) return;
    quib::count_given_back(malloc_usable_size(block));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t bytes) { return take(bytes); }
void* operator new[](std::size_t bytes) { return take(bytes); }
void* operator new(std::size_t bytes, std::align_val_t alignment) { return take_aligned(bytes, alignment); }
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
    return take_aligned(bytes, alignment);
}

void operator delete(void* block) noexcept { give_back_unsized(block); }
void operator delete[](void* block) noexcept { give_back_unsized(block); }
void operator delete(void* block, std::size_t bytes) noexcept { give_back(block, bytes); }
void operator delete[](void* block, std::size_t bytes) noexcept { give_back(block, bytes); }
void operator delete(void* block, std::align_val_t) noexcept { give_back_unsized(block); }
void operator delete[](void* block, std::align_val_t) noexcept { give_back_unsized(block); }
void operator delete(void* block, std::size_t bytes, std::align_val_t) noexcept {
    give_back(block, bytes);
}
void operator delete[](void* block, std::size_t bytes, std::align_val_t) noexcept {
    give_back(block, bytes);
}

#endif
