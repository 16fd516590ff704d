// What tests of outputs written through temporary files need: a file
// system that refuses unnamed files (O_TMPFILE) made out of any, by a filter
// on the calling thread's opens that what it starts inherits; and the
// names a folder holds.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quib::fixture {

// From now on, the calling thread's opens of unnamed files fail with
// EOPNOTSUPP, as on a file system without them; false where the system
// allows no such filter. Processes the thread starts inherit it.
bool refuse_unnamed_files_in_this_thread();

// Whether the file system of `folder` makes unnamed files for this thread.
bool unnamed_files_allowed(const std::string& folder);

// Runs `body` on a thread of its own, with the filter when `refused`.
// False when the filter could not be set (and `body` did not run).
bool run_with_unnamed_files(bool refused, const std::function<void()>& body);

// The names in `folder`, sorted.
std::vector<std::string> names_in_folder(const std::string& folder);

}  // namespace quib::fixture
