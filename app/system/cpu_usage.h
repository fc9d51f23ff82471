#pragma once
// How busy the processor is, for the capture dialog: the share of the whole
// system (the summary counters of /proc/stat) and of this process
// (getrusage, a share of one processor that can pass 100 on several), each
// with a ring of its last five values for a running mean. One sampler
// serves the quick percentage and the statistics object.

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/base/cpu_load.h"

// One reading of the clocks: the system's counters (clock ticks), the
// process's processor time and the monotonic wall clock (microseconds).
struct CpuClockReading {
    plat::CpuTimes system;
    uint64_t processMicros = 0;
    uint64_t wallMicros = 0;
};

// Where the readings come from; tests read a fixture counter file and set
// the process and wall times.
class CpuClock {
public:
    explicit CpuClock(std::string statPath = "/proc/stat");
    virtual ~CpuClock() = default;
    // False when the counter file cannot be read.
    virtual bool Read(CpuClockReading& out);

private:
    std::string statPath_;
};

inline constexpr int kCpuRingSize = 5;

class SystemTimesSampler {
public:
    // The clock is the caller's and outlives the sampler; null uses /proc/stat.
    explicit SystemTimesSampler(CpuClock* clock = nullptr);

    // Both outputs 0, then from the second call on the shares since the
    // previous call (with `average`, the mean of the ring's samples). False,
    // outputs untouched, when an output is missing or the clocks cannot be
    // read. Allocates nothing.
    bool Sample(double* systemPercent, double* processPercent, bool average);
    int SampleCount() const;
    // The raw busy ticks and their total of the last reading (0 before one).
    plat::CpuTimes LastSystemTimes() const;

private:
    CpuClock own_;
    CpuClock* clock_;
    mutable std::mutex lock_;
    CpuClockReading previous_;
    bool hasPrevious_ = false;
    double systemRing_[kCpuRingSize] = {};
    double processRing_[kCpuRingSize] = {};
    int next_ = 0;
    int count_ = 0;
};

// The process-wide sampler both objects below use.
SystemTimesSampler& CpuSampler();

// The system's usage in percent from the shared sampler, not averaged;
// -1.0 when the clocks cannot be read.
double GetCpuUsagePercent();
// The shared sampler's Sample.
bool SampleSystemTimes(double* systemPercent, double* processPercent, bool average);

// The statistics object: takes one sample at construction. The raw values
// are the system's busy clock ticks of the previous and this reading; the
// elapsed time is in units of 0.1 ms.
class CPUUsageCounter {
public:
    explicit CPUUsageCounter(SystemTimesSampler& sampler = CpuSampler());

    bool Initialised() const { return initialised_; }
    int64_t Frequency() const { return frequency_; }  // counts per second of the counter value
    int64_t LastCounter() const { return lastCounter_; }
    int64_t PreviousRaw() const { return previousRaw_; }
    int64_t CurrentRaw() const { return currentRaw_; }
    double Elapsed() const { return elapsed_; }

private:
    int64_t frequency_ = 0;
    int64_t lastCounter_ = 0;
    int64_t previousRaw_ = 0;
    int64_t currentRaw_ = 0;
    double elapsed_ = 0.0;
    bool initialised_ = false;
};
