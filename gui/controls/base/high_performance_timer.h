#pragma once
// The library's high-resolution timer: the last reading of the performance
// counter, the seconds per counter tick (read at construction; 0 when the
// counter reports no frequency) and the seconds added up so far.

#include <cstdint>

class CQZHighPerformanceTimer {
public:
    CQZHighPerformanceTimer();
    // The last reading becomes now; the elapsed seconds stay.
    void Restart();
    // Adds the time since the last reading to the elapsed seconds.
    double Update();
    double Elapsed() const { return elapsed_; }
    // The seconds since the last reading, which becomes now (0 without a frequency).
    double Lap();
    double SecondsPerTick() const { return secondsPerTick_; }

private:
    int64_t lastReading_ = 0;
    double secondsPerTick_ = 0.0;
    double elapsed_ = 0.0;
};
