#pragma once
// The test program's one replacement of the plain operator new: while the
// calling thread counts, every allocation it makes is counted, so a test can
// show that a hot path allocates nothing.

#include <cstdint>

namespace allocation_test {

// Starts (true) or stops counting on this thread.
void CountAllocations(bool on);
// Allocations counted since the last reset, on every thread that counted.
int64_t CountedAllocations();
void ResetCountedAllocations();

}  // namespace allocation_test
