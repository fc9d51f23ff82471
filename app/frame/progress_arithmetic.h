#pragma once
// The arithmetic of the work display's progress: how much is done, what time
// remains and where the bar ends. Sample ranges run to hundreds of millions,
// so every product is taken in 64 bits (or wider) and never overflows.

#include <cstddef>
#include <cstdint>

// The position after a value: a value of 0 or more is the new position, a
// negative one advances the current position by its magnitude; never past the end.
int64_t ProgressAdvance(int64_t current, int64_t value, int64_t end);
// The percentage done of start..end at current: 100 minus the remaining
// (end - current) * 100 / range, a range below 1 counted as 1.
int64_t ProgressPercentDone(int64_t start, int64_t end, int64_t current);
// Whole seconds left when `percentDone` (1..100) took `elapsedMs`:
// (100 - done) * (elapsed / done) milliseconds, integer divisions.
int64_t ProgressRemainingSeconds(int64_t elapsedMs, int64_t percentDone);
// "hh:mm:ss" of the seconds (hours may grow past two digits) into the buffer;
// false (buffer empty) when it does not fit.
bool FormatProgressTime(int64_t seconds, char* buffer, size_t size);
// The bar's end for the value: left + 1 + (current - start) * width / range,
// truncated; for a backward range (end < start) the same in integers. Kept
// within left + 1 .. left + 1 + width.
int ProgressBarEnd(int left, int width, int64_t start, int64_t end, int64_t current);
// The bar's end of a sample position inside a range of samples: one pixel per
// step, the step the range's length over the width (at least one sample).
// Forward ranges take the forward position, backward ones the backward
// position; kept within the display as above.
int ProgressBarEndForPosition(int left, int width, int64_t rangeStart, int64_t rangeEnd, int64_t forward,
                              int64_t backward);
