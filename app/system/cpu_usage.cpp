/*
 * Turns cumulative processor counters into percentages by comparing each reading with the one
 * before. A clock object supplies the readings, and the sampler keeps the last reading and two
 * small rings of results under one mutex. The first successful sample only sets the baseline and
 * reports 0. The free functions and, by default, the statistics object share one sampler, so a
 * sample taken by one of them also starts the interval that the next caller measures.
 */
#include "app/system/cpu_usage.h"

#include <sys/resource.h>
#include <time.h>

namespace {

uint64_t Micros(const timeval& t) {
    return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_usec);
}

uint64_t MonotonicMicros() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // The division drops the fraction: 1 s and 1999 ns become 1000001 microseconds.
    return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

// The order of the ring does not matter for a mean. Slots fill from index 0, so the first `count`
// entries are valid even before the ring is full.
double Mean(const double* ring, int count) {
    double sum = 0.0;
    for (int i = 0; i < count; ++i) sum += ring[i];
    return count > 0 ? sum / count : 0.0;
}

}  // namespace

CpuClock::CpuClock(std::string statPath) : statPath_(std::move(statPath)) {}

bool CpuClock::Read(CpuClockReading& out) {
    plat::CpuTimes system;
    // Reads into a local first, so `out` stays unchanged unless both system calls succeed.
    if (!plat::ReadCpuTimes(statPath_.c_str(), &system)) return false;
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return false;
    out.system = system;
    // User and kernel time together, summed over the threads of the process.
    out.processMicros = Micros(usage.ru_utime) + Micros(usage.ru_stime);
    out.wallMicros = MonotonicMicros();
    return true;
}

// The built-in clock exists even when the caller passes one; it is then just not used.
SystemTimesSampler::SystemTimesSampler(CpuClock* clock) : clock_(clock != nullptr ? clock : &own_) {}

bool SystemTimesSampler::Sample(double* systemPercent, double* processPercent, bool average) {
    if (systemPercent == nullptr || processPercent == nullptr) return false;
    CpuClockReading now;
    // Held across the read as well, so that concurrent callers store their readings in the order
    // they were taken.
    std::lock_guard<std::mutex> hold(lock_);
    if (!clock_->Read(now)) return false;
    *systemPercent = 0.0;
    *processPercent = 0.0;
    if (hasPrevious_) {
        double system = 0.0;
        // Counters that went back (a fixture rewritten, a wrap) give no share.
        if (now.system.total > previous_.system.total && now.system.busy >= previous_.system.busy) {
            const double total = static_cast<double>(now.system.total - previous_.system.total);
            const double busy = static_cast<double>(now.system.busy - previous_.system.busy);
            // With 200 more ticks in total and 50 of them busy, the share is 25. The cap keeps
            // rounding or uneven counters from passing 100.
            system = busy >= total ? 100.0 : busy * 100.0 / total;
        }
        double process = 0.0;
        // There is no cap here: 3000000 microseconds of processor time within 2000000 of wall time
        // gives 150, which several busy threads can reach.
        if (now.wallMicros > previous_.wallMicros && now.processMicros >= previous_.processMicros)
            process = static_cast<double>(now.processMicros - previous_.processMicros) * 100.0 /
                      static_cast<double>(now.wallMicros - previous_.wallMicros);
        systemRing_[next_] = system;
        processRing_[next_] = process;
        // Wraps from 4 to 0, so the sixth sample overwrites the oldest.
        next_ = (next_ + 1) % kCpuRingSize;
        if (count_ < kCpuRingSize) ++count_;
        *systemPercent = average ? Mean(systemRing_, count_) : system;
        *processPercent = average ? Mean(processRing_, count_) : process;
    }
    // Stored even when the counters went back, so the next call measures from the new baseline.
    previous_ = now;
    hasPrevious_ = true;
    return true;
}

int SystemTimesSampler::SampleCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return count_;
}

plat::CpuTimes SystemTimesSampler::LastSystemTimes() const {
    std::lock_guard<std::mutex> hold(lock_);
    return hasPrevious_ ? previous_.system : plat::CpuTimes{};
}

SystemTimesSampler& CpuSampler() {
    static SystemTimesSampler sampler;
    return sampler;
}

double GetCpuUsagePercent() {
    double system = 0.0;
    double process = 0.0;
    return CpuSampler().Sample(&system, &process, false) ? system : -1.0;
}

bool SampleSystemTimes(double* systemPercent, double* processPercent, bool average) {
    return CpuSampler().Sample(systemPercent, processPercent, average);
}

CPUUsageCounter::CPUUsageCounter(SystemTimesSampler& sampler) {
    // The counter value is the monotonic clock in microseconds.
    frequency_ = 1000000;
    // Must come before Sample, which replaces the sampler's last reading with the new one.
    const plat::CpuTimes before = sampler.LastSystemTimes();
    const uint64_t start = MonotonicMicros();
    double system = 0.0;
    double process = 0.0;
    // On failure the object stays uninitialised, with only the frequency set.
    if (!sampler.Sample(&system, &process, false)) return;
    const uint64_t end = MonotonicMicros();
    lastCounter_ = static_cast<int64_t>(end);
    // The time spent around the Sample call, in units of 0.1 ms: 250 microseconds give 2.5.
    elapsed_ = static_cast<double>(end - start) * 10000.0 / static_cast<double>(frequency_);
    previousRaw_ = static_cast<int64_t>(before.busy);
    currentRaw_ = static_cast<int64_t>(sampler.LastSystemTimes().busy);
    initialised_ = true;
}
