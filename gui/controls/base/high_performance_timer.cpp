/*
 * Measures seconds between readings of the performance counter, with Restart, Lap and Update all
 * moving the same last reading.
 */
#include "gui/controls/base/high_performance_timer.h"

#include "platform/base/performance_counter.h"

CQZHighPerformanceTimer::CQZHighPerformanceTimer() {
    LARGE_INTEGER frequency{};
    if (::QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0)
        secondsPerTick_ = 1.0 / static_cast<double>(frequency.QuadPart);
    Restart();
}

void CQZHighPerformanceTimer::Restart() {
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    lastReading_ = now.QuadPart;
}

double CQZHighPerformanceTimer::Lap() {
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    // At 10,000,000 ticks per second, a difference of 25,000 gives 0.0025 s.
    const double seconds = static_cast<double>(now.QuadPart - lastReading_) * secondsPerTick_;
    lastReading_ = now.QuadPart;
    return seconds;
}

double CQZHighPerformanceTimer::Update() {
    // Time taken by a direct Lap call is never added here.
    elapsed_ += Lap();
    return elapsed_;
}
