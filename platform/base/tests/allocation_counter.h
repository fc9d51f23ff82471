#pragma once
// The test program's one replacement of the plain operator new: while the
// calling thread counts, every allocation it makes is counted, so a test can
// show that a hot path allocates nothing.

#include <cstddef>
#include <cstdint>

namespace allocation_test {

// Starts (true) or stops counting on this thread.
void CountAllocations(bool on);
// Starts or stops counting on every thread at once (a worker's own
// allocations too), whatever each thread's own setting.
void CountAllocationsEverywhere(bool on);
// Allocations counted since the last reset, on every thread that counted.
int64_t CountedAllocations();
void ResetCountedAllocations();
// Calls `watcher` (null: none) on every counted allocation, on the thread
// that makes it, with its size: a test's debug aid to find where its
// allocations come from (a backtrace each). The watcher's own allocations
// are neither counted nor watched.
using AllocationWatcher = void (*)(std::size_t size);
void WatchAllocations(AllocationWatcher watcher);

}  // namespace allocation_test
