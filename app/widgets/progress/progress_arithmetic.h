#pragma once
// The progress dialog's arithmetic, without a window: the divisor that
// brings a large range into the bar's 16-bit reach, the percentage of a
// position, the elapsed time on the performance counter (virtual in tests)
// and the text of percentage and remaining time.

#include <cstdint>
#include <optional>
#include <string>

#include "gui/controls/base/high_performance_timer.h"

// Begin's divisor: (high - low) / 1000 when the range spans more than 32,768, else 1.
int32_t ProgressPositionDivisor(int32_t low, int32_t high);

// (position - low) * 100 / span in integer arithmetic, span = high - low or
// 100 when they are equal; a result other than 100 is taken modulo 100, so
// 150 of 0 to 100 is 50 (as the callers have always seen it).
int32_t ProgressPercentage(int32_t position, int32_t low, int32_t high);

// Seconds as "hh:mm:ss" (with hours, or from an hour on) or "mm:ss", each
// field with two digits below 10, the hours taken modulo 24. Negative
// seconds count as 0.
std::string FormatDurationText(int64_t seconds, bool withHours);

// The percentage text of the dialog and what it remembers between positions.
class CProgressEstimate {
public:
    // One position of the range: the elapsed time moves on at every call;
    // the new text when the percentage differs from the one shown last,
    // else nothing. Below 6 percent "<n>%", from 6 on "<n>% (hh:mm:ss)" with
    // the remaining time.
    std::optional<std::string> Update(int32_t position, int32_t low, int32_t high);
    int32_t LastPercentage() const { return lastPercentage_; }
    CQZHighPerformanceTimer& Timer() { return timer_; }

private:
    CQZHighPerformanceTimer timer_;
    int32_t lastPercentage_ = 0;
};
