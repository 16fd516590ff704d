// The one bound on the memory a run holds. Every block the program takes
// from the heap is counted where it is taken (the replaced operator new and
// delete; in the sanitized build, the sanitizer's allocator hooks), so a copy
// added anywhere later is bounded too, with no caller asking. Once the
// program enforces the budget, the allocation that would pass it ends the
// run: one line on standard error, the output being written removed, status 1.
#pragma once

#include <cstdint>

namespace quib {

// 64 MiB and 64 times the input. The whole process of a real document
// stays under an eighth of it; a package at its ceiling (20 times the input
// and 16 MiB) is held whole while it is written, and still fits; an input of
// 4 MiB stays under 512 MiB.
inline constexpr std::uint64_t kMemoryBudgetBase = std::uint64_t{64} << 20;
inline constexpr std::uint64_t kMemoryBudgetPerInputByte = 64;

std::uint64_t memory_budget_of_input(std::uint64_t input_bytes);

// From now on, passing the budget ends the run. Until an input is read the
// budget is that of an empty input. Called once, first thing in main.
void enforce_memory_budget() noexcept;

// The budget becomes that of an input of `input_bytes`, when that is more
// than it is: a run that reads several inputs one after another keeps the
// largest one's.
void budget_for_input(std::uint64_t input_bytes) noexcept;

// The bytes the run holds now, as the budget counts them: what it took from
// the heap since the count began, less what it gave back.
std::int64_t memory_held() noexcept;

}  // namespace quib
