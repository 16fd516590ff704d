// How the command-line program asks the system for memory.
#pragma once

#include <cstdint>

namespace quib {

// Lets tune_heap_for_document() act in this process. Only the program's main
// calls it, before anything else: the tuning moves the program break, which
// is safe only while no other thread allocates.
void allow_heap_tuning();

// The smallest input whose heap is tuned: the two header pages and one page
// of the database, less than any document that can be opened at all. Every
// conversion or audit that gets to its document gains (the package writer
// alone touches about 4 MiB).
inline constexpr std::uint64_t kHeapTuningMinInput = 3 * 4096;

// Reserves the heap in one step and marks it for huge pages, once, when a
// conversion or an audit has read the header of a document of `input_size`
// bytes, before its database is opened: such a run touches every page of its
// document model and output once, and on some systems (virtual machines above
// all) each first touch of a small page costs more than the work done in it.
// Nothing happens unless allowed, for a smaller input, or under a limit on
// the address space or the data segment, which the reserve would spend up
// front whether used or not. A hint only: where the system cannot give the
// reserve, every setting is left or put back as it was and the run allocates
// as without it.
void tune_heap_for_document(std::uint64_t input_size);

// Whether the tuning was made in this process (for tests).
bool heap_tuned();

}  // namespace quib
