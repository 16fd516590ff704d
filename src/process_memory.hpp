// How the command-line program asks the system for memory.
#pragma once

namespace quib {

// Reserves the heap in one step and marks it for huge pages, once, before the
// run allocates: a conversion touches every page of its document model and
// output once, and on some systems (virtual machines above all) each first
// touch of a small page costs more than the work done in it. A hint only:
// where the C library or the kernel cannot follow it, nothing changes.
void prepare_process_heap();

}  // namespace quib
