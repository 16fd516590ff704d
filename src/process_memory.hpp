// How the command-line program asks the system for memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quib {

// Reserves the heap in one step and marks it for huge pages, once, before
// the run allocates: a run touches every page of its document model and
// output once, and on some systems (virtual machines above all) each first
// touch of a small page costs more than the work done in it. Only the
// program's main calls it, first thing: it moves the program break, which is
// safe only while no other thread allocates. Nothing happens under a limit on
// the address space or the data segment, which the reserve would spend up
// front whether used or not. A hint only: where the system refuses the
// reserve, every setting is left or put back as it was and the run allocates
// as without it.
void prepare_process_heap();

// The smallest input whose heap start is collapsed: the two header pages and
// one page of the database, less than any document that can be opened at
// all. Every conversion or audit that gets to its document gains (the
// package writer alone touches about 4 MiB).
inline constexpr std::uint64_t kHeapCollapseMinInput = 3 * 4096;

// Folds the first two huge pages of the reserve, which the reserving itself
// left on small pages, into huge ones, once: called when a conversion or an
// audit has opened the object database of a document of `input_size` bytes.
// It costs about a millisecond and pays only for a run that goes on to touch
// those 4 MiB, so the inspection commands and the runs that fail on their
// header or database never get here. Nothing happens without the reserve or
// for a smaller input.
void collapse_heap_start(std::uint64_t input_size);

// Marks the whole pages of a large block that nothing has touched yet for
// huge pages. A hint, and nothing where the heap is not tuned.
void advise_huge_pages(void* start, std::size_t length);

// Whether this process holds the reserve, and whether it has folded the
// reserve's start (for tests).
bool heap_reserved();
bool heap_start_collapsed();

}  // namespace quib
