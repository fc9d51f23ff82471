/*
 * Answers the system-named time calls from plat::clock. Both counter calls read the clock first
 * and pass the value to one helper, which decides between the answer and a failure.
 */
#include "platform/base/performance_counter.h"

#include <atomic>

#include "platform/base/clock.h"
#include "platform/base/hresult.h"

namespace {

std::atomic<bool> g_counterAbsent{false};

BOOL Answer(LARGE_INTEGER* out, int64_t value) {
    // Null is checked before the absence switch, so it reports ERROR_INVALID_PARAMETER even while
    // the counter is absent.
    if (!out) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (g_counterAbsent.load()) {
        out->QuadPart = 0;
        plat::SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    out->QuadPart = value;
    return TRUE;
}

}  // namespace

DWORD timeGetTime() { return plat::clock::TickCount(); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    return Answer(count, plat::clock::PerformanceCounter());
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    return Answer(frequency, plat::clock::PerformanceFrequency());
}

void plat::clock::SetPerformanceCounterAbsent(bool absent) { g_counterAbsent.store(absent); }
