#pragma once
// The clock that stamps saved project files (`fph_SaveDate`, `fpi_SaveTime`).
// Tests put a fixed time in place of the system's so that two saves of one
// project give the same bytes.

#include <cstdint>

using ProjectClock = int64_t (*)();

// Seconds since 1 January 1970 (UTC), from the installed clock.
int64_t ProjectSaveTime();
// Installs a clock (null restores the system clock).
void SetProjectClock(ProjectClock clock);

// The local date of a time as the decimal number YYYYMMDD; 0 when the time
// cannot be converted.
int32_t LocalDateNumber(int64_t seconds);
// A time as the 32-bit word of the files: times past 2038 wrap as the old
// 32-bit `time_t` did.
int32_t FileTimeWord(int64_t seconds);
