// The multimedia time and the performance counter by their system names,
// read from the program's one clock (platform/base/clock.h), so they follow
// its virtual mode in tests: the counter runs at 10 MHz there too, and
// elapsed seconds come out exact.
#pragma once

#include "platform/base/wintypes.h"

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

// Milliseconds of plat::clock::TickCount (wraps at 2^32).
DWORD timeGetTime();
// The counter and its counts per second. Without a counter both answer FALSE
// with ERROR_NOT_SUPPORTED and write 0, and the caller takes its own path
// (a millisecond timer).
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

namespace plat::clock {

// Test switch: the performance counter is absent while set.
void SetPerformanceCounterAbsent(bool absent);

}  // namespace plat::clock
