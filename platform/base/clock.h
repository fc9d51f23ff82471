// The program's one clock: tick count, performance counter, local time.
// Tests switch it to a virtual mode in which time moves only by Advance, and
// all three readings move together.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/wintypes.h"

namespace plat::clock {

struct SystemTime {
    WORD wYear;
    WORD wMonth;      // 1..12
    WORD wDayOfWeek;  // 0 = Sunday
    WORD wDay;        // 1..31
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// Milliseconds since an arbitrary start; wraps at 2^32 (about 49.7 days), so
// compare ticks by unsigned difference: `DWORD(now - start) >= delay`.
DWORD TickCount();
// High-resolution monotonic count; PerformanceFrequency() counts per second.
int64_t PerformanceCounter();
int64_t PerformanceFrequency();
// Wall clock in the local time zone.
SystemTime LocalTime();
// Wall clock as milliseconds since 1970-01-01 UTC.
int64_t UnixTimeMs();
// Real sleep of the calling thread, also in virtual mode (virtual time only
// moves by Advance); 0 only yields the processor.
void Sleep(DWORD ms);

// Virtual mode for tests. Switching on freezes all readings at their current
// values; switching off returns to the real clock.
void UseVirtual(bool on);
bool IsVirtual();
// Moves virtual ticks, counter and local time forward by ms, then calls every
// listener. Ignored when the clock is real.
void Advance(DWORD ms);
// Sets the virtual local (and UTC-derived) wall time; ignored when the clock is real.
void SetVirtualLocalTime(const SystemTime& t);

// Listeners are called after every Advance, on the advancing thread, in the
// order they were added. RemoveListener waits for a call in progress on another
// thread to finish, so a removed listener is never called afterwards.
uint64_t AddListener(std::function<void()> fn);
void RemoveListener(uint64_t id);

}  // namespace plat::clock
