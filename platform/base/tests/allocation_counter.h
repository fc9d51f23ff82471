#pragma once
// The test program's one replacement of the plain operator new: while the
// calling thread counts, every allocation it makes is counted, so a test can
// show that a hot path allocates nothing.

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

}  // namespace allocation_test
